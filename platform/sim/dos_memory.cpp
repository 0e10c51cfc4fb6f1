#include "platform/sim/dos_memory.h"

#include <string.h>

namespace sim {

namespace {
constexpr uint8_t kMid = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint16_t kMinProgram = 0x10;  // a PSP alone

bool valid_type(uint8_t t) { return t == kMid || t == kLast; }
}  // namespace

DosMemory::DosMemory(Memory& mem, const DosProfile& p)
    : mem_(mem), refusal_(p.refusal), first_mcb_(p.first_mcb) {
  memset(name_, 0, sizeof name_);
  memcpy(name_, p.program_name.data(), p.program_name.size() < 8 ? p.program_name.size() : 8);

  // Lay the chain out from the top down: free block, program block, and
  // the DOS block taking what is left down to the first MCB. A profile that
  // asks for more than fits gets less free memory, never a chain past A000h.
  uint32_t program = p.program_paragraphs < kMinProgram ? kMinProgram : p.program_paragraphs;
  // Room for the DOS block (MCB + at least one paragraph) and the program.
  uint32_t below = static_cast<uint32_t>(first_mcb_) + 2 + program + 1;
  if (below > kTop) {  // a first MCB this high leaves room for a minimal program only
    first_mcb_ = static_cast<uint16_t>(kTop - 2 - kMinProgram - 1);
    program = kMinProgram;
    below = static_cast<uint32_t>(first_mcb_) + 2 + program + 1;
  }
  uint32_t free_para = p.free_paragraphs;
  if (free_para > 0 && below + 1 + free_para > kTop)
    free_para = below + 1 < kTop ? kTop - below - 1 : 0;

  uint16_t program_mcb;
  if (free_para > 0) {
    const uint16_t free_mcb = static_cast<uint16_t>(kTop - free_para - 1);
    program_mcb = static_cast<uint16_t>(free_mcb - program - 1);
    write_mcb(free_mcb, kLast, 0, static_cast<uint16_t>(free_para));
    write_mcb(program_mcb, kMid, 0, static_cast<uint16_t>(program));
  } else {
    program_mcb = static_cast<uint16_t>(kTop - program - 1);
    write_mcb(program_mcb, kLast, 0, static_cast<uint16_t>(program));
  }
  psp_ = static_cast<uint16_t>(program_mcb + 1);
  mem_.wr16(program_mcb, 1, psp_);
  write_name(program_mcb, name_);
  // The DOS region, with the low free block where one is asked for and
  // the region keeps at least one paragraph behind it.
  const uint32_t low = p.low_free_paragraphs;
  const uint32_t rest_mcb = static_cast<uint32_t>(first_mcb_) + 2 + low + 1;
  if (low > 0 && rest_mcb + 2 <= program_mcb) {
    write_mcb(first_mcb_, kMid, kOwnerDos, 1);
    write_name(first_mcb_, "SC");
    const uint16_t low_mcb = static_cast<uint16_t>(first_mcb_ + 2);
    write_mcb(low_mcb, kMid, 0, static_cast<uint16_t>(low));
    write_name(low_mcb, "");
    write_mcb(static_cast<uint16_t>(rest_mcb), kMid, kOwnerDos,
              static_cast<uint16_t>(program_mcb - rest_mcb - 1));
    write_name(static_cast<uint16_t>(rest_mcb), "SC");
  } else {
    write_mcb(first_mcb_, kMid, kOwnerDos, static_cast<uint16_t>(program_mcb - first_mcb_ - 1));
    write_name(first_mcb_, "SC");
  }
  // The PSP starts with INT 20h (CD 20), as every PSP does.
  mem_.wr8(psp_, 0, 0xCD);
  mem_.wr8(psp_, 1, 0x20);
  mem_.wr16(psp_, 2, kTop);  // first segment beyond the program's memory, as DOS set it at load
  note_peak();
}

void DosMemory::write_mcb(uint16_t mcb, char type, uint16_t owner, uint16_t size) {
  mem_.wr8(mcb, 0, static_cast<uint8_t>(type));
  mem_.wr16(mcb, 1, owner);
  mem_.wr16(mcb, 3, size);
}

void DosMemory::write_name(uint16_t mcb, const char* name) {
  const size_t n = strnlen(name, 8);
  for (size_t i = 0; i < 8; ++i) {
    mem_.wr8(mcb, static_cast<uint16_t>(8 + i), i < n ? static_cast<uint8_t>(name[i]) : 0);
  }
}

bool DosMemory::next_of(uint16_t mcb, uint16_t size, uint16_t* next) {
  const uint32_t n = static_cast<uint32_t>(mcb) + size + 1;
  if (n > 0xFFFF) return false;
  *next = static_cast<uint16_t>(n);
  return true;
}

void DosMemory::merge_following(uint16_t mcb) {
  // Only called for a free block whose signature was checked; a bad MCB
  // behind it is left for the walk to report.
  while (type_at(mcb) == kMid) {
    uint16_t next;
    if (!next_of(mcb, size_at(mcb), &next)) return;
    if (!valid_type(type_at(next)) || owner_at(next) != 0) return;
    const uint32_t joined = static_cast<uint32_t>(size_at(mcb)) + size_at(next) + 1;
    if (joined > 0xFFFF) return;  // cannot be expressed in one MCB
    mem_.wr16(mcb, 3, static_cast<uint16_t>(joined));
    mem_.wr8(mcb, 0, type_at(next));
  }
}

uint16_t DosMemory::find_block(uint16_t segment, uint16_t* mcb) const {
  const uint32_t want = static_cast<uint32_t>(segment) - 1;  // segment 0: never found
  uint16_t cur = first_mcb_;
  for (;;) {
    if (!valid_type(type_at(cur))) return kErrChainDestroyed;
    if (cur == want) {
      *mcb = cur;
      return 0;
    }
    if (cur > want || type_at(cur) == kLast) return kErrBadBlock;
    if (!next_of(cur, size_at(cur), &cur)) return kErrChainDestroyed;
  }
}

uint16_t DosMemory::allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  // First fit, as DOS does by default. Free neighbours are joined on the
  // way (DOS does not join them when a block is released).
  uint16_t biggest = 0;
  uint16_t cur = first_mcb_;
  for (;;) {
    const uint8_t type = type_at(cur);
    if (!valid_type(type)) return kErrChainDestroyed;
    if (owner_at(cur) == 0) {
      merge_following(cur);
      const uint16_t size = size_at(cur);
      if (size >= paragraphs) {
        if (size > paragraphs) {
          // size - paragraphs - 1 may be 0: DOS then leaves an empty free block.
          write_mcb(static_cast<uint16_t>(cur + paragraphs + 1), static_cast<char>(type_at(cur)), 0,
                    static_cast<uint16_t>(size - paragraphs - 1));
          write_mcb(cur, kMid, psp_, paragraphs);
        } else {
          mem_.wr16(cur, 1, psp_);
        }
        write_name(cur, name_);
        *segment = static_cast<uint16_t>(cur + 1);
        note_peak();
        return 0;
      }
      if (size > biggest) biggest = size;
    }
    if (type_at(cur) == kLast) {
      *largest = biggest;
      return kErrNoMemory;
    }
    if (!next_of(cur, size_at(cur), &cur)) return kErrChainDestroyed;
  }
}

