// Proof of the DOS chain without the library: prints, takes DOS memory,
// asks the XMS driver, reads the clock and a stuffed key, checks that the
// direct service calls keep the program's registers under handlers that
// destroy what they may, and exits 42.
#include "platform/machine.h"
#include "platform/runtime.h"

using namespace platform;

// Handlers that keep only what a service is bound to return and destroy the
// rest that BIOS or DOS code is free to destroy, each after the real
// service (a chained far call), returning with DF set (RETF 2 keeps the
// flags they have): the direct calls of the output path must survive them.
// INT 21h: AX, BX and the flags kept, the low words of CX, DX, SI, DI kept
// (DOS's contract), all high words and EBP destroyed. INT 16h: AX and the
// flags kept, every other register destroyed, DS and ES too. INT 10h
// (called as the captured cursor vector): CX and DX kept, the rest as for
// INT 16h.
extern "C" {
uint32_t hello_old10, hello_old16, hello_old21;
extern char hello_int10[], hello_int16[], hello_int21[];
}
__asm__(
    ".pushsection .text.hello_hostile, \"ax\", @progbits\n"
    ".code16\n"
    ".macro HELLO_TRASH\n"
    "  movl $0x5A5A5A5A, %eax\n"
    "  movl %eax, %ebx\n"
    "  movl %eax, %ecx\n"
    "  movl %eax, %edx\n"
    "  movl %eax, %esi\n"
    "  movl %eax, %edi\n"
    "  movl %eax, %ebp\n"
    ".endm\n"
    ".globl hello_int21\n"
    "hello_int21:\n"
    "  pushfw\n"
    "  lcallw *hello_old21\n"
    "  pushfw\n"
    "  pushw %ax\n"
    "  pushw %bx\n"
    "  pushw %cx\n"
    "  pushw %dx\n"
    "  pushw %si\n"
    "  pushw %di\n"
    "  HELLO_TRASH\n"
    "  popw %di\n"
    "  popw %si\n"
    "  popw %dx\n"
    "  popw %cx\n"
    "  popw %bx\n"
    "  popw %ax\n"
    "  popfw\n"
    "  std\n"
    "  lretw $2\n"
    ".globl hello_int16\n"
    "hello_int16:\n"
    "  pushfw\n"
    "  lcallw *hello_old16\n"
    "  pushfw\n"
    "  pushw %ax\n"
    "  HELLO_TRASH\n"
    "  movw %ax, %ds\n"
    "  movw %ax, %es\n"
    "  popw %ax\n"
    "  popfw\n"
    "  std\n"
    "  lretw $2\n"
    ".globl hello_int10\n"
    "hello_int10:\n"
    "  pushfw\n"
    "  lcallw *hello_old10\n"
    "  pushw %cx\n"
    "  pushw %dx\n"
    "  HELLO_TRASH\n"
    "  movw %ax, %ds\n"
    "  movw %ax, %es\n"
    "  popw %dx\n"
    "  popw %cx\n"
    "  std\n"
    "  lretw $2\n"
    ".purgem HELLO_TRASH\n"
    ".code16gcc\n"
    ".popsection\n");

namespace {
int g_counter = 7;  // .data
int g_zero;         // .bss
struct Ctor {
  Ctor() { g_counter += 100; }
} g_ctor;  // .init_array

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

uint16_t code_segment() {
  uint16_t cs;
  __asm__("movw %%cs, %0" : "=r"(cs));
  return cs;
}
FarProc handler(char* entry) {
  return far_proc(code_segment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(entry)));
}
void set_vector(uint8_t n, FarProc v) {
  const uint16_t f = cpu_flags_cli();
  FarPtr::at(0, static_cast<uint16_t>(n * 4)).put32(0, v);
  cpu_flags_restore(f);
}

// What the compiler keeps across a call, and what it takes for granted
// afterwards: six values live in registers, DF clear, DS and ES the data
// segment.
volatile uint32_t g_live[6] = {0x11223344, 0x55667788, 0x99AABBCC,
                               0xDDEEFF00, 0x0F1E2D3C, 0x4B5A6978};
