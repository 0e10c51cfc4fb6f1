// SCRDUMP.EXE file: writes the displayed text page to `file`: an 8-byte
// header ("SC", columns, rows, page, mode, cursor column, cursor row) and
// then rows x columns cells of character and attribute, as the BIOS data
// area describes the page (0040:004A columns, 0040:0084 rows - 1, 0040:004E
// page start, 0040:0062 page, 0040:0063 CRT controller port).
#include "platform/machine.h"
#include "platform/runtime.h"
#include "tests/dos/dos_call.h"

using dosio::dos;
using dosio::int21;
using dosio::near_off;
using platform::CpuRegs;
using platform::FarPtr;

namespace {

bool write_all(uint16_t handle, const uint8_t* p, uint16_t n) {
  CpuRegs r = dos(0x4000);
  r.set_bx(handle);
  r.set_cx(n);
  r.set_dx(near_off(p));
  int21(r);
  return !r.carry && r.ax() == n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::rt_puts("usage: SCRDUMP file\r\n");
    return 2;
  }
  FarPtr bda = FarPtr::at(0x40, 0);
  uint16_t cols = bda.get16(0x4A);
  uint16_t rows = static_cast<uint16_t>(bda.get8(0x84) + 1);
  if (rows < 2) rows = 25;  // BIOS without the EGA rows byte
  uint8_t page = bda.get8(0x62);
  uint16_t start = bda.get16(0x4E);
  uint16_t seg = bda.get16(0x63) == 0x3B4 ? 0xB000 : 0xB800;
  if (cols == 0 || cols > 132 || rows > 60) return 3;

  CpuRegs r = dos(0x3C00);
  r.set_cx(0);
  r.set_dx(near_off(argv[1]));
  int21(r);
  if (r.carry) return 4;
  uint16_t h = r.ax();

  uint8_t head[8] = {'S',
                     'C',
                     static_cast<uint8_t>(cols),
                     static_cast<uint8_t>(rows),
                     page,
                     bda.get8(0x49),
                     bda.get8(static_cast<uint16_t>(0x50 + 2 * (page & 7))),
                     bda.get8(static_cast<uint16_t>(0x51 + 2 * (page & 7)))};
  bool ok = write_all(h, head, sizeof head);
  uint8_t line[2 * 132];
  for (uint16_t y = 0; ok && y < rows; ++y) {
    uint16_t n = static_cast<uint16_t>(2 * cols);
    far_copy(FarPtr::of(line), FarPtr::at(seg, static_cast<uint16_t>(start + y * n)), n);
    ok = write_all(h, line, n);
  }
  CpuRegs c = dos(0x3E00);
  c.set_bx(h);
  int21(c);
  return ok ? 0 : 5;
}
