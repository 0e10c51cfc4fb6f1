// REC.EXE [/K:kb] [/W[:ms]] [/P:list] keyfile: the DOSBox harness's screen recorder. Stays
// resident and hooks INT 16h: at every AH=00h/10h (a program waiting for a
// key) it copies the displayed page, as the BIOS data area describes it,
// into a DOS block, and when the BIOS buffer is empty it stores the next
// key of its script there (AH=05h of the old handler) before it chains on.
// The program under test gets no help. RECDUMP.EXE writes the screens to
// files afterwards. /K: room for the screens in KB (default 192). /W: also
// a screen at every timed wait (INT 15h AH=86h), for screens that stand
// only while a program waits without reading a key (a countdown); /W:ms
// only at waits of at least ms milliseconds (the slow steps of an
// animation among thousands of short ones). /P:list: also a screen at the
// chosen key tests (INT 16h AH=01h/11h) of programs, counted from 1 (N[-M][,...], see
// host/screen_record.h), for a screen that stands only between a
// program's steps, where it asks for a key without waiting (the end of an
// animation's pass).
//
// The resident part is the assembly below. Its section goes to the start of
// the code segment, behind only the start-up's entry, so the program keeps
// its PSP and that code (INT 21h AH=31h); the script and the screens live
// in a block of their own, which DOS leaves allocated.
#include "tests/dos/recorder.h"
#include "host/screen_record.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "tests/dos/dos_call.h"

extern "C" char rec_resident[], rec_int16[], rec_old15[], rec_wmin[], rec_int15[], rec_pn[],
    rec_plist[], rec_resident_end[];

