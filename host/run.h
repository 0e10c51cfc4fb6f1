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
#include "host/screens.h"

namespace runner {

// Exit codes of the runner itself (a run that ended normally gives the
// program's exit code).
constexpr int kExitBadOption = 2;   // bad machine option or state file
constexpr int kExitRunEnded = 3;    // the run could not go on (no key left, ...)
constexpr int kExitWriteFailed = 4; // screens, PNGs or the state not written

struct Summary {
  std::string program;     // its name, first on the line
  bool started = false;    // the machine started (else nothing below was looked at)
  bool exited = false;     // the program ended (else the run was cut short)
  uint8_t exit_code = 0;
  bool xms = false;        // an XMS driver is installed
  bool xms_shown = false;  // the program called the driver (or always reports it)
  uint32_t free_before_kb = 0, largest_before_kb = 0;
  uint32_t free_after_kb = 0, largest_after_kb = 0;
  // Allocated after the run: by the program (also one it changed), and
  // those that were there before it, as they were (another program's, an
  // earlier run's of a state file).
  std::vector<sim::XmsHandleInfo> blocks;
  std::vector<sim::XmsHandleInfo> blocks_before;
  uint16_t heap_blocks = 0;         // still registered in the library's heap registry
  uint32_t program_paragraphs = 0;  // the program's own block with its MCB
  uint32_t peak_paragraphs = 0;     // most the program held (own block and heap blocks)
};

// The line on standard error after every run.
std::string summary_line(const Summary& s);

struct Report {
  int exit_code = 0;          // the runner's
  std::string ended;          // why the run was cut short ("" = it ended)
  int signal = 0;             // the signal that ended the run (exit code 128 + it)
  std::vector<Screen> screens;  // as --screens records them (all kinds, in order)
  Summary summary;
  uint16_t keys_used = 0;     // keys of --keys handed out
};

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
int run_command_line(const Program& program, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

// The runner's main for `program` (the main that xk_add_program builds).
int run_program(const Program& program, int argc, char** argv);

}  // namespace runner
