// The named machine services, the same on both targets: each loads the
// registers as a program would and enters the BIOS, DOS or driver through
// the interrupt vector table (flags pushed, far call). Only the call itself,
// port I/O, the way to a real-mode buffer (platform/transfer.h) and the
// services called on every output or step (DOS memory, the cursor, the
// key test: on DOS with the registers loaded directly) are per target.
#include "platform/machine.h"

#include "platform/bda.h"
#include "platform/transfer.h"

namespace platform {
namespace {

CpuRegs regs_ax(uint16_t ax) {
  CpuRegs r;
  r.set_ax(ax);
  return r;
}

void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  CpuRegs r = regs_ax(ax);
  r.set_bx(bx);
  r.set_cx(cx);
  r.set_dx(dx);
  soft_int(0x10, r);
}

// The mouse services only when a driver has hooked INT 33h (not a null
// vector or a bare IRET).
void int33(uint16_t ax, uint16_t bx = 0) {
  FarProc v = interrupt_vector(0x33);
  if (v == 0) return;
  if (FarPtr::at(far_proc_seg(v), far_proc_off(v)).get8() == 0xCF) return;
  CpuRegs r = regs_ax(ax);
  r.set_bx(bx);
  call_vector(v, r);
}

}  // namespace

void soft_int(uint8_t n, CpuRegs& r) { call_vector(interrupt_vector(n), r); }
FarProc interrupt_vector(uint8_t n) { return FarPtr::at(0, static_cast<uint16_t>(n * 4)).get32(); }
uint16_t bios_crtc_base() { return bda::get(bda::kCrtcAddress); }

void video_set_mode(uint8_t mode) { int10(mode); }
CursorInfo video_get_cursor(uint8_t page) {
  const uint32_t r =
      video_cursor_call(interrupt_vector(0x10), 0x0300, static_cast<uint16_t>(page << 8), 0, 0);
  CursorInfo c;
  c.start = static_cast<uint8_t>(r >> 8);
  c.end = static_cast<uint8_t>(r);
  c.row = static_cast<uint8_t>(r >> 24);
  c.col = static_cast<uint8_t>(r >> 16);
  return c;
}
void video_select_page(uint8_t page) { int10(static_cast<uint16_t>(0x0500 | page)); }
VideoModeInfo video_get_mode() {
  CpuRegs r = regs_ax(0x0F00);
  soft_int(0x10, r);
  VideoModeInfo m;
  m.mode = r.al();
  m.columns = r.ah();
  m.page = r.bh();
  return m;
}
void video_set_border(uint8_t colour) { int10(0x1001, static_cast<uint16_t>(colour << 8)); }
void video_set_blink(uint8_t bl) { int10(0x1003, bl); }
void video_load_rom_font(uint8_t al) { int10(static_cast<uint16_t>(0x1100 | al), 0); }

uint8_t video_get_state(FarPtr buffer64) {
  // The BIOS writes into the buffer; bytes it leaves alone stay as they were.
  FarPtr real = transfer_in(buffer64, 64);
  CpuRegs r = regs_ax(0x1B00);
  r.es = real.seg();
  r.edi = real.off();
  soft_int(0x10, r);
  transfer_out(buffer64, real, 64);
  return r.al();
}

void mouse_show() { int33(0x0001); }
void mouse_hide() { int33(0x0002); }
void mouse_set_page(uint16_t page) { int33(0x001D, page); }

uint16_t kbd_read() {
  CpuRegs r = regs_ax(0x1000);
  soft_int(0x16, r);
  return r.ax();
}
bool kbd_store(uint16_t key) {
  CpuRegs r = regs_ax(0x0500);
  r.set_cx(key);
  soft_int(0x16, r);
  return r.al() == 0;
}

uint16_t dos_mcb_size(uint16_t segment) {
  return FarPtr::at(static_cast<uint16_t>(segment - 1), 3).get16();
}

}  // namespace platform