struct Live {
  uint32_t v[6];
  uint16_t ds;
};
Live live_before() {
  Live l;
  for (int i = 0; i < 6; ++i) l.v[i] = g_live[i];
  l.ds = dos_data_segment();
  return l;
}
bool live_after(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                uint16_t ds) {
  uint16_t flags, es, ds_now;
  __asm__ volatile("pushfw\n\tpopw %0\n\tmovw %%es, %1\n\tmovw %%ds, %2"
                   : "=r"(flags), "=r"(es), "=r"(ds_now));
  return a == g_live[0] && b == g_live[1] && c == g_live[2] && d == g_live[3] && e == g_live[4] &&
         f == g_live[5] && (flags & 0x0400) == 0 && es == ds && ds_now == ds;
}

// The direct calls of the output path (DOS memory, the cursor, the key test)
// under the handlers above.
void hostile_services() {
  // The cursor through a captured vector: the hostile one in front of the BIOS.
  hello_old10 = interrupt_vector(0x10);
  const FarProc v10 = handler(hello_int10);
  {
    Live l = live_before();
    uint32_t a = l.v[0], b = l.v[1], c = l.v[2], d = l.v[3], e = l.v[4], f = l.v[5];
    video_cursor_call(v10, 0x0200, 0, 0, 0x0507);
    const uint32_t r = video_cursor_call(v10, 0x0300, 0, 0, 0);
    const CursorInfo ci = video_get_cursor(0);
    check(live_after(a, b, c, d, e, f, l.ds) && (r >> 16) == 0x0507 && ci.row == 5 && ci.col == 7 &&
              static_cast<uint8_t>(r >> 8) == ci.start && static_cast<uint8_t>(r) == ci.end,
          "cursor call through a vector that destroys all but CX and DX");
  }
  video_cursor_call(interrupt_vector(0x10), 0x0200, 0, 0, 0);

  // DOS memory under a DOS that keeps only its 16-bit contract.
  const DosResult probe = dos_alloc(0xFFFF);
  hello_old21 = interrupt_vector(0x21);
  {
    Live l = live_before();
    uint32_t a = l.v[0], b = l.v[1], c = l.v[2], d = l.v[3], e = l.v[4], f = l.v[5];
    set_vector(0x21, handler(hello_int21));
    const DosResult m = dos_alloc(0x10);
    const DosResult g = dos_resize(m.ax, 0x20);
    const uint16_t groesse = dos_mcb_size(m.ax);
    const DosResult fr = dos_free(m.ax);
    const DosResult zwei = dos_free(0x0001);  // no block: error 9 (7 from some DOSes)
    const DosResult nein = dos_alloc(0xFFFF);
    set_vector(0x21, hello_old21);
    check(live_after(a, b, c, d, e, f, l.ds) && !m.carry && !g.carry && groesse == 0x20 &&
              !fr.carry && zwei.carry && (zwei.ax == 9 || zwei.ax == 7) && nein.carry &&
              nein.ax == 8 && nein.bx == probe.bx,
          "DOS memory calls under a DOS that destroys the high words");
  }

  // The key test under a BIOS that destroys all but AX and the flags.
  check(kbd_store(0x2C7A), "AH=05h stores a key for the key test");
  hello_old16 = interrupt_vector(0x16);
  {
    Live l = live_before();
    uint32_t a = l.v[0], b = l.v[1], c = l.v[2], d = l.v[3], e = l.v[4], f = l.v[5];
    uint16_t taste = 0;
    set_vector(0x16, handler(hello_int16));
    const bool da = kbd_check(&taste);
    set_vector(0x16, hello_old16);
    check(live_after(a, b, c, d, e, f, l.ds) && da && taste == 0x2C7A,
          "key test under a BIOS that destroys all but AX and the flags");
  }
  kbd_read();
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
  hostile_services();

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
