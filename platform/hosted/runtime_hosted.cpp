// Run time on the simulated PC: standard output goes the way DOS sends it
// (BIOS teletype on the displayed page), waits move the machine's clock,
// the key test asks the keyboard BIOS.
#include "platform/runtime.h"

#include <stdlib.h>

#include <vector>

#include "platform/machine.h"
#include "platform/sim/pc.h"

namespace platform {

void rt_putc(char c) { sim::current().stdout_write(c); }

void rt_puts(const char* text) {
  sim::Pc& pc = sim::current();
  for (const char* p = text; *p != 0; ++p) pc.stdout_write(*p);
}

void rt_put_far(FarPtr text) {
  sim::Pc& pc = sim::current();
  uint16_t n = far_strlen(text);
  for (uint16_t i = 0; i < n; ++i) pc.stdout_write(static_cast<char>(text.get8(i)));
}

int rt_printf(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  int n = rt_vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n >= 0 && static_cast<size_t>(n) >= sizeof buf) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    rt_vsnprintf(big.data(), big.size(), fmt, again);
    rt_puts(big.data());
  } else {
    rt_puts(buf);
  }
  va_end(again);
  return n;
}

void rt_delay(uint16_t ms) { sim::current().clock.wait_ms(ms); }

bool rt_kbhit() { return kbd_check(nullptr); }

void rt_exit(uint8_t code) { exit(code); }

}  // namespace platform
