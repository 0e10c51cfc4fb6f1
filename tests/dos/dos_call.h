// INT 21h calls for the DOS test programs (SCRDUMP, REC, RECDUMP): registers
// for a function with ES on our data segment, the call itself, and the near
// offset DS:DX takes for a buffer in our data segment.
#pragma once

#include <stdint.h>

#include "platform/machine.h"
#include "platform/runtime.h"

namespace dosio {

inline platform::CpuRegs dos(uint16_t ax) {
  platform::CpuRegs r;
  r.es = platform::dos_data_segment();
  r.set_ax(ax);
  return r;
}

inline void int21(platform::CpuRegs& r) {
  platform::call_vector(platform::interrupt_vector(0x21), r);
}

// Pre: p lies in our data segment (small model: every near pointer does).
inline uint16_t near_off(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace dosio
