// Host addresses behind far pointers, for the hosted platform layer only:
// the library and the tool build for DOS as well, where no such thing
// exists.
#pragma once

#if defined(XK_TARGET_DOS)
#error "host addresses exist only on the simulated PC"
#endif

#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

// Host address of byte i behind `p`.
inline uint8_t* host_addr(FarPtr p, uint16_t i = 0) { return HostAccess::addr(p, i); }

}  // namespace platform
