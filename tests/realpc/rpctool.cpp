// RPCTOOL.EXE: what the real-PC harness needs inside DOS besides the
// DOSBox harness's tools, one command a call:
//   RPCTOOL OFF [code]  flushes DOS's buffers, writes "XK-OFF" to port E9h
//                       and powers the machine off:
//                       QEMU's isa-debug-exit (port F4h; QEMU exits with
//                       2 x code + 1), then Bochs' shutdown port (8900h);
//                       halts where neither is there
//   RPCTOOL MARK text   the text and a line end to the debug port E9h
//                       (QEMU's isa-debugcon, Bochs' port E9 hack): how far
//                       a run got, readable when it hangs
//   RPCTOOL ROW25 text  the text in row 25 of the displayed page (video
//                       memory, attribute 07h), for a screen that must
//                       clear that row
//   RPCTOOL TICKS       "ticks N": the BIOS tick count (0040:006Ch, 18.2065
//                       a second, 1573040 a day)
//   RPCTOOL CURSOR      "cursor type XXXX crtc XX XX pos C R page P": the
//                       cursor shape of the BIOS data area (0040:0060h), the
//                       CRT controller's registers 0Ah and 0Bh (bit 5 of
//                       0Ah: hidden) and the displayed page's position
// Exit code 2 at an unknown command.
#include "platform/machine.h"
#include "platform/runtime.h"
#include "tests/dos/dos_call.h"

using platform::CpuRegs;
using platform::FarPtr;

namespace {

void port_out(uint16_t port, uint8_t v) {
  __asm__ volatile("outb %%al, %%dx" : : "a"(v), "d"(port));
}
uint8_t port_in(uint16_t port) {
  uint8_t v;
  __asm__ volatile("inb %%dx, %%al" : "=a"(v) : "d"(port));
  return v;
}

bool same(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    if (x != *b) return false;
    if (x == 0) return true;
  }
}

void power_off(uint8_t code) {
  CpuRegs r = dosio::dos(0x0D00);  // disk reset: DOS writes its dirty buffers
  dosio::int21(r);
  static const char kMark[] = "XK-OFF\n";  // the harness's sign that DOS got here
  for (const char* p = kMark; *p; ++p) port_out(0xE9, static_cast<uint8_t>(*p));
  port_out(0xF4, code);
  static const char kBochs[] = "Shutdown";
  for (const char* p = kBochs; *p; ++p) port_out(0x8900, static_cast<uint8_t>(*p));
  for (;;) __asm__ volatile("cli\n\thlt");
}

// The arguments from argv[first] on, joined by blanks (DOS split them).
void each_char_of(int argc, char** argv, int first, void (*put)(char, uint16_t&), uint16_t& at) {
  for (int i = first; i < argc; ++i) {
    if (i > first) put(' ', at);
    for (const char* p = argv[i]; *p; ++p) put(*p, at);
  }
}

void to_e9(char c, uint16_t&) { port_out(0xE9, static_cast<uint8_t>(c)); }

void to_row25(char c, uint16_t& at) {
  FarPtr bda = FarPtr::at(0x40, 0);
  uint16_t cols = bda.get16(0x4A);
  if (cols == 0 || cols > 132 || at >= cols) return;
  uint16_t seg = bda.get16(0x63) == 0x3B4 ? 0xB000 : 0xB800;
  FarPtr cell = FarPtr::at(seg, static_cast<uint16_t>(bda.get16(0x4E) + 2 * (24 * cols + at)));
  cell.put8(0, static_cast<uint8_t>(c));
  cell.put8(1, 0x07);
  ++at;
}

uint8_t crtc(uint16_t port, uint8_t index) {
  port_out(port, index);
  return port_in(static_cast<uint16_t>(port + 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && same(argv[1], "OFF")) {
    uint8_t code = 0;
    for (const char* p = argc >= 3 ? argv[2] : ""; *p >= '0' && *p <= '9'; ++p) {
      code = static_cast<uint8_t>(code * 10 + (*p - '0'));
    }
    power_off(code);
  }
  if (argc >= 2 && same(argv[1], "MARK")) {
    uint16_t at = 0;
    each_char_of(argc, argv, 2, to_e9, at);
    port_out(0xE9, '\n');
    return 0;
  }
  if (argc >= 2 && same(argv[1], "ROW25")) {
    uint16_t at = 0;
    each_char_of(argc, argv, 2, to_row25, at);
    return 0;
  }
  FarPtr bda = FarPtr::at(0x40, 0);
  if (argc == 2 && same(argv[1], "TICKS")) {
    uint32_t lo = bda.get16(0x6C), hi = bda.get16(0x6E);
    platform::rt_printf("ticks %lu\r\n", static_cast<unsigned long>((hi << 16) | lo));
    return 0;
  }
  if (argc == 2 && same(argv[1], "CURSOR")) {
    uint16_t port = bda.get16(0x63);
    uint8_t page = bda.get8(0x62);
    uint16_t pos = bda.get16(static_cast<uint16_t>(0x50 + 2 * (page & 7)));
    platform::rt_printf("cursor type %04X crtc %02X %02X pos %u %u page %u\r\n", bda.get16(0x60),
                        crtc(port, 0x0A), crtc(port, 0x0B), pos & 0xFF, pos >> 8, page);
    return 0;
  }
  platform::rt_puts("usage: RPCTOOL OFF [code] | MARK text | ROW25 text | TICKS | CURSOR\r\n");
  return 2;
}
