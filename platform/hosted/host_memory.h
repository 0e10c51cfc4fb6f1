// Host addresses behind far pointers, for the hosted platform layer and the
// simulator only: the library and the tool build for DOS as well, where no
// such thing exists.
#pragma once

#if defined(XK_TARGET_DOS)
#error "host addresses exist only on the simulated PC"
#endif

#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

struct HostAccess {
  static uint8_t* addr(FarPtr p, uint16_t i) { return p.host(i); }
  static void set_memory(uint8_t* base) { FarPtr::memory_ = base; }
  static uint8_t* memory() { return FarPtr::memory_; }
};

// Host address of byte i behind `p`.
inline uint8_t* host_addr(FarPtr p, uint16_t i = 0) { return HostAccess::addr(p, i); }

}  // namespace platform
