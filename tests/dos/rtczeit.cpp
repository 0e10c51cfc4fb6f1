// RTCZEIT.EXE: prints the real-time clock's time and date as the BIOS
// reports them (INT 1Ah AH=02h and AH=04h), in the form of the library's
// clock box: "hh.mm.ss tt.mm.jj" and the century. The DOSBox harness
// checks the digits of the box against it (the clock read another way).
#include "platform/machine.h"
#include "platform/runtime.h"

namespace {

unsigned bcd(uint8_t v) { return (v >> 4) * 10u + (v & 15u); }

}  // namespace

int main(int, char**) {
  platform::CpuRegs t;
  t.set_ax(0x0200);
  platform::call_vector(platform::interrupt_vector(0x1A), t);
  platform::CpuRegs d;
  d.set_ax(0x0400);
  platform::call_vector(platform::interrupt_vector(0x1A), d);
  if (t.carry || d.carry) {
    platform::rt_printf("RTC none\r\n");
    return 1;
  }
  platform::rt_printf("RTC %02u.%02u.%02u %02u.%02u.%02u %02u\r\n", bcd(t.ch()), bcd(t.cl()),
                      bcd(t.dh()), bcd(d.dl()), bcd(d.dh()), bcd(d.cl()), bcd(d.ch()));
  return 0;
}
