// Whole runs through the runner's command line, as `build/xmskappe ...`
// runs them: the tool's main cases on machines the options describe, what
// goes to standard output and standard error, the files, the saved XMS
// state across runs, runs that cannot go on, and how little conventional
// memory a /ra run needs.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/run.h"
#include "host/screens.h"
#include "tests/support/abasis.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/xmskappe_program.h"
#include "xmskappe/xms_treiber.h"

namespace {

using Args = std::vector<std::string>;

struct Outcome {
  int rc = -1;
  std::string out, err;
  // Standard error's last line: the summary.
  std::string summary() const { return test_support::last_line(err); }
  // The blocks of standard output, one per screen: header, then lines.
  std::vector<std::vector<std::string>> screens() const {
    std::vector<std::vector<std::string>> s;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 4, "=== ") == 0) s.emplace_back();
      if (!s.empty()) s.back().push_back(line);
    }
    return s;
  }
};

using test_support::exists;
using test_support::join;
using test_support::listing;
using test_support::slurp;

class Runner : public test_support::TempDir {
 protected:
  Runner() : TempDir("xk_runner") {}
  void TearDown() override {
    TempDir::TearDown();
    abtest::library_reset();
  }

  // One run of build/xmskappe with these arguments, in this process: the
  // library starts as at a program's start, as it does in a new process.
  Outcome run(const Args& args) {
    abtest::library_reset();
    std::ostringstream out, err;
    Outcome o;
    o.rc = runner::run_command_line(runner::xmskappe(), args, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
  }
};

// A screen block holds this text on one of its rows.
bool shows(const std::vector<std::string>& screen, const std::string& text) {
  for (size_t i = 1; i < screen.size(); ++i) {
    if (screen[i].find(text) != std::string::npos) return true;
  }
  return false;
}

// "xmskappe: exit code 0 | XMS before: ... | heap blocks still registered: 0 |
// conventional memory peak: ..." up to the heap, the rest of which the
// memory test below looks at.
std::string xms_part(const std::string& summary) {
  const size_t p = summary.find(" | heap blocks still registered: ");
  return p == std::string::npos ? summary : summary.substr(0, p);
}

// n cells of attribute a as the attribute lines of --cells show them.
std::string hex_attrs(uint8_t a, int n) {
  char t[3];
  snprintf(t, sizeof t, "%02X", a);
  std::string r;
  for (int i = 0; i < n; ++i) r += t;
  return r;
}

// A state file's first lines as the default machine's driver writes them.
const std::string kHead = "SIMXMS 3\nhandles 33\nplacement first-fit\nfree_entries no\n";

std::string state_row(const char* label, uint32_t kb) {
  char t[96];
  snprintf(t, sizeof t, " %s%11u%11u%11u%11u", label, kb * 1024u, kb, kb / 1024, kb / 1024 / 1024);
  return t;
}

// ---- the tool's main cases on the machines the options describe ----------------

TEST_F(Runner, DefaultMachineReservesSilently) {
  const Outcome o = run({"--screens=waits"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u) << o.out;
  EXPECT_EQ(s[0][0], "=== screen 0: final (page 0, 80x25) ===");
  ASSERT_EQ(s[0].size(), 26u);
  for (size_t r = 1; r < 26; ++r) EXPECT_EQ(s[0][r], std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code 0 | XMS before: free 2097152 KB, largest 2097152 KB | after: free "
            "1044480 KB, largest 1044480 KB | left allocated: handle 2 1052672 KB locks 1");
  EXPECT_EQ(o.err, o.summary() + "\n") << "nothing but the summary";
}

TEST_F(Runner, ReserveAndShowTheState) {
  const Outcome o = run({"--keys=Enter", "--screens=waits", "/ra"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 2u) << o.out;
  EXPECT_EQ(s[0][0], "=== screen 0: wait for key (page 0, 80x25) ===");
  EXPECT_EQ(s[1][0], "=== screen 1: final (page 0, 80x25) ===");
  EXPECT_EQ(s[0][2],
            "  allgemeine Info zum Erweiterungspeicher > 1MB   XMS-Funktion (K.P. V1.00)     ");
  EXPECT_TRUE(shows(s[0], " XMS Version:       03.00"));
  EXPECT_TRUE(shows(s[0], " XMS Revisions Nr.: 03.01"));
  EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", 1044480)));
  EXPECT_TRUE(shows(s[0], state_row("Gesamter Speicher:      ", 1044480)));
  EXPECT_EQ(std::vector<std::string>(s[0].begin() + 1, s[0].end()),
            std::vector<std::string>(s[1].begin() + 1, s[1].end()))
      << "the state stays on the screen";
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code 0 | XMS before: free 2097152 KB, largest 2097152 KB | after: free "
            "1044480 KB, largest 1044480 KB | left allocated: handle 2 1052672 KB locks 1");
}

TEST_F(Runner, AtTheTargetNothingIsReservedAndTheStateShown) {
  const Outcome o = run({"--xms-free=1020M", "--keys=Esc"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0][0], "=== screen 1: final (page 0, 80x25) ===") << "one wait before the end";
  EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", 1044480)));
  EXPECT_FALSE(shows(s[0], "Das soll uebrig bleiben")) << "no warning";
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code 0 | XMS before: free 1044480 KB, largest 1044480 KB | after: free "
            "1044480 KB, largest 1044480 KB | left allocated: none");
}

TEST_F(Runner, BelowTheTargetTheWarningCountsDownInVirtualTime) {
  const Outcome o = run({"--xms-free=512M", "--keys=Enter", "--screens=all"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 17u) << "15 delays, the wait, the end";
  for (int n = 0; n < 15; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s[n][0],
              "=== screen " + std::to_string(n) + ": delay of 1000 ms (page 0, 80x25) ===");
    EXPECT_EQ(s[n][2].substr(0, 37), " Das soll uebrig bleiben:        1020");
    EXPECT_EQ(s[n][4].substr(0, 37), " Du hast nur noch frei:           512");
    char count[16];  // "%2d s" of any int
    snprintf(count, sizeof count, "%2d s", 14 - n);
    EXPECT_EQ(s[n][6].substr(41, 11), std::string("noch: ") + count + " ");
  }
  EXPECT_EQ(s[15][0], "=== screen 15: wait for key (page 0, 80x25) ===");
  EXPECT_TRUE(shows(s[15], state_row("Groesster freier Block: ", 524288)));
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code 0 | XMS before: free 524288 KB, largest 524288 KB | after: free "
            "524288 KB, largest 524288 KB | left allocated: none");
}

