// How a run stops on a signal, in a child process each: a stop that the
// program takes, a second signal, a program that does not come back to the
// machine, and SIGPIPE of the process's own write.
#include "host/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/files.h"

namespace runner {
namespace {

// The child's end of the pipe: one byte once it is ready for the signal.
int g_ready = -1;
void ready() {
  if (write(g_ready, "r", 1) != 1) _exit(98);
}

// Runs `child` in a process of its own; its exit code (128 + signal for a
// signal that killed it), after `signals` were sent once it was ready, or
// -1 when it did not end within 10 s.
int in_child(const std::function<int()>& child, const std::vector<int>& signals, double* seconds) {
  int p[2];
  if (pipe(p) != 0) return -2;
  const pid_t pid = fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    close(p[0]);
    g_ready = p[1];
    for (int sig : kEndingSignals) signal(sig, SIG_DFL);  // also in a background job's tests
    _exit(child());
  }
  close(p[1]);
  char c;
  const bool ok = read(p[0], &c, 1) == 1;
  close(p[0]);
  const auto start = std::chrono::steady_clock::now();
  for (int sig : signals) {
    if (ok) kill(pid, sig);
    usleep(20 * 1000);
  }
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (seconds != nullptr) {
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

using test_support::exists;

TEST(StopOnSignal, EachEndingSignalAsksTheRunToEnd) {
  for (int sig : kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    const int rc = in_child(
        [] {
          StopOnSignal stop;
          ProgramRunning running;
          ready();
          // The program calls into the machine now and then.
          for (int i = 0; i < 500; ++i) {
            try {
              stop_if_signalled();
            } catch (const Interrupted& e) {
              return 60 + (e.signal == stop_signal() ? 0 : 1);
            }
            usleep(10 * 1000);
          }
          return 1;
        },
        {sig}, nullptr);
    EXPECT_EQ(rc, 60);
  }
}

TEST(StopOnSignal, ASecondSignalOrAProgramThatStaysAwayEndsTheProcessAtOnce) {
  const std::string lock = ::testing::TempDir() + "xk_signals_test.lock";
  for (bool twice : {true, false}) {
    SCOPED_TRACE(twice ? "a second signal" : "no call into the machine");
    {
      FILE* f = fopen(lock.c_str(), "w");
      ASSERT_NE(f, nullptr);
      fclose(f);
    }
    double took = 0;
    const int rc = in_child(
        [&lock] {
          StopOnSignal stop;
          ProgramRunning running;
          set_forced_exit_lock(lock);
          ready();
          for (int i = 0; i < 500; ++i) usleep(10 * 1000);  // never calls into the machine
          return 1;
        },
        twice ? std::vector<int>{SIGTERM, SIGUSR2} : std::vector<int>{SIGUSR1}, &took);
    EXPECT_EQ(rc, 128 + (twice ? SIGUSR2 : SIGUSR1));
    EXPECT_FALSE(exists(lock)) << "the lock file goes";
    if (twice) {
      EXPECT_LT(took, 0.9);
    } else {
      EXPECT_GT(took, 0.9) << "a second for the program to come back";
      EXPECT_LT(took, 5.0);
    }
  }
  // After the program's end the runner takes its time to write its files.
  const int rc = in_child(
      [] {
        StopOnSignal stop;
        ready();
        usleep(1500 * 1000);
        return stop_signal() == SIGHUP ? 61 : 1;
      },
      {SIGHUP}, nullptr);
  EXPECT_EQ(rc, 61);
}

// Sleeps `ms` milliseconds in all, signals or not (each one cuts a sleep short).
void stay_away_ms(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) usleep(10 * 1000);
}

TEST(StopOnSignal, AHangupThatComesTwiceIsOneStop) {
  // A terminal that goes away sends SIGHUP to the program, and its shell
  // sends it again to its jobs: that is one hangup, not a user who insists,
  // so the run still ends at its next call into the machine, with its
  // summary. Another signal after it still ends the process at once.
  const int rc = in_child(
      [] {
        StopOnSignal stop;
        ProgramRunning running;
        ready();
        stay_away_ms(300);  // all three come meanwhile
        try {
          stop_if_signalled();
        } catch (const Interrupted& e) {
          return e.signal == SIGHUP ? 62 : 1;
        }
        return 2;
      },
      {SIGHUP, SIGHUP, SIGHUP}, nullptr);
  EXPECT_EQ(rc, 62);
  const int rc2 = in_child(
      [] {
        StopOnSignal stop;
        ProgramRunning running;
        ready();
        stay_away_ms(500);
        return 3;
      },
      {SIGHUP, SIGHUP, SIGTERM}, nullptr);
  EXPECT_EQ(rc2, 128 + SIGTERM);
}

TEST(StopOnSignal, AWriteToAClosedPipeIsAFailedWriteNotAStop) {
  const int rc = in_child(
      [] {
        StopOnSignal stop;
        int p[2];
        if (pipe(p) != 0) return 2;
        close(p[0]);
        const bool failed = write(p[1], "x", 1) < 0 && errno == EPIPE;
        if (!failed || stop_signal() != 0) return 3;
        ready();
        // A SIGPIPE from another process is a stop like any other.
        for (int i = 0; i < 500 && stop_signal() == 0; ++i) usleep(10 * 1000);
        return stop_signal() == SIGPIPE ? 62 : 4;
      },
      {SIGPIPE}, nullptr);
  EXPECT_EQ(rc, 62);
}

TEST(StopOnSignal, ASignalIgnoredAtTheStartStaysIgnored) {
  // As nohup leaves SIGHUP and a shell's background job SIGINT and SIGQUIT.
  const int rc = in_child(
      [] {
        signal(SIGHUP, SIG_IGN);
        StopOnSignal stop;
        ProgramRunning running;
        ready();
        for (int i = 0; i < 100 && stop_signal() == 0; ++i) usleep(10 * 1000);
        if (stop_signal() != 0) return 1;
        // The others are caught as ever.
        kill(getpid(), SIGTERM);
        return stop_signal() == SIGTERM ? 63 : 2;
      },
      {SIGHUP}, nullptr);
  EXPECT_EQ(rc, 63);
}

TEST(StopOnSignal, TheOldHandlersComeBackAfterTheOutermost) {
  struct sigaction before;
  sigaction(SIGUSR1, nullptr, &before);
  {
    StopOnSignal outer;
    { StopOnSignal inner; }
    struct sigaction now;
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_NE(now.sa_sigaction, before.sa_sigaction) << "still caught after the inner one";
  }
  struct sigaction after;
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_EQ(stop_signal(), 0);
}

TEST(StopOnSignal, SignalNames) {
  EXPECT_EQ(signal_name(SIGINT), "Ctrl+C");
  EXPECT_EQ(signal_name(SIGQUIT), "Ctrl+\\");
  EXPECT_EQ(signal_name(SIGTERM), "Terminated");
  EXPECT_EQ(signal_name(SIGUSR1), "User defined signal 1");
}

}  // namespace
}  // namespace runner
