// The runner around programs other than XMSKAPPE (build/abmenu,
// build/abdemo, build/dosinfo), each run whole as a process: --help, every
// option's effect and refusal, the keys from a list or a key file, the
// screens, PNGs and recorder files, the recorder's choices, the summary
// line, record files that are in the way, and the live mode on a pseudo
// terminal. Every run is bounded in time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/program.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using test_support::join;
using test_support::lexists;
using test_support::listing;
using test_support::Proc;
using test_support::slurp;
using Args = std::vector<std::string>;

// The source tree's root, from this file's place in it.
std::string source_root() {
  const std::string f = __FILE__;
  return f.substr(0, f.rfind("/tests/host/"));
}
std::string key_file(const char* name) { return source_root() + "/tests/dos/" + name; }

// A program's own block with its MCB in bytes, as the summary gives it:
// the figure of its EXE (host/programs.cpp, which the DOSBox harness
// checks against the EXE's header).
std::string block_bytes(const char* exe) {
  return std::to_string((runner::program("", exe, nullptr).paragraphs + 1u) * 16u);
}

struct Outcome : test_support::Ran {
  explicit Outcome(const test_support::Ran& r) : Ran(r) {}
  // The headers of the printed screens, "wait for key", "final", ...
  std::vector<std::string> kinds() const {
    std::vector<std::string> k;
    static const std::regex head(R"(=== screen \d+: (.*) \(page \d+, \d+x\d+\) ===)");
    size_t pos = 0;
    while (pos < out.size()) {
      const size_t nl = out.find('\n', pos);
      const std::string line =
          out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      std::smatch m;
      if (std::regex_match(line, m, head)) k.push_back(m[1]);
      pos = nl == std::string::npos ? out.size() : nl + 1;
    }
    return k;
  }
};

size_t count(const std::vector<std::string>& v, const std::string& what) {
  size_t n = 0;
  for (const std::string& s : v) n += s.compare(0, what.size(), what) == 0;
  return n;
}

class ProgramRuns : public test_support::TempDir {
 protected:
  ProgramRuns() : TempDir("xk_programs") {}
  void SetUp() override {
    for (const char* p : {"abmenu", "abdemo", "dosinfo"}) {
      if (!test_support::built(p)) GTEST_SKIP() << "no build/" << p;
    }
    TempDir::SetUp();
  }

  Outcome run(const std::string& program, const Args& args) {
    return Outcome(test_support::run_to_end(program, args));
  }
};

TEST_F(ProgramRuns, HelpNamesTheProgramAndEveryOption) {
  for (const std::string prog : {"abmenu", "abdemo"}) {
    SCOPED_TRACE(prog);
    const Outcome o = run(prog, {"--help"});
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.find("usage: " + prog + " [options] [--] [program arguments]\n"), 0u) << o.out;
    std::string exe = prog;
    for (char& c : exe) c = static_cast<char>(toupper(c));
    EXPECT_NE(o.out.find("Runs " + exe + ".EXE on a simulated PC"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(std::string("The program's own block: ") +
                         block_bytes(prog == "abmenu" ? "ABMENU.EXE" : "ABDEMO.EXE") +
                         " bytes with its MCB, as its EXE's header gives it.\n"),
              std::string::npos)
        << o.out;
    for (const char* name : {"--machine=default|dosbox|dosbox-x|qemu|qemu-q35|bochs",
                             "--ram=SIZE",
                             "--xms=3.0|2.0|none",
                             "--xms-revision=HEX",
                             "--xms-free=SIZE[,SIZE...]",
                             "--xms-placement=first-fit|best-fit",
                             "--video=vga|mono|ega",
                             "--dos-free=SIZE",
                             "--state=FILE",
                             "--reboot",
                             "--clock=YYYY-MM-DDTHH:MM:SS",
                             "--real-time",
                             "--keys=LIST",
                             "--keys=@FILE",
                             "--screens=final|waits|all|none",
                             "--cells",
                             "--png=DIR",
                             "--record=DIR",
                             "--waits=all|min:MS|N[-M][,...]",
                             "--polls=N[-M][,...]",
                             "--typed=LIST",
                             "--help"}) {
      EXPECT_NE(o.out.find(name), std::string::npos) << name;
    }
  }
}

