// The runner's command line: `NAME [options] [--] [program arguments]`.
// Options begin with "--" and come first; the first argument that does
// not, or everything after "--", goes to the program as DOS would pass it
// (host/start.h). The runner never judges the program's arguments.
//
// Every option is one entry of the table in options.cpp: its name, the
// form of its value, its lines in --help and its effect; --help is made
// from that table.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/keys.h"
#include "host/program.h"
#include "host/screen_record.h"
#include "host/text.h"
#include "platform/sim/pc.h"

namespace runner {

// Which screens a run prints to standard output and draws with --png:
// the final one, every recorded one (each wait for a key, the chosen
// delays and key tests, the final one), the same with every delay
// recorded, or none.
enum class ScreenMode : uint8_t { kFinal, kWaits, kAll, kNone };

// Size of the block that another program holds between two free blocks
// of --xms-free.
constexpr uint32_t kXmsSeparatorKb = 64;
// At most this many free blocks in --xms-free (each separator takes a handle).
constexpr size_t kXmsMaxFreeBlocks = 32;
// Extended memory the simulated driver can manage: 4 GiB - 1 KiB, the
// limit of its state files too.
constexpr uint64_t kXmsMaxKb = sim::XmsDriver::kMaxKb;

// Ordinals 1..FFFEh of events (timed waits, key tests), in ranges, as the
// recorder REC.EXE takes them (N[-M][,N[-M]...]).
struct Ordinals {
  uint16_t ranges[2 * rec::kMaxRanges] = {};
  int count = 0;
  bool contains(uint32_t n) const {
    for (int i = 0; i < count; ++i) {
      if (n >= ranges[2 * i] && n <= ranges[2 * i + 1]) return true;
    }
    return false;
  }
};

struct Options {
  sim::Profile profile;             // the machine, presets and options applied
  uint16_t program_paragraphs = 0;  // the program's own block on every machine
  std::vector<uint16_t> keys;       // --keys: BIOS key words, one per wait
  bool keys_given = false;
  std::vector<uint16_t> typed;  // --typed: in the BIOS buffer before the program starts
  std::string state_file;       // --state
  bool reboot = false;          // --reboot: FILE starts fresh
  bool xms_free_given = false;  // --xms-free
  bool machine_given = false;   // --machine
  uint32_t ram_mb = 0;          // --ram: the RAM of a QEMU or Bochs preset (0: its default)
  bool real_time = false;       // --real-time
  bool clock_given = false;     // --clock
  ScreenMode screens = ScreenMode::kFinal;
  bool screens_given = false;
  bool cells = false;      // --cells: attributes after the characters
  std::string png_dir;     // --png
  std::string record_dir;  // --record
  // --waits: the timed waits (INT 15h AH=86h) recorded besides the waits
  // for a key: all of at least waits_min_ms, or the chosen ordinals.
  bool waits_all = false;
  uint32_t waits_min_ms = 0;
  Ordinals waits;
  bool waits_given = false;
  Ordinals polls;     // --polls: the key tests (INT 16h AH=01h/11h) recorded
  bool help = false;  // --help
  std::vector<std::string> program_args;
  // An option among the program's arguments (no "--" before them): it
  // goes to the program, and the runner says so before the run.
  std::string misplaced;

  // True when an option asks for a scripted run (keys typed or screens
  // recorded): such a run does not use the live terminal.
  bool scripted() const {
    return keys_given || screens_given || cells || !png_dir.empty() || !record_dir.empty() ||
           waits_given || polls.count > 0 || !typed.empty();
  }
  // Whether the run records the n-th timed wait (counted from 1) of `us`
  // microseconds.
  bool records_delay(uint32_t n, uint32_t us) const {
    return screens == ScreenMode::kAll ||
           (waits_all && us >= static_cast<uint64_t>(waits_min_ms) * 1000) || waits.contains(n);
  }
};

// The default machine for `program`: a VGA colour PC with an XMS 3.00
// driver that places blocks as HIMEM.SYS does and 2 GB of free extended
// memory; the program's own block, and the rest of 640 KB conventional
// memory free behind it.
sim::Profile default_machine(const Program& program);

// Parses the arguments after the program name. False with a message in
// *error (one line, naming the option) for a bad option.
bool parse_command_line(const Program& program, const std::vector<std::string>& args, Options* out,
                        std::string* error);

// A size: decimal digits, then K, M or G (KiB, MiB, GiB; also lower case)
// or nothing (bytes). False with a message for anything else; a size
// beyond 64 bits gives the largest 64-bit value (the caller's bound says
// what is too large).
bool parse_size(const std::string& text, uint64_t* bytes, std::string* error);

// YYYY-MM-DDTHH:MM:SS, a real date of the years 1900..2099.
bool parse_clock(const std::string& text, sim::DateTime* out, std::string* error);

// The text of --help, made from the option table.
std::string help_text(const Program& program);

// The words of the word choice `option` ("--video": vga, mono, ega) in the
// order --help gives them; none for another option or an unknown name.
std::vector<std::string> choice_words(const std::string& option);

}  // namespace runner
