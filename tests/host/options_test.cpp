// The runner's options for any program: the recorder's choices, keys from
// a key file, the program's own block on every machine, and --help made
// from the option table.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/program.h"
#include "platform/sim/bochs_profile.h"
#include "platform/sim/dosbox_profile.h"
#include "platform/sim/dosbox_x_profile.h"
#include "platform/sim/qemu_profile.h"
#include "tests/support/files.h"

namespace {

using Args = std::vector<std::string>;

// The tests in this file parse command lines and build help text without starting a program, so
// the main function that runner::program asks for has nothing to do.
int no_main(int, char**) { return 0; }

// Shared by the tests below and const, so no test can change it for the next. Its short name
// appears in the usage line of --help, and its figure for the program's own block is held against
// a program without one further down.
const runner::Program kMenu = runner::program("abmenu", "ABMENU.EXE", no_main);

using test_support::join;

// Every case states all the fields, so a choice that also changed a field of another option would
// fail here, not only one that missed its own.
TEST(RunnerProgramOptions, TheRecordersChoices) {
  const struct {
    Args args;
    bool all;
    uint32_t min_ms;
    std::vector<uint16_t> wait_ranges, poll_ranges;  // first, last, ...
    // A key name becomes one 16-bit key word, a hexadecimal word is taken as it stands: Alt+End
    // gives 0x9F00, 0x1C0D stays 0x1C0D, and the letter a gives 0x1E61, with its character code
    // 0x61 in the low byte.
    std::vector<uint16_t> typed;
  } cases[] = {
      {{"--waits=all"}, true, 0, {}, {}, {}},
      {{"--waits=min:100"}, true, 100, {}, {}, {}},
      {{"--waits=16,3500,7174-7175"}, false, 0, {16, 16, 3500, 3500, 7174, 7175}, {}, {}},
      {{"--polls=1117,2234-2235"}, false, 0, {}, {1117, 1117, 2234, 2235}, {}},
      {{"--typed=Alt+End,0x1C0D,a"}, false, 0, {}, {}, {0x9F00, 0x1C0D, 0x1E61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    // Made new for each case, so that a field the case does not set is compared with its default
    // and not with what the case before left.
    runner::Options o;
    std::string error;
    ASSERT_TRUE(runner::parse_command_line(kMenu, c.args, &o, &error)) << error;
    EXPECT_TRUE(o.scripted()) << "a recorder's choice makes the run scripted";
    EXPECT_EQ(o.waits_all, c.all);
    EXPECT_EQ(o.waits_min_ms, c.min_ms);
    // The ranges lie flat as pairs of first and last, and count is the number of pairs, hence the
    // factor 2. A single number is a range of itself: 16,3500,7174-7175 makes three pairs, six
    // values. With a count of 0 the vector is empty.
    EXPECT_EQ(std::vector<uint16_t>(o.waits.ranges, o.waits.ranges + 2 * o.waits.count),
              c.wait_ranges);
    EXPECT_EQ(std::vector<uint16_t>(o.polls.ranges, o.polls.ranges + 2 * o.polls.count),
              c.poll_ranges);
    EXPECT_EQ(o.typed, c.typed);
  }
}

// Asks records_delay with the number of a wait and its length in microseconds. One Options object
// goes through all four parses on purpose: each parse has to replace the choice of the one before,
// or the last two checks would still see --screens=all.
TEST(RunnerProgramOptions, WhichTimedWaitsAreRecorded) {
  runner::Options o;
  std::string error;
  ASSERT_TRUE(runner::parse_command_line(kMenu, {"--waits=min:100"}, &o, &error)) << error;
  // REC /W:100 compares microseconds: 99999 us is no wait of 100 ms.
  EXPECT_FALSE(o.records_delay(1, 99999));
  // The bound itself counts as reached: 100 ms are 100000 us.
  EXPECT_TRUE(o.records_delay(1, 100000));
  ASSERT_TRUE(runner::parse_command_line(kMenu, {"--waits=2,5-6"}, &o, &error)) << error;
  // Indexed by the wait's number. Of 2,5-6 the waits 2, 5 and 6 are recorded; 4 and 7 are the
  // neighbours just outside the range.
  const bool want[] = {false, false, true, false, false, true, true, false};
  // The length is one second for all eight waits, so only the number can decide.
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(o.records_delay(n, 1000000), want[n]) << n;
  ASSERT_TRUE(runner::parse_command_line(kMenu, {"--screens=all"}, &o, &error)) << error;
  // With --screens=all neither number nor length matters: 70000 is more than a 16-bit range could
  // name, and 1 us is far below any bound used above.
  EXPECT_TRUE(o.records_delay(70000, 1));
  ASSERT_TRUE(runner::parse_command_line(kMenu, {}, &o, &error)) << error;
  EXPECT_FALSE(o.records_delay(1, 1000000));
  EXPECT_FALSE(o.scripted());
}

// Writes each text to one temporary file and reads it back through the @ form of the key option.
// The good cases show that blanks, tabs and line ends separate words, that a semicolon starts a
// comment, and that an empty list is no error.
TEST(RunnerProgramOptions, KeyFiles) {
  char tmpl[] = "/tmp/xk_keys_XXXXXX";
  // mkstemp writes the final name over the X's, so tmpl has to be a writable array. The descriptor
  // is closed at once because the cases open the file again by its name.
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = tmpl;
  std::string many = "1B\n";  // 16384 keys, then one more on line 3
  for (int i = 1; i < 16384; ++i) many += "1B ";
  many += "\n 011B;c";
  const struct {
    std::string text;
    std::vector<uint16_t> keys;
    std::string error;  // after "PATH: "
  } cases[] = {
      {"; nothing but a comment\n", {}, ""},
      {"1C0D 011B\r\n4B00\t; left\n2c5a\x1a", {0x1C0D, 0x011B, 0x4B00, 0x2C5A}, ""},
      {"1C0D\n  0x4B00\n",
       {},
       "line 2, column 3: \"0x4B00\" is not a key word (1 to 4 hexadecimal digits)"},
      {"1C0D;no blank needed before a comment\n1C0DE",
       {},
       "line 2, column 1: \"1C0DE\" is not a key word"},
      {"1C0DX;comment",
       {},
       "line 1, column 1: \"1C0DX\" is not a key word (1 to 4 hexadecimal digits)"},
      // Good words, one too many: the count is named, not the word.
      {many, {}, "more than 16384 keys (the next one at line 3, column 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Binary mode keeps the \r\n and the byte 1A as written. The temporary stream closes at the
    // end of the statement, so the text is in the file before the parser opens it, and each case
    // cuts off the text of the one before.
    std::ofstream(path, std::ios::binary) << c.text;
    // The 1 is there to be overwritten: a parser that appended to the list would leave it in
    // front, which even the case without keys would show.
    std::vector<uint16_t> keys = {1};
    std::string error;
    const bool ok = runner::parse_key_option("@" + path, &keys, &error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (ok) {
      EXPECT_EQ(keys, c.keys);
    } else {
      // Compares only the beginning of the message, the path, two characters for the colon and
      // blank, and the case's text. A case may therefore give just the first part, as the one for
      // 1C0DE does.
      EXPECT_EQ(error.compare(0, path.size() + 2 + c.error.size(), path + ": " + c.error), 0)
          << error;
    }
  }
  // Too long to be a key file.
  std::ofstream(path, std::ios::binary) << std::string(70000, ' ');
  std::vector<uint16_t> keys;
  std::string error;
  // The file holds blanks only, so no word in it can be at fault and the refusal must come from
  // its size.
  EXPECT_FALSE(runner::parse_key_option("@" + path, &keys, &error));
  EXPECT_EQ(error, path + ": more than 65535 bytes");
  unlink(path.c_str());
  // A directory opens, yet is no key file.
  EXPECT_FALSE(runner::parse_key_option("@/tmp", &keys, &error));
  // The text behind the path is the system's own message for reading a directory.
  EXPECT_EQ(error, "/tmp: Is a directory");
}

TEST(RunnerProgramOptions, TheProgramsOwnBlockOnEveryMachine) {
  // ABMENU.EXE's figure; a program not in the table gets the most a
  // small-model program takes, and --help says so.
  EXPECT_TRUE(kMenu.measured);
  // Paragraphs are 16 bytes, so the lower bound 0x1000 stands for 64 KB.
  EXPECT_GT(kMenu.paragraphs, 0x1000u);
  EXPECT_LT(kMenu.paragraphs, runner::kUnmeasuredParagraphs);
  const runner::Program own = runner::program("meinprog", "MEINPROG.EXE", no_main);
  EXPECT_FALSE(own.measured);
  EXPECT_EQ(own.paragraphs, runner::kUnmeasuredParagraphs);
  EXPECT_NE(runner::help_text(own).find("MEINPROG.EXE has no figure in host/programs.cpp"),
            std::string::npos);
  for (const runner::Program& p : {kMenu, own}) {
    SCOPED_TRACE(p.name);
    for (const Args& args :
         {Args{}, Args{"--machine=dosbox"}, Args{"--machine=dosbox-x"}, Args{"--machine=qemu"},
          Args{"--machine=qemu-q35", "--ram=3G"}, Args{"--machine=bochs"}}) {
      SCOPED_TRACE(join(args));
      runner::Options o;
      std::string error;
      ASSERT_TRUE(runner::parse_command_line(p, args, &o, &error)) << error;
      // The block's size comes from the Program and not from the machine, so it must be the same
      // under every preset, for the measured program and the unmeasured one.
      EXPECT_EQ(o.profile.dos.program_paragraphs, p.paragraphs);
    }
  }
  // A preset keeps its conventional memory in all.
  runner::Options o;
  std::string error;
  ASSERT_TRUE(runner::parse_command_line(kMenu, {"--machine=dosbox"}, &o, &error)) << error;
  // Only the sum is fixed: 0x06A1 + 0x97CC = 0x9E6D paragraphs. A larger program takes its extra
  // paragraphs from the free memory behind it.
  EXPECT_EQ(o.profile.dos.program_paragraphs + o.profile.dos.free_paragraphs, 0x06A1 + 0x97CC);
  ASSERT_TRUE(
      runner::parse_command_line(kMenu, {"--machine=dosbox", "--dos-free=75520"}, &o, &error))
      << error;
  // --dos-free counts bytes and replaces the free memory worked out from the preset's sum: 75520 /
  // 16 = 4720 paragraphs.
  EXPECT_EQ(o.profile.dos.free_paragraphs, 75520 / 16);
}

TEST(RunnerProgramOptions, QemuAndBochsPresetsTakeTheirRam) {
  // The free XMS as measured (FreeCOM's 102 KB block allocated below it),
  // whatever the order of --ram and --machine; --xms-free replaces it all.
  const struct {
    Args args;
    // Each machine takes a fixed amount off its RAM: qemu 1318 KB, qemu-q35 1322 KB, bochs 1254
    // KB. So 1536M on qemu gives 1572864 - 1318 = 1571546. Larger sizes need not all count:
    // --ram=4G on qemu leaves what 3 GB would, and --ram=3G on qemu-q35 no more than its default
    // of 2 GB.
    uint32_t free_kb;
  } cases[] = {
      {{"--machine=qemu"}, 2095834},
      {{"--ram=1536M", "--machine=qemu"}, 1571546},
      {{"--machine=qemu", "--ram=3583M"}, 3667674},
      {{"--machine=qemu", "--ram=4G"}, 3144410},
      {{"--machine=qemu-q35"}, 2095830},
      {{"--machine=qemu-q35", "--ram=2560M"}, 2620118},
      {{"--machine=qemu-q35", "--ram=3G"}, 2095830},
      {{"--machine=bochs"}, 2095898},
      {{"--machine=bochs", "--ram=512M"}, 523034},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    runner::Options o;
    std::string error;
    ASSERT_TRUE(runner::parse_command_line(kMenu, c.args, &o, &error)) << error;
    // An ASSERT, because the lines below index both blocks.
    ASSERT_EQ(o.profile.xms.layout.size(), 2u);
    EXPECT_TRUE(o.profile.xms.layout[0].allocated);
    EXPECT_EQ(o.profile.xms.layout[0].kb, 102u);
    EXPECT_FALSE(o.profile.xms.layout[1].allocated);
    EXPECT_EQ(o.profile.xms.layout[1].kb, c.free_kb);
    EXPECT_EQ(o.profile.xms.revision, 0x0323);
    // The conventional memory in all is 0x05D5 + 0x952D = 0x9B02 paragraphs on all three machines,
    // whatever the RAM.
    EXPECT_EQ(o.profile.dos.program_paragraphs + o.profile.dos.free_paragraphs, 0x05D5 + 0x952D);
  }
  runner::Options o;
  std::string error;
  // --xms-free stands first here and still wins over the later preset and --ram. The layout has to
  // be empty, so that the single figure free_kb, 1G = 1048576 KB, describes the memory.
  ASSERT_TRUE(runner::parse_command_line(kMenu, {"--xms-free=1G", "--machine=qemu", "--ram=3G"}, &o,
                                         &error))
      << error;
  EXPECT_TRUE(o.profile.xms.layout.empty());
  EXPECT_EQ(o.profile.xms.free_kb, 1024u * 1024);
  EXPECT_TRUE(o.profile.xms.free_entries) << "still HimemX";

  // Messages are compared whole, so a changed wording needs a change here. 2047K is also below 16
  // MB, yet the message about whole megabytes is the one expected, which fixes the order of the
  // two checks.
  const struct {
    Args args;
    std::string error;
  } bad[] = {
      {{"--ram=2G"},
       "--ram needs --machine=qemu, qemu-q35 or bochs (the other machines have their own memory)"},
      {{"--machine=dosbox-x", "--ram=2G"},
       "--ram needs --machine=qemu, qemu-q35 or bochs (the other machines have their own memory)"},
      {{"--machine=bochs", "--ram=2049M"},
       "--machine=bochs: Bochs takes at most 2048 MB of RAM (--ram=2049M)"},
      {{"--machine=qemu", "--ram=15M"}, "--ram=15M: at least 16 MB"},
      {{"--machine=qemu", "--ram=2047K"}, "--ram=2047K: not a whole number of MB"},
      {{"--machine=qemu", "--ram=2T"},
       "--ram=2T: \"2T\" is not a size (digits, then K, M or G, e.g. 3G, 1020M, 1044480K)"},
      {{"--machine=qemu", "--ram"}, "--ram needs a value: --ram=..."},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(join(c.args));
    EXPECT_FALSE(runner::parse_command_line(kMenu, c.args, &o, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(RunnerProgramOptions, EachWordOfAChoiceHasItsEffect) {
  // By the word's text: every word that a choice offers has a case here,
  // and each case checks what that word sets.
  using O = const runner::Options&;
  // Built once and captured by reference in the dosbox cases, so both must be declared before the
  // table and live as long as it.
  const sim::Profile dosbox = sim::dosbox_profile(), dosbox_x = sim::dosbox_x_profile();
  const struct {
    std::string arg;
    // A std::function, since each lambda has a type of its own and two of them capture a profile.
    std::function<bool(O)> holds;
  } cases[] = {
      {"--machine=default",
       [](O o) { return o.profile.xms.free_kb == runner::default_machine(kMenu).xms.free_kb; }},
      {"--machine=dosbox",
       [&](O o) { return o.profile.xms.free_kb == dosbox.xms.free_kb && !o.profile.xms.hma; }},
      {"--machine=dosbox-x",
       [&](O o) { return o.profile.xms.free_kb == dosbox_x.xms.free_kb && o.profile.xms.hma; }},
      {"--machine=qemu",
       [](O o) {
         // The size is tested first, so that the index is valid. The free block tells the two QEMU
         // machines apart: 2095834 KB here, 4 KB less on qemu-q35.
         return o.profile.xms.layout.size() == 2 && o.profile.xms.layout[1].kb == 2095834;
       }},
      {"--machine=qemu-q35",
       [](O o) {
         return o.profile.xms.layout.size() == 2 && o.profile.xms.layout[1].kb == 2095830;
       }},
      {"--machine=bochs", [](O o) { return o.profile.wait_sets_carry; }},
      {"--xms=3.0", [](O o) { return o.profile.xms.installed && o.profile.xms.version == 0x0300; }},
      {"--xms=2.0", [](O o) { return o.profile.xms.installed && o.profile.xms.version == 0x0200; }},
      {"--xms=none", [](O o) { return !o.profile.xms.installed; }},
      {"--xms-placement=first-fit",
       [](O o) { return o.profile.xms.placement == sim::XmsPlacement::kFirstFit; }},
      {"--xms-placement=best-fit",
       [](O o) { return o.profile.xms.placement == sim::XmsPlacement::kBestFit; }},
      {"--video=vga", [](O o) { return o.profile.video.adapter == sim::VideoAdapter::kVgaColour; }},
      {"--video=mono", [](O o) { return o.profile.video.adapter == sim::VideoAdapter::kVgaMono; }},
      {"--video=ega", [](O o) { return o.profile.video.adapter == sim::VideoAdapter::kEga; }},
      {"--screens=final",
       [](O o) { return o.screens == runner::ScreenMode::kFinal && o.screens_given; }},
      {"--screens=waits", [](O o) { return o.screens == runner::ScreenMode::kWaits; }},
      {"--screens=all", [](O o) { return o.screens == runner::ScreenMode::kAll; }},
      {"--screens=none", [](O o) { return o.screens == runner::ScreenMode::kNone; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    runner::Options o;
    std::string error;
    ASSERT_TRUE(runner::parse_command_line(kMenu, {c.arg}, &o, &error)) << error;
    EXPECT_TRUE(c.holds(o));
  }
  // Counts the words offered by all five options. The loop proves that each has a case; the
  // comparison of the two totals below then proves the reverse, that no case is left over or
  // entered twice. A new word in the option table thus fails here until it gets a case.
  size_t words = 0;
  for (const std::string option :
       {"--machine", "--xms", "--xms-placement", "--video", "--screens"}) {
    const std::vector<std::string> offered = runner::choice_words(option);
    EXPECT_FALSE(offered.empty()) << option;
    for (const std::string& w : offered) {
      const std::string arg = option + "=" + w;
      bool found = false;
      for (const auto& c : cases) found = found || c.arg == arg;
      EXPECT_TRUE(found) << arg << " has no case";
      ++words;
    }
  }
  EXPECT_EQ(words, std::size(cases)) << "a case for a word no choice offers";
  // --ram takes a size and not a word from a list, so it offers nothing, just like an option that
  // does not exist.
  EXPECT_TRUE(runner::choice_words("--ram").empty());
  EXPECT_TRUE(runner::choice_words("--bogus").empty());
}

TEST(RunnerProgramOptions, HelpIsMadeFromTheTable) {
  const std::string h = runner::help_text(kMenu);
  EXPECT_EQ(h.find("usage: abmenu [options] [--] [program arguments]\n"), 0u);
  // Each line within 81 columns; an option's help begins in column 30, on
  // its line or, after a long option, on the next.
  size_t pos = 0;
  // Walks the text line by line and relies on its ending in a newline, as pos moves to the
  // character behind the one found.
  while (pos < h.size()) {
    const size_t nl = h.find('\n', pos);
    const std::string line = h.substr(pos, nl - pos);
    EXPECT_LE(line.size(), 81u) << line;
    // An option line without a blank behind the name has its help on the next line and is passed
    // over.
    if (line.compare(0, 4, "  --") == 0 && line.find(' ', 2) != std::string::npos) {
      // Indexes count from 0: line[28] is column 29, the last blank, and line[29] is column 30,
      // the first character of the help. The length is tested first to keep both indexes inside
      // the line.
      EXPECT_TRUE(line.size() > 29 && line[28] == ' ' && line[29] != ' ') << line;
    }
    pos = nl + 1;
  }
  // A word choice's words are its form in --help and its message's list.
  runner::Options o;
  std::string error;
  EXPECT_NE(h.find("  --video=vga|mono|ega "), std::string::npos);
  EXPECT_FALSE(runner::parse_command_line(kMenu, {"--video=cga"}, &o, &error));
  EXPECT_EQ(error, "--video=cga: expected vga, mono or ega");
}

TEST(RunnerProgramOptions, HelpTakesThePresetsFiguresFromTheirProfiles) {
  // The figures stand in --help as the profiles hold them, so that the two
  // cannot drift apart.
  const std::string h = runner::help_text(kMenu);
  const struct {
    const char* preset;
    sim::Profile profile;
  } presets[] = {{"dosbox", sim::dosbox_profile()}, {"dosbox-x", sim::dosbox_x_profile()}};
  for (const auto& p : presets) {
    SCOPED_TRACE(p.preset);
    const std::string free = std::to_string(p.profile.xms.free_kb) + " KB free";
    EXPECT_NE(h.find(free), std::string::npos) << free << "\n" << h;
  }
  const sim::Profile d = sim::dosbox_profile();
  char rev[40];
  // High and low byte are printed in hexadecimal with a point between them, the low one with two
  // digits: 0x0300 becomes 3.00.
  snprintf(rev, sizeof rev, "(XMS %X.%02X rev. %X.%02X, ", d.xms.version >> 8, d.xms.version & 0xFF,
           d.xms.revision >> 8, d.xms.revision & 0xFF);
  EXPECT_NE(h.find(rev), std::string::npos) << rev;
  // The default machine's heading.
  const sim::XmsProfile x = runner::default_machine(kMenu).xms;
  // The heading gives whole gigabytes. Without this check the division below would drop a
  // remainder and compare a rounded figure.
  ASSERT_EQ(x.free_kb % (1024 * 1024), 0u);
  EXPECT_NE(h.find("driver with " + std::to_string(x.free_kb / (1024 * 1024)) + " GB free\n"),
            std::string::npos);
  // --ram's default and bounds.
  EXPECT_NE(h.find("(default " + std::to_string(sim::kQemuDefaultRamMb / 1024) + "G; "),
            std::string::npos);
  // The line break and the 29 blanks that bring the next line to column 30 are part of the text
  // searched for, so wrapping this help differently means changing this line too.
  EXPECT_NE(h.find("bochs at most\n" + std::string(29, ' ') +
                   std::to_string(sim::kBochsMaxRamMb / 1024) + "G)"),
            std::string::npos);
}

TEST(RunnerProgramOptions, HelpSaysWhichOptionsRunWithoutTheLiveTerminal) {
  // Each option's group heading in --help says "without the live terminal"
  // exactly when the option makes the run scripted.
  const std::string help = runner::help_text(kMenu);
  const std::string scripted_note = "without the live terminal";
  for (const std::string arg :
       {"--machine=dosbox", "--xms=2.0", "--xms-revision=0301", "--xms-free=1M",
        "--xms-placement=best-fit", "--video=mono", "--dos-free=1K", "--state=/tmp/xk_state",
        "--clock=2000-01-01T00:00:00", "--real-time", "--keys=Enter", "--screens=all", "--cells",
        "--png=/tmp", "--record=/tmp", "--waits=all", "--polls=1", "--typed=a"}) {
    SCOPED_TRACE(arg);
    runner::Options o;
    std::string error;
    ASSERT_TRUE(runner::parse_command_line(kMenu, {arg}, &o, &error)) << error;
    // For an option without a value find returns npos, and substr then takes the whole argument.
    const std::string name = arg.substr(0, arg.find('='));
    // The name must be followed by = or a blank, so that --xms does not stop at --xms-free or
    // --xms-placement.
    const size_t at = help.find("\n  " + name + "=") != std::string::npos
                          ? help.find("\n  " + name + "=")
                          : help.find("\n  " + name + " ");
    ASSERT_NE(at, std::string::npos) << help;
    // A blank line separates the groups, so the last one before the option marks the start of its
    // group.
    const size_t group = help.rfind("\n\n", at);
    ASSERT_NE(group, std::string::npos);
    // The heading runs from behind the two newlines to the group's first option line; the 2 taken
    // off the length is for those newlines.
    const std::string heading = help.substr(group + 2, help.find("\n  --", group) - group - 2);
    // An equality, so it fails both ways: for a scripted option under a heading without the note,
    // and for any other option under a heading with it.
    EXPECT_EQ(heading.find(scripted_note) != std::string::npos, o.scripted()) << heading;
  }
  // And the closing words on the live mode name them all.
  EXPECT_NE(help.find("In a terminal without the options of keys, screens and the recorder"),
            std::string::npos)
      << help;
}

TEST(RunnerProgramOptions, HelpFitsAnEightyColumnTerminal) {
  const std::string help = runner::help_text(kMenu);
  size_t start = 0;
  // In the step, start takes the old nl before nl moves on, so the order of the two assignments
  // matters. The length nl - start leaves out the newline itself.
  for (size_t nl = help.find('\n'); nl != std::string::npos;
       start = nl + 1, nl = help.find('\n', start)) {
    EXPECT_LE(nl - start, 80u) << help.substr(start, nl - start);
  }
}

}  // namespace
