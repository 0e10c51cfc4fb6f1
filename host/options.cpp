/*
 * Turns the command line of a run into an Options record and writes the --help text, both driven
 * by one table of options. Each table entry pairs an option's name, value form and help lines with
 * an effect, a function that checks the value and stores it in the Options being built.
 * parse_command_line splits the arguments, matches them against the table and runs the effects in
 * three passes, since the machine preset needs the RAM size and the other options then adjust the
 * preset. A failure travels up as false with its message in a string, and the first one ends the
 * parse. The result reaches the caller only when the whole line was accepted or --help was asked
 * for.
 */
#include "host/options.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/sim/bochs_profile.h"
#include "platform/sim/dosbox_profile.h"
#include "platform/sim/dosbox_x_profile.h"
#include "platform/sim/qemu_profile.h"

namespace runner {

namespace {

// The constant false lets a caller set the message and leave in one statement: return fail(...).
bool fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// The directory part of a path ("." when there is none).
std::string dir_of(const std::string& path) {
  // "a/b" gives "a" and "b" gives ".". A slash at position 0 needs its own case: "/b" would
  // otherwise give an empty string, which names no directory.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// stat follows symbolic links, so a link to a directory counts as one. A failing stat counts as no
// directory.
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// False for any failing stat, so a link whose target is gone does not count as existing.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Free blocks of extended memory in address order, a separator block
// allocated by another program between each two.
bool set_xms_free(const std::string& value, sim::XmsProfile* xms, std::string* error) {
  // The option with its value, put before each message; shown() is applied here once for all of
  // them.
  const std::string opt = "--xms-free=" + shown(value);
  std::vector<uint32_t> sizes;
  size_t pos = 0;
  // One round for each item between commas. An empty value, a trailing comma or two commas in a
  // row each yield an empty item, which is refused, so the loop leaves at least one size behind.
  for (;;) {
    const size_t comma = value.find(',', pos);
    const std::string item =
        value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint64_t bytes = 0;
    std::string why;
    if (item.empty()) return fail(error, opt + ": an empty size in the list");
    if (!parse_size(item, &bytes, &why)) return fail(error, opt + ": " + why);
    // Compared in KB and in 64 bits, before the cast to 32 bits below. A number too long for
    // parse_size arrives as the largest 64-bit value and is refused here as well.
    if (bytes / 1024 > kXmsMaxKb) {
      return fail(error,
                  opt + ": " + shown(item) + " is more than the driver can manage (4 GiB - 1 KiB)");
    }
    if (bytes % 1024 != 0) {
      // Only a bare number can be: it counts bytes.
      return fail(error, opt + ": " + shown(item) +
                             " counts bytes (a number without K, M or G), not a whole "
                             "number of KB (" +
                             shown(item) + "K is " + shown(item) + " KB)");
    }
    // Tested before the push, so exactly kXmsMaxFreeBlocks sizes are accepted and the next one is
    // refused.
    if (sizes.size() == kXmsMaxFreeBlocks) {
      return fail(error, opt + ": more than " + std::to_string(kXmsMaxFreeBlocks) + " free blocks");
    }
    sizes.push_back(static_cast<uint32_t>(bytes / 1024));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  // Each size passed on its own, but the sum may still be too large: 3G,3G is 6291456 KB before
  // the separator is added. The sum is kept in 64 bits so that it cannot wrap. sizes is not empty
  // here, so size() - 1 does not go below zero.
  uint64_t total = 0;
  for (uint32_t kb : sizes) total += kb;
  total += static_cast<uint64_t>(kXmsSeparatorKb) * (sizes.size() - 1);
  if (total > kXmsMaxKb) {
    return fail(error, opt + ": " + std::to_string(total) +
                           " KB of extended memory in all (with the blocks between), more than the "
                           "driver can manage (4194303 KB = 4 GiB - 1 KiB)");
  }
  // Drops the layout a preset may have brought. One size needs no layout: it is stored in free_kb
  // and the list stays empty.
  xms->layout.clear();
  if (sizes.size() == 1) {
    xms->free_kb = sizes[0];
    return true;
  }
  // Separators go between the free blocks only, not before the first or after the last: 1G,512M
  // becomes 1048576 KB free, one allocated block of kXmsSeparatorKb, 524288 KB free.
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) {
      sim::XmsExtent sep;
      sep.kb = kXmsSeparatorKb;
      sep.allocated = true;
      xms->layout.push_back(sep);
    }
    sim::XmsExtent e;
    e.kb = sizes[i];
    xms->layout.push_back(e);
  }
  return true;
}

// Paragraphs of free conventional memory that fit below A000h behind the
// DOS block and the program's block of this machine.
uint32_t max_dos_free(const sim::DosProfile& d) {
  // A program block is counted as at least 16 paragraphs, even where the profile says less.
  const uint32_t program = d.program_paragraphs < 0x10 ? 0x10 : d.program_paragraphs;
  // Worked example: first_mcb 0200h and a program of 1000h paragraphs give below = 1203h, so with
  // the top at A000h the result is A000h - 1203h - 1 = 8DFCh paragraphs.
  const uint32_t below = static_cast<uint32_t>(d.first_mcb) + 2 + program + 1;
  // The comparison comes before the unsigned subtraction: when DOS and the program already fill
  // the space, the answer is 0 and not a wrapped huge number.
  return below + 1 < sim::DosMemory::kTop ? sim::DosMemory::kTop - below - 1 : 0;
}

// A preset measured with another program: the program's own block
// instead, the memory behind it smaller by as much, so that the
// conventional memory in all stays as measured.
void own_block(sim::DosProfile* d, uint16_t paragraphs) {
  // The sum is taken in 32 bits because two 16-bit figures can exceed 16 bits. Example: a measured
  // program of 0800h with 9000h free makes 9800h; an own block of 1000h leaves 8800h free. A block
  // as large as the whole sum or larger leaves 0.
  const uint32_t all = static_cast<uint32_t>(d->program_paragraphs) + d->free_paragraphs;
  d->program_paragraphs = paragraphs;
  d->free_paragraphs = static_cast<uint16_t>(all > paragraphs ? all - paragraphs : 0);
}

// ---- the option table --------------------------------------------------

// What an option's effect gets: the options so far, its name and value as
// given (for a word choice one of its words), and where a message goes.
struct Use {
  // All strings and the Options are held by reference, so a Use is good only during the call it
  // was made for. parse_command_line builds a new one for each effect.
  Options& o;
  const std::string& name;  // "--name"
  const std::string& value;
  const char* const* words;  // the choice's words, null-terminated; or nullptr
  const std::string& what;   // "--name=value" for a message
  std::string* error;
  // The name is qualified because this member hides the free function of the same name.
  bool fail(const std::string& why) const { return runner::fail(error, what + ": " + why); }
  // Whether the word chosen is `word`, which must be one of the choice's:
  // an effect names its words, and a word it misspells is caught here.
  bool is(const char* word) const {
    // With NDEBUG the assert is gone and a misspelt word just compares unequal, so a new effect
    // should be tried in a build with asserts. Calling this for an option without words trips the
    // assert too.
    bool offered = false;
    for (const char* const* w = words; w != nullptr && *w != nullptr; ++w) {
      offered = offered || strcmp(*w, word) == 0;
    }
    assert(offered && "a word the choice does not offer");
    (void)offered;
    return value == word;
  }
};

// Decides only under which heading help_text lists an option; parsing does not look at it.
enum class Group : uint8_t { kMachine, kScreens, kRecorder, kOther };

// form and words together tell the kind of option: both nullptr is a flag, which must come without
// a value; with either one set a value is required. apply is a plain function pointer, so the
// effects in the table cannot capture anything and get all they need through Use. It returns false
// after putting a message in *u.error.
struct Option {
  const char* name;
  // The form of the value in --help ("FILE"); nullptr for a flag. A word
  // choice has its words instead, its form made from them.
  const char* form;
  const char* const* words;  // null-terminated
  Group group;
  std::string help;  // its lines in --help, separated by '\n'
  bool (*apply)(const Use& u);
};

// The terminating nullptr is needed here and in the lists below: the loops over words stop there
// and know no length. A word added here also needs a branch in preset(), and one in has_ram if it
// takes --ram.
const char* const kMachines[] = {"default",  "dosbox", "dosbox-x", "qemu",
                                 "qemu-q35", "bochs",  nullptr};

// Whether a --machine word takes --ram.
bool has_ram(const Use& u) { return u.is("qemu") || u.is("qemu-q35") || u.is("bochs"); }

// The preset of a --machine word other than "default", with the RAM of
// --ram where it has one.
sim::Profile preset(const Use& u, uint32_t ram_mb) {
  // ram_mb 0 stands for no --ram and selects the emulator's default size. The DOSBox presets have
  // no RAM parameter; the effect of --machine has refused --ram for them before this is called.
  if (u.is("dosbox")) return sim::dosbox_profile();
  if (u.is("dosbox-x")) return sim::dosbox_x_profile();
  if (u.is("qemu"))
    return sim::qemu_profile(ram_mb ? ram_mb : sim::kQemuDefaultRamMb, sim::QemuChipset::kI440fx);
  if (u.is("qemu-q35"))
    return sim::qemu_profile(ram_mb ? ram_mb : sim::kQemuDefaultRamMb, sim::QemuChipset::kQ35);
  // The last return takes whatever word is left, so only this assert catches a machine that has no
  // branch above.
  assert(u.is("bochs"));
  return sim::bochs_profile(ram_mb ? ram_mb : sim::kBochsDefaultRamMb);
}

// Used in two places: by the effect of --machine for a preset without a RAM size, and at the end
// of parse_command_line when --ram came without any --machine.
const char kRamNeedsPreset[] =
    "--ram needs --machine=qemu, qemu-q35 or bochs (the other machines have their own memory)";

// The least RAM of a --ram (the emulators' figures were measured from there).
constexpr uint32_t kMinRamMb = 16;

const char* const kXmsVersions[] = {"3.0", "2.0", "none", nullptr};
const char* const kPlacements[] = {"first-fit", "best-fit", nullptr};
const char* const kAdapters[] = {"vga", "mono", "ega", nullptr};
const char* const kScreenModes[] = {"final", "waits", "all", "none", nullptr};

// The effect of a flag: the field set.
template <bool Options::*F>
bool set_flag(const Use& u) {
  // The field is a template argument, so each flag gets its own plain function that fits
  // Option::apply, with no code of its own in the table.
  u.o.*F = true;
  return true;
}

bool directory_option(const Use& u, std::string* dir) {
  if (u.value.empty()) return runner::fail(u.error, u.name + " needs a directory");
  // A path that does not exist passes, and nothing is created here; only something else standing
  // at that name is refused.
  if (exists(u.value) && !is_dir(u.value)) return u.fail("exists and is not a directory");
  *dir = u.value;
  return true;
}

bool key_option(const Use& u, std::vector<uint16_t>* keys) {
  // The parser's message does not know which option it serves, so the name is put before it. The
  // value is left out of the prefix, unlike in u.fail.
  std::string why;
  if (!parse_key_option(u.value, keys, &why)) {
    return runner::fail(u.error, u.name + ": " + why);
  }
  return true;
}

// The figures in --help come from the profiles that hold them.

// An XMS version or revision word as its driver shows it: 0301h "3.01".
std::string xms_version_text(uint16_t v) {
  char s[8];
  // Both bytes are printed in hexadecimal, so 035Fh reads "3.5F". The longest text, "FF.FF" with
  // its terminating zero, takes 6 of the 8 bytes.
  snprintf(s, sizeof s, "%X.%02X", static_cast<unsigned>(v >> 8), static_cast<unsigned>(v & 0xFF));
  return s;
}

// MB as --ram takes them: "2G", "3584M".
std::string ram_text(uint32_t mb) {
  // Only whole multiples of 1024 become G: 2048 gives "2G", while 3584 is three and a half times
  // 1024 and stays "3584M".
  return mb % 1024 == 0 ? std::to_string(mb / 1024) + "G" : std::to_string(mb) + "M";
}

// KB of extended memory for a reader: "2 GB", "512 MB", "1000 KB".
std::string kb_text(uint32_t kb) {
  // The largest unit that divides evenly is used: 2097152 gives "2 GB", 524288 gives "512 MB".
  // Zero is divisible by everything, so it is kept out of the first two cases and reads "0 KB".
  if (kb != 0 && kb % (1024 * 1024) == 0) return std::to_string(kb / (1024 * 1024)) + " GB";
  if (kb != 0 && kb % 1024 == 0) return std::to_string(kb / 1024) + " MB";
  return std::to_string(kb) + " KB";
}

std::string machine_help() {
  // The profiles are built just to read their XMS figures. That happens once, when the option
  // table is made.
  const sim::XmsProfile dosbox = sim::dosbox_profile().xms;
  const sim::XmsProfile dosbox_x = sim::dosbox_x_profile().xms;
  return "a preset, applied first; dosbox = DOSBox 0.74 as\n"
         "measured (XMS " +
         xms_version_text(dosbox.version) + " rev. " + xms_version_text(dosbox.revision) + ", " +
         std::to_string(dosbox.free_kb) +
         " KB free, its\n"
         "page rule); dosbox-x = DOSBox-X at memsize 1024\n"
         "(" +
         std::to_string(dosbox_x.free_kb) +
         " KB free); qemu (i440fx), qemu-q35 and\n"
         "bochs = FreeDOS, FreeCOM and HimemX 3.35 there as\n"
         "measured, with the RAM of --ram; the program keeps\n"
         "its own block, the conventional memory in all as\n"
         "measured";
}

// ram_help prints the QEMU default as the one for all three machines. If the two constants came to
// differ the text would be wrong for Bochs, so the build stops instead.
static_assert(sim::kQemuDefaultRamMb == sim::kBochsDefaultRamMb, "--help names one default RAM");

std::string ram_help() {
  return "the RAM of --machine=qemu, qemu-q35 or bochs\n"
         "(default " +
         ram_text(sim::kQemuDefaultRamMb) + "; whole MB, at least " + ram_text(kMinRamMb) +
         "; bochs at most\n" + ram_text(sim::kBochsMaxRamMb) +
         "); the free XMS follows the BIOS's memory map:\n"
         "qemu keeps " +
         ram_text(sim::kQemuI440fxLowMb) + " below 4 GB from " + ram_text(sim::kQemuI440fxSplitMb) +
         " on, qemu-q35 " + ram_text(sim::kQemuQ35LowMb) +
         "\n"
         "from " +
         ram_text(sim::kQemuQ35SplitMb) + " on, HimemX uses nothing above 4 GB";
}

// The table; --help lists the options in its order.
const std::vector<Option>& options() {
  // Built on the first call and constant afterwards, so pointers to its entries stay valid;
  // parse_command_line relies on that when it compares options by address.
  static const std::vector<Option> table = {
      {"--machine", nullptr, kMachines, Group::kMachine, machine_help(),
       [](const Use& u) {
         // Set for "default" too, but that word still does not take --ram: the next test refuses
         // the pair.
         u.o.machine_given = true;
         if (u.o.ram_mb != 0 && !has_ram(u)) return runner::fail(u.error, kRamNeedsPreset);
         if (u.is("default")) return true;  // the default machine, set before any option
         if (u.is("bochs") && u.o.ram_mb > sim::kBochsMaxRamMb) {
           return u.fail("Bochs takes at most " + std::to_string(sim::kBochsMaxRamMb) +
                         " MB of RAM (--ram=" + std::to_string(u.o.ram_mb) + "M)");
         }
         // This replaces the whole profile, so an option applied earlier that changes single
         // fields of it would be lost. The passes in parse_command_line keep --machine ahead of
         // those.
         u.o.profile = preset(u, u.o.ram_mb);
         // The preset's free memory belongs to the program it was measured with, so it is
         // recomputed for the block of this one.
         own_block(&u.o.profile.dos, u.o.program_paragraphs);
         return true;
       }},
      {"--ram", "SIZE", nullptr, Group::kMachine, ram_help(),
       [](const Use& u) {
         uint64_t bytes = 0;
         std::string why;
         if (!parse_size(u.value, &bytes, &why)) return u.fail(why);
         // A bare number counts bytes: 512 is refused here, while 512M is 536870912 bytes and is
         // stored as 512.
         if (bytes % (1u << 20) != 0) return u.fail("not a whole number of MB");
         // 0 is a whole number of MB and gets as far as this test. It must not pass, because
         // ram_mb 0 means that --ram was not given.
         if (bytes < (static_cast<uint64_t>(kMinRamMb) << 20)) {
           return u.fail("at least " + std::to_string(kMinRamMb) + " MB");
         }
         u.o.ram_mb = static_cast<uint32_t>(bytes >> 20);
         return true;
       }},
      {"--xms", nullptr, kXmsVersions, Group::kMachine, "XMS driver version, or no driver",
       [](const Use& u) {
         // "none" only marks the driver as absent; the version already in the profile stays.
         u.o.profile.xms.installed = !u.is("none");
         if (!u.is("none")) u.o.profile.xms.version = u.is("3.0") ? 0x0300 : 0x0200;
         return true;
       }},
      {"--xms-revision", "HEX", nullptr, Group::kMachine,
       "driver revision reported by function 00h",
       [](const Use& u) {
         if (!parse_hex16(u.value, &u.o.profile.xms.revision)) {
           return u.fail("expected 1 to 4 hexadecimal digits (e.g. 0301 or 0x035F)");
         }
         return true;
       }},
      {"--xms-free", "SIZE[,SIZE...]", nullptr, Group::kMachine,
       "free blocks of extended memory in address order,\n"
       "a 64 KB block of another program between each two\n"
       "(SIZE: digits with K, M or G, e.g. 3G, 1020M,\n"
       "1044480K; a bare number counts bytes, whole KB;\n"
       "at most 4 GiB - 1 KiB in all)",
       [](const Use& u) {
         u.o.xms_free_given = true;
         return set_xms_free(u.value, &u.o.profile.xms, u.error);
       }},
      {"--xms-placement", nullptr, kPlacements, Group::kMachine,
       "where the driver puts a block: the bottom of the\n"
       "lowest free block that fits (HIMEM; default) or of\n"
       "the smallest (DOSBox)",
       [](const Use& u) {
         u.o.profile.xms.placement =
             u.is("first-fit") ? sim::XmsPlacement::kFirstFit : sim::XmsPlacement::kBestFit;
         return true;
       }},
      {"--video", nullptr, kAdapters, Group::kMachine, "adapter (ega: no INT 10h AH=1Bh)",
       [](const Use& u) {
         u.o.profile.video.adapter = u.is("mono")  ? sim::VideoAdapter::kVgaMono
                                     : u.is("ega") ? sim::VideoAdapter::kEga
                                                   : sim::VideoAdapter::kVgaColour;
         return true;
       }},
      {"--dos-free", "SIZE", nullptr, Group::kMachine,
       "free conventional memory behind the program's\n"
       "block (a bare number: bytes, whole paragraphs)",
       [](const Use& u) {
         uint64_t bytes = 0;
         std::string why;
         if (!parse_size(u.value, &bytes, &why)) return u.fail(why);
         // The room depends on the DOS figures of the chosen machine. They are final by now, as
         // the preset is applied in an earlier pass.
         const uint32_t room = max_dos_free(u.o.profile.dos);
         // Compared in 64 bits before the cast to 16 bits below, so a size that is far too large
         // cannot wrap into one that seems to fit.
         if (bytes / 16 > room) {
           return u.fail("at most " + std::to_string(room * 16) + " bytes (" +
                         std::to_string(room * 16 / 1024) +
                         "K) fit in conventional memory beside DOS and the program");
         }
         if (bytes % 16 != 0) return u.fail("not a whole number of paragraphs (16 bytes)");
         u.o.profile.dos.free_paragraphs = static_cast<uint16_t>(bytes / 16);
         return true;
       }},
      {"--state", "FILE", nullptr, Group::kMachine,
       "the XMS driver's blocks and locks are loaded from\n"
       "and saved to FILE (a locked block outlives the run;\n"
       "one run at a time, through FILE.lock)",
       [](const Use& u) {
         if (u.value.empty()) return runner::fail(u.error, u.name + " needs a file name");
         if (is_dir(u.value)) return u.fail("is a directory");
         // The file itself may be absent, but its directory must exist. A bare name such as
         // "run.xms" is looked up in ".".
         if (!is_dir(dir_of(u.value)))
           return u.fail("the directory " + shown(dir_of(u.value)) + " does not exist");
         u.o.state_file = u.value;
         return true;
       }},
      {"--reboot", nullptr, nullptr, Group::kMachine,
       "start FILE fresh (only a state file is replaced)", set_flag<&Options::reboot>},
      {"--clock", "YYYY-MM-DDTHH:MM:SS", nullptr, Group::kMachine,
       "the machine's date and time at power-on (default:\n"
       "the host's local time in a live run and with\n"
       "--real-time, else 1999-12-24T09:05:03)",
       [](const Use& u) {
         std::string why;
         // parse_clock quotes the value in its own message, so only the option's name is added
         // here.
         if (!parse_clock(u.value, &u.o.profile.clock.start, &why))
           return runner::fail(u.error, u.name + ": " + why);
         u.o.clock_given = true;
         return true;
       }},
      {"--real-time", nullptr, nullptr, Group::kMachine,
       "waits take real time (default: virtual time, also\n"
       "for the clock; a live run's time is real)",
       set_flag<&Options::real_time>},
      {"--keys", "LIST", nullptr, Group::kScreens,
       "keys typed, one at each wait, comma-separated: a\n"
       "character, Enter, Ctrl+Enter, Esc, Tab, Backspace,\n"
       "Space, Comma, F1..F12, Home, End, PgUp, PgDn, Up,\n"
       "Down, Left, Right, Ins, Del, Alt+End, Alt+A,\n"
       "Ctrl+A, or a key word such as 0x4B00; --keys=@FILE:\n"
       "the key words of a key file (hexadecimal, as\n"
       "tests/dos/*.key); a wait with no key left ends the\n"
       "run (exit code 3)",
       [](const Use& u) {
         // Set even when the list is empty: "--keys=" means no keys at all, which is not the same
         // as leaving the option out.
         u.o.keys_given = true;
         return key_option(u, &u.o.keys);
       }},
      {"--screens", nullptr, kScreenModes, Group::kScreens,
       "screens printed to standard output: the final one\n"
       "(default), every recorded one (each wait\n"
       "for a key, the chosen delays and key tests), also\n"
       "each delay, or none",
       [](const Use& u) {
         u.o.screens = u.is("waits")  ? ScreenMode::kWaits
                       : u.is("all")  ? ScreenMode::kAll
                       : u.is("none") ? ScreenMode::kNone
                                      : ScreenMode::kFinal;
         // Set for "final" as well, so that asking for the default can be told from not asking.
         u.o.screens_given = true;
         return true;
       }},
      {"--cells", nullptr, nullptr, Group::kScreens,
       "print the attributes too (hex, 2 digits a cell)", set_flag<&Options::cells>},
      {"--png", "DIR", nullptr, Group::kScreens,
       "each printed screen as DIR/screen-NNN.png (an\n"
       "earlier run's pictures there are removed)",
       [](const Use& u) { return directory_option(u, &u.o.png_dir); }},
      {"--record", "DIR", nullptr, Group::kScreens,
       "the screen recorder's files (SCRnnn.DMP and\n"
       "RECINFO.TXT): every recorded screen, as REC.EXE and\n"
       "RECDUMP.EXE write them in DOSBox (an earlier run's\n"
       "screen files there are removed)",
       [](const Use& u) { return directory_option(u, &u.o.record_dir); }},
      {"--waits", "all|min:MS|N[-M][,...]", nullptr, Group::kRecorder,
       "also a screen at timed waits (INT 15h AH=86h):\n"
       "every one (REC /W), those of at least MS ms\n"
       "(REC /W:MS), or the N-th ones, counted from 1",
       [](const Use& u) {
         u.o.waits_given = true;
         if (u.value == "all") {
           u.o.waits_all = true;
           return true;
         }
         // min:MS is every wait with a lower bound, so it sets waits_all as "all" does and adds
         // the limit. min:250 builds up v as 2, 25, 250.
         if (starts_with(u.value, "min:")) {
           const std::string ms = u.value.substr(4);
           uint32_t v = 0;
           for (char c : ms) {
             // The limit is tested before each multiplication: v is at most 3600000 there, so v *
             // 10 + 9 is at most 36000009 and fits in 32 bits however many digits follow.
             if (c < '0' || c > '9' || v > 3600000) return u.fail("min: takes 0 to 3600000 ms");
             v = v * 10 + static_cast<uint32_t>(c - '0');
           }
           // Catches what the loop lets through: no digits at all ("min:") and a value that goes
           // over the limit with its last digit, such as 3600001.
           if (ms.empty() || v > 3600000) return u.fail("min: takes 0 to 3600000 ms");
           u.o.waits_all = true;
           u.o.waits_min_ms = v;
           return true;
         }
         // A negative count is the refusal of the list. The ranges go into an array of fixed size,
         // hence the maximum passed along.
         u.o.waits.count = rec::parse_ranges(u.value.c_str(), u.o.waits.ranges, rec::kMaxRanges);
         if (u.o.waits.count < 0) {
           return u.fail("expected all, min:MS or up to " + std::to_string(rec::kMaxRanges) +
                         " ordinals N or ranges N-M (1 to " + std::to_string(rec::kMaxOrdinal) +
                         ")");
         }
         return true;
       }},
      {"--polls", "N[-M][,...]", nullptr, Group::kRecorder,
       "also a screen at the chosen key tests (INT 16h\n"
       "AH=01h/11h), counted from 1 (REC /P:list)",
       [](const Use& u) {
         u.o.polls.count = rec::parse_ranges(u.value.c_str(), u.o.polls.ranges, rec::kMaxRanges);
         if (u.o.polls.count < 0) {
           return u.fail("expected up to " + std::to_string(rec::kMaxRanges) +
                         " ordinals N or ranges N-M (1 to " + std::to_string(rec::kMaxOrdinal) +
                         ")");
         }
         return true;
       }},
      {"--typed", "LIST", nullptr, Group::kRecorder,
       "keys in the BIOS buffer before the program starts\n"
       "(as KEYS.EXE types them; LIST or @FILE as --keys)",
       [](const Use& u) {
         // The keys are parsed as for --keys, but here there is a limit: a list longer than the
         // buffer is refused, not cut short.
         if (!key_option(u, &u.o.typed)) return false;
         if (u.o.typed.size() > sim::Keyboard::kCapacity) {
           return u.fail("more keys than the BIOS buffer holds (" +
                         std::to_string(sim::Keyboard::kCapacity) + ")");
         }
         return true;
       }},
      // Never applied: parse_command_line answers --help before any effect.
      {"--help", nullptr, nullptr, Group::kOther, "this text", set_flag<&Options::help>},
  };
  return table;
}

const Option* find_option(const std::string& name) {
  // The name must match exactly, dashes and case included; abbreviations are not accepted. The
  // pointer returned identifies the option, and callers compare it with others.
  for (const Option& op : options()) {
    if (name == op.name) return &op;
  }
  return nullptr;
}

// The words of a choice as "a|b|c" (for --help) or "a, b or c" (for a message).
std::string words_of(const char* const* words, bool for_help) {
  std::string s;
  for (size_t i = 0; words[i] != nullptr; ++i) {
    // The separator is chosen by looking one word ahead: before the last word it is " or ", before
    // the others ", ". The adapters read "vga|mono|ega" in --help and "vga, mono or ega" in a
    // message.
    if (i > 0) s += for_help ? "|" : words[i + 1] == nullptr ? " or " : ", ";
    s += words[i];
  }
  return s;
}

// The one helper for word choices: whether `value` is one of `words`, or
// false with the message that names them.
bool choose(const std::string& what, const std::string& value, const char* const* words,
            std::string* error) {
  // The comparison is exact, so "VGA" is not "vga". Running this before an effect lets the effect
  // assume that its value is one of the words.
  for (size_t i = 0; words[i] != nullptr; ++i) {
    if (value == words[i]) return true;
  }
  return fail(error, what + ": expected " + words_of(words, false));
}

// "--name=value" split; has_value false for "--name".
struct Arg {
  std::string name, value;
  bool has_value = false;
};

Arg split(const std::string& a) {
  Arg r;
  // Only the first '=' separates, so a value may contain more of them. "--keys=" has an empty
  // value with has_value true, "--keys" has none; parse_command_line treats the two differently.
  const size_t eq = a.find('=');
  if (eq == std::string::npos) {
    r.name = a;
  } else {
    r.name = a.substr(0, eq);
    r.value = a.substr(eq + 1);
    r.has_value = true;
  }
  return r;
}

}  // namespace

// The machine in place before any option is applied, and the one --machine=default leaves as it
// is. help_text reads its XMS figures from here too, so a change shows up in the help.
sim::Profile default_machine(const Program& program) {
  sim::Profile p;
  p.video.adapter = sim::VideoAdapter::kVgaColour;
  p.xms.installed = true;
  p.xms.version = 0x0300;
  p.xms.free_kb = 2u * 1024 * 1024;                // 2 GB
  p.xms.placement = sim::XmsPlacement::kFirstFit;  // as HIMEM.SYS places blocks
  p.xms.table_entries = 33;                        // HIMEM.SYS's default 32 handles
  // Must be set before the next line, because max_dos_free reads it to find out what is left.
  p.dos.program_paragraphs = program.paragraphs;
  p.dos.free_paragraphs = static_cast<uint16_t>(max_dos_free(p.dos));  // the rest of 640 KB
  return p;
}

bool parse_size(const std::string& text, uint64_t* bytes, std::string* error) {
  // One message for every malformed size: no digits, an unknown unit, or text after the unit.
  // *bytes is left alone in those cases.
  const std::string bad =
      "\"" + shown(text) + "\" is not a size (digits, then K, M or G, e.g. 3G, 1020M, 1044480K)";
  size_t i = 0;
  uint64_t v = 0;
  // Digits beyond what 64 bits hold give the largest value: the caller's
  // own bound then says what is too large.
  constexpr uint64_t kMax = ~0ull;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    const unsigned d = static_cast<unsigned>(text[i] - '0');
    // The test is the multiplication turned round, so it cannot overflow itself. Once v has
    // reached kMax it stays there for all further digits.
    v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
    ++i;
  }
  if (i == 0) return fail(error, bad);
  // Without a letter the number counts bytes. "1020M" gives 1020 * 1048576 = 1069547520; the
  // product is capped at kMax in the same way as the digits.
  uint64_t unit = 1;
  if (i < text.size()) {
    switch (text[i]) {
      case 'K':
      case 'k': unit = 1ull << 10; break;
      case 'M':
      case 'm': unit = 1ull << 20; break;
      case 'G':
      case 'g': unit = 1ull << 30; break;
      default: return fail(error, bad);
    }
    // The unit must be the last character: "3G" is accepted, "3GB" is not.
    if (++i != text.size()) return fail(error, bad);
  }
  *bytes = v > kMax / unit ? kMax : v * unit;
  return true;
}