TEST_F(ProgramRuns, BadOptionsAreRefusedInOneLineAndNothingRuns) {
  const std::string bad_keys = dir_ + "/bad.key";
  std::ofstream(bad_keys) << "; two keys, then no key word\n2C5A 316E\n  12345\n";
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"--machine=nonsense"},
       "abmenu: --machine=nonsense: expected default, dosbox, dosbox-x, qemu, qemu-q35 or bochs"},
      {{"--ram=4G", "--machine=bochs"},
       "abmenu: --machine=bochs: Bochs takes at most 2048 MB of RAM (--ram=4096M)"},
      {{"--video=cga"}, "abmenu: --video=cga: expected vga, mono or ega"},
      {{"--screens=some"}, "abmenu: --screens=some: expected final, waits, all or none"},
      {{"--xms-placement=worst"}, "abmenu: --xms-placement=worst: expected first-fit or best-fit"},
      {{"--keys=E,T,"}, "abmenu: --keys: an empty key in the list (a comma is typed as Comma)"},
      {{"--keys=E,Hyper+X"},
       "abmenu: --keys: \"Hyper+X\" is not a key (a character, a name such as Enter, Esc, F1, "
       "Alt+End, "
       "Ctrl+A, or a key word such as 0x4B00)"},
      {{"--keys=@"}, "abmenu: --keys: @ needs a key file: @FILE"},
      {{"--keys=@" + dir_ + "/none.key"},
       "abmenu: --keys: " + dir_ + "/none.key: No such file or directory"},
      {{"--keys=@" + bad_keys},
       "abmenu: --keys: " + bad_keys +
           ": line 3, column 3: \"12345\" is not a key word (1 to 4 "
           "hexadecimal digits)"},
      {{"--typed=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p"},
       "abmenu: --typed=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p: more keys than the BIOS buffer holds "
       "(15)"},
      {{"--waits=0"},
       "abmenu: --waits=0: expected all, min:MS or up to 16 ordinals N or ranges N-M (1 to 65534)"},
      {{"--waits=min:x"}, "abmenu: --waits=min:x: min: takes 0 to 3600000 ms"},
      {{"--polls=3-2"},
       "abmenu: --polls=3-2: expected up to 16 ordinals N or ranges N-M (1 to 65534)"},
      {{"--dos-free=100"}, "abmenu: --dos-free=100: not a whole number of paragraphs (16 bytes)"},
      {{"--clock=2023-02-29T00:00:00"},
       "abmenu: --clock: \"2023-02-29T00:00:00\" is not a real date and time"},
      {{"--reboot"}, "abmenu: --reboot needs --state=FILE (the PC to start fresh)"},
      {{"--cells=yes"}, "abmenu: --cells takes no value"},
      {{"--png"}, "abmenu: --png needs a value: --png=..."},
      {{"--keys=n", "--keys=n"}, "abmenu: --keys given twice"},
      {{"--bogus"},
       "abmenu: unknown option --bogus (abmenu --help lists them; program arguments that begin "
       "with -- "
       "go after --)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    const Outcome o = run("abmenu", c.args);
    EXPECT_EQ(o.rc, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.message + "\n") << "one line, no summary";
  }
}