TEST_F(Runner, MaxSetsTheTargetOrShowsItsBox) {
  const struct {
    std::string arg;
    std::string keys;
    std::string shown;   // in the box at the wait
    std::string blocks;  // left allocated
  } cases[] = {
      {"/max=512", "", "", "handle 2 1572864 KB locks 1"},
      {"/max=999", "", "", "handle 2 1074176 KB locks 1"},
      {"/max=5:0", "", "", "handle 2 1482752 KB locks 1"},
      {"/max=0512", "--keys=Enter", "MB nicht mit 3 Zeichen eingegeben", "none"},
      {"/max=127", "--keys=Enter", "Das ist dein Wert", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    Args a = {"--screens=waits"};
    if (!c.keys.empty()) a.push_back(c.keys);
    a.push_back(c.arg);
    const Outcome o = run(a);
    EXPECT_EQ(o.rc, 0) << o.err;
    const auto s = o.screens();
    ASSERT_EQ(s.size(), c.shown.empty() ? 1u : 2u);
    if (!c.shown.empty()) {
      EXPECT_TRUE(shows(s[0], c.shown)) << o.out;
      EXPECT_FALSE(shows(s[1], c.shown)) << "the box restores the screen";
    }
    EXPECT_NE(o.summary().find("| left allocated: " + c.blocks + " |"), std::string::npos)
        << o.summary();
  }
}

TEST_F(Runner, Xms2DriverWarnsAndReportsTheMissingQuery) {
  const Outcome o = run({"--xms=2.0", "--xms-revision=0201", "--keys=Enter", "/ra"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(shows(s[0], " XMS Version:       02.00"));
  EXPECT_TRUE(shows(s[0], " XMS Revisions Nr.: 02.01"));
  EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", 65535)));
  EXPECT_TRUE(shows(s[0], "  wird nicht unterstuetzt -> keine Speicheranpassung "));
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code 0 | XMS before: free 2097152 KB, largest 2097152 KB | after: free "
            "2097152 KB, largest 2097152 KB | left allocated: none");
}

TEST_F(Runner, NoDriverShowsTheRedBox) {
  const Outcome o = run({"--xms=none", "--keys=Enter", "--cells", "/ra"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].size(), 52u) << "25 rows, the attributes line and 25 rows";
  EXPECT_TRUE(shows(s[0], "Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen"));
  EXPECT_EQ(s[0][26], "--- attributes ---");
  EXPECT_EQ(s[0][27 + 3].substr(2, 2 * 69), hex_attrs(0x4F, 69))
      << "row 4, columns 2..70 white on red";
  EXPECT_EQ(xms_part(o.summary()), "xmskappe: exit code 0 | XMS: no driver");
}

TEST_F(Runner, FragmentedMemoryIsReservedDownToTheTargetInAll) {
  // Free blocks with a 64 KB block of another program (handle 1, 2)
  // between them. Windows takes every free block: the target stays free
  // where the driver puts a block of its size (first fit: the lowest free
  // block that holds it), every other free block is locked. The summary
  // lists every block the tool left allocated apart from those that were
  // there before it; the state screen shows the target free in all.
  const struct {
    Args args;
    std::string xms;
    uint32_t largest;  // the largest free block after the run, KB
  } cases[] = {
      {{"--xms-free=2G,900M,1000M"},
       "free 4042752 KB, largest 2097152 KB | after: free 1044480 KB, largest 1044480 KB | left "
       "allocated: handle 4 1052672 KB locks 1, handle 5 1024000 KB locks 1, handle 6 921600 KB "
       "locks 1 | "
       "allocated before the run: handle 1 64 KB locks 0, handle 2 64 KB locks 0",
       1044480},
      // No block holds the target: the first 900 MB and 120 MB of the second.
      {{"--xms-free=900M,900M"},
       "free 1843200 KB, largest 921600 KB | after: free 1044480 KB, largest 921600 KB | left "
       "allocated: handle 4 798720 KB locks 1 | allocated before the run: handle 1 64 KB locks 0",
       921600},
      {{"--xms-free=1G,1500M"},
       "free 2584576 KB, largest 1536000 KB | after: free 1044480 KB, largest 1044480 KB | left "
       "allocated: handle 3 1536000 KB locks 1, handle 4 4096 KB locks 1 | allocated before the "
       "run: handle 1 "
       "64 KB locks 0",
       1044480},
      {{"--xms-free=1500M,1G"},
       "free 2584576 KB, largest 1536000 KB | after: free 1044480 KB, largest 1044480 KB | left "
       "allocated: handle 3 1048576 KB locks 1, handle 4 491520 KB locks 1 | allocated before the "
       "run: handle 1 "
       "64 KB locks 0",
       1044480},
      {{"--xms-free=2G,1G", "--xms-placement=best-fit"},
       "free 3145728 KB, largest 2097152 KB | after: free 1044480 KB, largest 1044480 KB | left "
       "allocated: handle 3 2097152 KB locks 1, handle 4 4096 KB locks 1 | allocated before the "
       "run: handle 1 "
       "64 KB locks 0",
       1044480},
      {{"--xms-free=1500M,300M,1100M", "--", "/max=512"},
       "free 2969600 KB, largest 1536000 KB | after: free 524288 KB, largest 524288 KB | left "
       "allocated: handle 4 1126400 KB locks 1, handle 5 1011712 KB locks 1, handle 6 307200 KB "
       "locks 1 | "
       "allocated before the run: handle 1 64 KB locks 0, handle 2 64 KB locks 0",
       524288},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(join(c.args));
    Args a = {"--keys=Enter", "--screens=waits"};
    a.insert(a.end(), c.args.begin(), c.args.end());
    a.push_back("/ra");
    const Outcome o = run(a);
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(xms_part(o.summary()), "xmskappe: exit code 0 | XMS before: " + c.xms);
    const auto s = o.screens();
    ASSERT_EQ(s.size(), 2u) << o.out;
    const uint32_t target = c.args.back() == "/max=512" ? 524288 : 1044480;
    EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", c.largest))) << o.out;
    EXPECT_TRUE(shows(s[0], state_row("Gesamter Speicher:      ", target))) << o.out;
  }
}

TEST_F(Runner, TwoBlocksBelowTheTargetButMoreInAllReserveWithoutAWord) {
  // 900 and 900 MB: no block is above the target, but Windows would find
  // 1800 MB. No warning, no wait: the final screen is empty.
  const Outcome o = run({"--xms-free=900M,900M", "--keys=Enter", "--screens=all"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u) << o.out;
  EXPECT_EQ(s[0][0], "=== screen 0: final (page 0, 80x25) ===");
  for (size_t r = 1; r < s[0].size(); ++r) EXPECT_EQ(s[0][r], std::string(80, ' ')) << "row " << r;
  EXPECT_NE(o.summary().find("after: free 1044480 KB"), std::string::npos) << o.summary();
}

TEST_F(Runner, LessThanTheTargetInAllWarnsWithTheTotal) {
  const Outcome o = run({"--xms-free=400M,500M", "--keys=Enter", "--screens=all"});
  EXPECT_EQ(o.rc, 0) << o.err;
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 17u) << o.out;
  EXPECT_TRUE(shows(s[0], " Du hast nur noch frei:           900 MB")) << o.out;
  EXPECT_NE(o.summary().find("after: free 921600 KB, largest 512000 KB | left allocated: none | "
                             "allocated before the run: handle 1 64 KB "
                             "locks 0 "),
            std::string::npos)
      << o.summary();
}

TEST_F(Runner, DosboxMachineWarnsAsDosboxDoes) {
  const Outcome o = run({"--machine=dosbox", "--keys=0x1C0D", "--", "/ra"});
  EXPECT_EQ(o.rc, 0) << o.err;
  // The conventional memory peak counts the tool's own block there too.
  auto block = [](const std::string& summary) {
    std::smatch m;
    return std::regex_search(summary, m, std::regex("= program block ([0-9]+) ")) ? m[1].str()
                                                                                  : "?";
  };
  EXPECT_EQ(block(o.summary()), block(run({"--keys=Enter", "/ra"}).summary())) << o.summary();
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", 63424)));
  EXPECT_TRUE(shows(s[0], " XMS Revisions Nr.: 03.01"));
}

// ---- runs that cannot go on, bad options, files ------------------------------------

TEST_F(Runner, AWaitWithNoKeyLeftEndsTheRun) {
  const Outcome o = run({"/ra"});
  EXPECT_EQ(o.rc, runner::kExitRunEnded);
  const auto s = o.screens();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0][0], "=== screen 0: wait for key (page 0, 80x25) ===") << "the screen it waits on";
  EXPECT_TRUE(shows(s[0], " XMS Version:       03.00"));
  // No --keys: the run is scripted because this is no terminal, and says so.
  const std::string first = o.err.substr(0, o.err.find('\n'));
  EXPECT_TRUE(
      std::regex_match(first, std::regex("xmskappe: run ended: the program waits for a key "
                                         "\\(screen 0\\) and no --keys were given: standard "
                                         "(input|output) is not a terminal, so the run is "
                                         "scripted \\(keys from --keys\\)")))
      << first;
  const Outcome none = run({"--keys=", "/ra"});
  EXPECT_EQ(
      none.err.substr(0, none.err.find('\n')),
      "xmskappe: run ended: the program waits for a key (screen 0) and --keys has none to type");
  EXPECT_EQ(xms_part(o.summary()),
            "xmskappe: exit code none (the run was cut short) | XMS before: free 2097152 KB, "
            "largest 2097152 KB | after: free 1044480 KB, largest 1044480 KB | left allocated: "
            "handle 2 1052672 KB locks 1");

  const Outcome two = run({"--keys=Enter", "/? /ra"});  // one argument: "/?" and "/ra" in it
  EXPECT_EQ(two.rc, runner::kExitRunEnded);
  EXPECT_NE(two.err.find("(screen 1) and --keys has no key left to type"), std::string::npos)
      << two.err;
}

