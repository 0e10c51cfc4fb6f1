// DOS memory management of the simulated PC: the memory control block chain
// in conventional memory and INT 21h AH=48h/49h/4Ah, as MS-DOS 5/6 (and
// DOSBox) do them.
//
// The chain lives in the simulated memory, so a program (or a test) that
// writes over an MCB corrupts it exactly as on a PC. Every MCB is one
// paragraph in front of its block:
//   byte 0      'M' (more follow) or 'Z' (last)
//   word 1      owner: 0 free, 8 DOS, else the owner's PSP segment
//   word 3      size of the block in paragraphs (the MCB not counted)
//   bytes 8..15 owner's name (DOS 4+), not zero-terminated when 8 long
//
// The machine starts as DOS leaves it for a .EXE that has shrunk itself to
// its size: a DOS block from `first_mcb`, the program's own block (its PSP
// at the start), and one free block up to the end of conventional memory at
// segment A000h. A profile may put a small free block low in the DOS
// region, as DOSBox 0.74 has one (`low_free_paragraphs`): first fit hands
// it to a program's smallest requests before the memory behind the program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/memory.h"

namespace sim {

// Refusal on demand, for tests of a program running out of memory: the
// requests of the program (INT 21h AH=48h, and AH=4Ah of an existing block
// where asked) are counted from 1, from the machine's start or from restart_count(); the
// requests numbered `at` .. `at` + `count` - 1 are refused with error 8 as
// DOS refuses them, the memory left as it was. BX then tells a largest
// size that is short of the request: the largest free block (48h) or the
// block's size (4Ah), at most one paragraph less than asked for.
struct DosRefusal {
  uint32_t at = 0;       // 0: never
  uint32_t count = 1;    // consecutive requests refused from `at` on
  bool allocate = true;  // AH=48h requests are counted
  bool resize = false;   // AH=4Ah requests are counted
};

struct DosProfile {
  uint16_t free_paragraphs = 600 * 64;  // free conventional memory: 600 KB
  uint16_t program_paragraphs = 0x400;  // the running program's block (PSP included)
  uint16_t first_mcb = 0x0158;          // first MCB of the chain (DOSBox's)
  // A free block behind a DOS block of one paragraph at `first_mcb`, the
  // rest of the DOS region behind it (0: none; left out where it does not fit).
  uint16_t low_free_paragraphs = 0;
  std::string program_name = "XMSKAPPE";  // first 8 characters go into the MCBs
  DosRefusal refusal;
};

// One MCB of the chain as the walk finds it (for tests and diagnostics).
struct McbInfo {
  uint16_t mcb;    // segment of the MCB; the block is at mcb + 1
  char type;       // 'M' or 'Z'
  uint16_t owner;  // 0 free
  uint16_t size;   // paragraphs
};

class DosMemory {
 public:
  static constexpr uint16_t kTop = 0xA000;  // end of conventional memory
  static constexpr uint16_t kOwnerDos = 0x0008;

  // DOS error codes of the memory functions.
  static constexpr uint16_t kErrInvalidFunction = 1;
  static constexpr uint16_t kErrChainDestroyed = 7;
  static constexpr uint16_t kErrNoMemory = 8;
  static constexpr uint16_t kErrBadBlock = 9;

  DosMemory(Memory& mem, const DosProfile& p);

  // INT 21h: AH=48h allocate (BX paragraphs -> AX segment), 49h release
  // (ES), 4Ah resize (ES, BX). Failure: carry set, AX error code, BX the
  // largest size available for 48h/4Ah error 8. Any other AH: carry, AX=1.
  void int21(platform::CpuRegs& r);

  // The same services for direct use; they return 0 or a DOS error code.
  uint16_t allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
  uint16_t release(uint16_t segment);
  uint16_t resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest);

  // Refusal on demand (see DosRefusal); counting starts again at 1.
  void set_refusal(const DosRefusal& r) {
    refusal_ = r;
    counted_ = 0;
  }
  void restart_count() { counted_ = 0; }
  // Requests counted since the start or the last restart, and requests
  // refused on demand since the machine started.
  uint32_t counted() const { return counted_; }
  uint32_t refused() const { return refused_; }

  // The PSP of the running program (owner of the blocks it allocates).
  uint16_t psp() const { return psp_; }
  uint16_t first_mcb() const { return first_mcb_; }
  // The chain from the first MCB; false when the walk meets a bad signature
  // or runs off the end of memory (the MCBs up to there are in *out).
  bool walk(std::vector<McbInfo>* out) const;
  // Largest free block (paragraphs), adjacent free blocks counted as one,
  // as DOS would find it; 0 for a destroyed chain.
  uint16_t largest_free() const;
  // Sum of all free blocks (paragraphs), MCBs between free neighbours not
  // counted.
  uint32_t total_free() const;

  // Conventional memory the running program holds: its own block and the
  // blocks it allocated, each with its MCB (paragraphs); and the most it
  // held at any time since the machine started (after every allocation
  // and resize that succeeded).
  uint32_t held_paragraphs() const;
  uint32_t peak_paragraphs() const { return peak_; }

 private:
  uint8_t type_at(uint16_t mcb) const { return mem_.rd8(mcb, 0); }
  uint16_t owner_at(uint16_t mcb) const { return mem_.rd16(mcb, 1); }
  uint16_t size_at(uint16_t mcb) const { return mem_.rd16(mcb, 3); }
  void write_mcb(uint16_t mcb, char type, uint16_t owner, uint16_t size);
  void write_name(uint16_t mcb, const char* name);
  // Next MCB after `mcb`, or false when it would lie beyond 1 MiB.
  static bool next_of(uint16_t mcb, uint16_t size, uint16_t* next);
  // Joins the free blocks directly behind the free block at `mcb` into it.
  void merge_following(uint16_t mcb);
  // Finds the MCB in front of `segment` on the chain: 0, 7 or 9.
  uint16_t find_block(uint16_t segment, uint16_t* mcb) const;

  // Counts a request of the program; true when it is to be refused.
  bool refuse_now(bool counted);
  // A request succeeded: the peak follows what the program holds now.
  void note_peak();

  Memory& mem_;
  DosRefusal refusal_;
  uint32_t counted_ = 0;
  uint32_t refused_ = 0;
  uint32_t peak_ = 0;
  uint16_t first_mcb_;
  uint16_t psp_;
  char name_[8];
};

}  // namespace sim
