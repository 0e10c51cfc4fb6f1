// Buffers for services that take a real-mode address in registers (DS:DX,
// ES:DI, ES:SI). On DOS every far pointer, a near object's too, is such an
// address. On the simulated PC a near object lives in the host program, so
// its bytes go through the transfer buffer in the machine's memory, as a
// DOS extender hands a buffer to real-mode code. For the platform layer.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

#if defined(XK_TARGET_DOS)
constexpr uint16_t kTransferMax = 0x8000;  // bytes per call, so offsets stay in the segment
inline FarPtr transfer_in(FarPtr p, uint16_t) { return p; }
inline void transfer_out(FarPtr, FarPtr, uint16_t) {}
#else
constexpr uint16_t kTransferMax = 64;  // the transfer buffer
// Pre: n <= kTransferMax. A real-mode address holding the n bytes at `p`:
// `p` itself, or the transfer buffer with a copy of them.
FarPtr transfer_in(FarPtr p, uint16_t n);
// After the service: the n bytes back to `p` when `real` is the transfer buffer.
void transfer_out(FarPtr p, FarPtr real, uint16_t n);
#endif

}  // namespace platform
