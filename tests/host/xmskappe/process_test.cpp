// build/xmskappe run as a process of its own, where the process matters:
// standard output that cannot be written, state files that are devices,
// FIFOs or in use by another run, terminals that cannot show the screen
// or are too small, and Ctrl+C in the live mode. Every run is bounded in
// time: a run that hangs fails its test.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "host/signals.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using Args = std::vector<std::string>;
using test_support::last_line;
using test_support::listing;
using test_support::put;
using test_support::slurp;

// One process of build/xmskappe (tests/support/process.h).
class Proc : public test_support::Proc {
 public:
  Proc(const Args& args, const Setup& setup) : test_support::Proc("xmskappe", args, setup) {}
};

Proc::Setup to_file(const std::string& path) {
  Proc::Setup s;
  s.stdout_file = path;
  return s;
}

size_t count(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

class RunnerProcess : public test_support::TempDir {
 protected:
  RunnerProcess() : TempDir("xk_process") {}
  void SetUp() override {
    if (!test_support::built("xmskappe")) GTEST_SKIP() << "no build/xmskappe";
    TempDir::SetUp();
  }
};

// How the runner names the signals that end a run.
std::string named(int sig) {
  return sig == SIGINT    ? std::string("Ctrl+C")
         : sig == SIGQUIT ? std::string("Ctrl+\\")
                          : strsignal(sig);
}

// ---- standard output -----------------------------------------------------------------

// Runs with standard output set up so: each run says that its screens are
// lost, gives its summary and exit code 4; --help says less.
void output_lost(const std::vector<Args>& runs, const Proc::Setup& setup) {
  for (const Args& a : runs) {
    SCOPED_TRACE(test_support::join(a));
    Proc p(a, setup);
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.finish(), 4) << p.err;
    EXPECT_NE(p.err.find("xmskappe: standard output could not be written: the screens are lost\n"),
              std::string::npos)
        << p.err;
    EXPECT_EQ(last_line(p.err).compare(0, 22, "xmskappe: exit code 0 "), 0) << p.err;
  }
  Proc help({"--help"}, setup);
  EXPECT_EQ(help.finish(), 4);
  EXPECT_EQ(help.err, "xmskappe: standard output could not be written\n");
}

TEST_F(RunnerProcess, StandardOutputThatCannotBeWrittenGivesExitCode4) {
  output_lost({Args{}, Args{"--keys=Enter", "--screens=waits", "/ra"}}, to_file("/dev/full"));
  // Nothing printed: nothing lost.
  Proc none({"--screens=none"}, to_file("/dev/full"));
  EXPECT_EQ(none.finish(), 0) << none.err;
}

TEST_F(RunnerProcess, StandardOutputClosedByItsReaderGivesExitCode4) {
  // As `build/xmskappe ... | head -c0` meets it: the write fails, the run
  // says so and gives its summary, instead of dying of SIGPIPE (141).
  Proc::Setup s;
  s.stdout_closed = true;
  output_lost(
      {Args{"--keys=Enter", "/a"}, Args{"--keys=Enter", "--screens=waits", "--cells", "/ra"}}, s);
}

// ---- state files that are no files -------------------------------------------------

