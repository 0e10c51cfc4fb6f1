// A_BASIS on the simulated PC against a memcpy of one 80x25 page (4000
// bytes): anzt of a full window and of a full screen of flowing text,
// murprint of a page, cls, a save stack push and pop, and a display stream
// over the whole screen. The writers work on rows, so murprint should stay
// within a few memcpys of the page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "a_basis/a_basis.h"
#include "platform/sim/pc.h"

namespace {

constexpr int kPageBytes = 80 * 25 * 2;

// One machine (VGA, 80x25) for all benchmarks, the library initialised on it.
sim::Pc& machine() {
  static sim::Pc* pc = [] {
    auto* p = new sim::Pc(sim::Profile());
    sim::install(p);
    init_dprint();
    return p;
  }();
  return *pc;
}

// 25 lines of 80 characters, each ended by a line break: fills the window.
const std::string& window_text() {
  static const std::string t = [] {
    std::string s;
    for (int z = 0; z < 25; ++z) {
      for (int c = 0; c < 80; ++c) s += static_cast<char>('A' + (z + c) % 26);
      if (z < 24) s += '\n';
    }
    return s;
  }();
  return t;
}

// 2000 characters without a line break: one page in screen order.
const std::string& page_text() {
  static const std::string t = [] {
    std::string s;
    for (int i = 0; i < 80 * 25; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  }();
  return t;
}

void BM_Memcpy4000(benchmark::State& state) {
  static uint8_t src[kPageBytes], dst[kPageBytes];
  for (int i = 0; i < kPageBytes; ++i) src[i] = static_cast<uint8_t>(i);
  for (auto _ : state) {
    std::memcpy(dst, src, sizeof dst);
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_Memcpy4000);

void BM_MurprintPage(benchmark::State& state) {
  machine();
  platform::FarPtr text(page_text().c_str());
  for (auto _ : state) {
    murprint(text, 0, 0, 80, 0x1E, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_MurprintPage);

// Window case: 80 columns, 25 rows, lines centred.
void BM_AnztFullWindow(benchmark::State& state) {
  machine();
  platform::FarPtr text(window_text().c_str());
  for (auto _ : state) {
    anzt(text, 1, 1, 80, 25, 1, 14, 0, OHNE_ANGABE, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_AnztFullWindow);

// No window: 2000 characters flowing from the top-left cell.
void BM_AnztFullScreenFlow(benchmark::State& state) {
  machine();
  platform::FarPtr text(page_text().c_str());
  for (auto _ : state) {
    anzt(text, 1, 1, OHNE_ANGABE, OHNE_ANGABE, 1, 14, 0, OHNE_ANGABE, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_AnztFullScreenFlow);

void BM_Cls(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    cls(1, 14, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_Cls);

void BM_BsPushPop(benchmark::State& state) {
  machine();
  for (auto _ : state) {
    bs(BSPUSH, 0);
    bs(BSPOP, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes * 2);
}
BENCHMARK(BM_BsPushPop);

// Open, write a screenful, close: the help screen's way.
void BM_StreamKompFullScreen(benchmark::State& state) {
  machine();
  platform::FarPtr text(window_text().c_str());
  for (auto _ : state) {
    anzstreamkomp(1, 1, 1, 1, 80, 25, 15, 0, 0, text);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_StreamKompFullScreen);

// An open stream over the whole screen that receives a screenful per
// iteration: after the first the window scrolls once per row.
void BM_StreamScrollingScreen(benchmark::State& state) {
  machine();
  platform::FarPtr text(page_text().c_str());
  uint8_t nr = anzstreamstart(1, 1, 1, 1, 80, 25, 15, 0, 0);
  if (nr == 0) {
    state.SkipWithError("anzstreamstart refused");
    return;
  }
  for (auto _ : state) {
    anzstream(text, nr);
    benchmark::ClobberMemory();
  }
  anzstreamende(nr);
  state.SetBytesProcessed(state.iterations() * kPageBytes);
}
BENCHMARK(BM_StreamScrollingScreen);

}  // namespace