// The layout of the fields is the one of tests/dos/recorder.h.
__asm__(
    ".pushsection .text.start, \"ax\", @progbits\n"
    ".code16\n"
    ".globl rec_resident\n"
    "rec_resident:\n"
    "  .ascii \"XKREC1\"\n"
    "  .word 0\n"
    "rec_old16:  .long 0\n"
    "rec_buf:    .word 0\n"
    "rec_keys:   .word 0\n"
    "rec_next:   .word 0\n"
    "rec_first:  .word 0\n"
    "rec_wseg:   .word 0\n"
    "rec_end:    .word 0\n"
    "rec_count:  .word 0\n"
    "rec_lost:   .word 0\n"
    "rec_extra:  .word 0\n"
    ".globl rec_int16\n"
    "rec_int16:\n"
    ".if rec_extra - rec_resident - 0x1C || rec_int16 - rec_resident - 0x1E\n"
    "  .error \"resident fields moved\"\n"
    ".endif\n"
    "  cmpb $0x00, %ah\n"
    "  je 1f\n"
    "  cmpb $0x10, %ah\n"
    "  je 1f\n"
    "  cmpb $0x01, %ah\n"
    "  je 4f\n"
    "  cmpb $0x11, %ah\n"
    "  je 4f\n"
    "  ljmp *%cs:rec_old16\n"
    "4:\n"
    "  pushw %ds\n"
    "  pushw %es\n"
    "  pushaw\n"
    "  cld\n"
    "  call rec_poll\n"
    "  popaw\n"
    "  popw %es\n"
    "  popw %ds\n"
    "  ljmp *%cs:rec_old16\n"
    "1:\n"
    "  pushw %ds\n"
    "  pushw %es\n"
    "  pushaw\n"
    "  cld\n"
    "  call rec_record\n"
    "  call rec_feed\n"
    "  popaw\n"
    "  popw %es\n"
    "  popw %ds\n"
    "  ljmp *%cs:rec_old16\n"
    // The displayed page: 0040:004A columns, 0084 rows - 1 (0: 25 rows),
    // 004E page start, 0062 page, 0049 mode, 0050 cursors, 0063 CRTC port.
    "rec_record:\n"
    "  movw $0x40, %ax\n"
    "  movw %ax, %ds\n"
    "  movw 0x4A, %cx\n"
    "  movb 0x84, %bl\n"
    "  incb %bl\n"
    "  cmpb $2, %bl\n"
    "  jae 2f\n"
    "  movb $25, %bl\n"
    "2:\n"
    "  jcxz 8f\n"
    "  cmpw $132, %cx\n"
    "  ja 8f\n"
    "  cmpb $60, %bl\n"
    "  ja 8f\n"
    "  movb %cl, %al\n"
    "  mulb %bl\n"
    "  movw %ax, %dx\n"  // cells
    "  addw %ax, %ax\n"
    "  addw $23, %ax\n"  // header and rounding
    "  shrw $4, %ax\n"   // paragraphs of the record
    "  movw %cs:rec_wseg, %di\n"
    "  movw %di, %es\n"
    "  addw %ax, %di\n"
    "  jc 8f\n"
    "  cmpw %cs:rec_end, %di\n"
    "  ja 8f\n"
    "  movw %di, %cs:rec_wseg\n"
    "  xorw %di, %di\n"
    "  movw $0x4353, %ax\n"  // "SC"
    "  stosw\n"
    "  movb %cl, %al\n"
    "  movb %bl, %ah\n"
    "  stosw\n"
    "  movb 0x62, %al\n"
    "  movb 0x49, %ah\n"
    "  stosw\n"
    "  movzbw 0x62, %bx\n"
    "  andw $7, %bx\n"
    "  addw %bx, %bx\n"
    "  movw 0x50(%bx), %ax\n"
    "  stosw\n"
    "  movw 0x4E, %si\n"
    "  movw $0xB800, %ax\n"
    "  cmpw $0x3B4, 0x63\n"
    "  jne 3f\n"
    "  movw $0xB000, %ax\n"
    "3:\n"
    "  movw %ax, %ds\n"
    "  movw %dx, %cx\n"
    "  rep movsw\n"
    "  incw %cs:rec_count\n"
    "  ret\n"
    "8:\n"
    "  incw %cs:rec_lost\n"
    "  ret\n"
    // A script key into the empty BIOS buffer; Esc once the script is over.
    "rec_feed:\n"
    "  movw $0x40, %ax\n"
    "  movw %ax, %ds\n"
    "  movw 0x1A, %ax\n"
    "  cmpw 0x1C, %ax\n"
    "  jne 9f\n"
    "  movw %cs:rec_next, %si\n"
    "  cmpw %cs:rec_keys, %si\n"
    "  jae 5f\n"
    "  incw %cs:rec_next\n"
    "  movw %cs:rec_buf, %ds\n"
    "  addw %si, %si\n"
    "  movw (%si), %cx\n"
    "  jmp 6f\n"
    "5:\n"
    "  incw %cs:rec_extra\n"
    "  movw $0x011B, %cx\n"
    "6:\n"
    "  movb $0x05, %ah\n"
    "  pushfw\n"
    "  lcallw *%cs:rec_old16\n"
    "9:\n"
    "  ret\n"
    // With /W: the screen at a timed wait, before the wait.
    ".globl rec_old15\n"
    "rec_old15:  .long 0\n"
    // /W:ms: the shortest wait recorded, in microseconds (CX high, DX low).
    ".globl rec_wmin\n"
    "rec_wmin:   .word 0, 0\n"
    ".globl rec_int15\n"
    "rec_int15:\n"
    "  cmpb $0x86, %ah\n"
    "  jne 1f\n"
    "  cmpw %cs:rec_wmin+2, %cx\n"
    "  jb 1f\n"
    "  ja 2f\n"
    "  cmpw %cs:rec_wmin, %dx\n"
    "  jb 1f\n"
    "2:\n"
    "  pushw %ds\n"
    "  pushw %es\n"
    "  pushaw\n"
    "  cld\n"
    "  call rec_record\n"
    "  popaw\n"
    "  popw %es\n"
    "  popw %ds\n"
    "1:\n"
    "  ljmp *%cs:rec_old15\n"
    // /P: the key tests counted (stopping at FFFFh) and the ranges of
    // those recorded, first and last ordinal a pair.
    "rec_pcount: .word 0\n"
    ".globl rec_pn\n"
    "rec_pn:     .word 0\n"
    ".globl rec_plist\n"
    "rec_plist:  .fill 2 * 16, 2, 0\n"  // rec::kMaxRanges pairs
    // Only a program's own tests count: DOSBox-X's shell tests the keyboard
    // once at each line of a batch, from its ROM area (the caller's CS at
    // A000h or above), which no program under test runs in.
    "rec_poll:\n"
    "  movw %sp, %bp\n"
    "  cmpw $0xA000, 24(%bp)\n"  // the caller's CS: behind our return, DS, ES, PUSHA and IP
    "  jae 9f\n"
    "  movw %cs:rec_pcount, %ax\n"
    "  cmpw $0xFFFF, %ax\n"
    "  je 9f\n"
    "  incw %ax\n"
    "  movw %ax, %cs:rec_pcount\n"
    "  movw %cs:rec_pn, %cx\n"
    "  movw $rec_plist, %si\n"
    "  jcxz 9f\n"
    "3:\n"
    "  cmpw %cs:(%si), %ax\n"
    "  jb 7f\n"
    "  cmpw %cs:2(%si), %ax\n"
    "  ja 7f\n"
    "  jmp rec_record\n"
    "7:\n"
    "  addw $4, %si\n"
    "  loop 3b\n"
    "9:\n"
    "  ret\n"
    ".globl rec_resident_end\n"
    "rec_resident_end:\n"
    ".code16gcc\n"
    ".popsection\n");