TEST_F(Runner, BadOptionsWriteNothing) {
  const std::string png = dir_ + "/png", rec = dir_ + "/rec", state = dir_ + "/state";
  for (const Args& a : {Args{"--png=" + png, "--record=" + rec, "--state=" + state, "--xms=9"},
                        Args{"--png=" + png, "--keys=Nope", "/ra"},
                        Args{"--state=" + state, "--reboot", "--dos-free=17"}}) {
    SCOPED_TRACE(join(a));
    const Outcome o = run(a);
    EXPECT_EQ(o.rc, runner::kExitBadOption);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.compare(0, 10, "xmskappe: "), 0) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line, no summary: " << o.err;
    EXPECT_FALSE(exists(png));
    EXPECT_FALSE(exists(rec));
    EXPECT_FALSE(exists(state));
  }
  const Outcome help = run({"--help", "/ra"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_EQ(help.out, runner::help_text(runner::xmskappe()));
  EXPECT_EQ(help.err, "");
}

TEST_F(Runner, AMachineOptionBehindTheToolsArgumentIsNamed) {
  // It goes to the tool, as DOS would pass it; the runner says so first.
  const Outcome o = run({"/ra", "--keys=Enter"});
  EXPECT_EQ(o.rc, runner::kExitRunEnded);
  EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1),
            "xmskappe: --keys=Enter stands behind the program's argument /ra and goes to the "
            "program (options come first)\n");
  const Outcome f = run({"--keys=Enter", "x", "/a", "--reboot"});
  EXPECT_EQ(f.rc, 0) << f.err;
  EXPECT_EQ(f.err.substr(0, f.err.find('\n') + 1),
            "xmskappe: --reboot stands behind the program's argument x and goes to the "
            "program (options come first)\n");
  // After "--", or not a machine option: the tool's, without a word.
  for (const Args& a :
       {Args{"--keys=Enter", "--", "/a", "--keys=Esc"}, Args{"--keys=Enter", "/a", "--max=512"}}) {
    SCOPED_TRACE(join(a));
    const Outcome q = run(a);
    EXPECT_EQ(q.rc, 0) << q.err;
    EXPECT_EQ(q.err, q.summary() + "\n");
  }
}

