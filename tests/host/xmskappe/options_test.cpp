// The runner's command line: machine options and their messages, sizes,
// keys and the moment of --clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/xmskappe/xmskappe.h"
#include "platform/sim/dosbox_profile.h"
#include "platform/sim/dosbox_x_profile.h"
#include "tests/support/xmskappe_program.h"

namespace {

using runner::Options;
using Args = std::vector<std::string>;

// Names a command line in failure traces. The quotes keep an empty argument visible as '', so it
// differs from no arguments at all, which gives (none).
std::string join(const Args& a) {
  std::string s;
  for (const std::string& x : a) s += (s.empty() ? "" : " ") + ("'" + x + "'");
  return s.empty() ? "(none)" : s;
}

// Free conventional memory of the default machine: 640 KB less the DOS
// block from 0158h and the tool's block, each with its MCB.
constexpr uint32_t kDefaultDosFree = 0xA000 - (0x158 + 2 + runner::kToolParagraphs + 1) - 1;

// A command line that must parse, and the checks on what it leaves in the options. The checks
// return void, as ASSERT_ macros need; a failing one leaves only its own check, and the loop goes
// on with the next case.
struct Good {
  Args args;
  std::function<void(const Options&)> check;
};

// Each case parses into fresh options, so what a check doesn't mention still has its default or
// preset value. The first case, without arguments, pins the defaults that the others build on.
TEST(RunnerOptions, GoodCommandLines) {
  const Good cases[] = {
      {{},
       [](const Options& o) {
         const sim::Profile& p = o.profile;
         EXPECT_TRUE(p.xms.installed);
         // The major number is in the high byte and the minor in the low one: 3.0 is 0x0300, and
         // --xms=2.0 below gives 0x0200.
         EXPECT_EQ(p.xms.version, 0x0300);
         EXPECT_EQ(p.xms.revision, 0x0301);
         // 2 GiB counted in KB: 2 * 1024 * 1024. With a single free block the size is here and the
         // layout stays empty.
         EXPECT_EQ(p.xms.free_kb, 2097152u);
         EXPECT_TRUE(p.xms.layout.empty());
         EXPECT_EQ(p.xms.placement, sim::XmsPlacement::kFirstFit);
         EXPECT_EQ(p.xms.table_entries, 33) << "HIMEM.SYS's 32 handles and the unused handle 0";
         EXPECT_EQ(p.video.adapter, sim::VideoAdapter::kVgaColour);
         EXPECT_EQ(p.dos.program_paragraphs, runner::kToolParagraphs);
         EXPECT_EQ(p.dos.free_paragraphs, kDefaultDosFree);
         EXPECT_TRUE(p.clock.virtual_time);
         EXPECT_TRUE(o.program_args.empty());
         EXPECT_EQ(o.screens, runner::ScreenMode::kFinal);
         EXPECT_FALSE(o.scripted());
         EXPECT_FALSE(o.help);
       }},
      // Tool arguments: the first argument without "--", or all after "--",
      // unchanged and never judged.
      {{"/ra"}, [](const Options& o) { EXPECT_EQ(o.program_args, Args({"/ra"})); }},
      {{"--xms=2.0", "/max=5:0", "--video=mono", "/A"},
       [](const Options& o) {
         EXPECT_EQ(o.profile.xms.version, 0x0200);
         // Still the default adapter: /max=5:0 has ended the runner's options, so --video=mono
         // goes to the program.
         EXPECT_EQ(o.profile.video.adapter, sim::VideoAdapter::kVgaColour);
         EXPECT_EQ(o.program_args, Args({"/max=5:0", "--video=mono", "/A"}));
       }},
      {{"--", "--xms=none", "--bogus"},
       [](const Options& o) {
         // The driver stays installed because --xms=none comes after the separator. The separator
         // itself isn't handed to the program.
         EXPECT_TRUE(o.profile.xms.installed);
         EXPECT_EQ(o.program_args, Args({"--xms=none", "--bogus"}));
       }},
      {{"-x", "--"},
       [](const Options& o) {
         // One dash doesn't make a runner option, so -x already starts the program's arguments,
         // and the "--" after it is passed on like any other.
         EXPECT_EQ(o.program_args, Args({"-x", "--"}));
       }},
      {{"/?", "--help"},
       [](const Options& o) {
         // The runner's own help is asked for only when --help comes before the first program
         // argument.
         EXPECT_FALSE(o.help);
         EXPECT_EQ(o.program_args, Args({"/?", "--help"}));
       }},
      {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"--machine=dosbox"},
       [](const Options& o) {
         const sim::Profile d = sim::dosbox_profile();
         EXPECT_EQ(o.profile.xms.free_kb, 63424u);
         EXPECT_EQ(o.profile.xms.table_entries, d.xms.table_entries);
         EXPECT_FALSE(o.profile.xms.hma);
         EXPECT_EQ(o.profile.xms.placement, sim::XmsPlacement::kBestFit);
         EXPECT_EQ(o.profile.video.regen, sim::RegenRule::kKeep);
         EXPECT_EQ(o.profile.dos.first_mcb, d.dos.first_mcb);
         // DOSBox's conventional memory, measured with another program: the
         // tool's own block in it, as on the default machine.
         EXPECT_EQ(o.profile.dos.program_paragraphs,
                   runner::default_machine(runner::xmskappe()).dos.program_paragraphs);
         // The sum has to match the profile: putting in the tool's block moves the border between
         // program and free memory, but leaves the total as measured.
         EXPECT_EQ(o.profile.dos.program_paragraphs + o.profile.dos.free_paragraphs,
                   d.dos.program_paragraphs + d.dos.free_paragraphs);
       }},
      {{"--machine=dosbox-x"},
       [](const Options& o) {
         const sim::Profile d = sim::dosbox_x_profile();
         EXPECT_EQ(o.profile.xms.free_kb, 1047488u);  // memsize 1024, EMS off
         EXPECT_EQ(o.profile.xms.table_entries, 50);
         EXPECT_TRUE(o.profile.xms.hma);
         EXPECT_EQ(o.profile.video.regen, sim::RegenRule::kPlus256);
         EXPECT_EQ(o.profile.dos.first_mcb, d.dos.first_mcb);
         EXPECT_EQ(o.profile.dos.program_paragraphs,
                   runner::default_machine(runner::xmskappe()).dos.program_paragraphs);
         EXPECT_EQ(o.profile.dos.program_paragraphs + o.profile.dos.free_paragraphs,
                   d.dos.program_paragraphs + d.dos.free_paragraphs);
       }},
      {{"--machine=dosbox-x", "--xms-free=1047104K"},
       [](const Options& o) {
         // The size given replaces the preset's 1047488 KB, while settings not named on the
         // command line, such as the HMA, remain the preset's.
         EXPECT_EQ(o.profile.xms.free_kb, 1047104u);
         EXPECT_TRUE(o.profile.xms.hma);
       }},
      // FreeDOS and HimemX in QEMU with 3.5 GB: FreeCOM's block below the
      // free memory; the tool's own block.
      {{"--ram=3583M", "--machine=qemu"},
       [](const Options& o) {
         // Has to stop the check on failure, since the next line reads the second extent. The
         // --ram option stands before --machine here and still takes effect with the preset.
         ASSERT_EQ(o.profile.xms.layout.size(), 2u);
         EXPECT_EQ(o.profile.xms.layout[1].kb, 3667674u);
         EXPECT_EQ(o.profile.xms.revision, 0x0323);
         EXPECT_TRUE(o.profile.xms.free_entries);
         EXPECT_TRUE(o.profile.video.state_rows_minus_one);
         EXPECT_FALSE(o.profile.wait_sets_carry);
         EXPECT_EQ(o.profile.dos.program_paragraphs,
                   runner::default_machine(runner::xmskappe()).dos.program_paragraphs);
       }},
      {{"--machine=bochs"},
       [](const Options& o) {
         EXPECT_EQ(o.profile.xms.layout[1].kb, 2095898u);
         EXPECT_TRUE(o.profile.wait_sets_carry);
       }},
      // The preset first, wherever it stands.
      {{"--xms-free=63296K", "--machine=dosbox"},
       [](const Options& o) {
         // Were the options applied in the order given, the preset would put its 63424 KB over
         // this value. The 50 table entries show that the preset was applied too.
         EXPECT_EQ(o.profile.xms.free_kb, 63296u);
         EXPECT_EQ(o.profile.xms.table_entries, 50);
       }},
      {{"--machine=default", "--xms=none"},
       [](const Options& o) { EXPECT_FALSE(o.profile.xms.installed); }},
      {{"--xms-free=3G"},
       [](const Options& o) {
         // 3 * 1024 * 1024 KB. One size alone sets only the free amount; a list of sizes builds a
         // layout, as in the case of three sizes below.
         EXPECT_EQ(o.profile.xms.free_kb, 3145728u);
         EXPECT_TRUE(o.profile.xms.layout.empty());
       }},
      {{"--xms-free=4194303K"},
       [](const Options& o) { EXPECT_EQ(o.profile.xms.free_kb, 4194303u); }},
      {{"--xms-free=0"}, [](const Options& o) { EXPECT_EQ(o.profile.xms.free_kb, 0u); }},
      {{"--xms-free=1G,512M,0"},
       [](const Options& o) {
         const std::vector<sim::XmsExtent>& l = o.profile.xms.layout;
         // Three sizes give five extents, because an allocated block of 64 KB is put between each
         // two free ones to keep them apart. Free extents therefore have even indexes and
         // allocated ones odd. A size of 0 keeps its extent. Stopping here on a wrong count keeps
         // the loop within the vector.
         ASSERT_EQ(l.size(), 5u);
         const uint32_t kb[] = {1048576, 64, 524288, 64, 0};
         for (size_t i = 0; i < 5; ++i) {
           EXPECT_EQ(l[i].kb, kb[i]) << "extent " << i;
           EXPECT_EQ(l[i].allocated, i % 2 == 1) << "extent " << i;
           EXPECT_EQ(l[i].locks, 0) << "extent " << i;
         }
       }},
      {{"--xms-placement=best-fit"},
       [](const Options& o) { EXPECT_EQ(o.profile.xms.placement, sim::XmsPlacement::kBestFit); }},
      {{"--xms-revision=0x035F"},
       [](const Options& o) { EXPECT_EQ(o.profile.xms.revision, 0x035F); }},
      {{"--xms-revision=2"}, [](const Options& o) { EXPECT_EQ(o.profile.xms.revision, 0x0002); }},
      {{"--video=ega"},
       [](const Options& o) { EXPECT_EQ(o.profile.video.adapter, sim::VideoAdapter::kEga); }},
      {{"--video=mono"},
       [](const Options& o) { EXPECT_EQ(o.profile.video.adapter, sim::VideoAdapter::kVgaMono); }},
      {{"--dos-free=64K"},
       [](const Options& o) { EXPECT_EQ(o.profile.dos.free_paragraphs, 4096); }},
      {{"--dos-free=4624"},
       [](const Options& o) { EXPECT_EQ(o.profile.dos.free_paragraphs, 289); }},
      {{"--dos-free=0"}, [](const Options& o) { EXPECT_EQ(o.profile.dos.free_paragraphs, 0); }},
      {{"--dos-free=" + std::to_string(kDefaultDosFree * 16)},
       [](const Options& o) { EXPECT_EQ(o.profile.dos.free_paragraphs, kDefaultDosFree); }},
      {{"--keys=Enter,Esc,a,0x4B00,Alt+End"},
       [](const Options& o) {
         // Each word has the scan code in the high byte and the character in the low one: Enter is
         // scan code 1Ch with 0Dh. Alt+End has no character, so its low byte is 0. A key word such
         // as 0x4B00 is taken as it stands.
         EXPECT_EQ(o.keys, std::vector<uint16_t>({0x1C0D, 0x011B, 0x1E61, 0x4B00, 0x9F00}));
         EXPECT_TRUE(o.scripted());
       }},
      {{"--keys="},
       [](const Options& o) {
         EXPECT_TRUE(o.keys.empty());
         // An empty list is valid and differs from leaving the option out: keys is empty either
         // way, and only this flag tells the two apart.
         EXPECT_TRUE(o.keys_given);
       }},
      {{"--state=/tmp/xk_runner_state", "--reboot"},
       [](const Options& o) {
         EXPECT_EQ(o.state_file, "/tmp/xk_runner_state");
         EXPECT_TRUE(o.reboot);
       }},
      {{"--clock=2000-02-29T23:59:59"},
       [](const Options& o) {
         const sim::DateTime& t = o.profile.clock.start;
         EXPECT_EQ(t.year, 2000);
         EXPECT_EQ(t.month, 2);
         // A leap day that exists because 2000 is divisible by 400; the bad command lines try the
         // same day in 1999.
         EXPECT_EQ(t.day, 29);
         EXPECT_EQ(t.hour, 23);
         EXPECT_EQ(t.minute, 59);
         EXPECT_EQ(t.second, 59);
         // Setting the start alone leaves time virtual; it takes --real-time to change that.
         EXPECT_TRUE(o.profile.clock.virtual_time);
       }},
      {{"--real-time"},
       [](const Options& o) {
         EXPECT_FALSE(o.profile.clock.virtual_time);
         // Without --clock the date comes from the host. The next case gives both options, which
         // turns this off but keeps real time.
         EXPECT_TRUE(o.profile.clock.host_date);
       }},
      {{"--real-time", "--clock=1999-12-31T23:59:50"},
       [](const Options& o) {
         EXPECT_FALSE(o.profile.clock.virtual_time);
         EXPECT_FALSE(o.profile.clock.host_date);  // the date runs on from --clock
       }},
      {{"--screens=waits", "--cells", "--png=/tmp/xk_png", "--record=/tmp/xk_rec"},
       [](const Options& o) {
         EXPECT_EQ(o.screens, runner::ScreenMode::kWaits);
         EXPECT_TRUE(o.cells);
         EXPECT_EQ(o.png_dir, "/tmp/xk_png");
         EXPECT_EQ(o.record_dir, "/tmp/xk_rec");
         // True without any --keys, so keys are not the only thing that makes a run scripted.
         EXPECT_TRUE(o.scripted());
       }},
      {{"--screens=all"}, [](const Options& o) { EXPECT_EQ(o.screens, runner::ScreenMode::kAll); }},
      {{"--screens=none"},
       [](const Options& o) { EXPECT_EQ(o.screens, runner::ScreenMode::kNone); }},
  };
  for (const Good& c : cases) {
    // The checks don't know which command line they belong to, so the trace adds it to their
    // failure messages.
    SCOPED_TRACE(join(c.args));
    Options o;
    std::string error;
    // An ASSERT, because the check would otherwise read options from a parse that failed. It ends
    // the whole test, so later cases don't run after such a failure.
    ASSERT_TRUE(runner::parse_command_line(runner::xmskappe(), c.args, &o, &error)) << error;
    c.check(o);
  }
}

