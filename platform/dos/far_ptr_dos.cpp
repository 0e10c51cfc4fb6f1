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

}  // namespace

void far_copy(FarPtr dst, FarPtr src, uint16_t n) { copy_linear(linear(dst), linear(src), n); }

void far_fill(FarPtr dst, uint8_t v, uint16_t n) {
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
  // Three instructions a cell: the text writers' inner loop.
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "movw %w5, %%fs\n\t"
      "cld\n"
      "1:\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "stosw %%ax, %%es:(%%di)\n\t"
      "loop 1b\n\t"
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
