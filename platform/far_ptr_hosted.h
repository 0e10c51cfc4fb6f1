// Hosted far pointer: a segment:offset into the simulated PC's memory, or a
// near object of the program (a host pointer). Offsets wrap at 64 KiB as on
// the real machine. The public set is exactly the DOS one; the host address
// behind a pointer is for the hosted platform layer only
// (platform/hosted/host_memory.h), the memory it addresses is set by the
// simulated PC (HostAccess below).
#pragma once

#include <stdint.h>

namespace platform {

class FarPtr {
 public:
  constexpr FarPtr() : near_(nullptr), seg_(0), off_(0) {}
  FarPtr(const char* near_text)  // NOLINT: a near text converts, as in C
      : near_(reinterpret_cast<uint8_t*>(const_cast<char*>(near_text))), seg_(0), off_(0) {}

  static FarPtr at(uint16_t seg, uint16_t off) { return FarPtr(nullptr, seg, off); }
  static FarPtr of(const void* near_obj) {
    return FarPtr(static_cast<uint8_t*>(const_cast<void*>(near_obj)), 0, 0);
  }

  uint16_t seg() const { return seg_; }
  uint16_t off() const { return off_; }
  bool is_null() const { return near_ == nullptr && seg_ == 0 && off_ == 0; }
  bool is_near() const { return near_ != nullptr; }

  FarPtr operator+(uint16_t n) const {
    return FarPtr(near_, seg_, static_cast<uint16_t>(off_ + n));
  }
  bool operator==(const FarPtr& o) const {
    return near_ == o.near_ && seg_ == o.seg_ && off_ == o.off_;
  }
  bool operator!=(const FarPtr& o) const { return !(*this == o); }

  uint8_t get8(uint16_t i = 0) const { return *host(i); }
  void put8(uint16_t i, uint8_t v) const { *host(i) = v; }
  // Byte by byte, so that a word at offset FFFFh wraps to offset 0 as the
  // DOS target's does.
  uint16_t get16(uint16_t i = 0) const {
    return static_cast<uint16_t>(get8(i) | (get8(static_cast<uint16_t>(i + 1)) << 8));
  }
  void put16(uint16_t i, uint16_t v) const {
    put8(i, static_cast<uint8_t>(v));
    put8(static_cast<uint16_t>(i + 1), static_cast<uint8_t>(v >> 8));
  }
  uint32_t get32(uint16_t i = 0) const {
    return get16(i) | (static_cast<uint32_t>(get16(static_cast<uint16_t>(i + 2))) << 16);
  }
  void put32(uint16_t i, uint32_t v) const {
    put16(i, static_cast<uint16_t>(v));
    put16(static_cast<uint16_t>(i + 2), static_cast<uint16_t>(v >> 16));
  }

 private:
  friend struct HostAccess;

  FarPtr(uint8_t* n, uint16_t s, uint16_t o) : near_(n), seg_(s), off_(o) {}

  // Host address of byte i: of the near object, or of the installed
  // machine's memory (the default machine is made on first use).
  uint8_t* host(uint16_t i) const {
    uint16_t o = static_cast<uint16_t>(off_ + i);
    if (near_ != nullptr) return near_ + o;
    return (memory_ != nullptr ? memory_ : memory_now()) + (static_cast<uint32_t>(seg_) << 4) + o;
  }
  static uint8_t* memory_now();  // the default machine's, made on first use
  static uint8_t* memory_;       // the installed machine's; null: none yet

  uint8_t* near_;
  uint16_t seg_;
  uint16_t off_;
};

// The memory behind far pointers: the simulated PC names the installed
// machine's (sim::install) so that an access costs no machine look-up.
// The host address of a pointer is for platform/hosted/ alone: host_addr.
struct HostAccess {
  static uint8_t* addr(FarPtr p, uint16_t i) { return p.host(i); }
  static void set_memory(uint8_t* base) { FarPtr::memory_ = base; }
};

}  // namespace platform
