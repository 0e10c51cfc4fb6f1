// The XMS state file of --state: the simulated PC's extended memory and
// blocks kept between runs, as a PC keeps them until it is rebooted. The
// runner owns it; the driver only hands its state out and takes it back
// (sim::XmsState).
//
// The file is text, a line each:
//   SIMXMS 3
//   handles <entries>                 (the driver's handle table entries,
//                                      handle 0 unused: XmsProfile::table_entries)
//   placement first-fit|best-fit      (where it puts a block)
//   free_entries yes|no               (free extents take table entries)
//   extended_kb <KB>
//   handle <number> <offset KB> <size KB> <lock count>    (each handle in use)
//   end
// The driver's lines make the file load wherever it was written: its
// blocks are those of a driver with these entries and this placement,
// whatever the options of a later run say. A line may end in CR LF. The
// last line is required: a file cut short (a full disk, a copy broken off)
// lacks it and is refused, instead of loading as a smaller PC. Version 2
// files (no driver lines) are read with the options' driver and saved as
// version 3; version 1 files had no end line and are refused the same way
// as a file cut short; --reboot replaces them.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "host/state_lock.h"
#include "platform/sim/xms.h"

namespace runner {

// A state file is a regular file of at most this size (a line per handle).
constexpr uint32_t kStateMaxBytes = 4u << 20;

// What a state file's blocks depend on beyond themselves: the driver
// that placed them.
struct StateDriver {
  uint16_t table_entries = 33;  // sim::XmsProfile::table_entries, the file's "handles"
  sim::XmsPlacement placement = sim::XmsPlacement::kFirstFit;
  bool free_entries = false;
};
inline bool operator==(const StateDriver& a, const StateDriver& b) {
  return a.table_entries == b.table_entries && a.placement == b.placement &&
         a.free_entries == b.free_entries;
}
StateDriver state_driver(const sim::XmsProfile& p);
void apply_driver(const StateDriver& d, sim::XmsProfile* p);
// "50 handle entries, best-fit placement, free extents without entries".
std::string driver_text(const StateDriver& d);

// The file's text for `s` kept by driver `d`.
std::string state_text(const sim::XmsState& s, const StateDriver& d);
// `text` read as a state file. *driver: the options' driver on entry (a
// file of version 2 records none and is read with it), the file's on
// return. False with "PATH:LINE: why" in *error (`path` names the file in
// it) and *out, *driver as they were.
bool parse_state(const std::string& text, const std::string& path, StateDriver* driver,
                 sim::XmsState* out, std::string* error);

enum class StateRead { kMissing, kRead, kFailed };
// The whole of `path`, which must be a regular file of at most
// kStateMaxBytes: opened without waiting (a FIFO would block an open for
// reading until a writer comes), checked, then read with that bound.
StateRead read_state_file(const std::string& path, std::string* text, std::string* error);
// Replaces the file `path` leads to (state_target) by a new one holding
// `s`: written under a unique name beside it, then renamed over it, so that
// a reader never sees half a file; the file keeps its permissions. A file
// without write permission is refused and stays.
bool write_state_file(const std::string& path, const sim::XmsState& s, const StateDriver& d,
                      std::string* error);
// Whether `path` may be replaced by a fresh state: it does not exist, is
// empty, or begins as a state file (of any version). False with the reason.
bool replaceable_state(const std::string& path, std::string* why);
// Why the file that `path` leads to must not be replaced ("" = it may): its
// owner made it read-only (no write permission, mode 0444), or this process
// may not write it.
std::string read_only_state(const std::string& path);
// The file `path` leads to once its symbolic links are followed (it may
// not exist yet); `path` itself when it is no link. The file written, and
// where the lock lies beside it.
std::string state_target(const std::string& path);

// The state file of one run, from before the machine starts until the run
// has ended: locked against other runs, read (or with a reboot written
// fresh) before anything runs, and written again after every change of the
// driver's blocks.
class StateFile {
 public:
  enum class Opened {
    kReady,        // the driver's profile resumes the file's PC
    kRefused,      // not a state file, malformed, cut short, read-only: nothing written
    kNotWritten,   // the fresh PC of a reboot could not be written
    kInterrupted,  // a signal ended the wait for another run's lock
  };

  // Takes the lock (`waiting` is called once before waiting for another
  // run), then reads `path` into `xms` (its memory, blocks and driver, used
  // instead of the profile's), or with `reboot` writes the profile's fresh
  // PC to it at once. Not kReady: *error says why, one line, and the file is as it
  // was. Pre: `path` is not empty.
  Opened open(const std::string& path, bool reboot, sim::XmsProfile* xms,
              const std::function<void()>& waiting, std::string* error);
  // The file held a PC before the run (so the options' memory is not used).
  bool held_pc() const { return held_pc_; }
  // The driver the file keeps, and the one the options gave before it.
  const StateDriver& driver() const { return driver_; }
  const StateDriver& options_driver() const { return options_driver_; }
  // Saves the state of `xms` after a change of its blocks; the first save
  // that fails ends saving, and save_error() says why. Pre: open() gave
  // kReady.
  void save(const sim::XmsDriver& xms);
  const std::string& save_error() const { return save_error_; }

 private:
  StateLock lock_;
  std::string path_;
  bool held_pc_ = false;
  StateDriver driver_, options_driver_;
  std::string save_error_;
};

}  // namespace runner
