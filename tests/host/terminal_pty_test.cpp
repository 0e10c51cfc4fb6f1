// build/abmenu and build/xmskappe live on a pseudo terminal, as a user
// meets them in tmux, screen, xterm, rxvt or the Linux console: the step
// mode that ABMENU names and Alt+End ends from each terminal's sequences
// whatever its terminfo entry knows, the clock at the host's time, and a
// terminal that closes under the run. Every run is bounded in time.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/sim/clock.h"
#include "tests/support/process.h"

namespace {

using test_support::last_line;
using test_support::Proc;

const char kHint[] = "Schrittmodus ein: jede Ausgabe wartet auf eine Taste, Alt+Ende beendet ihn";
const char kTitle[] = "A_BASIS: Menues, Eingabefelder und die Diagnose von anzt";
const char kHelp[] = "=============================Tasten von ABMENU============================";

Proc::Setup live(const std::string& term) {
  Proc::Setup s;
  s.pty = true;
  s.env = {"LANG=C.UTF-8", "LC_ALL", "LINES", "COLUMNS", "TERM=" + term};
  return s;
}

// Waits until the terminal shows `text` behind `*from`, which then moves
// behind it.
bool shows(Proc& p, const std::string& text, size_t* from) {
  size_t at = std::string::npos;
  const bool ok = p.until(
      [&] {
        at = p.term.find(text, *from);
        return at != std::string::npos;
      },
      10);
  if (ok) *from = at + text.size();
  return ok;
}

// One key as the terminal sends it, apart from the next (an Esc alone must
// not join the key after it as Alt).
void key(Proc& p, const std::string& bytes) {
  p.type(bytes);
  usleep(150 * 1000);
}

class LiveRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::built("abmenu") || !test_support::built("xmskappe")) {
      GTEST_SKIP() << "no build/abmenu or build/xmskappe";
    }
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    if (probe < 0) GTEST_SKIP() << "no pseudo terminals on this machine";
    close(probe);
  }
};

// After a reported misuse ABMENU says on its title line that every output
// waits for a key and that Alt+End ends it; Alt+End as each terminal sends
// it (its Meta with End, or Esc and then End) ends it, also where terminfo
// names no modified End (screen, linux, vt220), and the title comes back.
TEST_F(LiveRun, StepModeIsShownAndAltEndFromEveryTerminalEndsIt) {
  const struct {
    const char* term;
    const char* alt_end;
  } kCases[] = {
      {"xterm-256color", "\033[1;3F"},  // xterm's Alt+End
      {"tmux-256color", "\033[1;3F"},   // tmux's M-End
      {"screen", "\033[1;3F"},          // tmux with TERM=screen: no kEND3 in terminfo
      {"screen", "\033\033[4~"},        // Esc, then screen's End
      {"linux", "\033\033[4~"},         // the console's Alt+End (Meta as Esc)
      {"linux", "\033[1;3F"},
      {"rxvt-unicode", "\033\033[8~"},  // rxvt's Alt+End
      {"vt220", "\033[4;3~"},
      {"xterm-256color", "\033\033OF"},  // Esc, then the application-mode End
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.term) + " " + ::testing::PrintToString(std::string(c.alt_end)));
    Proc p("abmenu", {}, live(c.term));
    ASSERT_TRUE(p.started());
    size_t at = 0;
    ASSERT_TRUE(shows(p, "Diagnose", &at)) << p.term;
    EXPECT_EQ(p.term.find(kHint), std::string::npos);
    key(p, "d");
    key(p, "f");
    ASSERT_TRUE(shows(p, "Debug-Aufruf", &at)) << "the diagnostic view";
    key(p, "\033");
    ASSERT_TRUE(shows(p, "Zum Weiterlauf beliebige Taste", &at)) << "the overflow box";
    key(p, "\r");  // the box's step wait: not Alt+End, the step mode stays
    key(p, "\r");  // the box's own wait
    key(p, "\r");  // the overflowing text's step wait
    ASSERT_TRUE(shows(p, kHint, &at)) << "the step mode on the title line";
    key(p, c.alt_end);
    ASSERT_TRUE(shows(p, kTitle, &at)) << "the title again";
    // Without the step mode h and t open the help at once.
    key(p, "h");
    key(p, "t");
    ASSERT_TRUE(shows(p, kHelp, &at)) << p.term.substr(at);
    EXPECT_TRUE(
        shows(p, "Schrittmodus: nach einer Fehlermeldung (Diagnose) wartet jede Ausgabe", &at));
    key(p, "\r");
    key(p, "n");
    EXPECT_EQ(p.finish(), 0) << p.term;
    EXPECT_EQ(p.term.find("keyboard script"), std::string::npos);
  }
}

