// The guarded far heap's calls as the registry makes them on every
// registration and release: the DOS call and the test of its result inline,
// everything else (a refusal, its report, the probe of memtest 1, a block
// that has to move) in farheap.cpp. Same calls, same results as farmalloc1,
// farfree1 and farrealloc1.
#pragma once

#include <stdint.h>

#include "a_basis/heap/speicher.h"
#include "platform/machine.h"

// What farmalloc1 does after its AH=48h, with that call's result.
platform::FarPtr farmalloc1_nach(platform::DosResult r, platform::FarPtr name);
// farfree1's report of a refused AH=49h.
void farfree1_fehler(uint16_t fehler, platform::FarPtr name);
// What farrealloc1 does after a refused AH=4Ah (error `fehler`) for a block
// of n paragraphs.
platform::FarPtr farrealloc1_nach(platform::FarPtr block, uint16_t n, uint16_t fehler,
                                  platform::FarPtr name);

namespace heap_intern {

constexpr uint32_t kMaxBytes = 0xFFFF0;  // 0xFFFF paragraphs

// Bytes to paragraphs, rounded up. Pre: groesse <= kMaxBytes.
inline uint16_t absaetze(uint32_t groesse) { return static_cast<uint16_t>((groesse + 15) >> 4); }

inline platform::FarPtr farmalloc1(uint32_t groesse, platform::FarPtr name) {
  if (groesse > kMaxBytes) return ::farmalloc1(groesse, name);
  const platform::DosResult r = platform::dos_alloc(absaetze(groesse));
  if (r.carry || memtest == 1) return farmalloc1_nach(r, name);
  return platform::FarPtr::at(r.ax, 0);
}

inline void farfree1(platform::FarPtr block, platform::FarPtr name) {
  const platform::DosResult r = platform::dos_free(block.seg());
  if (r.carry) farfree1_fehler(r.ax, name);
}

inline platform::FarPtr farrealloc1(platform::FarPtr block, uint32_t groesse,
                                    platform::FarPtr name) {
  if (groesse > kMaxBytes) return ::farrealloc1(block, groesse, name);
  const uint16_t n = absaetze(groesse);
  const platform::DosResult r = platform::dos_resize(block.seg(), n);
  if (!r.carry) return block;
  return farrealloc1_nach(block, n, r.ax, name);
}

}  // namespace heap_intern