TEST_F(Runner, PngAndRecordFiles) {
  const std::string png = dir_ + "/shots/png", rec = dir_ + "/rec";
  const Outcome o =
      run({"--keys=Enter", "--screens=waits", "--png=" + png, "--record=" + rec, "/a"});
  ASSERT_EQ(o.rc, 0) << o.err;
  for (const char* f : {"/screen-000.png", "/screen-001.png"}) {
    const std::string p = slurp(png + f);
    ASSERT_GT(p.size(), 33u) << f;
    EXPECT_EQ(p.substr(0, 8), "\x89PNG\r\n\x1A\n") << f;
    EXPECT_EQ(p.substr(12, 12), std::string("IHDR\0\0\x02\x80\0\0\x01\x90", 12))
        << f << ": 640 x 400";
  }
  EXPECT_FALSE(exists(png + "/screen-002.png"));
  EXPECT_EQ(slurp(rec + "/RECINFO.TXT"),
            "screens 2\r\nlost 0\r\nkeys 1\r\nscript 1\r\nextra 0\r\ncursor 0607\r\n");
  const std::string d = slurp(rec + "/SCR000.DMP");
  ASSERT_EQ(d.size(), 8u + 4000);
  EXPECT_EQ(d.substr(0, 6), std::string("SC\x50\x19\0\x03", 6));
  // Row 4 (0-based 3), column 2: "XMS Version:" in white on black.
  EXPECT_EQ(d[8 + 2 * (3 * 80 + 1)], 'X');
  EXPECT_EQ(static_cast<uint8_t>(d[8 + 2 * (3 * 80 + 1) + 1]), 0xF0);
  const std::string e = slurp(rec + "/SCR001.DMP");
  EXPECT_EQ(e.substr(8), d.substr(8)) << "the state stays at the end";
  EXPECT_EQ(e.substr(6, 2), std::string("\0\x0F", 2)) << "the cursor below it for DOS's prompt";

  // --screens=final writes the last screen only, under its number.
  const std::string png2 = dir_ + "/png2";
  ASSERT_EQ(run({"--keys=Enter", "--png=" + png2, "/a"}).rc, 0);
  EXPECT_TRUE(exists(png2 + "/screen-001.png"));
  EXPECT_FALSE(exists(png2 + "/screen-000.png"));
}

// The names in a folder, sorted byte by byte, a line each.
std::string names_in(const std::string& dir) {
  std::vector<std::string> v;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) v.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(v.begin(), v.end());
  std::string s;
  for (const std::string& n : v) s += n + "\n";
  return s;
}

