// ABBENCH.EXE [n]: times n (default 200) calls of anzt that fill the whole
// 80x25 window against n REP MOVSW copies of a page into video memory and
// prints both times and their ratio; then, to show where anzt's time goes,
// n of each of its parts: murprint of the page, a holspei_BS/speifrei pair,
// cls, the layout of the window (textzentrier) and murprint_n of the page
// (the length given, as anzt gives it); then the cost of single steps of
// the interactive parts: the line editor's worst key (a character inserted
// at the start of a full 255-character field) and its typical one (a
// character typed at the end of a 40-character text), each n editor
// sessions with the key less n without it, only the editor call of each
// session timed; one MTEST of menubearb, a one-character anzt (the
// editor's drawing unit) and the cursor placement it ends with (scurs),
// one step of the progress bar (a call that adds one block) and one
// character of the start logo without its delays (the whole logo with INT 15h AH=86h
// answered at once, divided by its 18000 characters), each also in
// microseconds. No timed loop holds a call that only prepares the next
// one. Time is read from the timer: the BIOS tick count (0040:006C) for
// the high part and channel 0 of the PIT, put into mode 2 for the run, for
// the part within a tick (1.19 MHz). DOSBox with a fixed cycle count runs
// a fixed number of instructions per emulated millisecond, so the ratio is
// close to an instruction ratio. A measurement only: nothing is checked.
#include "a_basis/a_basis.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::FarPtr;

extern "C" char bench_int15[];

// INT 15h while the logo is timed: every wait is over at once (CF clear,
// AH 0), so the logo runs at the speed of its drawing.
__asm__(
    ".pushsection .text.bench_int15, \"ax\", @progbits\n"
    ".code16\n"
    ".globl bench_int15\n"
    "bench_int15:\n"
    "  pushw %bp\n"
    "  movw %sp, %bp\n"
    "  andw $0xFFFE, 6(%bp)\n"  // CF of the FLAGS that IRET restores
    "  popw %bp\n"
    "  movb $0, %ah\n"
    "  iretw\n"
    ".code16gcc\n"
    ".popsection\n");

namespace {

void outb(uint16_t port, uint8_t v) { __asm__ volatile("outb %b0, %w1" : : "a"(v), "Nd"(port)); }
uint8_t inb(uint16_t port) {
  uint8_t v;
  __asm__ volatile("inb %w1, %b0" : "=a"(v) : "Nd"(port));
  return v;
}

// Channel 0 in mode 2 (rate generator) with the BIOS divisor 65536: the
// counter runs down once per tick, so tick * 65536 + (65536 - count) grows
// steadily.
void pit_mode(uint8_t command) {
  uint16_t f = platform::cpu_flags_cli();
  outb(0x43, command);
  outb(0x40, 0);
  outb(0x40, 0);
  platform::cpu_flags_restore(f);
}

uint32_t now() {
  uint16_t f = platform::cpu_flags_cli();
  outb(0x43, 0x00);  // latch channel 0
  uint8_t lo = inb(0x40);
  uint8_t hi = inb(0x40);
  uint32_t ticks = platform::bda::get(platform::bda::kTimerTicks);
  outb(0x20, 0x0A);  // interrupt request register of the PIC
  uint8_t irr = inb(0x20);
  platform::cpu_flags_restore(f);
  uint16_t count = static_cast<uint16_t>((hi << 8) | lo);
  // The counter went round but the tick interrupt is still pending.
  if ((irr & 1) != 0 && count > 0x8000) ++ticks;
  return (ticks << 16) + static_cast<uint16_t>(0 - count);
}

// REP MOVSW of one 80x25 page from our data into page 0.
void copy_page(const uint16_t* src) {
  uint32_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(src)), di = 0, cx = 2000;
  __asm__ volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "cld\n\t"
      "rep movsw\n\t"
      "popw %%es"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(static_cast<uint16_t>(0xB800))
      : "memory", "cc");
}

char g_text[80 * 25 + 1];
uint16_t g_page[80 * 25];
char g_layout[(25 + 3) * 80 + 3];  // anzt's buffer: (R + 3) * C + 3 bytes
char g_feld[256];

