// Test support for the text screen: the machine of the box tests (screens
// recorded at every wait for a key), a log of the video BIOS calls, a BIOS
// whose state block a test may alter, and the raw video buffer.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace screentest {

// A profile with the given adapter, start mode and page length rule.
inline sim::Profile profile_of(sim::VideoAdapter a = sim::VideoAdapter::kVgaColour,
                               sim::RegenRule r = sim::RegenRule::kRound2K,
                               uint8_t mode = sim::VideoProfile::kAdapterDefault) {
  sim::Profile p;
  p.video.adapter = a;
  p.video.regen = r;
  p.video.start_mode = mode;
  return p;
}

// Keys that answer a page box with one wait (anzerrv, anzerrt) and leave
// the step mode off again, and those for one with two waits (anzerrvv).
inline std::vector<sim::ScriptKey> one_wait() { return {sim::key::alt_end}; }
inline std::vector<sim::ScriptKey> two_waits() { return {sim::key::alt_end, sim::key::enter}; }

class Screen : public boxtest::BoxFixture {
 protected:
  // A machine whose video BIOS entry logs every call (AH and registers)
  // and lets `block_` change the AH=1Bh block after the BIOS wrote it.
  void start_logged(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys = {}) {
    start(p, keys);
    int10_.clear();
    pc().set_handler(sim::addr::kInt10, [this](platform::CpuRegs& r) {
      const platform::CpuRegs in = r;
      int10_.push_back(in);
      pc().video.int10(r);
      if (in.ah() == 0x1B && r.al() == 0x1B && block_) {
        block_(pc().mem.base() + sim::Memory::linear(r.es, static_cast<uint16_t>(r.edi)));
      }
    });
  }

  // The logged calls with this AH.
  std::vector<platform::CpuRegs> calls(uint8_t ah) const {
    std::vector<platform::CpuRegs> v;
    for (const platform::CpuRegs& r : int10_) {
      if (r.ah() == ah) v.push_back(r);
    }
    return v;
  }

  // A byte of the video buffer, offset from its start.
  uint8_t raw(uint32_t off) const { return pc_->mem.rd8(pc_->video.buffer_linear() + off); }
  void set_raw(uint32_t off, uint8_t v) { pc_->mem.wr8(pc_->video.buffer_linear() + off, v); }
  // The whole first 32 KiB filled with one byte.
  void fill_raw(uint8_t v) {
    for (uint32_t i = 0; i < 0x8000; ++i) set_raw(i, v);
  }
  // The first offset at or above `from_off` (below 32 KiB) whose byte is not
  // `v`, or 0x8000.
  uint32_t raw_differs(uint32_t from_off, uint8_t v) const {
    for (uint32_t i = from_off; i < 0x8000; ++i) {
      if (raw(i) != v) return i;
    }
    return 0x8000;
  }

  // Index of the first row (1-based) of page p in picture b that holds
  // `t`, 0 if none.
  static int row_with(const boxtest::Picture& b, int p, const std::string& t) {
    for (int z = 1; z <= b.rows; ++z) {
      if (b.text(p, z, 1, b.columns).find(t) != std::string::npos) return z;
    }
    return 0;
  }

  std::vector<platform::CpuRegs> int10_;
  std::function<void(uint8_t*)> block_;
};

}  // namespace screentest