namespace {

using dosio::dos;
using dosio::int21;
using dosio::near_off;
using platform::CpuRegs;
using platform::FarPtr;
using platform::rt_printf;

char g_text[8192];
uint16_t g_keys[rec::kMaxKeys];
uint16_t g_polls[2 * rec::kMaxRanges];

// The whole file into g_text; the length, or -1.
int read_file(const char* name) {
  CpuRegs r = dos(0x3D00);
  r.set_dx(near_off(name));
  int21(r);
  if (r.carry) return -1;
  uint16_t h = r.ax();
  CpuRegs d = dos(0x3F00);
  d.set_bx(h);
  d.set_cx(sizeof g_text);
  d.set_dx(near_off(g_text));
  int21(d);
  int n = d.carry ? -1 : d.ax();
  CpuRegs c = dos(0x3E00);
  c.set_bx(h);
  int21(c);
  if (n == static_cast<int>(sizeof g_text)) return -1;  // longer than we take
  return n;
}

uint16_t code_segment() {
  uint16_t cs;
  __asm__("movw %%cs, %0" : "=r"(cs));
  return cs;
}

bool resident_already() {
  platform::FarProc v = platform::interrupt_vector(0x16);
  FarPtr p = FarPtr::at(platform::far_proc_seg(v),
                        static_cast<uint16_t>(platform::far_proc_off(v) - rec::kOffHandler));
  for (uint16_t i = 0; i < rec::kSigLen; ++i) {
    if (p.get8(i) != static_cast<uint8_t>(rec::kSignature[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" uint16_t xk_psp_segment;

int main(int argc, char** argv) {
  int32_t kb = 192;
  bool timed = false;
  int32_t wmin = 0;  // ms
  int polls = 0;     // ranges of /P:
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if ((a[0] == '/' || a[0] == '-') && (a[1] == 'W' || a[1] == 'w') && a[2] == 0) {
      timed = true;
    } else if ((a[0] == '/' || a[0] == '-') && (a[1] == 'W' || a[1] == 'w') && a[2] == ':') {
      if (platform::rt_sscanf(a + 3, "%ld", &wmin) != 1 || wmin < 0 || wmin > 3600000) {
        rt_printf("REC: /W: takes 0 to 3600000 ms\r\n");
        return 2;
      }
      timed = true;
    } else if ((a[0] == '/' || a[0] == '-') && (a[1] == 'P' || a[1] == 'p') && a[2] == ':') {
      polls = rec::parse_ranges(a + 3, g_polls, rec::kMaxRanges);
      if (polls < 0) {
        rt_printf("REC: /P: takes up to %u ordinals N or ranges N-M (1 to %u), comma-separated\r\n",
                  rec::kMaxRanges, rec::kMaxOrdinal);
        return 2;
      }
    } else if ((a[0] == '/' || a[0] == '-') && (a[1] == 'K' || a[1] == 'k') && a[2] == ':') {
      if (platform::rt_sscanf(a + 3, "%ld", &kb) != 1 || kb < 8 || kb > 512) {
        rt_printf("REC: /K: takes 8 to 512 KB\r\n");
        return 2;
      }
    } else {
      file = a;
    }
  }
  if (file == nullptr) {
    rt_printf("usage: REC [/K:kb] [/W[:ms]] [/P:list] keyfile\r\n");
    return 2;
  }
  // The resident part must lie before the rest of the code, or AH=31h
  // would not keep it.
  if (near_off(rec_resident_end) > reinterpret_cast<uintptr_t>(&read_file)) {
    rt_printf("REC: resident part not at the start of the code\r\n");
    return 3;
  }
  if (resident_already()) {
    rt_printf("REC: already resident\r\n");
    return 1;
  }
  int n = read_file(file);
  if (n < 0) {
    rt_printf("REC: cannot read %s (at most %u bytes)\r\n", file,
              static_cast<unsigned>(sizeof g_text - 1));
    return 2;
  }
  uint16_t bad = 0;
  int keys = rec::parse_keys(g_text, static_cast<uint16_t>(n), g_keys, rec::kMaxKeys, &bad);
  if (keys < 0) {
    rt_printf("REC: %s: not a key word at offset %u\r\n", file, bad);
    return 2;
  }

  uint16_t script_paras = static_cast<uint16_t>((2 * keys + 15) / 16);
  uint16_t screen_paras = static_cast<uint16_t>(kb * 64);
  // The block goes to the top of memory (last fit): below it the freed
  // rest of this program joins the free memory above the resident part, so
  // the program under test finds one free block, as on a PC without us, and
  // screens that show free memory can be compared with the simulated PC's.
  CpuRegs s = dos(0x5800);
  int21(s);
  const uint16_t strategy = s.ax();
  s = dos(0x5801);
  s.set_bx(2);
  int21(s);
  platform::DosResult b = platform::dos_alloc(static_cast<uint16_t>(script_paras + screen_paras));
  s = dos(0x5801);
  s.set_bx(strategy);
  int21(s);
  if (b.carry) {
    rt_printf("REC: no %lu KB of DOS memory (largest %u paragraphs)\r\n",
              static_cast<unsigned long>(kb), b.bx);
    return 1;
  }
  uint16_t buf = b.ax;
  for (int i = 0; i < keys; ++i) FarPtr::at(buf, static_cast<uint16_t>(2 * i)).put16(0, g_keys[i]);

  FarPtr res = FarPtr::at(code_segment(), near_off(rec_resident));
  res.put32(rec::kOffOld16, platform::interrupt_vector(0x16));
  res.put16(rec::kOffBuffer, buf);
  res.put16(rec::kOffKeys, static_cast<uint16_t>(keys));
  res.put16(rec::kOffNext, 0);
  res.put16(rec::kOffFirst, static_cast<uint16_t>(buf + script_paras));
  res.put16(rec::kOffWrite, static_cast<uint16_t>(buf + script_paras));
  res.put16(rec::kOffEnd, static_cast<uint16_t>(buf + script_paras + screen_paras));
  res.put16(rec::kOffCount, 0);
  res.put16(rec::kOffLost, 0);
  res.put16(rec::kOffExtra, 0);

  res.put32(static_cast<uint16_t>(near_off(rec_old15) - near_off(rec_resident)),
            platform::interrupt_vector(0x15));
  res.put32(static_cast<uint16_t>(near_off(rec_wmin) - near_off(rec_resident)),
            static_cast<uint32_t>(wmin) * 1000u);

  res.put16(static_cast<uint16_t>(near_off(rec_pn) - near_off(rec_resident)),
            static_cast<uint16_t>(polls));
  for (int i = 0; i < 2 * polls; ++i) {
    res.put16(static_cast<uint16_t>(near_off(rec_plist) - near_off(rec_resident) + 2 * i),
              g_polls[i]);
  }

  uint16_t flags = platform::cpu_flags_cli();
  FarPtr::at(0, 0x16 * 4).put32(0, platform::far_proc(code_segment(), near_off(rec_int16)));
  if (timed) {
    FarPtr::at(0, 0x15 * 4).put32(0, platform::far_proc(code_segment(), near_off(rec_int15)));
  }
  platform::cpu_flags_restore(flags);

  uint16_t psp = xk_psp_segment;
  uint16_t env = FarPtr::at(psp, 0x2C).get16();
  if (env != 0) {
    platform::dos_free(env);
    FarPtr::at(psp, 0x2C).put16(0, 0);
  }
  uint16_t paras =
      static_cast<uint16_t>(code_segment() - psp + (near_off(rec_resident_end) + 15u) / 16u);
  rt_printf("REC: resident in %u bytes, %d keys, %lu KB for screens at %X%s%s\r\n", paras * 16u,
            keys, static_cast<unsigned long>(kb), buf, timed ? ", timed waits too" : "",
            polls > 0 ? ", chosen key tests too" : "");
  CpuRegs r = dos(0x3100);
  r.set_dx(paras);
  int21(r);
  return 1;  // not reached: AH=31h ends the program
}
