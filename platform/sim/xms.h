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
//    AX = 0, BL = error code (XmsResult); an unknown function (and any 8xh
//    function of a 2.0 driver) gives BL = 80h.
// Extended memory starts at linear 110000h, behind the HMA. Blocks are
// placed best fit (DOSBox) or cut from the bottom of the first free extent
// that fits (HIMEM.SYS, HimemX).
//
// The handle table has XmsProfile::table_entries entries, the first of
// them handle 0, which is no handle: handles run 1..table_entries-1. Every block
// takes one; with XmsProfile::free_entries (HimemX) every free extent takes
// one too: an allocation of a whole free extent takes over its entry, one
// that splits an extent (or a block of 0 KB) needs an unused entry, else
// A1h; a free joins the block with its free neighbours and their entries
// go back to the table; a resize that would leave more entries in use than
// the table has is refused with A1h. HimemX's 48 entries by default are
// table_entries = 49, /NUMHANDLES=n table_entries = n + 1.
//
// For tests of a program against a failing driver, chosen calls can be
// made to fail (fault injection), and every call is logged.
//
// The driver's state (extended memory, blocks, handles, lock counts) can be
// taken out and handed to a new driver, so that a block that a run leaves
// allocated and locked is still there in the next run, as on a PC until it
// is rebooted; where it is kept between runs is the caller's business.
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

// The driver's functions (AH of a call).
enum class XmsFunction : uint8_t {
  kGetVersion = 0x00,
  kRequestHma = 0x01,
  kReleaseHma = 0x02,
  kGlobalEnableA20 = 0x03,
  kGlobalDisableA20 = 0x04,
  kLocalEnableA20 = 0x05,
  kLocalDisableA20 = 0x06,
  kQueryA20 = 0x07,
  kQueryFree = 0x08,
  kAllocate = 0x09,
  kFree = 0x0A,
  kMove = 0x0B,  // not simulated
  kLock = 0x0C,
  kUnlock = 0x0D,
  kHandleInfo = 0x0E,
  kResize = 0x0F,
  kQueryAnyFree = 0x88,
  kAllocateAny = 0x89,
  kHandleInfoAny = 0x8E,
  kResizeAny = 0x8F,
};

// The result codes that the driver gives (BL; AX = 0 unless kOk).
enum class XmsResult : uint8_t {
  kOk = 0x00,
  kNotImplemented = 0x80,
  kHmaMissing = 0x90,
  kHmaInUse = 0x91,
  kHmaNotAllocated = 0x93,
  kOutOfMemory = 0xA0,   // all extended memory allocated
  kOutOfHandles = 0xA1,  // all handle-table entries in use
  kInvalidHandle = 0xA2,
  kNotLocked = 0xAA,
  kLocked = 0xAB,
  kLockOverflow = 0xAC,
};
constexpr uint8_t code_of(XmsResult r) { return static_cast<uint8_t>(r); }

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

// A block in use as a PC keeps it until it is rebooted.
struct XmsBlock {
  uint16_t handle = 0;
  uint32_t offset_kb = 0;  // from the start of extended memory
  uint32_t size_kb = 0;
  uint8_t locks = 0;
};
inline bool operator==(const XmsBlock& a, const XmsBlock& b) {
  return a.handle == b.handle && a.offset_kb == b.offset_kb && a.size_kb == b.size_kb &&
         a.locks == b.locks;
}

// What outlives a run on a PC that is not rebooted: the size of extended
// memory and every block in use, in handle order.
struct XmsState {
  uint32_t total_kb = 0;
  std::vector<XmsBlock> blocks;
};
inline bool operator==(const XmsState& a, const XmsState& b) {
  return a.total_kb == b.total_kb && a.blocks == b.blocks;
}

struct XmsProfile {
  bool installed = true;
  uint16_t version = 0x0300;   // 0x0200: an XMS 2.0 driver without the 8xh functions
  uint16_t revision = 0x0301;  // DOSBox's driver revision
  bool hma = true;             // function 00h reports the HMA (DX = 1)
  // Handle table entries with the unused handle 0: handles 1..table_entries-1.
  // 33 gives HIMEM.SYS's default of 32 handles (/NUMHANDLES=32, at most
  // 128); DOSBox 0.74 and DOSBox-X have 50 entries, 49 handles
  // (dosbox_profile.h).
  uint16_t table_entries = 33;
  // Free extents take handle-table entries too (HimemX): allocating a whole
  // free extent reuses its entry, only a split needs a free one (above).
  bool free_entries = false;
  // With free_entries: an allocation that would split a free extent when no
  // entry is left for the rest gets the whole extent instead of A1h, as
  // HimemX 3.35 hands it out (its "use all mem left").
  bool whole_extent_when_full = false;
  uint32_t free_kb = 64512;  // extended memory, all free (63 MB, DOSBox's default machine)
  // When not empty: extended memory as these extents from 110000h up,
  // instead of `free_kb`; allocated extents take handles 1, 2, ... in order.
  std::vector<XmsExtent> layout;
  // A PC that was not rebooted: the driver starts with `saved` instead of
  // `free_kb`/`layout`. Pre: XmsDriver::check_state(saved, table_entries,
  // nullptr, free_entries) is "".
  bool resume = false;
  XmsState saved;
  XmsPlacement placement = XmsPlacement::kBestFit;
  std::vector<XmsFault> faults;
};

