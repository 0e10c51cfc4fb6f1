// The XMS driver of the simulated PC (eXtended Memory Specification 2.0 or
// 3.0), answering the way DOSBox's built-in driver does:
//  - 00h: AX version, BX revision, DX = 1 when the HMA exists;
//  - 08h: AX largest free, DX total free (KB, each capped at FFFFh), BL = 0,
//    or A0h when nothing is free;
//  - 88h (3.0): EAX largest free, EDX total free (32-bit KB), ECX highest
//    address of extended memory, BL = 0 or A0h;
//  - 09h/89h allocate (DX / EDX KB; a block of 0 KB is legal), 0Ah free,
//    0Ch lock (DX:BX 32-bit linear address), 0Dh unlock, 0Eh/8Eh handle
//    information, 0Fh/8Fh resize in place;
//  - 01h..07h HMA and A20 answers of a driver whose HMA DOS already uses;
//  - success: AX = 1 and BL = 0 (DOSBox writes the result code into BL also
//    on success; after 0Ch BL is the low byte of the address, BX); failure:
//    AX = 0, BL = error code; an unknown function (and any 8xh function of a
//    2.0 driver) gives BL = 80h.
// Extended memory starts at linear 110000h, behind the HMA. Blocks are
// placed best fit (DOSBox) or cut from the bottom of the first free extent
// that fits (HIMEM.SYS, HimemX). Handles are numbered 1..handles-1.
//
// For tests of a program against a failing driver, chosen calls can be
// made to fail (fault injection), and every call is logged.
//
// The driver's state (blocks, handles, lock counts) can live in a file, so
// that a block that a run leaves allocated and locked is still there in the
// next run, as on a PC until it is rebooted.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/memory.h"

namespace sim {

// A piece of extended memory at start-up: free, or a block that another
// program (a TSR, a RAM disk) allocated before (and maybe locked).
struct XmsExtent {
  uint32_t kb = 0;
  bool allocated = false;
  uint8_t locks = 0;
};

// Where an allocation (and a resize that has to move) puts a block.
enum class XmsPlacement {
  kBestFit,   // the smallest free extent that fits, at its bottom (DOSBox)
  kFirstFit,  // the lowest free extent that fits, at its bottom (HIMEM, HimemX)
};

// An injected failure: the `at`-th call (counted from 1 since the machine
// started) of `function` fails with AX = 0 and BL = `code` and changes
// nothing; the other registers stay as the caller loaded them (a failed
// allocation's DX is the low word of the size asked for, no handle).
// Code 0 stands for the function's usual error: A0h for an allocation,
// ACh for a lock, A2h otherwise.
struct XmsFault {
  uint8_t function = 0;
  uint32_t at = 0;
  uint8_t code = 0;
};

struct XmsProfile {
  bool installed = true;
  uint16_t version = 0x0300;   // 0x0200: an XMS 2.0 driver without the 8xh functions
  uint16_t revision = 0x0301;  // DOSBox's driver revision
  bool hma = true;             // function 00h reports the HMA (DX = 1)
  // Handle table entries, handle 0 unused: 33 gives HIMEM.SYS's default of
  // 32 handles (/NUMHANDLES=32, at most 128); DOSBox 0.74 and DOSBox-X have
  // 50 entries, 49 handles (dosbox_profile.h).
  uint16_t handles = 33;
  uint32_t free_kb = 64512;    // extended memory, all free (63 MB, DOSBox's default machine)
  // When not empty: extended memory as these extents from 110000h up,
  // instead of `free_kb`; allocated extents take handles 1, 2, ... in order.
  std::vector<XmsExtent> layout;
  // When not empty: the driver loads its state from this file if it exists
  // (instead of `free_kb`/`layout`) and saves it after every change.
  std::string state_file;
  // The PC was rebooted: the state file is not loaded but replaced at once
  // by `free_kb`/`layout` (only when it is empty or a state file).
  bool state_fresh = false;
  XmsPlacement placement = XmsPlacement::kBestFit;
  std::vector<XmsFault> faults;
};

// One call of the driver as the log keeps it.
struct XmsCall {
  uint8_t function;
  uint32_t edx_in;   // size (89h), handle (0Ah, 0Ch: low word), ...
  uint16_t ax_out;   // 1 success, 0 failure (queries: what they return)
  uint8_t bl_out;
  uint32_t edx_out;  // handle after 89h
  bool injected;     // failed by an XmsFault
};

struct XmsHandleInfo {
  uint16_t handle;
  uint32_t offset_kb;  // from the start of extended memory
  uint32_t size_kb;
  uint8_t locks;
  uint32_t linear;     // address that lock reports
};

class XmsDriver {
 public:
  static constexpr uint32_t kBase = 0x110000;  // linear start of extended memory
  // Extended memory the driver manages at most: 4 GiB - 1 KiB, so that
  // every byte count of it fits 32 bits (--xms-free and state files alike).
  static constexpr uint32_t kMaxKb = 0xFFFFFFFFu / 1024;
  // A state file is a regular file of at most this size (a line per handle).
  static constexpr uint32_t kStateMaxBytes = 4u << 20;

