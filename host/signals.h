// How a run stops on a signal, live or scripted: every signal that would
// end the process (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, PIPE) only asks
// the run to end. The run ends at the program's next call into the machine
// (or in the wait for another run's lock): the program unwinds
// (Interrupted), the terminal is restored, the state file's lock goes, the
// summary line comes, and the runner exits with 128 + the signal.
//
// A second signal, or a program that does not call into the machine within
// a second of the first, ends the process at once: the terminal restored
// and the lock file removed from the handler, without a summary. SIGHUP
// after SIGHUP is no second signal: a terminal's hangup comes twice, from
// the terminal and from the shell that passes it on to its jobs.
//
// A signal that was ignored when the run began (nohup, a shell's
// background job) stays ignored: it would not have ended the process.
//
// SIGPIPE that the kernel sends for the process's own write to a closed
// pipe is not a stop: the write fails (EPIPE) and the writer reports it.
#pragma once

#include <stdint.h>

#include <string>

namespace runner {

// Thrown through the program to end a run after an ending signal.
struct Interrupted {
  int signal;
};

// The signals that end a run.
extern const int kEndingSignals[8];

// The signal that asked the run to end, 0 when none came.
int stop_signal();
// Throws Interrupted when an ending signal came.
void stop_if_signalled();
// The signal as the run's messages name it ("Ctrl+C", "Ctrl+\", "Hangup").
std::string signal_name(int sig);

// While one exists the ending signals are caught as above (nested ones
// change nothing; the outermost puts the old handlers back at its end).
class StopOnSignal {
 public:
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;
};

// While one exists the program runs: a stop that it does not take within a
// second (it stays out of the machine) ends the process at once.
class ProgramRunning {
 public:
  ProgramRunning();
  ~ProgramRunning();
  ProgramRunning(const ProgramRunning&) = delete;
  ProgramRunning& operator=(const ProgramRunning&) = delete;
};

// A wait of `ms` in real time that looks for a stop in slices, so that a
// signal ends it soon (Interrupted). The scripted run's machine waits so,
// and looks for a stop at each call of the program and in every poll.
void wait_or_stop(uint64_t ms);

// What the process does when it ends at once from the handler: `restore`
// (the live terminal's, nullptr = none) runs first, then the lock file
// `path` ("" = none) is removed. Each may be called with the signals
// caught; they take effect at once.
void set_forced_exit_restore(void (*restore)());
void set_forced_exit_lock(const std::string& path);

}  // namespace runner
