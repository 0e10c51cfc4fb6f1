// What the services need of the simulated PC: far calls into it, its CMOS
// ports, and a real-mode buffer for the video state block.
#include "platform/machine.h"

#include <string.h>

#include "platform/sim/pc.h"

namespace platform {

void call_vector(FarProc handler, CpuRegs& r) { sim::current().call(handler, r, true); }
void far_call(FarProc entry, CpuRegs& r) { sim::current().call(entry, r, false); }

uint8_t video_get_state(FarPtr buffer64) {
  if (!buffer64.is_near()) return video_state_call(buffer64.seg(), buffer64.off());
  // A near object has no real-mode address: the BIOS writes into the
  // transfer buffer, which starts as a copy of the object, and the result
  // is copied back (so bytes the BIOS leaves alone stay as they were).
  sim::Pc& pc = sim::current();
  uint8_t* xfer = pc.mem.base() + sim::Memory::linear(sim::addr::kTransferSeg,
                                                      sim::addr::kTransferOff);
  memcpy(xfer, buffer64.addr(), sim::addr::kTransferSize);
  uint8_t al = video_state_call(sim::addr::kTransferSeg, sim::addr::kTransferOff);
  memcpy(buffer64.addr(), xfer, sim::addr::kTransferSize);
  return al;
}

uint16_t cpu_flags_cli() {
  sim::Pc& pc = sim::current();
  uint16_t flags = static_cast<uint16_t>(0x0002 | (pc.interrupts_enabled ? kFlagIf : 0));
  pc.interrupts_enabled = false;
  return flags;
}

void cpu_flags_restore(uint16_t flags) { sim::current().interrupts_enabled = (flags & kFlagIf) != 0; }

uint8_t cmos_read(uint8_t reg) {
  sim::Pc& pc = sim::current();
  pc.out8(0x70, reg & 0x7F);
  return pc.in8(0x71);
}

}  // namespace platform