  // Error codes (BL).
  static constexpr uint8_t kNotImplemented = 0x80;
  static constexpr uint8_t kHmaInUse = 0x91;
  static constexpr uint8_t kHmaNotAllocated = 0x93;
  static constexpr uint8_t kOutOfMemory = 0xA0;
  static constexpr uint8_t kOutOfHandles = 0xA1;
  static constexpr uint8_t kInvalidHandle = 0xA2;
  static constexpr uint8_t kNotLocked = 0xAA;
  static constexpr uint8_t kLocked = 0xAB;
  static constexpr uint8_t kLockOverflow = 0xAC;

  XmsDriver(Memory& mem, const XmsProfile& p);

  bool installed() const { return profile_.installed; }
  // INT 2Fh: AX=4300h -> AL=80h when installed; AX=4310h -> ES:BX = entry.
  // Anything else (and everything without a driver) leaves the registers.
  void multiplex(platform::CpuRegs& r);
  // A far call to the driver entry, function in AH.
  void call(platform::CpuRegs& r);

  // State for tests and tools.
  uint32_t total_kb() const;    // size of extended memory
  uint32_t free_kb() const;     // sum of free extents (capped at FFFFFFFFh)
  uint32_t largest_kb() const;  // largest free extent
  std::vector<XmsHandleInfo> handle_list() const;
  // Free extents in address order: offset from the start of extended
  // memory and size, KB.
  std::vector<std::pair<uint32_t, uint32_t>> free_list() const;

  // The calls since the machine started (at most kLogMax are kept), and
  // how many calls of `function` were made.
  static constexpr size_t kLogMax = 4096;
  const std::vector<XmsCall>& log() const { return log_; }
  uint32_t calls_of(uint8_t function) const { return counts_[function]; }

  // Text state file: a version line, the size of extended memory, one line
  // per handle in use. False with a message in *error for an unreadable or
  // malformed file; the state is then left as it was.
  // Only a regular file of at most kStateMaxBytes is read (a device or a
  // FIFO is refused at once, nothing waits). The new state is written to a
  // temporary file of a unique name beside `path`, then renamed over it;
  // a symbolic link is followed first, so that it stays a link.
  bool save(const std::string& path, std::string* error) const;
  bool load(const std::string& path, std::string* error);
  // Whether `path` may be replaced by a fresh state: it does not exist, is
  // empty, or begins as a state file. False with the reason in *why.
  static bool replaceable_state(const std::string& path, std::string* why);
  // Whether `path` holds something (it exists and is not empty).
  static bool state_exists(const std::string& path);
  // The file `path` leads to once its symbolic links are followed (it may
  // not exist yet); `path` itself when it is no link.
  static std::string state_target(const std::string& path);
  // Why the profile's state file could not be loaded ("" = fine); the driver
  // then runs on the profile's memory and leaves the file alone.
  const std::string& state_error() const { return state_error_; }

 private:
  struct Handle {
    bool used = false;
    uint32_t offset_kb = 0;
    uint32_t size_kb = 0;
    uint8_t locks = 0;
  };
  struct Gap {
    uint32_t offset_kb;
    uint32_t size_kb;
  };

  bool parse(const std::string& text, const std::string& path, std::string* error);
  std::vector<Gap> gaps() const;
  // The extent a block of `kb` goes to under the profile's placement.
  const Gap* fit(const std::vector<Gap>& free, uint32_t kb) const;
  void dispatch(platform::CpuRegs& r);
  uint8_t allocate(uint32_t kb, uint16_t* handle);
  uint8_t release(uint16_t handle);
  uint8_t lock(uint16_t handle, uint32_t* linear);
  uint8_t unlock(uint16_t handle);
  uint8_t resize(uint16_t handle, uint32_t kb);
  bool valid(uint16_t handle) const;
  uint16_t free_handles() const;
  uint32_t linear_of(uint32_t offset_kb) const;
  void changed();  // saves to the profile's state file

  [[maybe_unused]] Memory& mem_;  // for block moves (0Bh), not simulated yet
  XmsProfile profile_;
  uint32_t total_kb_ = 0;
  std::vector<Handle> table_;
  bool persist_ = false;
  std::string state_error_;
  uint32_t counts_[256] = {};
  std::vector<XmsCall> log_;
};

}  // namespace sim