TEST_F(ProgramRuns, KeysFromAListOrAKeyFileAreTheSameRun) {
  // The clock box and the end: Z, U, Enter, n.
  const std::string file = dir_ + "/walk.key";
  std::ofstream(file)
      << "; the time menu's clock box\r\n2C5A ; Z\r\n1655\t1C0D\r\n316e ; n, the end\x1a";
  const Outcome list =
      run("abmenu", {"--keys=Z,U,Enter,n", "--screens=waits", "--clock=2024-02-29T23:59:58"});
  const Outcome words = run("abmenu", {"--keys=0x2C5A,0x1655,0x1C0D,0x316E", "--screens=waits",
                                       "--clock=2024-02-29T23:59:58"});
  const Outcome keys =
      run("abmenu", {"--keys=@" + file, "--screens=waits", "--clock=2024-02-29T23:59:58"});
  EXPECT_EQ(list.rc, 0) << list.err;
  EXPECT_EQ(list.kinds(), std::vector<std::string>({"wait for key", "wait for key", "wait for key",
                                                    "wait for key", "final"}));
  EXPECT_EQ(words.out, list.out);
  EXPECT_EQ(keys.out, list.out);
  EXPECT_EQ(keys.rc, 0) << keys.err;
  // --clock reaches the program: the clock box shows the machine's time.
  EXPECT_NE(list.out.find("║23.59.58║"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("║29.02.24║"), std::string::npos);
}

TEST_F(ProgramRuns, TheSummaryNamesTheProgramItsExitCodeHeapAndMemory) {
  const Outcome menu = run("abmenu", {"--keys=n", "--screens=none"});
  EXPECT_EQ(menu.rc, 0);
  EXPECT_EQ(menu.out, "");
  // No XMS call: no XMS part. The block is ABMENU.EXE's (with its MCB).
  EXPECT_TRUE(std::regex_match(
      menu.summary(),
      std::regex(R"(abmenu: exit code 0 \| heap blocks still registered: 0 \| )"
                 R"(conventional memory peak: \d+ bytes \(\d+ KB\) = program block )" +
                 block_bytes("ABMENU.EXE") + R"( \+ heap [1-9]\d*)")))
      << menu.err;
  // A program that asks the XMS driver: its outcome. DOSBox's machine.
  const Outcome info = run("dosinfo", {"--machine=dosbox", "--screens=none"});
  EXPECT_EQ(info.rc, 0);
  EXPECT_EQ(
      info.summary(),
      "dosinfo: exit code 0 | XMS before: free 63424 KB, largest 63424 KB | after: free 63424 KB, "
      "largest 63424 KB | left allocated: none | heap blocks still registered: 0 | conventional "
      "memory "
      "peak: " +
          block_bytes("DOSINFO.EXE") + " bytes (24 KB) = program block " +
          block_bytes("DOSINFO.EXE") + " + heap 0");
  // A run cut short: exit code 3, the blocks the program still had.
  const Outcome cut = run("abdemo", {"--keys=", "--screens=none"});
  EXPECT_EQ(cut.rc, 3);
  EXPECT_NE(cut.err.find(
                "abdemo: run ended: the program waits for a key (screen 0) and --keys has none to "
                "type\n"),
            std::string::npos)
      << cut.err;
  EXPECT_EQ(cut.summary().find("abdemo: exit code none (the run was cut short) | heap blocks still "
                               "registered: 0 | conventional memory peak: "),
            0u)
      << cut.err;
  // The program's own exit code is the runner's.
  const Outcome demo = run("abdemo", {"--keys=@" + key_file("abdemo.key"), "--screens=none"});
  EXPECT_EQ(demo.rc, 0) << demo.err;
  EXPECT_EQ(demo.summary().compare(0, 21, "abdemo: exit code 0 |"), 0) << demo.err;
}

TEST_F(ProgramRuns, MachineOptionsReachTheProgram) {
  const struct {
    Args args;
    std::string xms;  // the summary's XMS part ("" for none)
  } cases[] = {
      {{},
       "XMS before: free 2097152 KB, largest 2097152 KB | after: free 2097152 KB, largest 2097152 "
       "KB | "
       "left allocated: none"},
      {{"--machine=dosbox-x"},
       "XMS before: free 1047488 KB, largest 1047488 KB | after: free 1047488 KB, largest 1047488 "
       "KB | "
       "left allocated: none"},
      // Two free blocks, another program's 64 KB block between them.
      {{"--xms-free=1G,512M"},
       "XMS before: free 1572864 KB, largest 1048576 KB | after: free 1572864 KB, largest 1048576 "
       "KB | "
       "left allocated: none | allocated before the run: handle 1 64 KB locks 0"},
      {{"--xms=2.0", "--xms-revision=0x0250", "--xms-placement=best-fit", "--xms-free=64M"},
       "XMS before: free 65536 KB, largest 65536 KB | after: free 65536 KB, largest 65536 KB | "
       "left allocated: none"},
      {{"--xms=none"}, ""},
      // FreeDOS with HimemX in QEMU and Bochs: FreeCOM's block was there before.
      {{"--machine=qemu", "--ram=3583M"},
       "XMS before: free 3667674 KB, largest 3667674 KB | after: free 3667674 KB, largest 3667674 "
       "KB | "
       "left allocated: none | allocated before the run: handle 1 102 KB locks 0"},
      {{"--ram=1536M", "--machine=bochs"},
       "XMS before: free 1571610 KB, largest 1571610 KB | after: free 1571610 KB, largest 1571610 "
       "KB | "
       "left allocated: none | allocated before the run: handle 1 102 KB locks 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    Args args = c.args;
    args.push_back("--screens=none");
    const Outcome o = run("dosinfo", args);
    EXPECT_EQ(o.rc, 0) << o.err;
    const std::string s = o.summary();
    if (c.xms.empty()) {
      EXPECT_EQ(s.find("XMS"), std::string::npos) << s;
    } else {
      EXPECT_NE(s.find("| " + c.xms + " | heap blocks still registered: 0 |"), std::string::npos)
          << s;
    }
  }
  // Too little conventional memory behind the program: ABMENU's own check
  // says so before its heap is asked (tests/demo/abmenu_memory_test.cpp).
  const Outcome tight = run("abmenu", {"--dos-free=2K", "--keys=n"});
  EXPECT_EQ(tight.rc, 8) << tight.err;
  EXPECT_NE(tight.out.find("frei sind nur 2048 Bytes (2 KB)."), std::string::npos) << tight.out;
  const Outcome roomy = run("abmenu", {"--dos-free=100K", "--keys=n"});
  EXPECT_EQ(roomy.rc, 0) << roomy.err;
  // A monochrome adapter: the same screen in video mode 7 (the recorder's
  // header), an EGA in mode 3.
  for (const auto& v :
       {std::make_pair("mono", 7), std::make_pair("ega", 3), std::make_pair("vga", 3)}) {
    const std::string rec = dir_ + "/video-" + v.first;
    const Outcome o = run("abmenu", {"--keys=n", "--screens=waits",
                                     std::string("--video=") + v.first, "--record=" + rec});
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_NE(o.out.find("Eingabe    Hilfe    Speicher"), std::string::npos) << v.first;
    const std::string dump = slurp(rec + "/SCR000.DMP");
    ASSERT_GT(dump.size(), 8u);
    EXPECT_EQ(dump[5], v.second) << v.first;
  }
  // Waits on the virtual clock cost no time; --real-time makes the
  // progress bar take its three seconds.
  const auto t0 = std::chrono::steady_clock::now();
  const Outcome real = run("abmenu", {"--keys=Z,F,n", "--screens=none", "--real-time"});
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_EQ(real.rc, 0) << real.err;
  EXPECT_GE(ms, 2500);
}

TEST_F(ProgramRuns, AStateFileKeepsThePcAcrossRuns) {
  const std::string state = dir_ + "/pc.xms";
  const Outcome fresh =
      run("dosinfo", {"--state=" + state, "--reboot", "--xms-free=300M", "--screens=none"});
  EXPECT_EQ(fresh.rc, 0) << fresh.err;
  EXPECT_EQ(slurp(state).compare(0, 7, "SIMXMS "), 0) << slurp(state);
  EXPECT_FALSE(lexists(state + ".lock"));
  const Outcome again = run("dosinfo", {"--state=" + state, "--xms-free=1G", "--screens=none"});
  EXPECT_EQ(again.rc, 0) << again.err;
  EXPECT_NE(again.err.find("dosinfo: --state=" + state +
                           ": the PC in this file keeps its extended memory"),
            std::string::npos)
      << again.err;
  EXPECT_NE(again.summary().find("XMS before: free 307200 KB"), std::string::npos) << again.err;
}

TEST_F(ProgramRuns, ScreensArePrintedDrawnAndRecordedAsChosen) {
  const Args walk = {"--keys=Z,F,n"};  // the progress bar: timed waits between two waits for a key
  auto with = [&](Args more) {
    Args a = walk;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const Outcome final_only = run("abmenu", walk);
  EXPECT_EQ(final_only.kinds(), std::vector<std::string>({"final"}));
  const Outcome waits = run("abmenu", with({"--screens=waits"}));
  EXPECT_EQ(waits.kinds(),
            std::vector<std::string>({"wait for key", "wait for key", "wait for key", "final"}));
  EXPECT_EQ(waits.out.find("--- attributes ---"), std::string::npos);
  const Outcome all = run("abmenu", with({"--screens=all", "--cells"}));
  const std::vector<std::string> k = all.kinds();
  EXPECT_EQ(count(k, "wait for key"), 3u);
  EXPECT_GE(count(k, "delay of "), 10u) << all.out.substr(0, 300);
  EXPECT_NE(all.out.find("--- attributes ---"), std::string::npos);
  const Outcome none = run("abmenu", with({"--screens=none"}));
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.rc, 0);
  // --waits picks delays: the 2nd and the 5th; --screens=waits prints them.
  const Outcome picked = run("abmenu", with({"--screens=waits", "--waits=2,5"}));
  EXPECT_EQ(count(picked.kinds(), "delay of "), 2u) << picked.out.substr(0, 200);

  // Each printed screen as a PNG; the recorder's files of every recorded one.
  const std::string png = dir_ + "/png", rec = dir_ + "/rec";
  const Outcome files = run("abmenu", with({"--screens=waits", "--png=" + png, "--record=" + rec}));
  EXPECT_EQ(files.rc, 0) << files.err;
  for (int i = 0; i < 4; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/screen-%03d.png", i);
    EXPECT_EQ(slurp(png + name).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
    snprintf(name, sizeof name, "/SCR%03d.DMP", i);
    EXPECT_EQ(slurp(rec + name).size(), 8u + 80 * 25 * 2) << name;
  }
  EXPECT_FALSE(lexists(png + "/screen-004.png"));
  EXPECT_FALSE(lexists(rec + "/SCR004.DMP"));
  EXPECT_EQ(slurp(rec + "/RECINFO.TXT"),
            "screens 4\r\nlost 0\r\nkeys 3\r\nscript 3\r\nextra 0\r\ncursor 0D0E\r\n");
}

TEST_F(ProgramRuns, TheRecordersChoicesAndProgramArguments) {
  // "ABMENU /logo" with Alt+End typed before it starts, as KEYS.EXE types
  // it: the logo reads it at its first key test (--polls=1 records that
  // screen) and says goodbye on its two farewell pages (--waits=min:100).
  const Outcome o =
      run("abmenu", {"--typed=Alt+End", "--polls=1", "--waits=min:100",
                     "--keys=@" + key_file("abmenu4.key"), "--screens=waits", "/logo"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const std::vector<std::string> k = o.kinds();
  EXPECT_EQ(count(k, "key test 1"), 1u) << o.out.substr(0, 300);
  EXPECT_GE(count(k, "delay of "), 2u);
  EXPECT_NE(o.out.find("Und Tschuessss !!!"), std::string::npos);
  // Without /logo there is no logo, and the typed Alt+End is the menu's.
  const Outcome plain = run("abmenu", {"--typed=Alt+End", "--keys=n", "--screens=waits"});
  EXPECT_EQ(plain.out.find("Tschuessss"), std::string::npos);
  // An option behind the program's arguments goes to the program.
  const Outcome behind = run("abmenu", {"/x", "--keys=n"});
  EXPECT_NE(behind.err.find(
                "abmenu: --keys=n stands behind the program's argument /x and goes to the program "
                "(options come first)\n"),
            std::string::npos)
      << behind.err;
  EXPECT_EQ(behind.rc, 3) << "no keys: the run ends at the first wait";
}

TEST_F(ProgramRuns, ARecordFileInTheWayIsReplacedNeverWrittenThrough) {
  const std::string rec = dir_ + "/rec", precious = dir_ + "/precious", other = dir_ + "/other";
  ASSERT_EQ(mkdir(rec.c_str(), 0777), 0);
  std::ofstream(precious) << "precious";
  std::ofstream(other) << "other";
  ASSERT_EQ(symlink("../precious", (rec + "/SCR000.DMP").c_str()), 0);
  ASSERT_EQ(link(other.c_str(), (rec + "/SCR001.DMP").c_str()), 0);
  const Outcome o = run("abmenu", {"--keys=n", "--record=" + rec, "--screens=none"});
  EXPECT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(slurp(precious), "precious");
  EXPECT_EQ(slurp(other), "other");
  struct stat st;
  ASSERT_EQ(lstat((rec + "/SCR000.DMP").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link replaced by the screen's file";
  EXPECT_EQ(slurp(rec + "/SCR000.DMP").compare(0, 2, "SC"), 0);
  ASSERT_EQ(lstat((rec + "/SCR001.DMP").c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u) << "a file of its own";
  // A directory in the way: refused with its name and exit code 4, after
  // the run and its summary; no temporary file stays.
  ASSERT_EQ(unlink((rec + "/RECINFO.TXT").c_str()), 0);
  ASSERT_EQ(mkdir((rec + "/RECINFO.TXT").c_str(), 0777), 0);
  const Outcome dir = run("abmenu", {"--keys=n", "--record=" + rec, "--screens=none"});
  EXPECT_EQ(dir.rc, 4);
  EXPECT_NE(dir.err.find("abmenu: " + rec + "/RECINFO.TXT: Is a directory\n"), std::string::npos)
      << dir.err;
  EXPECT_EQ(dir.summary().compare(0, 20, "abmenu: exit code 0 "), 0) << dir.err;
  EXPECT_EQ(listing(rec, "-a"), ".\n..\nRECINFO.TXT\nSCR000.DMP\nSCR001.DMP\n");
}

TEST_F(ProgramRuns, RecordFilesBeyondTheirThreeDigitsAreLostAndSaidSo) {
  // SCRnnn.DMP names 1000 screens. A run that records more keeps the first
  // 1000 (REC.EXE keeps what it has room for), counts the rest as lost, and
  // says so: exit code 4, not screen 1000 written over SCR000.DMP.
  const std::string rec = dir_ + "/rec";
  std::string list;
  for (int i = 0; i < 1005; ++i) list += (i > 0 ? "," : "") + std::string("Left");
  const Outcome o = run("abmenu", {"--keys=" + list + ",n", "--record=" + rec, "--screens=none"});
  EXPECT_EQ(o.rc, 4) << o.err;
  EXPECT_NE(o.err.find("abmenu: --record=" + rec +
                       ": 1007 screens recorded, SCR000.DMP to SCR999.DMP name 1000: "
                       "the last 7 are lost (RECINFO.TXT counts them)\n"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(slurp(rec + "/RECINFO.TXT"),
            "screens 1000\r\nlost 7\r\nkeys 1006\r\nscript 1006\r\nextra 0\r\ncursor 0D0E\r\n");
  struct stat st;
  EXPECT_NE(stat((rec + "/SCR1000.DMP").c_str(), &st), 0);
}

TEST_F(ProgramRuns, LiveModeOnATerminal) {
  Proc::Setup s;
  s.pty = true;
  s.env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=xterm-256color"};
  Proc p("abmenu", {}, s);
  ASSERT_TRUE(p.started());
  // The menu bar is drawn (its selection characters in their own colour:
  // "E" then "ingabe"); E opens the input menu.
  ASSERT_TRUE(p.until([&] {
    return p.term.find("ABMENU") != std::string::npos &&
           p.term.find("ildschirm") != std::string::npos;
  })) << p.term;
  p.type("E");
  ASSERT_TRUE(p.until([&] { return p.term.find("zimalzahl") != std::string::npos; })) << p.term;
  // Ctrl+C: the terminal handed back, then the summary; exit code 130.
  p.type("\003");
  EXPECT_EQ(p.finish(), 130) << p.term;
  std::string after;
  ASSERT_TRUE(test_support::handed_back(p.term, &after));
  EXPECT_NE(after.find("abmenu: run ended: interrupted by Ctrl+C\r\n"), std::string::npos) << after;
  EXPECT_NE(
      after.find("abmenu: exit code none (the run was cut short) | heap blocks still registered: "),
      std::string::npos)
      << after;
}

}  // namespace