// One editor session in a 255-character field from column 1 to 80, row 2
// on: `vorgabe` preset characters drawn, then the keys `tasten` (ending in
// Esc). Only AsciiEingabe is timed; filling the field and typing the keys
// ahead are not. Returns its PIT counts.
uint32_t sitzung(uint16_t vorgabe, const uint16_t* tasten) {
  for (uint16_t i = 0; i < vorgabe; ++i) g_feld[i] = static_cast<char>('a' + i % 26);
  g_feld[vorgabe] = 0;
  for (; *tasten != 0; ++tasten) platform::kbd_store(*tasten);
  scurs(1, 2, OHNE_ANGABE);
  const uint32_t t0 = now();
  AsciiEingabe(g_feld, 255, 1, 80, 1, 15, vorgabe);
  return now() - t0;
}

// The cost of one key: n sessions with it less n sessions without it.
uint32_t taste_kosten(int n, uint16_t vorgabe, const uint16_t* mit, const uint16_t* ohne) {
  uint32_t a = 0, b = 0;
  for (int i = 0; i < n; ++i) a += sitzung(vorgabe, mit);
  for (int i = 0; i < n; ++i) b += sitzung(vorgabe, ohne);
  return a > b ? a - b : 0;
}

uint16_t code_segment() {
  uint16_t cs;
  __asm__("movw %%cs, %0" : "=r"(cs));
  return cs;
}

// The logo with its delays answered at once; the old INT 15h back afterwards.
void logo_ohne_warten() {
  const uint32_t alt = platform::interrupt_vector(0x15);
  uint16_t f = platform::cpu_flags_cli();
  FarPtr::at(0, 0x15 * 4)
      .put32(0, platform::far_proc(code_segment(), static_cast<uint16_t>(
                                                       reinterpret_cast<uintptr_t>(bench_int15))));
  platform::cpu_flags_restore(f);
  murlogo();
  f = platform::cpu_flags_cli();
  FarPtr::at(0, 0x15 * 4).put32(0, alt);
  platform::cpu_flags_restore(f);
}

uint8_t gefunden() { return 1; }
const FarPtr kMenu[] = {"Eingabe", "E",        "Hilfe", "H",    "Speicher", "S", "Bildschirm",
                        "B",       "Diagnose", "D",     "Ende", "n",        "",  "ABBENCH"};
const MENU_FKT kFkt[] = {gefunden, gefunden, gefunden, gefunden, gefunden, gefunden, nullptr};

// PIT counts of one call, and in microseconds (1.193182 counts a microsecond).
void einzeln(const char* name, uint32_t zeit, int n, uint32_t movsw) {
  const uint32_t je = zeit / static_cast<uint32_t>(n);
  const uint32_t us = je * 1000u / 1193u;
  const uint32_t m = movsw == 0 ? 1 : movsw / static_cast<uint32_t>(n);
  const uint32_t r10 = (je / m) * 10 + ((je % m) * 10) / m;
  platform::rt_printf("  %-28s %9lu  = %lu.%lu x REP MOVSW, %lu us\r\n", name,
                      static_cast<unsigned long>(je), static_cast<unsigned long>(r10 / 10),
                      static_cast<unsigned long>(r10 % 10), static_cast<unsigned long>(us));
}

}  // namespace

