// DOSINFO.EXE: prints the figures of the machine it runs on that the
// simulated PC's DOSBox profile (platform/sim/dosbox_profile.h) copies: DOS
// version and memory control blocks, the XMS driver's answers, EMS, the
// BIOS data area's video fields and the AH=1Bh state block in text mode 3
// with each ROM font. The DOSBox harness prints it with every run (report
// only); the screen is left in mode 3 with the 8x16 font. Built for the
// simulated PC as well (`dosinfo`), to set its answers side by side.
#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::CpuRegs;
using platform::FarPtr;
using platform::rt_printf;
namespace bda = platform::bda;

namespace {

CpuRegs regs(uint16_t ax) {
  CpuRegs r;
  r.es = FarPtr::of(&r).seg();  // a valid ES for services that look at it
  r.set_ax(ax);
  return r;
}
void intr(uint8_t n, CpuRegs& r) { platform::call_vector(platform::interrupt_vector(n), r); }

void mcbs() {
  CpuRegs r = regs(0x5200);
  intr(0x21, r);
  uint16_t mcb = FarPtr::at(r.es, static_cast<uint16_t>(r.bx() - 2)).get16();
  rt_printf("first MCB %04X\r\n", mcb);
  for (int i = 0; i < 64; ++i) {
    FarPtr m = FarPtr::at(mcb, 0);
    char type = static_cast<char>(m.get8(0));
    if (type != 'M' && type != 'Z') {
      rt_printf("MCB %04X: bad signature %02X\r\n", mcb, static_cast<uint8_t>(type));
      return;
    }
    char name[9];
    for (uint16_t k = 0; k < 8; ++k) {
      uint8_t c = m.get8(static_cast<uint16_t>(8 + k));
      name[k] = c >= 32 && c < 127 ? static_cast<char>(c) : '.';
    }
    name[8] = 0;
    rt_printf("MCB %04X %c owner %04X size %04X %s\r\n", mcb, type, m.get16(1), m.get16(3), name);
    if (type == 'Z') return;
    mcb = static_cast<uint16_t>(mcb + 1 + m.get16(3));
  }
}

void xms() {
  CpuRegs r = regs(0x4300);
  intr(0x2F, r);
  if (r.al() != 0x80) {
    rt_printf("XMS none\r\n");
    return;
  }
  r = regs(0x4310);
  intr(0x2F, r);
  platform::FarProc e = platform::far_proc(r.es, r.bx());
  CpuRegs v = regs(0x0000);
  platform::far_call(e, v);
  rt_printf("XMS version %04X revision %04X hma %u\r\n", v.ax(), v.bx(), v.dx());
  CpuRegs f = regs(0x0800);
  platform::far_call(e, f);
  rt_printf("XMS 08h largest %u total %u bl %02X\r\n", f.ax(), f.dx(), f.bl());
  CpuRegs g = regs(0x8800);
  platform::far_call(e, g);
  rt_printf("XMS 88h largest %lu total %lu highest %lX bl %02X\r\n",
            static_cast<unsigned long>(g.eax), static_cast<unsigned long>(g.edx),
            static_cast<unsigned long>(g.ecx), g.bl());
  CpuRegs a = regs(0x0900);
  a.set_dx(0);
  platform::far_call(e, a);
  if (a.ax() == 1) {
    uint16_t h = a.dx();
    CpuRegs q = regs(0x0E00);
    q.set_dx(h);
    platform::far_call(e, q);
    rt_printf("XMS handle %u: free handles %u\r\n", h, q.bl());
    CpuRegs fr = regs(0x0A00);
    fr.set_dx(h);
    platform::far_call(e, fr);
  }
}

void ems() {
  platform::FarProc v = platform::interrupt_vector(0x67);
  FarPtr dev = FarPtr::at(platform::far_proc_seg(v), 10);
  const char want[] = "EMMXXXX0";
  bool there = v != 0;
  for (uint16_t i = 0; there && i < 8; ++i) there = dev.get8(i) == static_cast<uint8_t>(want[i]);
  if (!there) {
    rt_printf("EMS none\r\n");
    return;
  }
  CpuRegs r = regs(0x4200);
  intr(0x67, r);
  rt_printf("EMS pages free %u total %u\r\n", r.bx(), r.dx());
}

void video(const char* what) {
  rt_printf(
      "%s: mode %02X cols %u length %04X start %04X page %u crtc %03X ctl %02X rows-1 %u "
      "height %u\r\n",
      what, bda::get(bda::kVideoMode), bda::get(bda::kVideoColumns),
      bda::get(bda::kVideoPageLength), bda::get(bda::kVideoPageStart), bda::get(bda::kVideoPage),
      bda::get(bda::kCrtcAddress), bda::get(bda::kVideoModeControl),
      bda::get(bda::kVideoRowsMinus1), bda::get(bda::kVideoCharHeight));
  uint8_t block[64];
  uint8_t al = platform::video_get_state(FarPtr::of(block));
  rt_printf("  1Bh al %02X:", al);
  for (int i = 4; i < 64; ++i) rt_printf("%s%02X", i % 16 == 0 ? "\r\n   " : " ", block[i]);
  rt_printf("\r\n");
  platform::CursorInfo c = platform::video_get_cursor(0);
  rt_printf("  cursor shape %02X %02X\r\n", c.start, c.end);
}

}  // namespace

int main(int, char**) {
  CpuRegs v = regs(0x3000);
  intr(0x21, v);
  rt_printf("DOS %u.%02u bx %04X\r\n", v.al(), v.ah(), v.bx());
  rt_printf("equipment %04X memory %u KB\r\n", bda::get(bda::kEquipment), bda::get(bda::kMemoryKb));
  mcbs();
  platform::DosResult big = platform::dos_alloc(0xFFFF);
  rt_printf("largest free %04X paragraphs\r\n", big.bx);
  xms();
  ems();
  video("start");
  static const uint8_t kFonts[] = {0x14, 0x11, 0x12};
  for (uint8_t f : kFonts) {
    platform::video_set_mode(3);
    platform::video_load_rom_font(f);
    video(f == 0x14 ? "mode 3 font 14h" : f == 0x11 ? "mode 3 font 11h" : "mode 3 font 12h");
  }
  platform::video_set_mode(3);
  return 0;
}
