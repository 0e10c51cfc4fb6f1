// The runner's live terminal: the simulated screen drawn in the host's
// terminal while the program runs, the terminal's keys typed into the
// simulated keyboard BIOS, waits in real time.
#pragma once

#include <functional>

#include "platform/sim/pc.h"

namespace runner {

// True when standard input and standard output are both terminals.
bool terminal_available();

// Runs `program` on `pc` with the screen drawn live (the mode's rows and
// columns, the 16 colours, code page 437 as Unicode, the hardware cursor)
// and the terminal's keys reaching the program as BIOS key codes; waits
// run in real time. The terminal is restored on every way out (return,
// the program's exit through DOS, Ctrl+C) and the last screen stays
// readable. Returns what `program` returns, or the program's exit code.
int run_live(sim::Pc& pc, const std::function<int()>& program);

}  // namespace runner
