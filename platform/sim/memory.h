// The simulated PC's real-mode address space: 1 MiB plus the high memory
// area (A20 on), so that every seg:off form is addressable.
#pragma once

#include <stdint.h>

#include <vector>

#include "platform/bda.h"

namespace sim {

namespace bda = platform::bda;

class Memory {
 public:
  static constexpr uint32_t kSize = 0x110000;

  Memory() : bytes_(kSize, 0) {}

  uint8_t* base() { return bytes_.data(); }
  static uint32_t linear(uint16_t seg, uint16_t off) {
    return (static_cast<uint32_t>(seg) << 4) + off;
  }
  uint8_t rd8(uint32_t lin) const { return bytes_[lin]; }
  void wr8(uint32_t lin, uint8_t v) { bytes_[lin] = v; }
  uint16_t rd16(uint32_t lin) const {
    return static_cast<uint16_t>(bytes_[lin] | (bytes_[lin + 1] << 8));
  }
  void wr16(uint32_t lin, uint16_t v) {
    bytes_[lin] = static_cast<uint8_t>(v);
    bytes_[lin + 1] = static_cast<uint8_t>(v >> 8);
  }
  uint8_t rd8(uint16_t seg, uint16_t off) const { return rd8(linear(seg, off)); }
  void wr8(uint16_t seg, uint16_t off, uint8_t v) { wr8(linear(seg, off), v); }
  uint16_t rd16(uint16_t seg, uint16_t off) const { return rd16(linear(seg, off)); }
  void wr16(uint16_t seg, uint16_t off, uint16_t v) { wr16(linear(seg, off), v); }

  // The BIOS data area (offsets of platform/bda.h).
  uint8_t bda8(uint16_t off) const { return rd8(platform::bda::kSegment, off); }
  uint16_t bda16(uint16_t off) const { return rd16(platform::bda::kSegment, off); }
  void set_bda8(uint16_t off, uint8_t v) { wr8(platform::bda::kSegment, off, v); }
  void set_bda16(uint16_t off, uint16_t v) { wr16(platform::bda::kSegment, off, v); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace sim
