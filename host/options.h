// The runner's command line: `xmskappe [machine options] [--] [tool arguments]`.
// Machine options begin with "--" and come first; the first argument that
// does not, or everything after "--", goes to the tool unchanged, as DOS
// would pass it. The runner never judges the tool's arguments.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/pc.h"

namespace runner {

// Which screens a run records (printed to standard output and drawn with
// --png): the final one, every wait for a key and the final one, also
// every delay of the program, or none.
enum class ScreenMode : uint8_t { kFinal, kWaits, kAll, kNone };

// Size of the block that another program holds between two free blocks
// of --xms-free.
constexpr uint32_t kXmsSeparatorKb = 64;
// At most this many free blocks in --xms-free (each separator takes a handle).
constexpr size_t kXmsMaxFreeBlocks = 32;
// Extended memory the simulated driver can manage: 4 GiB - 1 KiB, the
// limit of its state files too.
constexpr uint64_t kXmsMaxKb = sim::XmsDriver::kMaxKb;

struct Options {
  sim::Profile profile;          // the machine, presets and options applied
  std::vector<uint16_t> keys;    // --keys: BIOS key words, one per wait
  bool keys_given = false;
  std::string state_file;        // --state
  bool reboot = false;           // --reboot: FILE starts fresh
  bool xms_free_given = false;   // --xms-free
  bool machine_given = false;    // --machine
  bool real_time = false;        // --real-time
  bool clock_given = false;      // --clock
  ScreenMode screens = ScreenMode::kFinal;
  bool screens_given = false;
  bool cells = false;            // --cells: attributes after the characters
  std::string png_dir;           // --png
  std::string record_dir;        // --record
  bool help = false;             // --help
  std::vector<std::string> tool_args;
  // A machine option among the tool's arguments (no "--" before them): it
  // goes to the tool, and the runner says so before the run.
  std::string misplaced;

  // True when an option asks for a scripted run (keys or screens written):
  // such a run does not use the live terminal.
  bool scripted() const {
    return keys_given || screens_given || cells || !png_dir.empty() || !record_dir.empty();
  }
};

// The default machine: a VGA colour PC with an XMS 3.00 driver that
// places blocks as HIMEM.SYS does and 2 GB of free extended memory; the
// rest of 640 KB conventional memory is free behind the tool's own block.
sim::Profile default_machine();

// XMSKAPPE.EXE's own block in paragraphs as its start-up keeps it: PSP,
// code, data, bss and the 8 KiB stack (make size shows the parts). Every
// machine gives the tool this block. It follows the EXE, which changes
// with the library: the DOSBox harness fails while they differ and names
// the value.
constexpr uint16_t kToolParagraphs = 0x0E29;

// Parses the arguments after the program name. False with a message in
// *error (one line, naming the option) for a bad machine option.
bool parse_command_line(const std::vector<std::string>& args, Options* out, std::string* error);

// A size: decimal digits, then K, M or G (KiB, MiB, GiB; also lower case)
// or nothing (bytes). False with a message for anything else or above 1 TiB.
bool parse_size(const std::string& text, uint64_t* bytes, std::string* error);

// One key of --keys: a character (UTF-8 of a code page 437 character), a
// name (Enter, Esc, F1, Alt+End, Ctrl+A, ...; case does not matter) or a
// key word 0xNNNN. False when it is none of these.
bool parse_key(const std::string& text, uint16_t* key);
// A comma-separated list of keys (empty: none).
bool parse_keys(const std::string& list, std::vector<uint16_t>* keys, std::string* error);

// YYYY-MM-DDTHH:MM:SS, a real date of the years 1900..2099.
bool parse_clock(const std::string& text, sim::DateTime* out, std::string* error);

// `s` for a message: every byte that is not part of a printable UTF-8
// character (control characters, invalid sequences, invisible marks) as
// \xNN.
std::string printable(const std::string& s);

// The text of --help.
const char* help_text();

}  // namespace runner
