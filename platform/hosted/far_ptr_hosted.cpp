// Block moves, fills and byte scans of the hosted far pointer, on host
// addresses.
#include <string.h>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unordered_map>
#include <vector>

#include "platform/hosted/host_memory.h"
#include "platform/sim/pc.h"

namespace platform {

uint8_t* FarPtr::memory_ = nullptr;
uint8_t* FarPtr::memory_now() { return sim::current().mem.base(); }

void far_copy(FarPtr dst, FarPtr src, uint16_t n) {
  if (n != 0) memmove(host_addr(dst), host_addr(src), n);
}

void far_fill(FarPtr dst, uint8_t v, uint16_t n) {
  if (n != 0) memset(host_addr(dst), v, n);
}

void far_fill16(FarPtr dst, uint16_t v, uint16_t count) {
  uint8_t* p = host_addr(dst);
  for (uint16_t i = 0; i < count; ++i) {
    p[2 * i] = static_cast<uint8_t>(v);
    p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

namespace {

#if defined(__x86_64__)
// Thirty-two characters interleaved with the attribute into thirty-two
// cells a round, in 32-byte stores (the loop is bound by its stores).
// Returns how many characters it did.
__attribute__((target("avx2"))) uint32_t cells_avx2(uint8_t* d, const uint8_t* s, uint32_t n,
                                                    uint8_t attr) {
  const __m256i a = _mm256_set1_epi8(static_cast<char>(attr));
  uint32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    // Quarters 0, 2, 1, 3: each 128-bit lane then unpacks into cells in order.
    const __m256i c =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i), _mm256_unpacklo_epi8(c, a));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i + 32), _mm256_unpackhi_epi8(c, a));
  }
  return i;
}
bool has_avx2() {
  static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return yes;
}
#endif

}  // namespace

void far_cells(FarPtr dst, FarPtr src, uint16_t n, uint8_t attr) {
  if (n == 0) return;
  uint8_t* d = host_addr(dst);
  const uint8_t* s = host_addr(src);
  uint32_t i = 0;
#if defined(__x86_64__)
  if (has_avx2()) i = cells_avx2(d, s, n, attr);
#endif
#if defined(__SSE2__)
  // Sixteen characters interleaved with the attribute into sixteen cells.
  const __m128i a = _mm_set1_epi8(static_cast<char>(attr));
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), _mm_unpacklo_epi8(c, a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i + 16), _mm_unpackhi_epi8(c, a));
  }
#endif
  for (; i < n; ++i) {
    d[2 * i] = s[i];
    d[2 * i + 1] = attr;
  }
}

namespace {

// How many bytes from p.off() + i on lie together in host memory, at most
// `rest`: up to the end of the segment, where the offset wraps to 0.
uint32_t contiguous(FarPtr p, uint16_t i, uint32_t rest) {
  const uint32_t k = 0x10000u - static_cast<uint16_t>(p.off() + i);
  return k < rest ? k : rest;
}

// Backwards from byte i - 1: the bytes down to offset 0 of the segment, at
// most i of them.
uint32_t contiguous_back(FarPtr p, uint16_t i) {
  const uint32_t k = static_cast<uint16_t>(p.off() + i - 1) + 1u;
  return k < i ? k : i;
}

// Passes forwards over the n bytes at p while (byte == c) == equal;
// returns how many it passed.
uint16_t scan_forward(FarPtr p, uint8_t c, uint16_t n, bool equal) {
  for (uint16_t i = 0; i != n;) {
    const uint8_t* h = host_addr(p, i);
    const uint32_t k = contiguous(p, i, static_cast<uint32_t>(n - i));
    if (!equal) {
      const void* f = memchr(h, c, k);
      if (f != nullptr) return static_cast<uint16_t>(i + (static_cast<const uint8_t*>(f) - h));
    } else {
      for (uint32_t j = 0; j < k; ++j) {
        if (h[j] != c) return static_cast<uint16_t>(i + j);
      }
    }
    i = static_cast<uint16_t>(i + k);
  }
  return n;
}

// The same backwards from p[n - 1].
uint16_t scan_backward(FarPtr p, uint8_t c, uint16_t n, bool equal) {
  for (uint16_t i = n; i != 0;) {  // p[0 .. i-1] not yet seen
    const uint8_t* h = host_addr(p, static_cast<uint16_t>(i - 1));
    const uint32_t k = contiguous_back(p, i);
    if (!equal) {
      const void* f = memrchr(h + 1 - k, c, k);
      if (f != nullptr) return static_cast<uint16_t>(n - i + (h - static_cast<const uint8_t*>(f)));
    } else {
      for (uint32_t j = 0; j < k; ++j) {
        if (*(h - j) != c) return static_cast<uint16_t>(n - i + j);
      }
    }
    i = static_cast<uint16_t>(i - k);
  }
  return n;
}

}  // namespace

uint16_t far_find(FarPtr p, uint8_t c, uint16_t n) { return scan_forward(p, c, n, false); }
uint16_t far_span(FarPtr p, uint8_t c, uint16_t n) { return scan_forward(p, c, n, true); }
uint16_t far_rfind(FarPtr p, uint8_t c, uint16_t n) {
  const uint16_t k = scan_backward(p, c, n, false);
  return k == n ? n : static_cast<uint16_t>(n - 1 - k);
}
uint16_t far_rspan(FarPtr p, uint8_t c, uint16_t n) { return scan_backward(p, c, n, true); }

// The rows one by one: a known length would change no row.
uint16_t far_layout_window(FarPtr o, FarPtr text, uint16_t /*length*/, uint16_t asp, uint16_t rows,
                           bool left) {
  return far_layout_rows(o, text, asp, rows, left);
}

void far_copy_paras(uint16_t dst_seg, uint16_t src_seg, uint16_t paras) {
  if (paras == 0) return;
  memmove(host_addr(FarPtr::at(dst_seg, 0)), host_addr(FarPtr::at(src_seg, 0)),
          static_cast<uint32_t>(paras) << 4);
}

}  // namespace platform

// Host addresses do not fit 32 bits: each near object handed over gets a
// number of its own (1, 2, ...), kept for the rest of the process.

namespace platform {
namespace {
std::vector<const void*>& numbers() {
  static std::vector<const void*> v;
  return v;
}
}  // namespace

uint32_t near_to_value(const void* p) {
  if (p == nullptr) return 0;
  static std::unordered_map<const void*, uint32_t> assigned;
  uint32_t& number = assigned[p];
  if (number == 0) {
    numbers().push_back(p);
    number = static_cast<uint32_t>(numbers().size());
  }
  return number;
}

const void* near_from_value(uint32_t v) {
  if (v == 0 || v > numbers().size()) return nullptr;
  return numbers()[v - 1];
}

}  // namespace platform
