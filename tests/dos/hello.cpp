// Proof of the DOS chain without the library: prints, takes DOS memory,
// asks the XMS driver, reads the clock and a stuffed key, and exits 42.
#include "platform/machine.h"
#include "platform/runtime.h"

using namespace platform;

namespace {
int g_counter = 7;          // .data
int g_zero;                 // .bss
struct Ctor {
  Ctor() { g_counter += 100; }
} g_ctor;                   // .init_array

int fails = 0;
int passes = 0;
void check(bool ok, const char* what) {
  if (ok) {
    ++passes;
    rt_printf("ok - %s\r\n", what);
  } else {
    ++fails;
    rt_printf("not ok - %s\r\n", what);
  }
}
// Copies between and within DOS blocks: overlap in both directions, word
// fills, and a paragraph copy of 96 KiB that crosses segment limits.
void far_blocks() {
  const uint16_t kParas = 0x1800;  // 96 KiB
  DosResult b = dos_alloc(2 * kParas + 0x10);
  check(!b.carry, "a 192 KiB block for the copy checks");
  if (b.carry) return;
  uint16_t s = b.ax;
  // A pattern that differs in every paragraph: segment-relative word index.
  for (uint16_t p = 0; p < kParas; ++p) FarPtr::at(static_cast<uint16_t>(s + p), 0).put16(0, p);
  far_copy_paras(static_cast<uint16_t>(s + 0x10), s, kParas);  // overlapping upwards
  bool up = true;
  for (uint16_t p = 0; p < kParas; ++p) {
    if (FarPtr::at(static_cast<uint16_t>(s + 0x10 + p), 0).get16(0) != p) up = false;
  }
  check(up, "far_copy_paras 96 KiB overlapping upwards");
  far_copy_paras(s, static_cast<uint16_t>(s + 0x10), kParas);  // and back down
  bool down = true;
  for (uint16_t p = 0; p < kParas; ++p) {
    if (FarPtr::at(static_cast<uint16_t>(s + p), 0).get16(0) != p) down = false;
  }
  check(down, "far_copy_paras 96 KiB overlapping downwards");

  FarPtr a = FarPtr::at(s, 0xFFF0);  // a copy across the end of a segment
  for (uint16_t i = 0; i < 32; ++i) FarPtr::at(s, 0).put8(i, static_cast<uint8_t>(i + 1));
  far_copy(a, FarPtr::at(s, 0), 32);
  FarPtr beyond = FarPtr::at(static_cast<uint16_t>(s + 0x1000), 0);
  check(a.get8(0) == 1 && a.get8(15) == 16 && beyond.get8(0) == 17 && beyond.get8(15) == 32,
        "far_copy runs on linearly past FFFFh");
  far_copy(FarPtr::at(s, 1), FarPtr::at(s, 0), 8);  // memmove upwards in one segment
  check(FarPtr::at(s, 0).get8(1) == 1 && FarPtr::at(s, 0).get8(8) == 8, "far_copy overlap");
  FarPtr::at(s, 0x106).put16(0, 0x1111);
  far_fill16(FarPtr::at(s, 0x100), 0x0720, 3);
  check(FarPtr::at(s, 0x100).get32(0) == 0x07200720u && FarPtr::at(s, 0x104).get16(0) == 0x0720 &&
            FarPtr::at(s, 0x106).get16(0) == 0x1111,
        "far_fill16 fills exactly its cells");
  char near_text[8] = "abcdef";
  far_copy(FarPtr::at(s, 0x200), near_text, 7);
  check(far_strlen(FarPtr::at(s, 0x200)) == 6 && FarPtr(near_text).is_near() &&
            !FarPtr::at(s, 0).is_near(),
        "near texts as far pointers");
  dos_free(s);
}

}  // namespace

int main(int argc, char** argv) {
  rt_printf("HELLO argc=%d argv0=%s\r\n", argc, argv[0]);
  for (int i = 1; i < argc; ++i) rt_printf("arg %d=[%s]\r\n", i, argv[i]);
  check(g_counter == 107 && g_zero == 0, "data, bss and constructors");
  // Keys typed before the start (KEYS.EXE in the batch).
  rt_puts("typed");
  uint16_t k = 0;
  while (kbd_check(&k)) rt_printf(" %X", kbd_read());
  rt_puts("\r\n");

  DosResult a = dos_alloc(0x100);
  rt_printf("alloc carry=%d seg=%X largest=%X\r\n", a.carry, a.ax, a.bx);
  check(!a.carry, "INT 21h AH=48h gives a block");
  if (!a.carry) {
    check(dos_mcb_size(a.ax) == 0x100, "MCB size word");
    FarPtr p = FarPtr::at(a.ax, 0);
    far_fill(p, 0xAB, 0x1000);
    p.put16(0x10, 0x1234);
    check(p.get8(0) == 0xAB && p.get16(0x10) == 0x1234, "far fill and access");
    DosResult r = dos_resize(a.ax, 0x80);
    check(!r.carry && dos_mcb_size(a.ax) == 0x80, "INT 21h AH=4Ah shrinks");
    check(!dos_free(a.ax).carry, "INT 21h AH=49h");
  }
  far_blocks();

  DosResult big = dos_alloc(0xFFFF);
  rt_printf("largest free %X paragraphs\r\n", big.bx);
  check(big.carry && big.ax == 8 && big.bx > 0x4000, "refused 48h: error 8 and largest");

  CpuRegs r;
  r.set_ax(0x4300);
  call_vector(interrupt_vector(0x2F), r);
  check(r.al() == 0x80, "XMS installed");
  r.set_ax(0x4310);
  r.ebx = 0;
  call_vector(interrupt_vector(0x2F), r);
  FarProc xms = far_proc(r.es, r.bx());
  r.eax = 0;
  r.edx = 0;
  far_call(xms, r);
  rt_printf("xms version %X revision %X\r\n", r.ax(), r.bx());
  check(r.ax() >= 0x0200, "XMS version");
  r.eax = 0;
  r.edx = 0;
  r.set_ah(0x88);
  r.set_bl(0);
  far_call(xms, r);
  rt_printf("xms 88h largest %lu KB total %lu KB bl=%X\r\n", (unsigned long)r.eax,
            (unsigned long)r.edx, r.bl());
  check(r.eax > 1024, "XMS 88h");

  uint8_t sec = cmos_read(0), b = cmos_read(0x0B);
  rt_printf("cmos sec=%X statusB=%X\r\n", sec, b);
  check(sec < 0x60, "CMOS seconds");

  check(kbd_store(0x1E61), "AH=05h stores a key");
  uint16_t ax = 0;
  check(kbd_check(&ax) && ax == 0x1E61, "AH=11h sees it");
  check(kbd_read() == 0x1E61, "AH=10h reads it");
  check(!rt_kbhit(), "buffer empty again");

  VideoModeInfo m = video_get_mode();
  rt_printf("video mode %X columns %d page %d crtc %X\r\n", m.mode, m.columns, m.page,
            bios_crtc_base());
  rt_delay(100);
  FarPtr::at(0xB800, 0).put16(0, 0x4F48);  // a red 'H' in the top-left cell
  rt_printf("%d passed, %d failed\r\n", passes, fails);
  return fails == 0 ? 42 : 1;
}