bool parse_clock(const std::string& t, sim::DateTime* out, std::string* error) {
  const std::string bad = "\"" + shown(t) + "\" is not a moment of the form YYYY-MM-DDTHH:MM:SS";
  // A 'd' stands for any digit, every other character for itself. The length is compared first, so
  // both strings can be indexed together.
  static const char kForm[] = "dddd-dd-ddTdd:dd:dd";
  if (t.size() != sizeof kForm - 1) return fail(error, bad);
  for (size_t i = 0; i < t.size(); ++i) {
    if (kForm[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != kForm[i]) return fail(error, bad);
  }
  // Reads n digits at a fixed column. It does not check them: the comparison with kForm has
  // already shown that they are digits.
  auto num = [&t](size_t at, size_t n) {
    unsigned v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 10 + static_cast<unsigned>(t[at + i] - '0');
    return v;
  };
  const unsigned y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
                 s = num(17, 2);
  // February has 29 days here, and the test below takes the 29th back outside leap years. By the
  // rule above, 2000-02-29 is accepted and 1900-02-29 refused.
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1900 || y > 2099)
    return fail(error, "\"" + shown(t) + "\": the year must lie in 1900..2099");
  // The month must be tested first: the || stops there for 0 or 13, before kDays is indexed with
  // mo - 1.
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 ||
      mi > 59 || s > 59) {
    return fail(error, "\"" + shown(t) + "\" is not a real date and time");
  }
  // Written only after all tests, so a refused text leaves *out unchanged.
  out->year = static_cast<uint16_t>(y);
  out->month = static_cast<uint8_t>(mo);
  out->day = static_cast<uint8_t>(d);
  out->hour = static_cast<uint8_t>(h);
  out->minute = static_cast<uint8_t>(mi);
  out->second = static_cast<uint8_t>(s);
  return true;
}