TEST_F(RunnerProcess, DevicesFifosAndHugeFilesAreRefusedAtOnce) {
  const std::string fifo = dir_ + "/fifo", huge = dir_ + "/huge.xms";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  put(huge, "SIMXMS 2\nextended_kb 100\nend\n");
  ASSERT_EQ(truncate(huge.c_str(), 5 << 20), 0);  // blank (NUL) bytes behind
  const struct {
    std::string file, message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: not a regular file, not an XMS state file"},
      {fifo, fifo + ": not a regular file, not an XMS state file"},
      {huge, huge + ": larger than 4194304 bytes, not an XMS state file"},
  };
  for (const auto& c : cases) {
    for (bool reboot : {false, true}) {
      SCOPED_TRACE(c.file + (reboot ? " --reboot" : ""));
      Args a = {"--state=" + c.file, "/ra"};
      if (reboot) a.insert(a.begin() + 1, "--reboot");
      Proc p(a, Proc::Setup{});
      EXPECT_EQ(p.finish(5), 2) << "refused at once: " << p.err;
      EXPECT_EQ(p.out, "");
      EXPECT_EQ(
          p.err.compare(0, std::string("xmskappe: --state=" + c.file + ": " + c.message).size(),
                        "xmskappe: --state=" + c.file + ": " + c.message),
          0)
          << p.err;
      EXPECT_EQ(count(p.err, "\n"), 1u) << p.err;
    }
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
  ASSERT_EQ(stat(huge.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 5 << 20);
}

// ---- two runs on one state file ------------------------------------------------------

TEST_F(RunnerProcess, ARunWaitsForTheOtherRunOnItsStateFile) {
  const std::string file = dir_ + "/pc.xms", link = dir_ + "/link";
  ASSERT_EQ(symlink("pc.xms", link.c_str()), 0);
  // Another run holds the lock; a run through a link to the file waits too.
  for (const std::string& name : {file, link}) {
    SCOPED_TRACE(name);
    remove(file.c_str());
    const int held = open((file + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    Proc p({"--state=" + name}, Proc::Setup{});
    const std::string note =
        "xmskappe: --state=" + name + ": another run uses this PC; waiting for it to end\n";
    ASSERT_TRUE(p.until([&] { return p.err.find(note) != std::string::npos; }, 10)) << p.err;
    usleep(300 * 1000);
    struct stat st;
    EXPECT_NE(stat(file.c_str(), &st), 0) << "nothing read or written while it waits";
    EXPECT_EQ(p.err, note);
    flock(held, LOCK_UN);
    close(held);
    EXPECT_EQ(p.finish(), 0) << p.err;
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(stat((file + ".lock").c_str(), &st), 0) << "a lock file that was there stays";
    EXPECT_NE(lstat((link + ".lock").c_str(), &st), 0) << "no lock beside the link";
  }
}

// A state file that cannot be written (a full disk): the old file stays as
// it was, no temporary or lock file is left, the run says so and ends with
// exit code 4 and its summary line.
TEST_F(RunnerProcess, AStateFileThatCannotBeWrittenIsLeftAsItWas) {
  const std::string file = dir_ + "/pc.xms";
  Proc first({"--state=" + file, "--xms-free=1G"}, Proc::Setup{});
  ASSERT_EQ(first.finish(), 0) << first.err;
  const std::string before = slurp(file);
  ASSERT_FALSE(before.empty());
  for (const Args& a : {Args{"--state=" + file, "--reboot", "--xms-free=3G"},  // fresh PC
                        Args{"--state=" + file, "--reboot", "--xms-free=3G", "/ra"}}) {
    SCOPED_TRACE(a.back());
    Proc::Setup full;
    full.file_size_limit = 16;
    Proc p(a, full);
    EXPECT_EQ(p.finish(), 4) << p.err;
    // The message names the file, not the temporary one it was written as.
    EXPECT_NE(
        p.err.find("xmskappe: --state=" + file + ": " + file + ": write failed: File too large\n"),
        std::string::npos)
        << p.err;
    // Nothing ran: no figures (the machine's "no driver" and a peak of 0
    // bytes would be untrue).
    EXPECT_EQ(last_line(p.err), "xmskappe: exit code none (the program did not start)") << p.err;
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(listing(dir_, "-A"), "pc.xms\n") << "left in the folder";
  }
}

TEST_F(RunnerProcess, RunsAtTheSameTimeTakeTurns) {
  // Five reservations at once on one PC: each must start from what the one
  // before it left (no run reads a half-written state or loses another's
  // block), whatever their order.
  const std::string file = dir_ + "/pc.xms";
  std::vector<std::unique_ptr<Proc>> runs;
  for (const char* max : {"/max=900", "/max=800", "/max=700", "/max=600", "/max=500"}) {
    runs.emplace_back(
        new Proc({"--state=" + file, "--keys=Enter", "--screens=none", max}, Proc::Setup{}));
  }
  std::vector<std::pair<uint64_t, uint64_t>> chain;  // free before, after
  size_t reserved = 0;
  for (auto& r : runs) {
    ASSERT_EQ(r->finish(60), 0) << r->err;
    std::smatch m;
    const std::string sum = last_line(r->err);
    ASSERT_TRUE(
        std::regex_search(sum, m, std::regex("before: free ([0-9]+) KB.*after: free ([0-9]+) KB")))
        << sum;
    chain.emplace_back(std::stoull(m[1]), std::stoull(m[2]));
    reserved += m[1] != m[2] ? 1 : 0;
    // Besides the summary at most the note that it waited.
    const std::string wait =
        "xmskappe: --state=" + file + ": another run uses this PC; waiting for it to end\n";
    EXPECT_EQ(count(r->err, "\n"), 1u + count(r->err, wait)) << r->err;
  }
  std::sort(chain.rbegin(), chain.rend());
  EXPECT_EQ(chain[0].first, 2097152u);
  for (size_t i = 1; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i].first, chain[i - 1].second)
        << "run " << i << " did not start where the one before ended";
  }
  EXPECT_EQ(chain.back().second, 500u * 1024);
  const std::string text = slurp(file);
  EXPECT_EQ(count(text, "\nhandle "), reserved) << text;
  struct stat st;
  EXPECT_NE(stat((file + ".lock").c_str(), &st), 0) << "the runs' own lock file is gone";
}

// ---- terminals -----------------------------------------------------------------------

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8", "LC_ALL", "LINES", "COLUMNS"};

std::vector<std::string> with(std::vector<std::string> env, const std::string& e) {
  env.push_back(e);
  return env;
}

TEST_F(RunnerProcess, ATerminalWithoutCursorAddressingGetsTheScriptedRun) {
  const struct {
    std::string env, cause;
  } cases[] = {
      {"TERM=dumb", "TERM=dumb has no cursor addressing"},
      {"TERM=xk-no-such-terminal", "TERM=xk-no-such-terminal is not known to terminfo"},
      {"TERM", "TERM is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    Proc::Setup s;
    s.pty = true;
    s.env = with(kUtf8, c.env);
    Proc p({"/a"}, s);
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.finish(), 3) << p.term;
    EXPECT_NE(
        p.term.find("xmskappe: " + c.cause +
                    ": the run is scripted (keys from --keys, screens to standard output)\r\n"),
        std::string::npos)
        << p.term;
    EXPECT_NE(p.term.find("=== screen 0: wait for key (page 0, 80x25) ==="), std::string::npos);
    EXPECT_NE(
        p.term.find("xmskappe: run ended: the program waits for a key (screen 0) and no --keys "
                    "were given: " +
                    c.cause + ", so the run is scripted (keys from --keys)\r\n"),
        std::string::npos)
        << p.term;
    EXPECT_EQ(p.term.find("\033[?1049h"), std::string::npos) << "no full-screen mode";
  }
  // Keys given: the same scripted run, without a word about the terminal.
  Proc::Setup s;
  s.pty = true;
  s.env = with(kUtf8, "TERM=dumb");
  Proc k({"--keys=Enter", "/a"}, s);
  EXPECT_EQ(k.finish(), 0) << k.term;
  EXPECT_EQ(k.term.find("cursor addressing"), std::string::npos) << k.term;
}

TEST_F(RunnerProcess, ATerminalSmallerThanTheScreenSaysSoOnce) {
  Proc::Setup s;
  s.pty = true;
  s.rows = 20;
  s.cols = 60;
  s.env = with(kUtf8, "TERM=xterm-256color");
  Proc p({"/a"}, s);
  ASSERT_TRUE(p.started());
  // The note on the terminal's last row for a while.
  ASSERT_TRUE(p.until([&] {
    return p.term.find("screen 80x25 cropped to 60x20") != std::string::npos;
  })) << p.term;
  // Resized, and smaller again: redrawn, no second note; the note at the
  // end names the size of the last crop.
  p.resize(22, 70);
  usleep(300 * 1000);
  p.resize(18, 50);
  ASSERT_TRUE(p.until([&] { return p.term.find("XMS Version") != std::string::npos; }));
  usleep(300 * 1000);
  p.type("\r");
  EXPECT_EQ(p.finish(), 0) << p.term;
  const std::string said =
      "xmskappe: the terminal (50x18) was smaller than the screen (80x25): its top "
      "left part was shown\r\n";
  EXPECT_EQ(count(p.term, said), 1u) << p.term;
  EXPECT_EQ(count(p.term, "smaller than the screen"), 1u) << "once";
  EXPECT_EQ(last_line(p.term).compare(0, 22, "xmskappe: exit code 0 "), 0) << p.term;
}

TEST_F(RunnerProcess, CtrlCInTheLiveModeEndsWithTheSummary) {
  Proc::Setup s;
  s.pty = true;
  s.env = with(kUtf8, "TERM=xterm-256color");
  Proc p({"/a"}, s);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.until([&] { return p.term.find("XMS Version") != std::string::npos; })) << p.term;
  p.type("\003");
  EXPECT_EQ(p.finish(), 130) << p.term;
  std::string after;
  ASSERT_TRUE(test_support::handed_back(p.term, &after));
  EXPECT_NE(after.find("xmskappe: run ended: interrupted by Ctrl+C\r\n"), std::string::npos)
      << after;
  EXPECT_EQ(
      last_line(after).compare(0, 55, "xmskappe: exit code none (the run was cut short) | XMS "), 0)
      << after;
}

TEST_F(RunnerProcess, EverySignalEndsTheLiveModeWithTheTerminalRestored) {
  // Each signal that would end the process, sent or typed (Ctrl+\\ is
  // SIGQUIT): the terminal handed back, the run's end said, the summary,
  // 128 + the signal; the state file's lock goes with the run.
  const std::string file = dir_ + "/pc.xms";
  std::vector<std::pair<int, std::string>> cases;  // signal, typed ("" = sent)
  for (int sig : runner::kEndingSignals) cases.emplace_back(sig, "");
  cases.emplace_back(SIGQUIT, "\034");
  for (const auto& c : cases) {
    SCOPED_TRACE(named(c.first) + (c.second.empty() ? " sent" : " typed"));
    Proc::Setup s;
    s.pty = true;
    s.env = with(kUtf8, "TERM=xterm-256color");
    Proc p({"--state=" + file, "/a"}, s);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.until([&] { return p.term.find("XMS Version") != std::string::npos; })) << p.term;
    struct stat st;
    EXPECT_EQ(stat((file + ".lock").c_str(), &st), 0) << "the run holds its lock";
    if (c.second.empty()) {
      p.signal(c.first);
    } else {
      p.type(c.second);
    }
    EXPECT_EQ(p.finish(), 128 + c.first) << p.term;
    std::string after;
    ASSERT_TRUE(test_support::handed_back(p.term, &after));
    EXPECT_NE(after.find("xmskappe: run ended: interrupted by " + named(c.first) + "\r\n"),
              std::string::npos)
        << after;
    EXPECT_EQ(
        last_line(after).compare(0, 55, "xmskappe: exit code none (the run was cut short) | XMS "),
        0)
        << after;
    EXPECT_NE(stat((file + ".lock").c_str(), &st), 0) << "the lock file goes with the run";
  }
}

