// Block moves and fills between real-mode addresses. Every step uses a
// normalised pointer (offset below 16) and at most 32 KiB, so no string
// instruction runs past the end of a segment.
#include "platform/far_ptr.h"

namespace platform {
namespace {

const uint32_t kStep = 0x8000;

uint32_t linear(FarPtr p) { return (static_cast<uint32_t>(p.seg()) << 4) + p.off(); }

struct Norm {
  uint16_t seg, off;
};

Norm norm(uint32_t lin) {
  uint32_t s = lin >> 4;
  if (s > 0xFFFF) s = 0xFFFF;  // high memory area: FFFF:xxxx
  Norm n;
  n.seg = static_cast<uint16_t>(s);
  n.off = static_cast<uint16_t>(lin - (s << 4));
  return n;
}

// One step: n <= kStep bytes; copies backwards when the areas overlap with
// the destination above the source.
void copy_step(uint32_t d, uint32_t s, uint16_t n) {
  Norm nd = norm(d), ns = norm(s);
  uint32_t di = nd.off, si = ns.off, cnt = n;
  if (d > s && d < s + n) {
    di += n - 1;
    si += n - 1;
    __asm__ volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%fs\n\t"
        "std\n\t"
        "addr32 rep movsb %%fs:(%%esi), %%es:(%%edi)\n\t"
        "cld\n\t"
        "popw %%es"
        : "+S"(si), "+D"(di), "+c"(cnt)
        : "r"(nd.seg), "r"(ns.seg)
        : "memory", "cc");
  } else {
    __asm__ volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%fs\n\t"
        "cld\n\t"
        "addr32 rep movsb %%fs:(%%esi), %%es:(%%edi)\n\t"
        "popw %%es"
        : "+S"(si), "+D"(di), "+c"(cnt)
        : "r"(nd.seg), "r"(ns.seg)
        : "memory", "cc");
  }
}

void copy_linear(uint32_t d, uint32_t s, uint32_t n) {
  if (n == 0 || d == s) return;
  if (d > s && d < s + n) {  // overlapping upwards: last step first
    uint32_t done = 0;
    while (done < n) {
      uint32_t k = n - done;
      if (k > kStep) k = kStep;
      done += k;
      copy_step(d + n - done, s + n - done, static_cast<uint16_t>(k));
    }
  } else {
    uint32_t done = 0;
    while (done < n) {
      uint32_t k = n - done;
      if (k > kStep) k = kStep;
      copy_step(d + done, s + done, static_cast<uint16_t>(k));
      done += k;
    }
  }
}

void fill_step8(uint32_t d, uint8_t v, uint16_t n) {
  Norm nd = norm(d);
  uint32_t di = nd.off, cnt = n;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "cld\n\t"
      "addr32 rep stosb %%al, %%es:(%%edi)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cnt)
      : "r"(nd.seg), "a"(v)
      : "memory", "cc");
}

void fill_step16(uint32_t d, uint16_t v, uint16_t words) {
  Norm nd = norm(d);
  uint32_t di = nd.off, cnt = words;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "cld\n\t"
      "addr32 rep stosw %%ax, %%es:(%%edi)\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cnt)
      : "r"(nd.seg), "a"(v)
      : "memory", "cc");
}

// Forwards with word moves and 16-bit offsets. Pre: neither stretch runs
// past the end of its segment.
void copy_in_segments(FarPtr dst, FarPtr src, uint16_t n) {
  uint16_t si = src.off(), di = dst.off(), cx = n;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "movw %w4, %%fs\n\t"
      "cld\n\t"
      "shrw $1, %%cx\n\t"
      "rep movsw %%fs:(%%si), %%es:(%%di)\n\t"
      "jnc 1f\n\t"
      "movsb %%fs:(%%si), %%es:(%%di)\n"
      "1:\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(dst.seg()), "r"(src.seg())
      : "memory", "cc");
}

// Passes with REPE SCASB over the bytes equal to c of the n bytes at p,
// forwards from p[0] or backwards from p[n - 1] (kBackward); returns how many
// it passed. DI is 16 bits wide, so the scan wraps inside the segment as
// get8 does. c and the direction come in AX (AL, AH); with three arguments
// all are in registers and the callers jump here.
const uint16_t kBackward = 0x100;

uint16_t span(FarPtr p, uint16_t c_mode, uint16_t n) {
  if (n == 0) return 0;  // REP with CX = 0 leaves the flags as they were
  uint16_t di = p.off(), cx = n;
  if (c_mode & kBackward) di = static_cast<uint16_t>(di + n - 1);
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "testb $1, %%ah\n\t"
      "jz 1f\n\t"
      "std\n"
      "1:\n\t"
      "repe scasb %%es:(%%di), %%al\n\t"
      "je 2f\n\t"
      "incw %%cx\n"  // the stopping byte was counted down but not passed
      "2:\n\t"
      "cld\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "a"(c_mode), "r"(p.seg())
      : "memory", "cc");
  return static_cast<uint16_t>(n - cx);
}

// Every copy that far_copy's 16-bit path does not take.
__attribute__((noinline)) void far_copy_linear(FarPtr dst, FarPtr src, uint16_t n) {
  copy_linear(linear(dst), linear(src), n);
}

}  // namespace

uint16_t far_peek16_wrap(uint16_t seg) {
  return static_cast<uint16_t>(far_peek8(seg, 0xFFFF) | (far_peek8(seg, 0) << 8));
}
void far_poke16_wrap(uint16_t seg, uint16_t v) {
  far_poke8(seg, 0xFFFF, static_cast<uint8_t>(v));
  far_poke8(seg, 0, static_cast<uint8_t>(v >> 8));
}