// The live clock is the host's local time unless --clock gives a moment; a
// scripted run starts at the fixed moment, and --help says both.
TEST_F(LiveRun, TheLiveClockIsTheHostsLocalTime) {
  const auto today = [] {
    const time_t t = time(nullptr);
    struct tm l {};
    localtime_r(&t, &l);
    char buf[16];
    strftime(buf, sizeof buf, "%d.%m.%y", &l);
    return std::string(buf);
  };
  const struct {
    std::vector<std::string> args;
    std::string date;  // "" = today's
  } kCases[] = {
      {{}, ""},
      {{"--clock=2001-02-03T04:05:06"}, "03.02.01"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.date.empty() ? "no --clock" : c.args[0]);
    const std::string before = today();
    Proc p("abmenu", c.args, live("xterm-256color"));
    ASSERT_TRUE(p.started());
    size_t at = 0;
    ASSERT_TRUE(shows(p, "Diagnose", &at)) << p.term;
    key(p, "z");
    key(p, "u");
    // Around midnight either day's date may stand in the box.
    ASSERT_TRUE(p.until(
        [&] {
          const std::string rest = p.term.substr(at);
          if (!c.date.empty()) return rest.find(c.date) != std::string::npos;
          return rest.find(before) != std::string::npos || rest.find(today()) != std::string::npos;
        },
        10))
        << p.term.substr(at);
    EXPECT_EQ(p.term.find("24.12.99", at), std::string::npos);
    key(p, "\r");
    key(p, "n");
    EXPECT_EQ(p.finish(), 0) << p.term;
  }

  const sim::DateTime fixed{};
  char date[16], moment[32];
  snprintf(date, sizeof date, "%02u.%02u.%02u", fixed.day, fixed.month, fixed.year % 100);
  snprintf(moment, sizeof moment, "%04u-%02u-%02uT%02u:%02u:%02u", fixed.year, fixed.month,
           fixed.day, fixed.hour, fixed.minute, fixed.second);
  const test_support::Ran scripted =
      test_support::run_to_end("abmenu", {"--keys=z,u,Enter,n", "--screens=waits"});
  EXPECT_EQ(scripted.rc, 0) << scripted.err;
  EXPECT_NE(scripted.out.find(date), std::string::npos) << "scripted: the fixed moment";
  const test_support::Ran help = test_support::run_to_end("abmenu", {"--help"});
  EXPECT_NE(help.out.find(moment), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("the host's local time in a live run"), std::string::npos) << help.out;
}

// A terminal that closes under a live run (its window, its tmux session)
// ends it with exit code 129 and says so, whether its hangup comes or was
// ignored (nohup: only the terminal's input ends), while the program waits
// for a key or counts down without one; never the scripted run's "no key
// left" (3) or a word about screens and files.
TEST_F(LiveRun, AClosedTerminalEndsTheRunAndSaysSo) {
  const struct {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    const char* shown;  // the screen on which the terminal closes
    bool hangup_ignored;
  } kCases[] = {
      {"ABMENU's menu bar", "abmenu", {}, "Diagnose", false},
      {"ABMENU's menu bar, hangup ignored", "abmenu", {}, "Diagnose", true},
      // The warning's 15-second countdown: timed waits, no wait for a key.
      {"XMSKAPPE's countdown", "xmskappe", {"--xms-free=512M"}, "Du hast nur noch frei", false},
      {"XMSKAPPE's countdown, hangup ignored",
       "xmskappe",
       {"--xms-free=512M"},
       "Du hast nur noch frei",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Proc::Setup s = live("tmux-256color");
    s.stderr_pipe = true;
    if (c.hangup_ignored) s.ignored = {SIGHUP};
    Proc p(c.program, c.args, s);
    ASSERT_TRUE(p.started());
    size_t at = 0;
    ASSERT_TRUE(shows(p, c.shown, &at)) << p.term;
    p.close_terminal();
    // At once, not after the countdown.
    EXPECT_EQ(p.finish(8), 129) << p.err;
    const std::string name = c.program;
    const std::string said = name + ": run ended: the terminal was closed\n";
    EXPECT_EQ(p.err.substr(0, said.size()), said) << p.err;
    EXPECT_EQ(last_line(p.err).rfind(name + ": exit code none (the run was cut short)", 0), 0u)
        << p.err;
    EXPECT_EQ(p.err.find("keyboard script"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("no key"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("screens and files"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("interrupted"), std::string::npos) << p.err;
  }
}

// A hangup sent while the terminal stays open is a signal as any other.
TEST_F(LiveRun, AHangupOfAnOpenTerminalIsASignal) {
  Proc::Setup s = live("xterm-256color");
  s.stderr_pipe = true;
  Proc p("abmenu", {}, s);
  ASSERT_TRUE(p.started());
  size_t at = 0;
  ASSERT_TRUE(shows(p, "Diagnose", &at)) << p.term;
  p.signal(SIGHUP);
  EXPECT_EQ(p.finish(8), 129) << p.err;
  EXPECT_EQ(p.err.rfind("abmenu: run ended: interrupted by Hangup\n", 0), 0u) << p.err;
  EXPECT_EQ(p.err.find("terminal was closed"), std::string::npos) << p.err;
}

}  // namespace