// One call of the driver as the log keeps it.
struct XmsCall {
  uint8_t function;
  uint32_t edx_in;  // size (89h), handle (0Ah, 0Ch: low word), ...
  uint16_t ax_out;  // 1 success, 0 failure (queries: what they return)
  uint8_t bl_out;
  uint32_t edx_out;  // handle after 89h
  bool injected;     // failed by an XmsFault
};

struct XmsHandleInfo {
  uint16_t handle;
  uint32_t offset_kb;  // from the start of extended memory
  uint32_t size_kb;
  uint8_t locks;
  uint32_t linear;  // address that lock reports
};

class XmsDriver {
 public:
  static constexpr uint32_t kBase = 0x110000;  // linear start of extended memory
  // Extended memory the driver manages at most: 4 GiB - 1 KiB, so that
  // every byte count of it fits 32 bits (--xms-free and state files alike).
  static constexpr uint32_t kMaxKb = 0xFFFFFFFFu / 1024;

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

  // The memory and the blocks now, to be handed to the next driver of
  // the same PC (XmsProfile::resume).
  XmsState state() const;
  // Why `s` cannot be the state of a driver of `table_entries` ("" = it
  // can): extended memory beyond kMaxKb, or a block whose handle is outside
  // 1..table_entries-1, given twice, ends beyond extended memory or overlaps
  // another; with `free_entries`, also blocks and free extents that need
  // more entries than the table has. *bad is the index of the first such
  // block, or s.blocks.size() when extended memory or the table as a whole
  // is wrong.
  static std::string check_state(const XmsState& s, uint16_t table_entries, size_t* bad = nullptr,
                                 bool free_entries = false);
  // Entries of the handle table in use: blocks, and free extents when they
  // take entries (XmsProfile::free_entries); at most table_entries - 1 unless the
  // start-up layout already held more.
  uint16_t entries_used() const;
  // How many calls changed the blocks (allocate, free, lock, unlock,
  // resize): the machine tells its host after each one.
  uint32_t changes() const { return changes_; }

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

  std::vector<Gap> gaps() const;
  // The extent a block of `kb` goes to under the profile's placement.
  const Gap* fit(const std::vector<Gap>& free, uint32_t kb) const;
  // Maps the registers of a call to its function's handler and back.
  void dispatch(platform::CpuRegs& r);

  // One handler per function. Each changes nothing when it fails; those
  // that change the blocks announce it on success.
  struct Version {
    uint16_t version, revision;
    bool hma;
  };
  Version get_version() const;          // 00h
  XmsResult request_hma() const;        // 01h
  XmsResult release_hma() const;        // 02h
  XmsResult switch_a20() const;         // 03h..06h
  XmsResult query_a20(bool* on) const;  // 07h
  // 08h and 88h: KB, 32-bit (08h caps them); `highest` the last byte's
  // linear address of extended memory.
  XmsResult query_free(uint32_t* largest, uint32_t* total, uint32_t* highest) const;
  XmsResult allocate(uint32_t kb, uint16_t* handle);  // 09h, 89h
  XmsResult release(uint16_t handle);                 // 0Ah
  XmsResult lock(uint16_t handle, uint32_t* linear);  // 0Ch
  XmsResult unlock(uint16_t handle);                  // 0Dh
  struct HandleInfo {
    uint8_t locks;
    uint16_t free_handles;
    uint32_t size_kb;
  };
  XmsResult handle_info(uint16_t handle, HandleInfo* out) const;  // 0Eh, 8Eh
  XmsResult resize(uint16_t handle, uint32_t kb);                 // 0Fh, 8Fh

  bool valid(uint16_t handle) const;
  uint16_t free_handles() const;
  // Whether an operation that found `before` entries in use before it may
  // stand: no more in use than the table holds, or no more than before.
  bool entries_fit(uint16_t before) const;
  uint32_t linear_of(uint32_t offset_kb) const;
  void changed() { ++changes_; }

  [[maybe_unused]] Memory& mem_;  // for block moves (0Bh), not simulated yet
  XmsProfile profile_;
  uint32_t total_kb_ = 0;
  std::vector<Handle> table_;
  uint32_t counts_[256] = {};
  uint32_t changes_ = 0;
  std::vector<XmsCall> log_;
};

}  // namespace sim
