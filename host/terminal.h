// The runner's live terminal: the simulated screen drawn in the host's
// terminal while the program runs, the terminal's keys typed into the
// simulated keyboard BIOS, waits in real time.
#pragma once

#include <functional>
#include <string>

#include "host/signals.h"
#include "platform/sim/pc.h"

namespace runner {

// Why the live screen cannot be used: standard input or output is not a
// terminal, or the terminal cannot show it (TERM unset, unknown, or
// without cursor addressing such as TERM=dumb). "" when it can.
std::string terminal_refusal();
inline bool terminal_available() { return terminal_refusal().empty(); }

// Thrown through the program when the live terminal has closed (its input
// ended or it hung up, as when its window or tmux session is closed): the
// run cannot go on.
struct TerminalClosed {};
// Whether standard input is a terminal that has closed (a live run's
// closing was seen, or the terminal hung up).
bool terminal_closed();

// The live terminal as the machine's host (platform/sim/host.h), for the
// machine of a live run. While run() runs the program, the machine's
// events drive the terminal: each entry and poll now and then takes keys
// and redraws, a wait for a key takes one from the terminal, waits pass in
// real time with keys taken and the screen drawn meanwhile, and an ending
// signal or a closed terminal stops the run (Interrupted, TerminalClosed);
// standard output shows only on the simulated screen (DOS's console). The
// program's end and a run that cannot go on restore the terminal first and
// then go to `run`, the host of the run as a whole (which may throw), and so
// do the XMS driver's changes. Outside run() the machine is alone (the
// default host's answers), but for what goes to `run`.
class LiveTerminal : public sim::Host {
 public:
  explicit LiveTerminal(sim::Host& run) : run_(run) {}

  // Runs `program` on `pc` with the screen drawn live (the mode's rows and
  // columns, the 16 colours, code page 437 as Unicode, the hardware cursor)
  // and the terminal's keys reaching the program as BIOS key codes; waits
  // run in real time. The terminal is restored on every way out (return,
  // the program's exit through DOS, an ending signal: Interrupted, as
  // host/signals.h stops a run; a terminal that closes: TerminalClosed)
  // and the last screen stays readable. A terminal smaller than the screen
  // shows its top left part, and says so once. Returns what `program`
  // returns, or the program's exit code. `name` begins the note about a
  // small terminal. Pre: `pc` was made with this terminal as its host.
  int run(sim::Pc& pc, const std::function<int()>& program, const std::string& name = "runner");

  void entered() override;
  void polled() override;
  void wait(uint64_t ms) override;
  void key_wanted(sim::Keyboard& kb, sim::KeyAsk ask) override;
  void output(char c) override;
  void exited(uint8_t code) override;
  void fatal(const std::string& why) override;
  void xms_changed(const sim::XmsDriver& xms) override { run_.xms_changed(xms); }

 private:
  sim::Host& run_;
  bool running_ = false;  // run() runs the program
};

}  // namespace runner
