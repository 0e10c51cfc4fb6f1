#include "host/signals.h"

#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace runner {

const int kEndingSignals[8] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                               SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};

namespace {

constexpr size_t kCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
constexpr uint64_t kStopSliceMs = 50;           // a real-time wait looks for a stop this often
constexpr long kGraceNs = 1000L * 1000 * 1000;  // a program has this long to call into the machine

volatile sig_atomic_t g_stop = 0;
int g_depth = 0;
struct sigaction g_old[kCount];
struct sigaction g_old_watchdog;
timer_t g_watchdog;
bool g_have_watchdog = false;

volatile sig_atomic_t g_running = 0;  // ProgramRunning objects: the program runs

void (*volatile g_restore)() = nullptr;
char g_lock_path[4096];
volatile sig_atomic_t g_lock_set = 0;

int watchdog_signal() { return SIGRTMIN; }

void arm_watchdog(bool on) {
  if (!g_have_watchdog) return;
  struct itimerspec t;
  memset(&t, 0, sizeof t);
  if (on) {
    t.it_value.tv_sec = kGraceNs / 1000000000L;
    t.it_value.tv_nsec = kGraceNs % 1000000000L;
  }
  timer_settime(g_watchdog, 0, &t, nullptr);
}

[[noreturn]] void end_now(int sig) {
  void (*restore)() = g_restore;
  if (restore != nullptr) restore();
  if (g_lock_set != 0) unlink(g_lock_path);
  _exit(128 + sig);
}

void on_signal(int sig, siginfo_t* info, void*) {
  // The kernel's SIGPIPE for our own write to a closed pipe comes as if we
  // had sent it: the write fails with EPIPE, and its writer says so.
  if (sig == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    return;
  }
  // A hangup comes twice (the terminal's, then the shell's to its jobs):
  // one stop. Any other signal after the first one asks twice.
  if (sig == SIGHUP && g_stop == SIGHUP) return;
  if (g_stop != 0) end_now(sig);  // asked twice
  g_stop = sig;
  if (g_running != 0) arm_watchdog(true);
}

// The program has not called into the machine since the signal.
void on_watchdog(int) {
  const int sig = g_stop;
  if (sig != 0 && g_running != 0) end_now(sig);
}

}  // namespace

int stop_signal() { return g_stop; }

void stop_if_signalled() {
  const int sig = g_stop;
  if (sig == 0) return;
  arm_watchdog(false);
  throw Interrupted{sig};
}

std::string signal_name(int sig) {
  if (sig == SIGINT) return "Ctrl+C";
  if (sig == SIGQUIT) return "Ctrl+\\";
  const char* s = strsignal(sig);
  return s != nullptr ? s : "signal " + std::to_string(sig);
}

StopOnSignal::StopOnSignal() {
  if (g_depth++ > 0) return;
  g_stop = 0;
  struct sigaction wd;
  memset(&wd, 0, sizeof wd);
  wd.sa_handler = on_watchdog;
  sigemptyset(&wd.sa_mask);
  sigaction(watchdog_signal(), &wd, &g_old_watchdog);
  struct sigevent ev;
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = watchdog_signal();
  g_have_watchdog = timer_create(CLOCK_MONOTONIC, &ev, &g_watchdog) == 0;
  // No SA_RESTART: a blocking call returns (EINTR) so that the stop is seen.
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_signal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < kCount; ++i) {
    // One ignored when the runner started (nohup, a shell's background
    // job) ends nothing, and stays ignored.
    sigaction(kEndingSignals[i], nullptr, &g_old[i]);
    if ((g_old[i].sa_flags & SA_SIGINFO) == 0 && g_old[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &sa, nullptr);
  }
}

StopOnSignal::~StopOnSignal() {
  if (--g_depth > 0) return;
  for (size_t i = 0; i < kCount; ++i) sigaction(kEndingSignals[i], &g_old[i], nullptr);
  if (g_have_watchdog) timer_delete(g_watchdog);
  g_have_watchdog = false;
  sigaction(watchdog_signal(), &g_old_watchdog, nullptr);
}

ProgramRunning::ProgramRunning() {
  const sig_atomic_t was = g_running;
  g_running = was + 1;
  if (was == 0 && g_stop != 0) arm_watchdog(true);
}

ProgramRunning::~ProgramRunning() {
  const sig_atomic_t now = g_running - 1;
  g_running = now;
  if (now == 0) arm_watchdog(false);
}

void wait_or_stop(uint64_t ms) {
  for (uint64_t left = ms; left > 0;) {
    stop_if_signalled();
    const uint64_t slice = left < kStopSliceMs ? left : kStopSliceMs;
    usleep(static_cast<useconds_t>(slice * 1000));
    left -= slice;
  }
  stop_if_signalled();
}

void set_forced_exit_restore(void (*restore)()) { g_restore = restore; }

void set_forced_exit_lock(const std::string& path) {
  g_lock_set = 0;
  if (path.empty() || path.size() >= sizeof g_lock_path) return;
  memcpy(g_lock_path, path.c_str(), path.size() + 1);
  g_lock_set = 1;
}

}  // namespace runner
