// What one run reports: the runner's exit codes, the figures of the
// summary line, and the screens it recorded. Filled by the run
// (host/run.h) and by its scripted host (host/scripted_run.h).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/screens.h"
#include "platform/sim/xms.h"

namespace runner {

// Exit codes of the runner itself (a run that ended normally gives the
// program's exit code).
constexpr int kExitBadOption = 2;    // bad machine option or state file
constexpr int kExitRunEnded = 3;     // the run could not go on (no key left, ...)
constexpr int kExitWriteFailed = 4;  // screens, PNGs or the state not written

struct Summary {
  std::string program;   // its name, first on the line
  bool started = false;  // the machine started (else nothing below was looked at)
  bool exited = false;   // the program ended (else the run was cut short)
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
  int exit_code = 0;            // the runner's
  std::string ended;            // why the run was cut short ("" = it ended)
  int signal = 0;               // the signal that ended the run (exit code 128 + it)
  std::vector<Screen> screens;  // as --screens records them (all kinds, in order)
  Summary summary;
  uint16_t keys_used = 0;  // keys of --keys handed out
};

}  // namespace runner
