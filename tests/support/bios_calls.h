// A video BIOS call as a program makes it: INT 10h through the vector table
// of the simulated PC, with the registers the call names.
#pragma once

#include <stdint.h>

#include "platform/machine.h"
#include "platform/sim/pc.h"

namespace abtest {

inline platform::CpuRegs int10(sim::Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                               uint16_t dx = 0) {
  platform::CpuRegs r;
  r.set_ax(ax);
  r.set_bx(bx);
  r.set_cx(cx);
  r.set_dx(dx);
  pc.interrupt(0x10, r);
  return r;
}

}  // namespace abtest