// Messages are compared in full, so a change of wording needs a change here. Limits include the
// blocks put between free ones: 2G,2G is 2 * 2097152 KB plus 64 KB, which makes 4194368 and
// exceeds 4194303. The path cases look at the real file system: /tmp must be a directory,
// /dev/null must exist without being one, and /nonexistent-xk must be absent.
TEST(RunnerOptions, BadCommandLinesSayWhatIsWrong) {
  const std::string many = [] {
    std::string s = "--xms-free=1M";
    // One size is there already, so 32 more make 33, one above the limit of 32 free blocks. The
    // message shows the first 20 of them, as each "1M," takes 3 of the 60 characters kept.
    for (int i = 0; i < 32; ++i) s += ",1M";
    return s;
  }();
  const struct {
    Args args;
    // A std::string, since some messages are put together at run time from kDefaultDosFree and
    // follow it when the tool's size changes.
    std::string message;
  } cases[] = {
      {{"--bogus"},
       "unknown option --bogus (xmskappe --help lists them; program arguments that begin "
       "with -- go after --)"},
      {{"--Xms=3.0"},
       "unknown option --Xms (xmskappe --help lists them; program arguments that begin "
       "with -- go after --)"},
      {{"--xms"}, "--xms needs a value: --xms=..."},
      {{"--cells=1"}, "--cells takes no value"},
      {{"--help=x"}, "--help takes no value"},
      {{"--xms=3.0", "--xms=2.0"}, "--xms given twice"},
      {{"--machine=dos"},
       "--machine=dos: expected default, dosbox, dosbox-x, qemu, qemu-q35 or bochs"},
      {{"--xms=4.0"}, "--xms=4.0: expected 3.0, 2.0 or none"},
      {{"--xms=\x01"}, "--xms=\\x01: expected 3.0, 2.0 or none"},
      // Only printable UTF-8 stands as it is: invalid bytes, a sequence cut
      // short or overlong, a surrogate, C1 controls and the marks that turn
      // a line around are escaped byte by byte.
      {{"--xms=\xFF\xFE"}, "--xms=\\xFF\\xFE: expected 3.0, 2.0 or none"},
      {{"--xms=\xC3"}, "--xms=\\xC3: expected 3.0, 2.0 or none"},
      {{"--xms=\xC3"
        "x"},
       "--xms=\\xC3x: expected 3.0, 2.0 or none"},
      {{"--xms=\xC0\xAF"}, "--xms=\\xC0\\xAF: expected 3.0, 2.0 or none"},
      {{"--xms=\xED\xA0\x80"}, "--xms=\\xED\\xA0\\x80: expected 3.0, 2.0 or none"},
      {{"--xms=\xF4\x90\x80\x80"}, "--xms=\\xF4\\x90\\x80\\x80: expected 3.0, 2.0 or none"},
      {{"--xms=\xC2\x85"}, "--xms=\\xC2\\x85: expected 3.0, 2.0 or none"},
      {{"--xms=a\xE2\x80\xAE"
        "b"},
       "--xms=a\\xE2\\x80\\xAEb: expected 3.0, 2.0 or none"},
      {{"--xms=\xEF\xBB\xBF"}, "--xms=\\xEF\\xBB\\xBF: expected 3.0, 2.0 or none"},
      {{"--xms=\x1B[2J"}, "--xms=\\x1B[2J: expected 3.0, 2.0 or none"},
      {{"--xms=äß€😀"}, "--xms=äß€😀: expected 3.0, 2.0 or none"},
      {{"--bogus\xFF"},
       "unknown option --bogus\\xFF (xmskappe --help lists them; program arguments that begin "
       "with -- go after --)"},
      // A long value is cut after 60 characters of its printable form.
      {{"--xms=" + std::string(100, '\x01')},
       "--xms=" +
           [] {
             std::string e;
             // Each byte 01h prints as four characters, so the 60 that are kept hold 15 of the 100
             // bytes.
             for (int i = 0; i < 15; ++i) e += "\\x01";
             return e;
           }() +
           "...: expected 3.0, 2.0 or none"},
      {{"--xms-revision=12345"},
       "--xms-revision=12345: expected 1 to 4 hexadecimal digits (e.g. 0301 or 0x035F)"},
      {{"--xms-revision=0x"},
       "--xms-revision=0x: expected 1 to 4 hexadecimal digits (e.g. 0301 or 0x035F)"},
      {{"--xms-free=3T"},
       "--xms-free=3T: \"3T\" is not a size (digits, then K, M or G, e.g. 3G, 1020M, 1044480K)"},
      {{"--xms-free=1000"},
       "--xms-free=1000: 1000 counts bytes (a number without K, M or G), not a whole number of KB "
       "(1000K is "
       "1000 KB)"},
      {{"--xms-free=4G"}, "--xms-free=4G: 4G is more than the driver can manage (4 GiB - 1 KiB)"},
      // Any size beyond it says the same, however large.
      {{"--xms-free=1024G"},
       "--xms-free=1024G: 1024G is more than the driver can manage (4 GiB - 1 KiB)"},
      {{"--xms-free=1025G"},
       "--xms-free=1025G: 1025G is more than the driver can manage (4 GiB - 1 KiB)"},
      {{"--xms-free=99999999999999999999999K"},
       "--xms-free=99999999999999999999999K: 99999999999999999999999K is more than the driver can "
       "manage "
       "(4 GiB - 1 KiB)"},
      {{"--dos-free=99999999999999999999999"},
       "--dos-free=99999999999999999999999: at most " + std::to_string(kDefaultDosFree * 16) +
           " bytes (" + std::to_string(kDefaultDosFree * 16 / 1024) +
           "K) fit in conventional memory beside DOS and the program"},
      {{"--xms-free=2G,2G"},
       "--xms-free=2G,2G: 4194368 KB of extended memory in all (with the blocks between), more "
       "than the driver can manage (4194303 KB = 4 GiB - 1 KiB)"},
      {{"--xms-free=1M,,1M"}, "--xms-free=1M,,1M: an empty size in the list"},
      {{"--xms-free="}, "--xms-free=: an empty size in the list"},
      {{many},
       "--xms-free=1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,1M,...: more "
       "than 32 free blocks"},
      {{"--xms-placement=worst-fit"}, "--xms-placement=worst-fit: expected first-fit or best-fit"},
      {{"--video=cga"}, "--video=cga: expected vga, mono or ega"},
      {{"--dos-free=600"}, "--dos-free=600: not a whole number of paragraphs (16 bytes)"},
      {{"--dos-free=1M"},
       "--dos-free=1M: at most " + std::to_string(kDefaultDosFree * 16) + " bytes (" +
           std::to_string(kDefaultDosFree * 16 / 1024) +
           "K) fit in conventional memory beside DOS and the program"},
      {{"--keys=Enter,,Esc"}, "--keys: an empty key in the list (a comma is typed as Comma)"},
      {{"--keys=Foo"},
       "--keys: \"Foo\" is not a key (a character, a name such as Enter, Esc, F1, Alt+End, "
       "Ctrl+A, or a key word such as 0x4B00)"},
      {{"--state="}, "--state needs a file name"},
      {{"--state=/nonexistent-xk/dir/f"},
       "--state=/nonexistent-xk/dir/f: the directory /nonexistent-xk/dir does not exist"},
      {{"--state=/tmp"}, "--state=/tmp: is a directory"},
      {{"--reboot"}, "--reboot needs --state=FILE (the PC to start fresh)"},
      {{"--clock=2000-1-1T0:0:0"},
       "--clock: \"2000-1-1T0:0:0\" is not a moment of the form YYYY-MM-DDTHH:MM:SS"},
      {{"--clock=1999-02-29T00:00:00"},
       "--clock: \"1999-02-29T00:00:00\" is not a real date and time"},
      {{"--clock=2000-04-31T00:00:00"},
       "--clock: \"2000-04-31T00:00:00\" is not a real date and time"},
      {{"--clock=2000-01-01T24:00:00"},
       "--clock: \"2000-01-01T24:00:00\" is not a real date and time"},
      {{"--clock=2100-01-01T00:00:00"},
       "--clock: \"2100-01-01T00:00:00\": the year must lie in 1900..2099"},
      {{"--screens=some"}, "--screens=some: expected final, waits, all or none"},
      {{"--png="}, "--png needs a directory"},
      {{"--record=/dev/null"}, "--record=/dev/null: exists and is not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    Options o;
    std::string error;
    // EXPECT is enough here: nothing below reads the options, so the message is still compared and
    // the remaining cases still run.
    EXPECT_FALSE(runner::parse_command_line(runner::xmskappe(), c.args, &o, &error));
    EXPECT_EQ(error, c.message);
  }
}

// Tests the number and its unit alone. The limits of the driver and of DOS memory belong to the
// options: 1025G is a good size here, though --xms-free refuses it. Units may be in lower case and
// leading zeros are allowed, but blanks, signs, fractions and hexadecimal are not.
TEST(RunnerOptions, Sizes) {
  const struct {
    const char* text;
    // A second marker, ~0 - 1, stands for sizes that are accepted and read as ~0. They can't be
    // listed with that value itself, because it already marks a refusal.
    uint64_t bytes;  // ~0: refused
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"1K", 1024},
      {"1k", 1024},
      {"3G", 3ull << 30},
      {"1020M", 1020ull << 20},
      {"1044480K", 1044480ull << 10},
      {"1024G", 1ull << 40},
      {"0001M", 1ull << 20},
      {"1025G", 1025ull << 30},
      {"18446744073709551615", ~0ull - 1},  // (the largest, read as such below)
      {"99999999999999999999", ~0ull - 1},
      {"20000000000G", ~0ull - 1},
      {"", ~0ull},
      {"K", ~0ull},
      {"1KB", ~0ull},
      {"1.5G", ~0ull},
      {"-1", ~0ull},
      {" 1", ~0ull},
      {"1 ", ~0ull},
      {"0x10", ~0ull},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so that the case "0" shows the result was really
    // written.
    uint64_t v = 12345;
    std::string error;
    const bool ok = runner::parse_size(c.text, &v, &error);
    if (c.bytes == ~0ull) {
      EXPECT_FALSE(ok) << "\"" << c.text << "\" gave " << v;
      // A refusal has to give a reason too, since the option's message is built around it.
      EXPECT_FALSE(error.empty()) << c.text;
    } else if (c.bytes == ~0ull - 1) {
      EXPECT_TRUE(ok) << "\"" << c.text << "\": " << error;
      // Too large a number isn't an error at this level. 20000000000G is about 2.1e19 bytes, above
      // the 1.8e19 that 64 bits hold, and gives the largest value, so the caller's own limit check
      // reports it.
      EXPECT_EQ(v, ~0ull) << c.text << ": beyond 64 bits, the largest value";
    } else {
      EXPECT_TRUE(ok) << "\"" << c.text << "\": " << error;
      EXPECT_EQ(v, c.bytes) << c.text;
    }
  }
}

