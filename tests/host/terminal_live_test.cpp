// The live terminal on a pseudo terminal: a child process runs a program
// on the live terminal while the test types keys as a terminal (xterm) sends them
// and reads what the program drew.
#include "host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/far_ptr.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/sim/pc.h"
#include "tests/support/test_host.h"

namespace runner {
namespace {

using platform::FarPtr;

int g_report = -1;  // the child's end of the report pipe

void report(const std::string& s) {
  std::string line = s + "\n";
  if (write(g_report, line.data(), line.size()) < 0) _exit(99);
}

std::string hex4(uint16_t v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

// The child's program: a framed greeting, then every key reported until
// 'q' (returns 42) or 'x' (ends through DOS with 5); 'w' waits 200 ms.
int greeter() {
  FarPtr v = FarPtr::at(0xB800, 0);
  const char* text = "\xC9\xCD Hallo \x84";
  for (uint16_t i = 0; text[i] != 0; ++i) {
    v.put8(static_cast<uint16_t>(2 * i), static_cast<uint8_t>(text[i]));
    v.put8(static_cast<uint16_t>(2 * i + 1), 0x1F);
  }
  platform::video_cursor_call(platform::interrupt_vector(0x10), 0x0200, 0, 0,
                              0x0307);  // row 3, column 7
  for (;;) {
    const uint16_t k = platform::kbd_read();
    report("key " + hex4(k));
    if (k == 0x1071) return 42;
    if (k == 0x2D78) platform::rt_exit(5);
    if (k == 0x1177) {
      platform::rt_delay(200);
      report(std::string("waited ") + (sim::current().clock.is_virtual() ? "virtual" : "real"));
    }
  }
}

// The child: the machine, the terminal's modes before and after.
[[noreturn]] void child_main() {
  sim::TestHost run;
  LiveTerminal terminal(run);
  sim::Pc pc(terminal);
  sim::ScopedInstall in(pc);
  termios before{};
  tcgetattr(0, &before);
  run.on_exit = [before](uint8_t code) {
    termios after{};
    tcgetattr(0, &after);
    report(std::string("exit ") + std::to_string(code) +
           (same_modes(before, after) ? " restored" : " not restored"));
  };
  report(terminal_available() ? "terminal" : "no terminal");
  int rc = 0;
  try {
    rc = terminal.run(pc, greeter);
  } catch (const Interrupted& e) {
    // The signal unwinds the program to the caller, the terminal restored.
    termios after{};
    tcgetattr(0, &after);
    report("interrupted " + std::to_string(e.signal) +
           (same_modes(before, after) ? " restored" : " not restored"));
    fflush(stdout);
    _exit(128 + e.signal);
  }
  termios after{};
  tcgetattr(0, &after);
  report(std::string("returned ") + std::to_string(rc) +
         (same_modes(before, after) ? " restored" : " not restored"));
  fflush(stdout);
  _exit(0);
}

class LiveTerminalTest : public ::testing::Test {
 protected:
  // The terminal the child believes it runs on.
  virtual const char* term_name() const { return "xterm-256color"; }

  void SetUp() override {
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    if (probe < 0) GTEST_SKIP() << "no pseudo terminals on this machine";
    close(probe);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(p[0]);
      g_report = p[1];
      ::signal(SIGINT, SIG_DFL);  // also when the tests run in a background job
      setenv("TERM", term_name(), 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      child_main();
    }
    close(p[1]);
    report_ = p[0];
  }

  void TearDown() override {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (report_ >= 0) close(report_);
  }

  // Reads the terminal and the reports until `done` holds (10 s at most).
  bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
      if (poll(fds, 2, 100) <= 0) continue;
      char buf[4096];
      if ((fds[0].revents & POLLIN) != 0) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) screen_.append(buf, static_cast<size_t>(n));
      }
      if ((fds[1].revents & POLLIN) != 0) {
        ssize_t n = read(report_, buf, sizeof buf);
        if (n > 0) reports_.append(buf, static_cast<size_t>(n));
      }
      if ((fds[0].revents & (POLLHUP | POLLERR)) != 0 &&
          (fds[1].revents & (POLLHUP | POLLERR)) != 0 && (fds[0].revents & POLLIN) == 0 &&
          (fds[1].revents & POLLIN) == 0) {
        return done();
      }
    }
    return true;
  }
  bool reported(const std::string& s) {
    return until([&] { return reports_.find(s + "\n") != std::string::npos; });
  }
  // Types `bytes` as one burst and waits for the program's next report,
  // which must be `want`: one key, that key.
  void type(const std::string& bytes, const std::string& want) {
    const size_t from = reports_.size();
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const bool came = until([&] { return reports_.find('\n', from) != std::string::npos; });
    EXPECT_TRUE(came && reports_.compare(from, want.size() + 1, want + "\n") == 0)
        << "typed " << ::testing::PrintToString(bytes) << ", want " << want << ", reports:\n"
        << reports_.substr(from);
  }
  int exit_status() {
    int status = 0;
    until([] { return false; });  // drain until both ends close
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    reaped_ = true;
    return status;
  }
  void started() {
    ASSERT_TRUE(reported("terminal")) << reports_;
    // The first picture: the text in UTF-8 with the frame's glyphs.
    ASSERT_TRUE(until([&] { return screen_.find("Hallo") != std::string::npos; })) << screen_;
  }

  pid_t pid_ = -1;
  int master_ = -1, report_ = -1;
  bool reaped_ = false;
  std::string screen_, reports_;
};

TEST_F(LiveTerminalTest, KeysArriveAsBiosWordsAndTheTerminalIsRestoredOnReturn) {
  started();
  EXPECT_NE(screen_.find("\u2554\u2550 Hallo \u00E4"), std::string::npos) << "code page 437 glyphs";
  EXPECT_NE(screen_.find("\033[?1049h"), std::string::npos) << "the terminal's full screen";
  const struct {
    const char* bytes;
    const char* want;
  } kKeys[] = {
      {"a", "key 1E61"},         {"\r", "key 1C0D"},        {"\t", "key 0F09"},
      {"\177", "key 0E08"},      {"\023", "key 1F13"},      {"\021", "key 1011"},
      {"\033OA", "key 48E0"},    {"\033OP", "key 3B00"},    {"\033[21~", "key 4400"},
      {"\033[1;3F", "key 9F00"}, {"\033[1;5D", "key 73E0"}, {"\033x", "key 2D00"},
      {"\033[3~", "key 53E0"},   {"\033OM", "key E00D"},    {"\xC3\xA4", "key 0084"},
      {"\033", "key 011B"},      {"\001", "key 1E01"},      {"\033[15;2~", "key 5800"},
  };
  for (const auto& k : kKeys) type(k.bytes, k.want);
  type("w", "key 1177");
  ASSERT_TRUE(reported("waited real")) << reports_;
  type("q", "key 1071");
  ASSERT_TRUE(reported("returned 42 restored")) << reports_;
  const int status = exit_status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Back from the full screen, the last screen stays as text with its colours.
  const size_t back = screen_.rfind("\033[?1049l");
  ASSERT_NE(back, std::string::npos);
  const std::string after = screen_.substr(back);
  EXPECT_NE(after.find("Hallo"), std::string::npos) << after;
  EXPECT_NE(after.find("\033[97m\033[44m"), std::string::npos) << "bright white on blue";
}

TEST_F(LiveTerminalTest, EndThroughDosRestoresTheTerminalFirst) {
  started();
  type("x", "key 2D78");
  EXPECT_TRUE(reported("exit 5 restored")) << reports_;
  const int status = exit_status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << status;
  const size_t back = screen_.rfind("\033[?1049l");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(screen_.find("Hallo", back), std::string::npos);
}

TEST_F(LiveTerminalTest, CtrlCEndsTheRunWithTheTerminalRestored) {
  started();
  type("a", "key 1E61");
  ASSERT_EQ(write(master_, "\003", 1), 1);
  const int status = exit_status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  const size_t back = screen_.rfind("\033[?1049l");
  ASSERT_NE(back, std::string::npos) << screen_;
  EXPECT_NE(screen_.find("Hallo", back), std::string::npos);
  EXPECT_NE(reports_.find("interrupted 2 restored\n"), std::string::npos) << reports_;
  EXPECT_EQ(reports_.find("returned"), std::string::npos) << "the program did not go on";
}