TEST_F(Runner, AUsedFolderKeepsOnlyThisRunsPicturesAndRecords) {
  // An earlier run's 17 screens (the warning's countdown), then a run of
  // 2 into the same folders: only this run's pictures and records stay,
  // and nothing that is not of the runner's naming goes.
  const std::string png = dir_ + "/png", rec = dir_ + "/rec";
  const Outcome first =
      run({"--xms-free=512M", "--keys=Enter", "--screens=all", "--png=" + png, "--record=" + rec});
  ASSERT_EQ(first.rc, 0) << first.err;
  ASSERT_TRUE(exists(png + "/screen-016.png"));
  ASSERT_TRUE(exists(rec + "/SCR016.DMP"));
  const std::string precious = dir_ + "/precious";
  std::ofstream(precious) << "the user's data\n";
  for (const std::string& d : {png, rec}) {
    std::ofstream(d + "/notes.txt") << "mine\n";
    std::ofstream(d + "/screen-1.png.bak") << "mine\n";
    ASSERT_EQ(mkdir((d + "/screen-020.png").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((d + "/SCR020.DMP").c_str(), 0755), 0);
  }
  std::ofstream(png + "/screen-1000.png") << "an old run of 1001 screens\n";
  std::ofstream(rec + "/scr017.dmp") << "lower case, as a copy from DOS may have it\n";
  ASSERT_EQ(symlink("../precious", (png + "/screen-018.png").c_str()), 0);
  const Outcome o =
      run({"--keys=Enter", "--screens=waits", "--png=" + png, "--record=" + rec, "/a"});
  ASSERT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(
      names_in(png),
      "SCR020.DMP\nnotes.txt\nscreen-000.png\nscreen-001.png\nscreen-020.png\nscreen-1.png.bak\n");
  EXPECT_EQ(names_in(rec),
            "RECINFO.TXT\nSCR000.DMP\nSCR001.DMP\nSCR020.DMP\nnotes.txt\nscreen-020.png\n"
            "screen-1.png.bak\n");
  EXPECT_EQ(slurp(precious), "the user's data\n") << "a link goes, not what it leads to";
  EXPECT_EQ(slurp(rec + "/RECINFO.TXT"),
            "screens 2\r\nlost 0\r\nkeys 1\r\nscript 1\r\nextra 0\r\ncursor 0607\r\n");
}

TEST(PictureNames, SortInScreenOrderHoweverManyThereAre) {
  EXPECT_EQ(runner::picture_name(0, 1), "screen-000.png");
  EXPECT_EQ(runner::picture_name(999, 1000), "screen-999.png") << "three digits up to 1000 screens";
  EXPECT_EQ(runner::picture_name(5, 1001), "screen-0005.png");
  EXPECT_EQ(runner::picture_name(1000, 1001), "screen-1000.png");
  EXPECT_EQ(runner::picture_name(123456, 123457), "screen-123456.png");
  for (size_t count : {size_t{2}, size_t{1000}, size_t{1001}, size_t{10001}, size_t{2000000}}) {
    SCOPED_TRACE(count);
    std::string last;
    for (size_t i = 0; i < count; i += (count > 20000 ? 997 : 1)) {
      const std::string name = runner::picture_name(i, count);
      EXPECT_LT(last, name) << "screen " << i;
      EXPECT_TRUE(runner::picture_file(name)) << name;
      last = name;
    }
    EXPECT_LT(last, runner::picture_name(count - 1, count) + "~") << "the last one last";
  }
  for (const char* n :
       {"screen-.png", "screen-01a.png", "screen-001.PNG", "xscreen-001.png", "screen-001.png~"}) {
    EXPECT_FALSE(runner::picture_file(n)) << n;
  }
  for (const char* n : {"SCR000.DMP", "scr999.dmp", "RECINFO.TXT"})
    EXPECT_TRUE(runner::record_file(n)) << n;
  for (const char* n :
       {"SCR00.DMP", "SCR0000.DMP", "SCRabc.DMP", "SCR000.DMP.old", "recinfo.txt"}) {
    EXPECT_FALSE(runner::record_file(n)) << n;
  }
}

TEST_F(Runner, PngFilesNeverWriteThroughALinkInTheirPlace) {
  // An adversary's links where the pictures go: a symbolic link to a
  // file outside, one to nothing yet, a hard link. Each is replaced by the
  // new picture; the files they led to stay as they were.
  const std::string png = dir_ + "/png", precious = dir_ + "/precious", other = dir_ + "/other";
  ASSERT_EQ(mkdir(png.c_str(), 0755), 0);
  {
    std::ofstream(precious) << "the user's data\n";
    std::ofstream(other) << "more of it\n";
  }
  ASSERT_EQ(symlink("../precious", (png + "/screen-000.png").c_str()), 0);
  ASSERT_EQ(link(other.c_str(), (png + "/screen-001.png").c_str()), 0);
  ASSERT_EQ(symlink("../nothing-yet", (png + "/screen-002.png").c_str()), 0);
  const Outcome o = run({"--keys=Enter", "--screens=waits", "--png=" + png, "--", "/?"});
  ASSERT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(slurp(precious), "the user's data\n");
  EXPECT_EQ(slurp(other), "more of it\n");
  EXPECT_FALSE(exists(dir_ + "/nothing-yet"));
  for (const char* f : {"/screen-000.png", "/screen-001.png"}) {
    struct stat st;
    ASSERT_EQ(lstat((png + f).c_str(), &st), 0) << f;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << f;
    EXPECT_EQ(st.st_nlink, 1u) << f << ": a file of its own";
    EXPECT_EQ(slurp(png + f).substr(0, 8), "\x89PNG\r\n\x1A\n") << f;
  }
  // What cannot be replaced by a file (a directory) is refused with its
  // name and exit code 4, after the run and its summary.
  const std::string png2 = dir_ + "/png2";
  ASSERT_EQ(mkdir(png2.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((png2 + "/screen-001.png").c_str(), 0755), 0);
  const Outcome d = run({"--keys=Enter", "--png=" + png2, "/a"});
  EXPECT_EQ(d.rc, runner::kExitWriteFailed);
  EXPECT_NE(d.err.find("xmskappe: " + png2 + "/screen-001.png: Is a directory\n"),
            std::string::npos)
      << d.err;
  EXPECT_EQ(d.summary().compare(0, 22, "xmskappe: exit code 0 "), 0) << d.summary();
  EXPECT_EQ(listing(png2, "-A"), "screen-001.png\n") << "no temporary file left";
}

TEST_F(Runner, AFileThatCannotBeWrittenIsReportedAfterTheRun) {
  const Outcome o = run({"--png=/dev/null/shots", "/a", "--keys=Enter"});  // "--keys" is the tool's
  EXPECT_EQ(o.rc, runner::kExitRunEnded) << "no keys: the state screen's wait ends the run";
  const Outcome w = run({"--keys=Enter", "--png=/dev/null/shots", "/a"});
  EXPECT_EQ(w.rc, runner::kExitWriteFailed);
  EXPECT_NE(w.err.find("xmskappe: /dev/null/shots: Not a directory\n"), std::string::npos) << w.err;
  EXPECT_EQ(w.summary().compare(0, 22, "xmskappe: exit code 0 "), 0) << w.summary();
}

TEST_F(Runner, EveryAdapterShowsTheState) {
  for (const char* v : {"--video=vga", "--video=mono", "--video=ega"}) {
    SCOPED_TRACE(v);
    const Outcome o = run({v, "--keys=Enter", "/a"});
    EXPECT_EQ(o.rc, 0) << o.err;
    const auto s = o.screens();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0][0], "=== screen 1: final (page 0, 80x25) ===");
    EXPECT_TRUE(shows(s[0], " XMS Version:       03.00"));
  }
}

// ---- the XMS state across runs --------------------------------------------------------

TEST_F(Runner, StateFileKeepsTheLockedBlockUntilReboot) {
  const std::string st = "--state=" + dir_ + "/pc.xms";
  const Outcome first = run({st});
  ASSERT_EQ(first.rc, 0) << first.err;
  EXPECT_NE(first.summary().find("| left allocated: handle 2 1052672 KB locks 1 |"),
            std::string::npos);
  ASSERT_TRUE(exists(dir_ + "/pc.xms"));

  // The second run's driver still holds the block: 1020 MB free, the
  // target itself, so nothing is reserved and the state is shown.
  const Outcome second = run({st, "--keys=Enter"});
  EXPECT_EQ(second.rc, 0) << second.err;
  const auto s = second.screens();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(shows(s[0], state_row("Groesster freier Block: ", 1044480)));
  EXPECT_EQ(
      xms_part(second.summary()),
      "xmskappe: exit code 0 | XMS before: free 1044480 KB, largest 1044480 KB | after: free "
      "1044480 KB, largest 1044480 KB | left allocated: none | allocated before the run: handle 2 "
      "1052672 KB locks 1");

  // /max=512 on the saved state: reserves from what is free.
  const Outcome third = run({st, "/max=512"});
  EXPECT_EQ(xms_part(third.summary()),
            "xmskappe: exit code 0 | XMS before: free 1044480 KB, largest 1044480 KB | after: free "
            "524288 KB, largest 524288 KB | left allocated: handle 3 520192 KB locks 1 | allocated "
            "before the "
            "run: handle 2 1052672 KB locks 1");

  // A reboot starts from the machine's own memory again.
  const Outcome fresh = run({st, "--reboot", "--xms-free=3G"});
  EXPECT_EQ(xms_part(fresh.summary()),
            "xmskappe: exit code 0 | XMS before: free 3145728 KB, largest 3145728 KB | after: free "
            "1044480 KB, largest 1044480 KB | left allocated: handle 2 2101248 KB locks 1");
}