// Names and modifiers are matched in any case (ESC, alt+end), but a single character keeps its
// own: a is 0x1E61 and A is 0x1E41. Characters beyond ASCII get scan code 0 and their code page
// 437 byte, so ä is 0x0084; the euro sign has no place in that page and is refused.
TEST(RunnerOptions, Keys) {
  const struct {
    const char* text;
    // Wider than the 16-bit key word, so that -1 can't be mistaken for a key.
    int key;  // -1: refused
  } cases[] = {
      {"a", 0x1E61},
      {"A", 0x1E41},
      {"1", 0x0231},
      {" ", 0x3920},
      {"/", 0x352F},
      {"Enter", 0x1C0D},
      {"enter", 0x1C0D},
      {"ESC", 0x011B},
      {"Tab", 0x0F09},
      {"Shift+Tab", 0x0F00},
      {"Backspace", 0x0E08},
      {"Space", 0x3920},
      {"Comma", 0x332C},
      {"F1", 0x3B00},
      {"F10", 0x4400},
      {"F12", 0x8600},
      {"Home", 0x4700},
      {"End", 0x4F00},
      {"PgUp", 0x4900},
      {"PgDn", 0x5100},
      {"Up", 0x4800},
      {"Down", 0x5000},
      {"Left", 0x4B00},
      {"Right", 0x4D00},
      {"Ins", 0x5200},
      {"Del", 0x5300},
      {"Alt+End", 0x9F00},
      {"alt+end", 0x9F00},
      {"Ctrl+Left", 0x7300},
      {"Ctrl+A", 0x1E01},
      {"ctrl+z", 0x2C1A},
      {"Ctrl+C", 0x2E03},
      {"Alt+X", 0x2D00},
      {"Alt+1", 0x7800},
      {"0x4B00", 0x4B00},
      {"0X1c0d", 0x1C0D},
      {"0x1B", 0x001B},
      {"ä", 0x0084},
      {"░", 0x00B0},
      {"ß", 0x00E1},
      {"Ctrl+Enter", 0x1C0A},
      {"ctrl+enter", 0x1C0A},
      {"", -1},
      {"ab", -1},
      {"0x", -1},
      {"0x12345", -1},
      {"0xG1", -1},
      {"Ctrl+1", -1},
      {"Ctrl+", -1},
      {"F13", -1},
      {"\t", -1},
      {"\x7F", -1},
      {"\xC3", -1},
      {"€", -1},
  };
  for (const auto& c : cases) {
    uint16_t k = 0;
    const bool ok = runner::parse_key(c.text, &k);
    if (c.key < 0) {
      EXPECT_FALSE(ok) << "\"" << c.text << "\" gave " << std::hex << k;
    } else {
      EXPECT_TRUE(ok) << "\"" << c.text << "\"";
      EXPECT_EQ(k, c.key) << "\"" << c.text << "\"";
    }
  }
  // From here on, whole lists: split at commas, each part read as one key.
  std::vector<uint16_t> keys;
  std::string error;
  ASSERT_TRUE(runner::parse_keys("Enter,Comma,Ctrl+Enter,x,0x011B", &keys, &error)) << error;
  // The keys keep the order of the list. A comma separates keys, so typing one takes its name,
  // Comma, which gives 0x332C.
  EXPECT_EQ(keys, std::vector<uint16_t>({0x1C0D, 0x332C, 0x1C0A, 0x2D78, 0x011B}));
  // A comma at the end leaves an empty last key, which is refused like an empty one in the middle.
  EXPECT_FALSE(runner::parse_keys("Enter,", &keys, &error));
  // The text comes without the option's name; the command line puts "--keys: " before it, as the
  // bad command lines show.
  EXPECT_EQ(error, "an empty key in the list (a comma is typed as Comma)");
}

// Each entry must occur in the help text letter for letter, including the order of its choices.
// For --xms-placement only the beginning is compared. The list is kept by hand, so a new option
// needs an entry here to be covered.
TEST(RunnerOptions, HelpNamesEveryOption) {
  const std::string help = runner::help_text(runner::xmskappe());
  for (const char* name :
       {"--machine=default|dosbox|dosbox-x|qemu|qemu-q35|bochs", "--ram=SIZE", "--xms=3.0|2.0|none",
        "--xms-revision=HEX", "--xms-free=SIZE[,SIZE...]",
        "--xms-placement=", "--video=vga|mono|ega", "--dos-free=SIZE", "--keys=LIST",
        "--state=FILE", "--reboot", "--clock=YYYY-MM-DDTHH:MM:SS", "--real-time",
        "--screens=final|waits|all|none", "--cells", "--png=DIR", "--record=DIR", "--help"}) {
    // An EXPECT with the name attached, so one run reports all the entries that are absent from
    // the help.
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace
