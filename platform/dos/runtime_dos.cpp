// Run time on DOS: standard output through handle 1 (so that redirection
// works), waiting through the BIOS, the key test and the exit.
#include "platform/runtime.h"

#include <string.h>

#include "platform/machine.h"

namespace platform {
namespace {

void write_stdout(const char* p, uint16_t n) {
  if (n == 0) return;
  CpuRegs r;
  r.es = dos_data_segment();
  r.set_ax(0x4000);
  r.set_bx(1);
  r.set_cx(n);
  r.set_dx(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)));  // DS:DX
  call_vector(interrupt_vector(0x21), r);
}

uint32_t bios_ticks() { return FarPtr::at(0x40, 0x6C).get32(); }

// DOSBox 0.74 runs on from its AH=86h wait into AH=87h, the extended
// memory move of CX words described by the table at ES:SI. An all-zero
// table makes that a copy from linear 0 onto itself; other BIOSes ignore
// ES:SI for AH=86h.
uint8_t g_no_move[48];

}  // namespace

void rt_putc(char c) { write_stdout(&c, 1); }

void rt_puts(const char* text) {
  size_t n = strlen(text);
  while (n != 0) {
    uint16_t k = n > 0x4000 ? 0x4000 : static_cast<uint16_t>(n);
    write_stdout(text, k);
    text += k;
    n -= k;
  }
}

void rt_put_far(FarPtr text) {
  char buf[128];
  uint16_t i = 0;
  for (;;) {
    uint16_t k = 0;
    while (k < sizeof buf) {
      char c = static_cast<char>(text.get8(i));
      if (c == 0) break;
      buf[k++] = c;
      ++i;
    }
    write_stdout(buf, k);
    if (k < sizeof buf) return;
  }
}

int rt_printf(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = rt_vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  rt_puts(buf);
  return n;
}

void rt_delay(uint16_t ms) {
  if (ms == 0) return;
  uint32_t us = static_cast<uint32_t>(ms) * 1000u;
  CpuRegs r;
  r.es = dos_data_segment();
  r.set_ax(0x8600);
  r.set_cx(static_cast<uint16_t>(us >> 16));
  r.set_dx(static_cast<uint16_t>(us));
  r.esi = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(g_no_move));
  call_vector(interrupt_vector(0x15), r);
  if (!r.carry) return;
  // No BIOS wait (or one already busy): count timer ticks of 54.9 ms,
  // rounding up; a change of day resets the count, which counts as one.
  uint32_t want = (static_cast<uint32_t>(ms) * 10u + 548u) / 549u;
  uint32_t last = bios_ticks(), seen = 0;
  while (seen < want) {
    uint32_t now = bios_ticks();
    if (now != last) {
      seen += now > last ? now - last : 1;
      last = now;
    }
  }
}

bool rt_kbhit() { return kbd_check(nullptr); }

void rt_exit(uint8_t code) {
  CpuRegs r;
  r.es = dos_data_segment();
  r.set_ax(static_cast<uint16_t>(0x4C00 | code));
  call_vector(interrupt_vector(0x21), r);
  for (;;) {
  }
}

}  // namespace platform