TEST_F(Runner, MalformedStateFileStopsTheRunBeforeAnythingIsWritten) {
  const std::string file = dir_ + "/pc.xms";
  {
    std::ofstream f(file);
    f << "SIMXMS 2\nextended_kb 2097152\nhandle 1 0 99999999 1\nend\n";
  }
  const std::string before = slurp(file);
  const Outcome o = run({"--state=" + file, "--png=" + dir_ + "/png", "/ra"});
  EXPECT_EQ(o.rc, runner::kExitBadOption);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "xmskappe: --state=" + file + ": " + file +
                       ":3: block of handle 1 ends beyond extended memory\n");
  EXPECT_EQ(slurp(file), before);
  EXPECT_FALSE(exists(dir_ + "/png"));
  // --reboot starts it fresh.
  const Outcome r = run({"--state=" + file, "--reboot"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(slurp(file), before);
}

TEST_F(Runner, AStateFileCutShortIsRefusedAndLeftAsItIs) {
  // Half of a real one (a full disk, a copy broken off) would load as a
  // smaller PC without the block it holds.
  const std::string file = dir_ + "/pc.xms";
  ASSERT_EQ(run({"--state=" + file, "--xms-free=1G,1G", "--keys=Enter", "/ra"}).rc, 0);
  const std::string whole = slurp(file);
  ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 9) << whole;
  for (size_t len : {whole.size() / 2, whole.rfind("end\n"), whole.size() - 1}) {
    SCOPED_TRACE(len);
    const std::string half = whole.substr(0, len);
    {
      std::ofstream f(file, std::ios::trunc);
      f << half;
    }
    const Outcome o = run({"--state=" + file, "--png=" + dir_ + "/png", "--keys=Enter", "/a"});
    EXPECT_EQ(o.rc, runner::kExitBadOption);
    EXPECT_EQ(o.out, "");
    const int lines = static_cast<int>(std::count(half.begin(), half.end(), '\n')) +
                      (half.back() == '\n' ? 0 : 1);
    EXPECT_EQ(o.err, "xmskappe: --state=" + file + ": " + file + ":" + std::to_string(lines) +
                         ": cut short: the last line is not \"end\"\n");
    EXPECT_EQ(slurp(file), half);
    EXPECT_FALSE(exists(dir_ + "/png"));
    EXPECT_FALSE(exists(file + ".lock"));
  }
}

TEST_F(Runner, AStateFileOfTheOlderFormatIsRefusedAndRebootReplacesIt) {
  // Version 1 had no end line: whole or cut short, it cannot be told.
  const std::string file = dir_ + "/pc.xms";
  const std::string old = "SIMXMS 1\nextended_kb 2097152\nhandle 2 1044480 1052672 1\n";
  {
    std::ofstream f(file);
    f << old;
  }
  const Outcome o = run({"--state=" + file, "--keys=Enter", "/a"});
  EXPECT_EQ(o.rc, runner::kExitBadOption);
  EXPECT_EQ(o.err, "xmskappe: --state=" + file + ": " + file +
                       ":1: a state file of version 1, without the end line that tells a whole "
                       "file from one cut short; --reboot starts it fresh\n");
  EXPECT_EQ(slurp(file), old);
  const Outcome r = run({"--state=" + file, "--reboot", "--keys=Enter", "/a"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(slurp(file), kHead + "extended_kb 2097152\nend\n");
}

TEST_F(Runner, AReadOnlyStateFileIsNeverReplaced) {
  // Its owner made it read-only: no run changes it, also not a reboot or
  // a run through a link; the runner says so before anything runs.
  const std::string file = dir_ + "/pc.xms", link = dir_ + "/link";
  ASSERT_EQ(run({"--state=" + file}).rc, 0);  // a PC with its block locked
  const std::string saved = slurp(file);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(symlink("pc.xms", link.c_str()), 0);
  for (const Args& a :
       {Args{"--state=" + file, "--keys=Enter", "/a"}, Args{"--state=" + file, "/max=512"},
        Args{"--state=" + link, "--keys=Enter"},
        Args{"--state=" + file, "--reboot", "--keys=Enter", "/a"}}) {
    SCOPED_TRACE(join(a));
    const Outcome o = run(a);
    EXPECT_EQ(o.rc, runner::kExitBadOption);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "xmskappe: " + a[0] + ": " + file +
                         ": read-only (mode 0444), not replaced; nothing was run\n");
    EXPECT_EQ(slurp(file), saved);
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_FALSE(exists(file + ".lock"));
  }
  // Writable again: the PC runs on.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  const Outcome w = run({"--state=" + file, "/max=512"});
  EXPECT_EQ(w.rc, 0) << w.err;
  EXPECT_NE(slurp(file), saved);
}

TEST_F(Runner, RebootReplacesOnlyAStateFile) {
  const std::string file = dir_ + "/pc.xms";
  auto put = [&](const std::string& text) {
    std::ofstream f(file, std::ios::trunc);
    f << text;
  };
  const std::string fresh = kHead + "extended_kb 2097152\nend\n";
  // Anything but a state file stays as it was, with exit code 2 and one line.
  for (const std::string& text : {std::string("# XMSKAPPE\n\nA user's notes, not a state file.\n"),
                                  std::string("extended_kb 10\nSIMXMS 1\n"), std::string("x")}) {
    SCOPED_TRACE(text.substr(0, 20));
    put(text);
    const Outcome o = run({"--state=" + file, "--reboot", "/ra"});
    EXPECT_EQ(o.rc, runner::kExitBadOption);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "xmskappe: --state=" + file + ": " + file +
                         ": not an XMS state file; --reboot replaces only an XMS state file, "
                         "nothing was changed\n");
    EXPECT_EQ(slurp(file), text);
  }
  // A state file, also a malformed or a newer one, and an empty file are
  // replaced; so is none. The fresh PC is saved even when the run changes
  // nothing.
  for (const std::string& text :
       {std::string("SIMXMS 1\nextended_kb 100\nhandle 1 0 999 1\n"), std::string("\n  SIMXMS 7\n"),
        std::string(""), std::string("-")}) {
    SCOPED_TRACE(text);
    remove(file.c_str());
    if (text != "-") put(text);
    const Outcome o = run({"--state=" + file, "--reboot", "--keys=Enter", "/a"});
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(slurp(file), fresh);
  }
  EXPECT_FALSE(exists(file + ".lock")) << "the lock file goes with the run";
}

