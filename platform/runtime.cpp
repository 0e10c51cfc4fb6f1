// The run time on both targets. Every service enters the machine through
// its interrupt vector table, as a program's INT instruction would; what
// differs per target is only the register-level call and the way to a
// real-mode buffer (platform/transfer.h).
#include "platform/runtime.h"

#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/transfer.h"

namespace platform {
namespace {

// DOSBox 0.74 runs on from its AH=86h wait into AH=87h, the extended
// memory move of CX words described by the table at ES:SI. An all-zero
// table makes that a copy from linear 0 onto itself; other BIOSes ignore
// ES:SI for AH=86h.
uint8_t g_no_move[48];

// Ticks since midnight from the BIOS (INT 1Ah AH=00h). The BIOS clears its
// midnight flag when it reports it; it is set again so that DOS, which
// reads the flag the same way, still moves its date on.
uint32_t bios_ticks() {
  CpuRegs r;
  soft_int(0x1A, r);
  if (r.al() != 0) bda::set(bda::kTimerMidnight, r.al());
  return (static_cast<uint32_t>(r.cx()) << 16) | r.dx();
}

}  // namespace

void rt_write(FarPtr text, uint16_t n) {
  while (n != 0) {
    uint16_t k = n < kTransferMax ? n : kTransferMax;
    FarPtr real = transfer_in(text, k);
    CpuRegs r;
    r.set_ax(0x4000);
    r.set_bx(1);
    r.set_cx(k);
    r.ds = real.seg();
    r.set_dx(real.off());
    soft_int(0x21, r);
    if (r.carry || r.ax() != k) return;  // handle closed, disk full: the rest is lost
    text = text + k;
    n = static_cast<uint16_t>(n - k);
  }
}

namespace {
uint8_t g_last;  // last byte of text output, across calls
}  // namespace

void rt_text(FarPtr text, uint16_t n) {
  static const char kCr = '\r';
  uint16_t from = 0;
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t b = text.get8(i);
    if (b == '\n' && (i == 0 ? g_last : text.get8(static_cast<uint16_t>(i - 1))) != '\r') {
      rt_write(text + from, static_cast<uint16_t>(i - from));
      rt_write(FarPtr::of(&kCr), 1);
      from = i;
    }
  }
  rt_write(text + from, static_cast<uint16_t>(n - from));
  if (n != 0) g_last = text.get8(static_cast<uint16_t>(n - 1));
}

void rt_putc(char c) { rt_text(FarPtr::of(&c), 1); }
void rt_puts(const char* text) { rt_put_far(text); }
void rt_put_far(FarPtr text) { rt_text(text, far_strlen(text)); }

void rt_delay(uint16_t ms) {
  if (ms == 0) return;
  uint32_t us = static_cast<uint32_t>(ms) * 1000u;
  CpuRegs r;
  r.set_ax(0x8600);
  r.set_cx(static_cast<uint16_t>(us >> 16));
  r.set_dx(static_cast<uint16_t>(us));
  FarPtr table = transfer_in(FarPtr::of(g_no_move), sizeof g_no_move);
  r.es = table.seg();
  r.esi = table.off();
  // Bochs' BIOS waits and still reports CF = 1: the ticks counted below
  // start before the call, so a wait the BIOS did counts.
  uint32_t last = bios_ticks();
  soft_int(0x15, r);
  if (!r.carry) return;
  // No BIOS wait (or one already busy): count timer ticks of 54.9 ms,
  // rounding up. At midnight the count starts again from 0: the ticks up
  // to the day's last one count, or the step alone from a count that ran
  // past it.
  uint32_t want = (static_cast<uint32_t>(ms) * 10u + 548u) / 549u;
  uint32_t seen = 0;
  for (;;) {
    uint32_t now = bios_ticks();
    if (now > last) seen += now - last;
    if (now < last) seen += now + (last < bda::kTicksPerDay ? bda::kTicksPerDay - last : 1u);
    last = now;
    if (seen >= want) return;
  }
}

bool rt_kbhit() { return kbd_check(nullptr); }

void rt_exit(uint8_t code) {
  CpuRegs r;
  r.set_ax(static_cast<uint16_t>(0x4C00 | code));
  soft_int(0x21, r);
  for (;;) {  // DOS does not come back
  }
}

}  // namespace platform
