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

  // A field of the BIOS data area in its own width (platform/bda.h), and
  // an element of an array field.
  template <typename T, uint16_t kAt>
  T bda(bda::Field<T, kAt>) const {
    return load<T>(kAt);
  }
  template <typename T, size_t N, uint16_t kAt>
  T bda(bda::Field<T[N], kAt> f, uint16_t i) const {
    return load<T>(f.at(i));
  }
  template <typename T, uint16_t kAt>
  void set_bda(bda::Field<T, kAt>, typename bda::Field<T, kAt>::Type v) {
    store<T>(kAt, v);
  }
  template <typename T, size_t N, uint16_t kAt>
  void set_bda(bda::Field<T[N], kAt> f, uint16_t i, typename bda::Field<T[N], kAt>::Element v) {
    store<T>(f.at(i), v);
  }
  // The data area by offset, for what is no field of its own (the key
  // ring's slots, the bytes of a range).
  uint8_t bda8(uint16_t off) const { return rd8(platform::bda::kSegment, off); }
  uint16_t bda16(uint16_t off) const { return rd16(platform::bda::kSegment, off); }
  void set_bda8(uint16_t off, uint8_t v) { wr8(platform::bda::kSegment, off, v); }
  void set_bda16(uint16_t off, uint16_t v) { wr16(platform::bda::kSegment, off, v); }

 private:
  // Little-endian values of the data area, as wide as T.
  template <typename T>
  T load(uint16_t off) const {
    T v = 0;
    for (uint16_t i = 0; i < sizeof(T); ++i) {
      v = static_cast<T>(v | static_cast<T>(bda8(static_cast<uint16_t>(off + i))) << (8 * i));
    }
    return v;
  }
  template <typename T>
  void store(uint16_t off, T v) {
    for (uint16_t i = 0; i < sizeof(T); ++i) {
      set_bda8(static_cast<uint16_t>(off + i), static_cast<uint8_t>(v >> (8 * i)));
    }
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace sim
