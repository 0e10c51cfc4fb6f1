// A full 80x25 text page written cell by cell through the far-pointer
// interface, against a plain memcpy of the same 4000 bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/far_ptr.h"
#include "platform/sim/pc.h"

namespace {

constexpr int kCells = 80 * 25;

// Holds the simulated PC for one benchmark. The destructor body runs before the pc member is
// destroyed, so the installed pointer is cleared while its target still exists.
struct Machine {
  sim::Pc pc;
  Machine() { sim::install(&pc); }
  ~Machine() { sim::install(nullptr); }
};

void BM_PageThroughFarPtr(benchmark::State& state) {
  Machine m;
  platform::FarPtr page = platform::FarPtr::at(0xB800, 0);
  uint8_t attr = 0x1E;
  for (auto _ : state) {
    for (uint16_t i = 0; i < kCells; ++i) {
      // Cell i takes two bytes, the character at 2*i and the attribute at 2*i + 1. The last cell,
      // 1999, ends at offset 3999, so the 16-bit offset cannot wrap.
      page.put8(static_cast<uint16_t>(2 * i), static_cast<uint8_t>('A' + i % 26));
      page.put8(static_cast<uint16_t>(2 * i + 1), attr);
    }
    benchmark::ClobberMemory();
    // Each page gets another attribute than the one before; the byte wraps from 0xFF to 0.
    ++attr;
  }
  state.SetBytesProcessed(state.iterations() * kCells * 2);
}
BENCHMARK(BM_PageThroughFarPtr);

void BM_PageWords(benchmark::State& state) {
  Machine m;
  platform::FarPtr page = platform::FarPtr::at(0xB800, 0);
  for (auto _ : state) {
    // One word store per cell replaces the two byte stores above: for i = 0 the value is 0x1E41,
    // low byte 'A', high byte the attribute.
    for (uint16_t i = 0; i < kCells; ++i)
      page.put16(static_cast<uint16_t>(2 * i), static_cast<uint16_t>(0x1E00 | ('A' + i % 26)));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCells * 2);
}
BENCHMARK(BM_PageWords);

void BM_PageFarCopy(benchmark::State& state) {
  Machine m;
  static uint8_t src[kCells * 2];
  for (int i = 0; i < kCells * 2; ++i) src[i] = static_cast<uint8_t>(i);
  platform::FarPtr page = platform::FarPtr::at(0xB800, 0);
  for (auto _ : state) {
    platform::far_copy(page, platform::FarPtr::of(src), kCells * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCells * 2);
}
BENCHMARK(BM_PageFarCopy);

void BM_PlainMemcpy(benchmark::State& state) {
  static uint8_t src[kCells * 2], dst[kCells * 2];
  for (int i = 0; i < kCells * 2; ++i) src[i] = static_cast<uint8_t>(i);
  for (auto _ : state) {
    std::memcpy(dst, src, sizeof dst);
    // Lets the address of dst escape, so that ClobberMemory forces the copy to be carried out in
    // every iteration.
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCells * 2);
}
BENCHMARK(BM_PlainMemcpy);

}  // namespace