TEST_F(RunnerProcess, ASignalEndsTheWaitForAnotherRunsLock) {
  const std::string file = dir_ + "/pc.xms";
  const int held = open((file + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  for (int sig : runner::kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    Proc p({"--state=" + file, "--keys=Enter", "/ra"}, Proc::Setup{});
    const std::string note =
        "xmskappe: --state=" + file + ": another run uses this PC; waiting for it to end\n";
    ASSERT_TRUE(p.until([&] { return p.err.find(note) != std::string::npos; }, 10)) << p.err;
    p.signal(sig);
    EXPECT_EQ(p.finish(5), 128 + sig) << p.err;
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, note + "xmskappe: run ended: interrupted by " + named(sig) +
                         "\nxmskappe: exit code none (the program did not start)\n");
    struct stat st;
    EXPECT_NE(stat(file.c_str(), &st), 0) << "nothing written";
    EXPECT_EQ(stat((file + ".lock").c_str(), &st), 0) << "the other run's lock file stays";
  }
  close(held);
}

// Whether some process holds `path` open (a link in /proc/PID/fd).
bool open_by_a_process(const std::string& path) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (const dirent* e = readdir(proc)) {
    if (found || e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string fds = std::string("/proc/") + e->d_name + "/fd";
    DIR* d = opendir(fds.c_str());
    if (d == nullptr) continue;
    while (const dirent* f = readdir(d)) {
      char to[4096];
      const ssize_t n = readlink((fds + "/" + f->d_name).c_str(), to, sizeof to);
      if (n > 0 && std::string(to, static_cast<size_t>(n)) == path) found = true;
    }
    closedir(d);
  }
  closedir(proc);
  return found;
}

TEST_F(RunnerProcess, ASignalWhileTheOptionsAreReadEndsTheRunAsAnyOther) {
  // A key file that is a FIFO (`--keys=@<(...)`) is read as it comes; one
  // whose writer never comes holds the runner in its open. A signal then
  // ends it as it ends a run, not as a bad option (exit code 2).
  const std::string fifo = dir_ + "/keys";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const char* option : {"--keys=@", "--typed=@"}) {
    for (int sig : {SIGINT, SIGTERM, SIGUSR1}) {
      SCOPED_TRACE(std::string(option) + " " + strsignal(sig));
      Proc p({option + fifo, "/a"}, Proc::Setup{});
      ASSERT_TRUE(p.started());
      // The signal once the runner waits on the FIFO (its handler is set
      // by then), however long its start takes.
      for (int i = 0; i < 500 && !open_by_a_process(fifo); ++i) usleep(10 * 1000);
      EXPECT_TRUE(open_by_a_process(fifo));
      p.signal(sig);
      EXPECT_EQ(p.finish(5), 128 + sig) << p.err;
      EXPECT_EQ(p.out, "");
      EXPECT_EQ(p.err, "xmskappe: run ended: interrupted by " + named(sig) +
                           "\nxmskappe: exit code none (the program did not start)\n");
    }
  }
  // With a writer the keys come through the FIFO.
  Proc p({"--keys=@" + fifo, "--screens=none", "/a"}, Proc::Setup{});
  ASSERT_TRUE(p.started());
  {
    std::ofstream w(fifo);
    w << "1C0D\n";
  }
  EXPECT_EQ(p.finish(5), 0) << p.err;
}