TEST_F(Runner, StateFileTakesNoOtherNamesBesideIt) {
  // The old temporary name in the way: the state is written all the same,
  // under a name of its own, and nothing is left beside the file.
  const std::string file = dir_ + "/pc.xms";
  ASSERT_EQ(mkdir((file + ".tmp").c_str(), 0755), 0);
  const Outcome o = run({"--state=" + file});
  EXPECT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(slurp(file), kHead + "extended_kb 2097152\nhandle 2 1044480 1052672 1\nend\n");
  EXPECT_EQ(listing(dir_, "-A"), "pc.xms\npc.xms.tmp\n");
}

TEST_F(Runner, AStateFileBehindALinkIsWrittenThroughIt) {
  // The link stays a link and the file it leads to holds the PC: a link
  // to a state file, a chain of two (one absolute), a link to a file not
  // there yet.
  const std::string saved = kHead + "extended_kb 2097152\nhandle 2 1044480 1052672 1\nend\n";
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  const struct {
    const char* was;
    std::vector<std::pair<std::string, std::string>> links;  // name in dir_, its target
    std::string target;                                      // in dir_
  } cases[] = {
      {"a link", {{"pc", "sub/real.xms"}}, "sub/real.xms"},
      {"a chain", {{"pc", "sub/mid"}, {"sub/mid", dir_ + "/sub/real.xms"}}, "sub/real.xms"},
      {"a link to nothing yet", {{"pc", "sub/new.xms"}}, "sub/new.xms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    const std::string target = dir_ + "/" + c.target;
    remove(target.c_str());
    if (c.target == "sub/real.xms") {
      std::ofstream f(target);
      f << "SIMXMS 2\nextended_kb 2097152\nend\n";  // a PC with all free
    }
    for (const auto& l : c.links) {
      remove((dir_ + "/" + l.first).c_str());
      ASSERT_EQ(symlink(l.second.c_str(), (dir_ + "/" + l.first).c_str()), 0);
    }
    const Outcome o = run({"--state=" + dir_ + "/pc", "--screens=none"});
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_EQ(slurp(target), saved);
    for (const auto& l : c.links) {
      struct stat st;
      ASSERT_EQ(lstat((dir_ + "/" + l.first).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << l.first << " is still a link";
    }
    EXPECT_FALSE(exists(target + ".lock"));
  }
}

TEST_F(Runner, StateFilesAndXmsFreeShareOneLimit) {
  const std::string file = dir_ + "/pc.xms";
  for (uint32_t kb : {4194303u, 4194304u, 4294967295u}) {
    SCOPED_TRACE(kb);
    {
      std::ofstream f(file, std::ios::trunc);
      f << "SIMXMS 2\nextended_kb " << kb << "\nend\n";
    }
    const Outcome o = run({"--state=" + file, "--keys=Enter", "/a"});
    if (kb == 4194303u) {
      EXPECT_EQ(o.rc, 0) << o.err;
      EXPECT_NE(o.summary().find("XMS before: free 4194303 KB"), std::string::npos) << o.summary();
    } else {
      EXPECT_EQ(o.rc, runner::kExitBadOption);
      EXPECT_EQ(o.err, "xmskappe: --state=" + file + ": " + file + ":2: extended_kb " +
                           std::to_string(kb) +
                           " is more than the driver can manage (4194303 KB = 4 GiB - 1 KiB)\n");
    }
  }
  EXPECT_EQ(run({"--xms-free=4194304K"}).rc, runner::kExitBadOption);
}

TEST_F(Runner, AStateFileLoadsWhereverItWasWritten) {
  // DOSBox's driver has 50 handle entries and places blocks best fit; its
  // PC, saved, keeps both on a run that names no machine.
  const std::string file = dir_ + "/sd.xms", st = "--state=" + file;
  ASSERT_EQ(run({"--machine=dosbox", st, "--reboot", "--keys=Enter", "--screens=none"}).rc, 0);
  EXPECT_EQ(slurp(file),
            "SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries no\nextended_kb 63424\nend\n");
  {
    std::ofstream f(file, std::ios::trunc);
    f << "SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries no\nextended_kb 2097152\n"
         "handle 43 0 1024 1\nhandle 7 3072 1024 0\nend\n";
  }
  const Outcome o = run({st, "--keys=Enter", "/ra"});
  EXPECT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(
      o.err.substr(0, o.err.find('\n') + 1),
      "xmskappe: " + st +
          ": the PC in this file keeps its XMS driver (50 handle entries, best-fit "
          "placement, free extents without entries), not the options' (33 handle entries, "
          "first-fit "
          "placement, free extents without entries; --reboot starts the file fresh with it)\n");
  // Saved after the reservation with the same driver, handle 43 kept.
  const std::string after = slurp(file);
  const std::string dosbox_head = "SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries no\n";
  EXPECT_EQ(after.compare(0, dosbox_head.size(), dosbox_head), 0) << after;
  EXPECT_NE(after.find("handle 43 0 1024 1\n"), std::string::npos) << after;

  // A file of version 2 names no driver: read with the options' one it
  // is refused with the option that loads it, and that option loads it
  // (saved as version 3 with its driver).
  {
    std::ofstream f(file, std::ios::trunc);
    f << "SIMXMS 2\nextended_kb 2097152\nhandle 43 0 1024 1\nend\n";
  }
  const Outcome v2 = run({st, "--keys=Enter", "/ra"});
  EXPECT_EQ(v2.rc, runner::kExitBadOption);
  EXPECT_NE(v2.err.find(
                file + ":3: handle 43 outside 1..32 (a state file of version 2 does not record its "
                       "driver's handle entries; one written with --machine=dosbox or "
                       "--machine=dosbox-x, 50 entries, loads with that option)"),
            std::string::npos)
      << v2.err;
  const Outcome v2d = run({"--machine=dosbox", st, "--keys=Enter", "/ra"});
  EXPECT_EQ(v2d.rc, 0) << v2d.err;
  EXPECT_EQ(slurp(file).compare(0, dosbox_head.size(), dosbox_head), 0) << slurp(file);
}

TEST_F(Runner, AnExistingStateFileSaysThatTheMemoryOptionsAreNotUsed) {
  const std::string st = "--state=" + dir_ + "/pc.xms";
  ASSERT_EQ(run({st, "--xms-free=3G"}).err.find("not used"), std::string::npos) << "a new PC";
  for (const Args& a :
       {Args{st, "--xms-free=3G", "--keys=Enter"}, Args{st, "--machine=default", "--keys=Enter"}}) {
    SCOPED_TRACE(join(a));
    const Outcome o = run(a);
    EXPECT_EQ(o.rc, 0) << o.err;
    const std::string note = o.err.substr(0, o.err.find('\n') + 1);
    EXPECT_EQ(note, "xmskappe: " + st +
                        ": the PC in this file keeps its extended memory and blocks; " +
                        (a[1] == "--xms-free=3G" ? "--xms-free" : "the memory of --machine") +
                        " is not used (--reboot starts the file fresh with it)\n");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << "the note and the summary";
    EXPECT_NE(o.summary().find("XMS before: free 1044480 KB"), std::string::npos)
        << "the file's PC";
  }
  const Outcome r = run({st, "--xms-free=3G", "--reboot"});
  EXPECT_EQ(r.err, r.summary() + "\n") << "no note";
  EXPECT_NE(r.summary().find("XMS before: free 3145728 KB"), std::string::npos);
}

TEST_F(Runner, MessagesQuoteOnlyPrintableCharacters) {
  const Outcome o = run({"--state=" + dir_ + "/\xFF\x1B[2J/f"});
  EXPECT_EQ(o.rc, runner::kExitBadOption);
  EXPECT_EQ(o.err, "xmskappe: --state=" + dir_ + "/\\xFF\\x1B[2J/f: the directory " + dir_ +
                       "/\\xFF\\x1B[2J does not exist\n");
  // A state file's own message names its path the same way.
  const std::string bad = dir_ + "/\xC3(.xms";
  {
    std::ofstream f(bad);
    f << "nonsense\n";
  }
  const Outcome b = run({"--state=" + bad});
  EXPECT_EQ(b.err, "xmskappe: --state=" + dir_ + "/\\xC3(.xms: " + dir_ +
                       "/\\xC3(.xms:1: not an XMS state file (expected \"SIMXMS 3\")\n");
}

// ---- conventional memory ---------------------------------------------------------

// The smallest --dos-free with which a /ra run shows the same screens as
// on a machine with all of 640 KB, and what the user sees below it: one
// message on standard output that names what the screens need and what is
// free, no screen and no wait for a key, the reservation made all the same
// (it needs no conventional memory) and exit code 8.
TEST_F(Runner, SmallestConventionalMemoryForAReservationWithState) {
  auto at = [&](uint32_t bytes) {
    return run({"--dos-free=" + std::to_string(bytes), "--keys=Enter", "--screens=waits", "--cells",
                "/ra"});
  };
  const Outcome full = run({"--keys=Enter", "--screens=waits", "--cells", "/ra"});
  ASSERT_EQ(full.rc, 0) << full.err;
  ASSERT_EQ(full.screens().size(), 2u);

  uint32_t lo = 0, hi = 64 * 1024;  // at hi the run is as on the full machine
  ASSERT_EQ(at(hi).out, full.out);
  while (hi - lo > 16) {
    const uint32_t mid = (lo + hi) / 2 / 16 * 16;
    (at(mid).out == full.out ? hi : lo) = mid;
  }
  const uint32_t smallest = hi;
  RecordProperty("smallest_dos_free_bytes", static_cast<int>(smallest));
  printf("smallest --dos-free for /ra: %u bytes\n", smallest);
  EXPECT_EQ(smallest, 12704u) << "what the tool asks of DOS for all of its screens";

  // The peak the summary reports is what the heap took: less than the
  // need, which is that of the deepest path (a box of /max=).
  const Outcome ok = at(smallest);
  std::smatch m;
  const std::string sum = ok.summary();
  ASSERT_TRUE(std::regex_search(sum, m, std::regex("\\+ heap ([0-9]+)$"))) << sum;
  EXPECT_EQ(std::stoul(m[1]), 4640u) << sum;

  for (const uint32_t free_space : {smallest - 16, 1024u, 0u}) {
    SCOPED_TRACE(std::to_string(free_space) + " bytes free");
    const Outcome below =
        run({"--dos-free=" + std::to_string(free_space), "--screens=final", "/ra"});
    EXPECT_EQ(below.rc, 8) << below.err;
    const auto s = below.screens();
    ASSERT_EQ(s.size(), 1u) << "no wait for a key";
    EXPECT_EQ(
        s[0][1].rfind("XMSKAPPE braucht 12704 Bytes freien DOS-Speicher fuer seine Anzeigen,", 0),
        0u);
    EXPECT_TRUE(shows(
        s[0], "frei sind nur " + std::to_string(free_space) + " Bytes: weiter ohne Anzeige."));
    EXPECT_FALSE(shows(s[0], "nicht genug Speicher")) << "no report of the heap monitor";
    EXPECT_NE(below.summary().find("| left allocated: handle 2 1052672 KB locks 1 |"),
              std::string::npos);
    EXPECT_NE(below.summary().find("= program block "), std::string::npos);
    EXPECT_NE(below.summary().find(" + heap 0"), std::string::npos) << below.summary();
  }
}

// A program that allocates a block after its state file's folder was moved
// away (so that the save fails), then ends with exit code 5.
std::string g_moved_dir;
int allocates_then_fails(int, char**) {
  if (rename(g_moved_dir.c_str(), (g_moved_dir + "-away").c_str()) != 0) return 99;
  holadr_xms();
  holspei_xms3(1024);
  return 5;
}

TEST_F(Runner, AStateFileNotSavedGivesExitCode4WhateverTheProgramsCode) {
  // As a PNG or record file not written does: the program's own exit code
  // would hide that its PC was not kept.
  g_moved_dir = dir_ + "/pc";
  ASSERT_EQ(mkdir(g_moved_dir.c_str(), 0777), 0);
  abtest::library_reset();
  std::ostringstream out, err;
  const int rc =
      runner::run_command_line(runner::program("prog", "PROG.EXE", allocates_then_fails),
                               {"--state=" + g_moved_dir + "/pc.xms", "--screens=none"}, out, err);
  EXPECT_EQ(rc, 4) << err.str();
  EXPECT_NE(err.str().find("prog: --state=" + g_moved_dir + "/pc.xms: not saved: " + g_moved_dir +
                           "/pc.xms: No such file or directory\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("prog: exit code 5 | XMS before: "), std::string::npos) << err.str();
}

}  // namespace