uint32_t far_peek32_wrap(uint16_t seg, uint16_t off) {
  return far_peek16(seg, off) |
         (static_cast<uint32_t>(far_peek16(seg, static_cast<uint16_t>(off + 2))) << 16);
}
void far_poke32_wrap(uint16_t seg, uint16_t off, uint32_t v) {
  far_poke16(seg, off, static_cast<uint16_t>(v));
  far_poke16(seg, static_cast<uint16_t>(off + 2), static_cast<uint16_t>(v >> 16));
}

// One REPNE SCASB; far_strlen and far_line_end are made of it.
uint16_t far_find(FarPtr p, uint8_t c, uint16_t n) {
  if (n == 0) return 0;
  uint16_t di = p.off(), cx = n;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "cld\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "jne 1f\n\t"
      "incw %%cx\n"  // the byte found was counted down but not passed
      "1:\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "a"(c), "r"(p.seg())
      : "memory", "cc");
  return static_cast<uint16_t>(n - cx);
}

uint16_t far_span(FarPtr p, uint8_t c, uint16_t n) { return span(p, c, n); }
uint16_t far_rfind(FarPtr p, uint8_t c, uint16_t n) {
  if (n == 0) return 0;
  uint16_t di = static_cast<uint16_t>(p.off() + n - 1), cx = n;
  bool found;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "std\n\t"
      "repne scasb %%es:(%%di), %%al\n\t"
      "cld\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx), "=@ccz"(found)
      : "a"(c), "r"(p.seg())
      : "memory");
  return found ? cx : n;  // found: the bytes in front of it, as CX counted them down
}
uint16_t far_rspan(FarPtr p, uint8_t c, uint16_t n) { return span(p, kBackward | c, n); }

void far_copy(FarPtr dst, FarPtr src, uint16_t n) {
  const uint16_t d = dst.off(), s = src.off(), e = static_cast<uint16_t>(n - 1);
  // The usual copy: neither stretch runs past the end of its segment, and
  // forwards is right unless the destination starts inside the source
  // stretch. In one segment the 16-bit offsets tell; only two segments
  // need the linear addresses.
  if (n != 0 && static_cast<uint16_t>(d + e) >= d && static_cast<uint16_t>(s + e) >= s &&
      (dst.seg() == src.seg() ? static_cast<uint16_t>(d - s) >= n
                              : linear(dst) - linear(src) >= n)) {
    copy_in_segments(dst, src, n);
  } else {
    far_copy_linear(dst, src, n);
  }
}

void far_fill(FarPtr dst, uint8_t v, uint16_t n) {
  if (static_cast<uint16_t>(dst.off() + n - 1) >= dst.off()) {  // inside the segment
    uint16_t di = dst.off(), cx = n;
    __asm__ volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movb %%al, %%ah\n\t"
        "cld\n\t"
        "shrw $1, %%cx\n\t"
        "rep stosw %%ax, %%es:(%%di)\n\t"
        "jnc 1f\n\t"
        "stosb %%al, %%es:(%%di)\n"
        "1:\n\t"
        "popw %%es"
        : "+D"(di), "+c"(cx)
        : "a"(v), "r"(dst.seg())
        : "memory", "cc");
    return;
  }
  uint32_t d = linear(dst);
  uint32_t left = n;
  while (left != 0) {
    uint32_t k = left > kStep ? kStep : left;
    fill_step8(d, v, static_cast<uint16_t>(k));
    d += k;
    left -= k;
  }
}

void far_fill16(FarPtr dst, uint16_t v, uint16_t count) {
  uint32_t d = linear(dst);
  uint32_t left = count;
  while (left != 0) {
    uint32_t k = left > kStep / 2 ? kStep / 2 : left;
    fill_step16(d, v, static_cast<uint16_t>(k));
    d += k * 2;
    left -= k;
  }
}

void far_cells(FarPtr dst, FarPtr src, uint16_t n, uint8_t attr) {
  if (n == 0) return;
  uint16_t si = src.off(), di = dst.off(), cnt = n;
  uint16_t ax = static_cast<uint16_t>(attr << 8);
  // The text writers' inner loop: the odd one, two and four cells first,
  // then eight a round, 2.125 instructions a cell.
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "movw %w5, %%fs\n\t"
      "cld\n\t"
      "shrw $1, %%cx\n\t"
      "jnc 1f\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n"
      "1:\n\t"
      "shrw $1, %%cx\n\t"
      "jnc 2f\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n"
      "2:\n\t"
      "shrw $1, %%cx\n\t"
      "jnc 3f\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n"
      "3:\n\t"
      "jcxz 5f\n"
      "4:\n\t"
      ".rept 8\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      ".endr\n\t"
      "loop 4b\n"
      "5:\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cnt), "+a"(ax)
      : "r"(dst.seg()), "r"(src.seg())
      : "memory", "cc");
}

void far_copy_paras(uint16_t dst_seg, uint16_t src_seg, uint16_t paras) {
  copy_linear(static_cast<uint32_t>(dst_seg) << 4, static_cast<uint32_t>(src_seg) << 4,
              static_cast<uint32_t>(paras) << 4);
}

}  // namespace platform

namespace platform {

uint32_t near_to_value(const void* p) {
  if (p == nullptr) return 0;
  return (static_cast<uint32_t>(dos_data_segment()) << 16) |
         static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

const void* near_from_value(uint32_t v) {
  if (v == 0) return nullptr;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<uint16_t>(v)));
}

}  // namespace platform