// The modified keys as xterm, tmux, rxvt and the console send them reach
// the program as the PC's words on terminals whose terminfo entry names
// none of them (screen, linux) as on xterm's, also after an ESC (Alt).
const struct {
  const char* bytes;
  const char* want;
} kModified[] = {
    {"\033[1;3F", "key 9F00"},     {"\033\033[4~", "key 9F00"},  {"\033\033[F", "key 9F00"},
    {"\033[4;3~", "key 9F00"},     {"\033O3F", "key 9F00"},      {"\033[1;5D", "key 73E0"},
    {"\033\033[1;5D", "key 9B00"}, {"\033[1;5C", "key 74E0"},    {"\033[1;3A", "key 9800"},
    {"\033[1;3H", "key 9700"},     {"\033[1;5H", "key 77E0"},    {"\033[5;5~", "key 84E0"},
    {"\033[6;3~", "key A100"},     {"\033[3;3~", "key A300"},    {"\033[2;5~", "key 92E0"},
    {"\033[1;2P", "key 5400"},     {"\033[1;5Q", "key 5F00"},    {"\033[15;3~", "key 6C00"},
    {"\033[24;2~", "key 8800"},    {"\033[[A", "key 3B00"},      {"\033Od", "key 73E0"},
    {"\033[8^", "key 75E0"},       {"\033[Z", "key 0F00"},       {"\033[13;5u", "key 1C0A"},
    {"\033[27;5;13~", "key 1C0A"}, {"\033[27;5;9~", "key 9400"}, {"\033\033OM", "key A600"},
    {"\033[1;5F", "key 75E0"},     {"\033[4~", "key 4FE0"},      {"\033[F", "key 4FE0"},
};

class LiveTerminalOnScreenTest : public LiveTerminalTest {
 protected:
  const char* term_name() const override { return "screen"; }
};
class LiveTerminalOnConsoleTest : public LiveTerminalTest {
 protected:
  const char* term_name() const override { return "linux"; }
};

class LiveTerminalOnRxvtTest : public LiveTerminalTest {
 protected:
  const char* term_name() const override { return "rxvt-unicode"; }
};
class LiveTerminalOnVt220Test : public LiveTerminalTest {
 protected:
  const char* term_name() const override { return "vt220"; }
};

TEST_F(LiveTerminalTest, ModifiedKeysOfEveryTerminal) {
  started();
  for (const auto& k : kModified) type(k.bytes, k.want);
  type("q", "key 1071");
  EXPECT_TRUE(reported("returned 42 restored")) << reports_;
}

TEST_F(LiveTerminalOnScreenTest, ModifiedKeysWhereTerminfoNamesNone) {
  started();
  for (const auto& k : kModified) type(k.bytes, k.want);
  type("q", "key 1071");
  EXPECT_TRUE(reported("returned 42 restored")) << reports_;
}

TEST_F(LiveTerminalOnConsoleTest, ModifiedKeysWhereTerminfoNamesNone) {
  started();
  for (const auto& k : kModified) type(k.bytes, k.want);
  type("\033[25~", "key 5400");  // the console's Shift+F1, terminfo's F13
  type("q", "key 1071");
  EXPECT_TRUE(reported("returned 42 restored")) << reports_;
}

TEST_F(LiveTerminalOnRxvtTest, ModifiedKeysBesideRxvtsOwn) {
  started();
  for (const auto& k : kModified) type(k.bytes, k.want);
  type("\033[7~", "key 47E0");  // rxvt's Home and End
  type("\033\033[8~", "key 9F00");
  type("q", "key 1071");
  EXPECT_TRUE(reported("returned 42 restored")) << reports_;
}

TEST_F(LiveTerminalOnVt220Test, ModifiedKeysWhereTerminfoNamesNone) {
  started();
  for (const auto& k : kModified) type(k.bytes, k.want);
  type("q", "key 1071");
  EXPECT_TRUE(reported("returned 42 restored")) << reports_;
}

}  // namespace
}  // namespace runner