bool parse_command_line(const Program& program, const std::vector<std::string>& args, Options* out,
                        std::string* error) {
  // All work is done on this local copy; after an error *out still holds what the caller had in
  // it.
  Options o;
  o.program_paragraphs = program.paragraphs;
  o.profile = default_machine(program);

  // Options up to "--" or the first argument that is not one.
  std::vector<Arg> opts;
  size_t i = 0;
  bool separated = false;
  // On leaving the loop, i is the first argument of the program. A "--" is skipped and belongs to
  // neither side; an argument that does not begin with "--" stays and becomes the program's first
  // one.
  for (; i < args.size(); ++i) {
    if (args[i] == "--") {
      ++i;
      separated = true;
      break;
    }
    if (!starts_with(args[i], "--")) break;
    opts.push_back(split(args[i]));
  }
  o.program_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

  // `abmenu /logo --keys=Enter`: meant for the runner, yet the program's.
  for (size_t k = i; !separated && k < args.size() && o.misplaced.empty(); ++k) {
    if (starts_with(args[k], "--") && find_option(split(args[k]).name) != nullptr)
      o.misplaced = args[k];
  }

  // Each option known, at most once, with a value where it takes one.
  struct Given {
    // Both pointers refer to things that stay put: the entry in the static table and the argument
    // in opts, which no longer grows from here on.
    const Option* option;
    const Arg* arg;
  };
  std::vector<Given> given;
  for (const Arg& a : opts) {
    const Option* op = find_option(a.name);
    if (op == nullptr) {
      return fail(error,
                  "unknown option " + shown(a.name) + " (" + program.name +
                      " --help lists them; program arguments that begin with -- go after --)");
    }
    const bool valued = op->form != nullptr || op->words != nullptr;
    // Only a missing '=' is caught here. "--xms=" has a value, an empty one, and is left to
    // choose() or to the option's effect.
    if (valued && !a.has_value) return fail(error, a.name + " needs a value: " + a.name + "=...");
    if (!valued && a.has_value) return fail(error, a.name + " takes no value");
    // Compared by table entry. With each option given at most once, the order within the last pass
    // cannot decide which of two values wins.
    for (const Given& g : given) {
      if (g.option == op) return fail(error, a.name + " given twice");
    }
    given.push_back({op, &a});
    // The loop goes on after --help, so an unknown or repeated option is still an error. Values
    // are not looked at yet: --help --ram=x prints the help.
    if (op == find_option("--help")) o.help = true;
  }
  if (o.help) {
    *out = o;
    return true;
  }
  // The RAM first, then the preset, whatever their places; then the others
  // in their order.
  for (int pass = 0; pass < 3; ++pass) {
    // Example: --xms=2.0 --machine=qemu --ram=64M. The first pass stores 64, the second builds the
    // QEMU profile with it, and the third sets version 2.0 in that profile. In the order given,
    // the preset would overwrite the version.
    for (const Given& g : given) {
      const int stage = g.option == find_option("--ram")       ? 0
                        : g.option == find_option("--machine") ? 1
                                                               : 2;
      if (stage != pass) continue;
      const std::string what = g.arg->name + "=" + shown(g.arg->value);
      if (g.option->words != nullptr && !choose(what, g.arg->value, g.option->words, error))
        return false;
      if (!g.option->apply(Use{o, g.arg->name, g.arg->value, g.option->words, what, error}))
        return false;
    }
  }
  // These tests concern pairs of options, so they wait until all effects have run; the user may
  // give the two in either order.
  if (o.reboot && o.state_file.empty())
    return fail(error, "--reboot needs --state=FILE (the PC to start fresh)");
  // The effect of --machine tests the RAM against the word chosen, but it does not run when that
  // option is missing.
  if (o.ram_mb != 0 && !o.machine_given) return fail(error, kRamNeedsPreset);
  // The clock is part of the profile that a preset replaces, so these two fields are set last,
  // from what the options left in o.
  if (o.real_time) o.profile.clock.virtual_time = false;
  o.profile.clock.host_date = !o.clock_given;
  *out = o;
  return true;
}