int main(int argc, char** argv) {
  int n = 200;
  if (argc > 1 && (platform::rt_sscanf(argv[1], "%d", &n) != 1 || n < 1 || n > 10000)) n = 200;
  memtest = 0;
  init_dprint();
  setvideomode(8025, 0);
  for (uint16_t i = 0; i < 80 * 25; ++i) {
    g_text[i] = static_cast<char>('A' + i % 26);
    g_page[i] = static_cast<uint16_t>(0x1E00 | static_cast<uint8_t>('a' + i % 26));
  }
  g_text[80 * 25] = 0;

  pit_mode(0x34);
  uint32_t t[7];
  uint32_t t0 = now();
  for (int i = 0; i < n; ++i) anzt(g_text, 1, 1, 80, 25, 1, 15, OHNE_ANGABE, OHNE_ANGABE, 1);
  uint32_t t1 = now();
  for (int i = 0; i < n; ++i) copy_page(g_page);
  uint32_t t2 = now();
  t[0] = t1 - t0;
  t[1] = t2 - t1;
  for (int i = 0; i < n; ++i) murprint(g_text, 0, 0, 80, 0x1F, 0);
  uint32_t t3 = now();
  for (int i = 0; i < n; ++i) speifrei(holspei_BS("abbench"), "abbench");
  uint32_t t4 = now();
  for (int i = 0; i < n; ++i) cls(1, 15, 0);
  uint32_t t5 = now();
  for (int i = 0; i < n; ++i) textzentrier(g_layout, g_text, 1, 80, 25, ZENTR_SP | ZENTR_ZEI);
  uint32_t t6 = now();
  for (int i = 0; i < n; ++i) murprint_n(g_text, 80 * 25, 0, 0, 80, 0x1F, 0);
  uint32_t t7 = now();
  t[2] = t3 - t2;
  t[3] = t4 - t3;
  t[4] = t5 - t4;
  t[5] = t6 - t5;
  t[6] = t7 - t6;
  // The interactive parts, one step each. The editor's worst key: a
  // character inserted at the start of a full field (254 of 255, insert
  // mode), which moves and redraws all the text; its typical one: a
  // character typed at the end of a 40-character text.
  static const uint16_t kEinfMit[] = {taste::POS1, taste::EINFG, 0x2D78, 0x011B, 0};
  static const uint16_t kEinfOhne[] = {taste::POS1, taste::EINFG, 0x011B, 0};
  static const uint16_t kAnhMit[] = {0x2D78, 0x011B, 0};
  static const uint16_t kAnhOhne[] = {0x011B, 0};
  uint32_t e[5];
  e[0] = taste_kosten(n, 254, kEinfMit, kEinfOhne);
  e[1] = taste_kosten(n, 40, kAnhMit, kAnhOhne);
  menubearb(kMenu, kFkt, MAUF, 0);
  uint32_t u0 = now();
  for (int i = 0; i < n; ++i) menubearb(kMenu, kFkt, MTEST, 'n');
  uint32_t u1 = now();
  menubearb(kMenu, kFkt, MZU, 0);
  e[2] = u1 - u0;
  u0 = now();
  for (int i = 0; i < n; ++i) anzt("x", 40, 12, 1, 1, 1, 15, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  e[3] = now() - u0;
  u0 = now();
  for (int i = 0; i < n; ++i) scurs(40, 12, OHNE_ANGABE);
  e[4] = now() - u0;
  // Progress: runs over 78 columns (max 78 on 80 x 25), each step one
  // block; the first call (frame, saved screen) and the last (restore) of
  // each run are not timed.
  const int laeufe = n / 20 + 1;
  uint32_t fort = 0;
  for (int l = 0; l < laeufe; ++l) {
    anzfortschritt("ABBENCH", 78, 0);
    const uint32_t v0 = now();
    for (int a = 1; a < 78; ++a) anzfortschritt("ABBENCH", 78, a);
    fort += now() - v0;
    anzfortschritt("ABBENCH", 78, 78);
  }
  const uint32_t w0 = now();
  logo_ohne_warten();
  const uint32_t logo = now() - w0;
  pit_mode(0x36);  // back to the BIOS's square wave

  cls(0, 7, OHNE_ANGABE);
  static const char* const kName[] = {
      "anzt 80x25 window",   "REP MOVSW page", "murprint page", "holspei_BS+speifrei", "cls",
      "layout 80x25 window", "murprint_n page"};
  platform::rt_printf("ABBENCH %d calls each, PIT counts (1.19 MHz):\r\n", n);
  uint32_t tc = t[1] == 0 ? 1 : t[1];
  for (int k = 0; k < 7; ++k) {
    uint32_t r10 = (t[k] / tc) * 10 + ((t[k] % tc) * 10) / tc;
    platform::rt_printf("  %-28s %9lu  = %lu.%lu x REP MOVSW\r\n", kName[k],
                        static_cast<unsigned long>(t[k]), static_cast<unsigned long>(r10 / 10),
                        static_cast<unsigned long>(r10 % 10));
  }
  uint32_t r10 = (t[0] / tc) * 10 + ((t[0] % tc) * 10) / tc;
  platform::rt_printf("ratio anzt / REP MOVSW = %lu.%lu\r\n", static_cast<unsigned long>(r10 / 10),
                      static_cast<unsigned long>(r10 % 10));
  platform::rt_printf("one step each, PIT counts a call:\r\n");
  einzeln("editor: insert at 0, 254/255", e[0], n, t[1]);
  einzeln("editor: append at 40", e[1], n, t[1]);
  einzeln("menubearb MTEST", e[2], n, t[1]);
  einzeln("anzt one character", e[3], n, t[1]);
  einzeln("scurs", e[4], n, t[1]);
  const uint32_t movsw1 = t[1] / static_cast<uint32_t>(n);  // one page copy
  einzeln("anzfortschritt one block", fort, laeufe * 77, movsw1 * laeufe * 77);
  einzeln("murlogo a character, no wait", logo, 18000, movsw1 * 18000);
  return 0;
}
