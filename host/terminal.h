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

// Runs `program` on `pc` with the screen drawn live (the mode's rows and
// columns, the 16 colours, code page 437 as Unicode, the hardware cursor)
// and the terminal's keys reaching the program as BIOS key codes; waits
// run in real time. The terminal is restored on every way out (return,
// the program's exit through DOS, an ending signal: Interrupted, as
// host/signals.h stops a run; a terminal that closes: TerminalClosed)
// and the last screen stays readable. A terminal smaller than the screen shows its top left
// part, and says so once. Returns what `program` returns, or the
// program's exit code. `name` begins the note about a small terminal.
int run_live(sim::Pc& pc, const std::function<int()>& program, const std::string& name = "runner");

}  // namespace runner