uint16_t DosMemory::release(uint16_t segment) {
  uint16_t mcb = 0;
  const uint16_t err = find_block(segment, &mcb);
  if (err) return err;
  mem_.wr16(mcb, 1, 0);
  return 0;
}

uint16_t DosMemory::resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  uint16_t mcb = 0;
  const uint16_t err = find_block(segment, &mcb);
  if (err) return err;

  const uint16_t size = size_at(mcb);
  const uint8_t type = type_at(mcb);
  uint16_t next = 0;
  bool next_free = false;
  if (type == kMid) {
    if (!next_of(mcb, size, &next) || !valid_type(type_at(next))) return kErrChainDestroyed;
    if (owner_at(next) == 0) {
      merge_following(next);  // DOS joins the free blocks right behind the block
      next_free = true;
    }
  }
  mem_.wr16(mcb, 1, psp_);  // a resized block belongs to the caller (DOSBox)

  if (paragraphs <= size) {
    if (paragraphs < size) {
      const uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
      write_mcb(rest, static_cast<char>(type), 0, static_cast<uint16_t>(size - paragraphs - 1));
      write_mcb(mcb, kMid, psp_, paragraphs);
      merge_following(rest);
    }
    note_peak();  // the block may have changed hands
    return 0;
  }

  const uint32_t avail = next_free ? static_cast<uint32_t>(size) + size_at(next) + 1 : size;
  if (paragraphs < avail) {
    const uint8_t next_type = type_at(next);
    const uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
    const uint16_t rest_size = static_cast<uint16_t>(avail - paragraphs - 1);
    write_mcb(rest, static_cast<char>(next_type), 0, rest_size);
    write_mcb(mcb, kMid, psp_, paragraphs);
    note_peak();
    return 0;
  }
  // Exactly all, or too little: DOS 2.1-6.x makes the block as large as it
  // can be and, if that is still short, reports error 8 with that size.
  if (next_free) {
    mem_.wr8(mcb, 0, type_at(next));
    mem_.wr16(mcb, 3, static_cast<uint16_t>(avail));
    note_peak();  // grown as far as it goes, even when that is short
  }
  if (paragraphs == avail) return 0;
  *largest = static_cast<uint16_t>(avail);
  return kErrNoMemory;
}

