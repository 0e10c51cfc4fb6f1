// What the services need of the simulated PC: far calls into it, its CMOS
// ports, its interrupt flag, the transfer buffer for near objects, and the
// per-output services (DOS memory, the cursor, the key test) as
// register-level calls.
#include "platform/machine.h"

#include "platform/sim/pc.h"
#include "platform/transfer.h"

namespace platform {

static_assert(kTransferMax <= sim::addr::kTransferSize, "the transfer buffer holds a chunk");

void call_vector(FarProc handler, CpuRegs& r) { sim::current().call(handler, r); }
void far_call(FarProc entry, CpuRegs& r) { sim::current().call(entry, r); }

uint32_t video_cursor_call(FarProc int10, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  CpuRegs r;
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  call_vector(int10, r);
  return static_cast<uint32_t>(r.dx()) << 16 | r.cx();
}

bool kbd_check(uint16_t* ax) {
  CpuRegs r;
  r.eax = 0x1100;
  soft_int(0x16, r);
  // Stored even when no key waits, so the result has to be looked at first.
  if (ax != nullptr) *ax = r.ax();
  return !r.zero;
}

namespace {

DosResult dos_call(CpuRegs& r) {
  soft_int(0x21, r);
  DosResult d;
  d.carry = r.carry;
  d.ax = r.ax();
  d.bx = r.bx();
  return d;
}

}  // namespace

DosResult dos_alloc(uint16_t paragraphs) {
  CpuRegs r;
  r.eax = 0x4800;
  r.set_bx(paragraphs);
  return dos_call(r);
}
DosResult dos_free(uint16_t segment) {
  CpuRegs r;
  r.eax = 0x4900;
  r.es = segment;
  return dos_call(r);
}
DosResult dos_resize(uint16_t segment, uint16_t paragraphs) {
  CpuRegs r;
  r.eax = 0x4A00;
  r.es = segment;
  r.set_bx(paragraphs);
  return dos_call(r);
}

// Near objects lie outside the machine's memory, so their bytes go into its one fixed buffer,
// where the next near transfer overwrites them. A pointer already in the machine comes back
// unchanged.
FarPtr transfer_in(FarPtr p, uint16_t n) {
  // The limit holds for far pointers too, though they need no copy.
  if (n > kTransferMax) sim::current().fatal("transfer buffer overrun");
  if (!p.is_near()) return p;
  FarPtr xfer = FarPtr::at(sim::addr::kTransferSeg, sim::addr::kTransferOff);
  far_copy(xfer, p, n);
  return xfer;
}

// When transfer_in passed the pointer through, `real` equals `p`: the service wrote in place and
// nothing is left to copy.
void transfer_out(FarPtr p, FarPtr real, uint16_t n) {
  if (real != p) far_copy(p, real, n);
}

uint16_t cpu_flags_cli() {
  sim::Pc& pc = sim::current();
  // Bit 1 of FLAGS reads as 1 on x86: 0x0202 with interrupts enabled, 0x0002 without. Pairs may
  // nest, since the inner restore finds IF clear and leaves interrupts off.
  uint16_t flags = static_cast<uint16_t>(0x0002 | (pc.interrupts_enabled ? kFlagIf : 0));
  pc.interrupts_enabled = false;
  return flags;
}

void cpu_flags_restore(uint16_t flags) {
  sim::current().interrupts_enabled = (flags & kFlagIf) != 0;
}

uint8_t cmos_read(uint8_t reg) {
  sim::Pc& pc = sim::current();
  // The index must reach port 70h before 71h is read; bit 7, the NMI mask on a PC, stays clear.
  pc.out8(0x70, reg & 0x7F);
  return pc.in8(0x71);
}

}  // namespace platform