TEST_F(RunnerProcess, ASignalInAScriptedRunEndsItWithTheSummary) {
  // The warning's countdown in real time holds the run; the signal ends
  // it as in the live mode: the summary, the lock file gone, the state
  // file as the run left it.
  const std::string file = dir_ + "/pc.xms";
  for (int sig : runner::kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    Proc p({"--state=" + file, "--reboot", "--xms-free=512M", "--real-time", "--keys=Enter"},
           Proc::Setup{});
    ASSERT_TRUE(p.started());
    struct stat st;
    // The signal once the run holds its lock, however long its start takes.
    for (int i = 0; i < 500 && stat((file + ".lock").c_str(), &st) != 0; ++i) usleep(20 * 1000);
    usleep(300 * 1000);
    p.signal(sig);
    EXPECT_EQ(p.finish(5), 128 + sig) << p.err;
    EXPECT_EQ(p.out, "") << "no screen of a run cut short";
    EXPECT_NE(p.err.find("xmskappe: run ended: interrupted by " + named(sig) + "\n"),
              std::string::npos)
        << p.err;
    const std::string sum =
        "xmskappe: exit code none (the run was cut short) | XMS before: free 524288 KB, largest "
        "524288 KB | after: free 524288 KB, largest 524288 KB | left allocated: none | "
        "heap blocks still registered: 0 | conventional memory peak: ";
    EXPECT_EQ(last_line(p.err).compare(0, sum.size(), sum), 0) << p.err;
    EXPECT_NE(stat((file + ".lock").c_str(), &st), 0) << "the lock file goes with the run";
    EXPECT_EQ(
        slurp(file),
        "SIMXMS 3\nhandles 33\nplacement first-fit\nfree_entries no\nextended_kb 524288\nend\n");
  }
}

}  // namespace