uint32_t DosMemory::held_paragraphs() const {
  std::vector<McbInfo> chain;
  walk(&chain);  // a destroyed chain: what could be walked
  uint32_t held = 0;
  for (const McbInfo& m : chain) {
    if (m.owner == psp_) held += m.size + 1u;
  }
  return held;
}

void DosMemory::note_peak() {
  const uint32_t held = held_paragraphs();
  if (held > peak_) peak_ = held;
}

bool DosMemory::refuse_now(bool counted) {
  if (!counted) return false;
  ++counted_;
  if (refusal_.at == 0 || counted_ < refusal_.at || counted_ - refusal_.at >= refusal_.count) {
    return false;
  }
  ++refused_;
  return true;
}

void DosMemory::int21(platform::CpuRegs& r) {
  uint16_t err = 0;
  uint16_t largest = 0;
  const uint16_t want = r.bx();
  const uint16_t short_of = want == 0 ? 0 : static_cast<uint16_t>(want - 1);
  switch (r.ah()) {
    case 0x48: {
      if (refuse_now(refusal_.allocate)) {
        const uint16_t free = largest_free();
        err = kErrNoMemory;
        largest = free < short_of ? free : short_of;
        break;
      }
      uint16_t seg = 0;
      err = allocate(want, &seg, &largest);
      if (!err) r.set_ax(seg);
      break;
    }
    case 0x49: err = release(r.es); break;
    case 0x4A: {
      uint16_t mcb = 0;
      if (find_block(r.es, &mcb) == 0 && refuse_now(refusal_.resize)) {
        const uint16_t size = size_at(mcb);
        err = kErrNoMemory;
        largest = size < short_of ? size : short_of;
        break;
      }
      err = resize(r.es, want, &largest);
      break;
    }
    default: err = kErrInvalidFunction; break;
  }
  r.carry = err != 0;
  if (err) {
    r.set_ax(err);
    if (err == kErrNoMemory) r.set_bx(largest);
  }
}

bool DosMemory::walk(std::vector<McbInfo>* out) const {
  out->clear();
  uint16_t cur = first_mcb_;
  for (;;) {
    const uint8_t type = type_at(cur);
    if (!valid_type(type)) return false;
    out->push_back(McbInfo{cur, static_cast<char>(type), owner_at(cur), size_at(cur)});
    if (type == kLast) return true;
    if (!next_of(cur, size_at(cur), &cur)) return false;
  }
}

uint16_t DosMemory::largest_free() const {
  std::vector<McbInfo> chain;
  if (!walk(&chain)) return 0;
  uint32_t best = 0, run = 0;
  bool in_run = false;
  for (const McbInfo& m : chain) {
    if (m.owner == 0) {
      run = in_run ? run + 1 + m.size : m.size;
      in_run = true;
      if (run > 0xFFFF) run = 0xFFFF;
      if (run > best) best = run;
    } else {
      in_run = false;
    }
  }
  return static_cast<uint16_t>(best);
}

uint32_t DosMemory::total_free() const {
  std::vector<McbInfo> chain;
  if (!walk(&chain)) return 0;
  uint32_t total = 0;
  bool prev_free = false;
  for (const McbInfo& m : chain) {
    if (m.owner == 0) {
      total += m.size + (prev_free ? 1u : 0u);
      prev_free = true;
    } else {
      prev_free = false;
    }
  }
  return total;
}

}  // namespace sim