std::string help_text(const Program& program) {
  std::string h = "usage: " + program.name + " [options] [--] [program arguments]\n\n";
  h += "Runs " + program.exe +
       " on a simulated PC. Options begin with -- and come\n"
       "first; the first argument that does not, or everything after --, goes to\n"
       "the program as DOS passes it: one command tail of at most 126 characters,\n"
       "split at blanks into at most 31 arguments (one line says what is cut).\n";
  // The added paragraph is the MCB in front of the block: 1000h paragraphs make 4097 * 16 = 65552
  // bytes.
  const std::string block = std::to_string((program.paragraphs + 1u) * 16u) + " bytes with its MCB";
  h += program.measured ? "The program's own block: " + block + ", as its EXE's header gives it.\n"
                        : "The program's own block: " + block +
                              ", the most a small-model program\n"
                              "takes (" +
                              program.exe + " has no figure in host/programs.cpp).\n";
  const sim::XmsProfile xms = default_machine(program).xms;
  // The order here is the order of the sections in the help. A new Group needs an entry, or its
  // options would not be listed.
  const struct {
    Group group;
    std::string heading;
  } groups[] = {
      {Group::kMachine,
       "The machine (default: VGA colour, XMS " + xms_version_text(xms.version) + " driver with " +
           kb_text(xms.free_kb) +
           " free\n"
           "extended memory, the rest of 640 KB conventional memory free behind the\n"
           "program's own block):\n"},
      {Group::kScreens, "Keys and screens (these run without the live terminal):\n"},
      {Group::kRecorder,
       "The recorder's choices (as REC.EXE's /W, /P and KEYS.EXE in DOSBox; these\n"
       "too run without the live terminal):\n"},
      {Group::kOther, ""},
  };
  // The help strings in the table are broken by hand into lines for this column; a change here
  // alters the total width.
  constexpr size_t kColumn = 29;  // where the help lines begin
  for (const auto& g : groups) {
    h += "\n";
    h += g.heading;
    for (const Option& op : options()) {
      if (op.group != g.group) continue;
      std::string label = std::string("  ") + op.name;
      if (op.words != nullptr)
        label += "=" + words_of(op.words, true);
      else if (op.form != nullptr)
        label += std::string("=") + op.form;
      // A long label stands alone, its help below it.
      label += label.size() + 1 < kColumn ? std::string(kColumn - label.size(), ' ')
                                          : "\n" + std::string(kColumn, ' ');
      h += label;
      // Each line break inside the help is followed by the indent, so the strings in the table
      // carry none themselves and must not end with '\n'.
      for (char c : op.help) {
        h += c;
        if (c == '\n') h += std::string(kColumn, ' ');
      }
      h += "\n";
    }
  }
  h += "\nIn a terminal without the options of keys, screens and the recorder the\n"
       "screen is drawn live and keys come from the keyboard; Ctrl+C ends the run.\n"
       "After every run one summary line goes to standard error: the program's exit\n"
       "code, the XMS outcome where it used XMS, the heap blocks still registered\n"
       "and the peak of conventional memory. Exit code: the program's; 2 for a bad\n"
       "option or state file, 3 when the run could not go on (no key left), 4 when a\n"
       "file or standard output could not be written, 130 after Ctrl+C (128 + the\n"
       "signal's number), the run ended with its summary.\n";
  return h;
}

// Gives copies of the words in table order. The name is passed with its dashes, as in "--machine";
// an unknown option, a flag or an option with a free value gives an empty list.
std::vector<std::string> choice_words(const std::string& option) {
  std::vector<std::string> out;
  const Option* op = find_option(option);
  for (const char* const* w = op != nullptr ? op->words : nullptr; w != nullptr && *w != nullptr;
       ++w) {
    out.push_back(*w);
  }
  return out;
}

}  // namespace runner
