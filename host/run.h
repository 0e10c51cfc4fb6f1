// One run of a program on the simulated PC that the runner's options
// describe: keys typed from --keys at each wait, the screens recorded, the
// XMS driver, the heap registry and DOS memory looked at before and after,
// the summary line. The same for every program (host/program.h).
#pragma once

#include <stdint.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/program.h"
#include "host/report.h"

namespace runner {

// How a run is made beyond its options.
struct RunMode {
  bool live = false;  // on the live terminal (keys from it, no screens recorded)
  // Why a run that no option made scripted is scripted (no terminal, ...),
  // named when the program waits for a key and no --keys were given.
  std::string scripted_because;
  // A line for standard error at once (waiting for another run's lock).
  std::function<void(const std::string&)> note;
};

// Runs the program once: the screens and figures in the report, nothing
// printed or written but the XMS state file. Pre: `o` came from
// parse_command_line. The state file is locked against other runs for
// the whole run; one that cannot be loaded (or, with --reboot, is not an
// XMS state file; or is read-only) ends it before the machine starts
// (kExitBadOption). An ending signal ends the run (host/signals.h).
// Messages about the run go to *messages, one per line.
Report run_machine(const Program& program, const Options& o, std::string* messages,
                   const RunMode& mode = RunMode());

// The whole runner: options, run, screens to `out`, messages and the
// summary to `err`, files. Returns the runner's exit code.
int run_command_line(const Program& program, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);

// The runner's main for `program` (the main that xk_add_program builds).
int run_program(const Program& program, int argc, char** argv);

}  // namespace runner
