// DOS far pointer: a real-mode segment:offset. Single accesses load the
// segment into FS (the compiler never uses FS or GS) and address with a
// zero-extended 32-bit offset, so nothing needs privileged instructions and
// the code runs under a V86 memory manager as well. Offsets wrap at 64 KiB.
// The public set of FarPtr is exactly the hosted one (platform/far_ptr.h).
#pragma once

#include <stdint.h>

namespace platform {

// The program's data segment (DS = SS = ES while C++ code runs).
inline uint16_t dos_data_segment() {
  uint16_t ds;
  __asm__("movw %%ds, %0" : "=r"(ds));
  return ds;
}

// The offset goes in BX: a 16-bit address needs no zero extension and no
// address-size prefix, and wraps inside the segment as the offset does.
inline uint8_t far_peek8(uint16_t seg, uint16_t off) {
  uint8_t v;
  __asm__ volatile("movw %1, %%fs\n\tmovb %%fs:(%w2), %0"
                   : "=q"(v)
                   : "r"(seg), "b"(off)
                   : "memory");
  return v;
}
inline void far_poke8(uint16_t seg, uint16_t off, uint8_t v) {
  __asm__ volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%w1)"
                   :
                   : "r"(seg), "b"(off), "q"(v)
                   : "memory");
}
// Word accesses: a word at offset FFFFh is two byte accesses (FFFFh, then
// 0000h of the same segment, out of line), as a word access there faults.
uint16_t far_peek16_wrap(uint16_t seg);
void far_poke16_wrap(uint16_t seg, uint16_t v);
inline uint16_t far_peek16(uint16_t seg, uint16_t off) {
  if (off == 0xFFFF) return far_peek16_wrap(seg);
  uint16_t v;
  __asm__ volatile("movw %1, %%fs\n\tmovw %%fs:(%w2), %0"
                   : "=r"(v)
                   : "r"(seg), "b"(off)
                   : "memory");
  return v;
}
inline void far_poke16(uint16_t seg, uint16_t off, uint16_t v) {
  if (off == 0xFFFF) return far_poke16_wrap(seg, v);
  __asm__ volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%w1)"
                   :
                   : "r"(seg), "b"(off), "r"(v)
                   : "memory");
}
// Double words in one access, inline (the registry's entries), except from
// offset FFFDh on, where the word accesses wrap to offset 0 as they do.
uint32_t far_peek32_wrap(uint16_t seg, uint16_t off);
void far_poke32_wrap(uint16_t seg, uint16_t off, uint32_t v);
inline uint32_t far_peek32(uint16_t seg, uint16_t off) {
  if (off > 0xFFFC) return far_peek32_wrap(seg, off);
  uint32_t v;
  __asm__ volatile("movw %1, %%fs\n\tmovl %%fs:(%w2), %0"
                   : "=r"(v)
                   : "r"(seg), "b"(off)
                   : "memory");
  return v;
}
inline void far_poke32(uint16_t seg, uint16_t off, uint32_t v) {
  if (off > 0xFFFC) return far_poke32_wrap(seg, off, v);
  __asm__ volatile("movw %0, %%fs\n\tmovl %2, %%fs:(%w1)"
                   :
                   : "r"(seg), "b"(off), "r"(v)
                   : "memory");
}

class FarPtr {
 public:
  constexpr FarPtr() : v_(0) {}
  FarPtr(const char* near_text)  // NOLINT: a near text converts, as in C
      : v_(near_text == nullptr
               ? 0
               : (static_cast<uint32_t>(dos_data_segment()) << 16) + offset_of(near_text)) {}

  static FarPtr at(uint16_t seg, uint16_t off) { return FarPtr(seg, off); }
  static FarPtr of(const void* near_obj) {
    if (near_obj == nullptr) return FarPtr();
    return FarPtr(dos_data_segment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(near_obj)));
  }

  uint16_t seg() const { return seg_(); }
  uint16_t off() const { return off_(); }
  bool is_null() const { return v_ == 0; }
  bool is_near() const { return seg_() == dos_data_segment(); }

  // The offset wraps inside the segment; the segment word stays.
  FarPtr operator+(uint16_t n) const {
    FarPtr r;
    r.v_ = v_;
    __asm__("addw %w1, %w0" : "+r"(r.v_) : "ri"(n));
    return r;
  }
  bool operator==(const FarPtr& o) const { return v_ == o.v_; }
  bool operator!=(const FarPtr& o) const { return !(*this == o); }

  uint8_t get8(uint16_t i = 0) const { return far_peek8(seg_(), at_(i)); }
  void put8(uint16_t i, uint8_t v) const { far_poke8(seg_(), at_(i), v); }
  uint16_t get16(uint16_t i = 0) const { return far_peek16(seg_(), at_(i)); }
  void put16(uint16_t i, uint16_t v) const { far_poke16(seg_(), at_(i), v); }
  uint32_t get32(uint16_t i = 0) const { return far_peek32(seg_(), at_(i)); }
  void put32(uint16_t i, uint32_t v) const { far_poke32(seg_(), at_(i), v); }

 private:
  FarPtr(uint16_t s, uint16_t o) : v_(static_cast<uint32_t>(s) << 16 | o) {}
  uint16_t off_() const { return static_cast<uint16_t>(v_); }
  uint16_t seg_() const { return static_cast<uint16_t>(v_ >> 16); }
  uint16_t at_(uint16_t i) const { return static_cast<uint16_t>(off_() + i); }
  // A near address is a data-segment offset: knowing that it fits 16 bits
  // spares the zero extension of every address taken.
  static uint16_t offset_of(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (a > 0xFFFF) __builtin_unreachable();
    return static_cast<uint16_t>(a);
  }
  uint32_t v_;  // offset in the low word: the layout of a far pointer in memory
};

}  // namespace platform
