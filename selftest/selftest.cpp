// Self-check of the machine services the library relies on. Runs unattended
// on the simulated PC and in DOSBox (it feeds its own keys), prints one line
// per check and "N passed, N failed", and exits non-zero on a failure.
// Where machines may differ in amount (free memory, segments) it checks the
// property, not the number.
#include "a_basis/a_basis.h"
#include "platform/far_ptr.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "selftest/check.h"
#include "xmskappe/xms_treiber.h"

using namespace platform;

namespace {

// Shared by text and text_s, so a message holds only until the next call of either. Two messages
// built in one argument list would end up showing the same text.
char g_text[96];

// Both values travel as long, so a format has to use %ld or %lX whatever type the caller holds.
// When fmt has a single conversion, b is passed all the same and the formatting ignores it.
const char* text(const char* fmt, long a, long b = 0) {
  rt_snprintf(g_text, sizeof g_text, fmt, a, b);
  return g_text;
}

const char* text_s(const char* fmt, const char* s) {
  rt_snprintf(g_text, sizeof g_text, fmt, s);
  return g_text;
}

// ---- video -----------------------------------------------------------------

struct Mode {
  uint16_t code;
  uint8_t bios_mode, font, columns, rows, height;
};
const Mode kModes[] = {
    {4025, 0x01, 0x14, 40, 25, 16}, {4028, 0x01, 0x11, 40, 28, 14}, {4050, 0x01, 0x12, 40, 50, 8},
    {8025, 0x03, 0x14, 80, 25, 16}, {8028, 0x03, 0x11, 80, 28, 14}, {8050, 0x03, 0x12, 80, 50, 8},
};

uint8_t g_block[64];

void video_modes() {
  for (const Mode& m : kModes) {
    video_set_mode(m.bios_mode);
    video_load_rom_font(m.font);
    VideoModeInfo info = video_get_mode();
    check_equal(info.mode, m.bios_mode, text("%ld: AH=0Fh mode", m.code));
    check_equal(info.columns, m.columns, text("%ld: AH=0Fh columns", m.code));
    for (uint8_t& b : g_block) b = 0;
    uint8_t al = video_get_state(FarPtr::of(g_block));
    if (!check_equal(al, 0x1B, text("%ld: AH=1Bh supported", m.code))) continue;
    FarPtr s = FarPtr::of(g_block);
    uint16_t length = s.get16(0x07);
    uint8_t pages = s.get8(0x29);
    check_equal(s.get8(0x04), m.bios_mode, text("%ld: state mode", m.code));
    check_equal(s.get16(0x05), m.columns, text("%ld: state columns", m.code));
    check_equal(s.get8(0x22), m.rows, text("%ld: state rows", m.code));
    check_equal(s.get16(0x23), m.height, text("%ld: state character height", m.code));
    // A VGA BIOS sets the page length to the new screen after a font load;
    // DOSBox 0.74 keeps the 25-row length, so pages overlap there. The
    // library relies only on the length being the distance between pages.
    const uint16_t screen = static_cast<uint16_t>(m.columns * m.rows * 2);
    if (m.rows == 25 || length >= screen) {
      check(length >= screen, text("%ld: page length %ld holds a screen", m.code, length));
    } else {
      rt_printf("# %u: page length %u is shorter than a screen (BIOS keeps the 25-row length)\r\n",
                m.code, length);
    }
    check(pages >= 1 && pages <= 8, text("%ld: page count %ld", m.code, pages));
    check_equal(s.get8(0x1D), 0, text("%ld: page 0 displayed after the mode change", m.code));

    // Page 1 starts one page length after page 0.
    if (pages >= 2 && 2u * length <= 32768u) {
      video_select_page(1);
      video_get_state(s);
      check_equal(s.get8(0x1D), 1, text("%ld: page 1 displayed", m.code));
      check_equal(s.get16(0x09), length, text("%ld: page 1 starts one page length in", m.code));
      check_equal(video_get_mode().page, 1, text("%ld: AH=0Fh reports page 1", m.code));
      video_select_page(0);
    }
  }
}

// The cursor services AH=01h and 02h as the library calls them: registers
// loaded, far call through the INT 10h vector.
void set_cursor_shape(uint8_t start, uint8_t end) {
  video_cursor_call(interrupt_vector(0x10), 0x0100, 0, static_cast<uint16_t>((start << 8) | end),
                    0);
}
void set_cursor_pos(uint8_t page, uint8_t row, uint8_t col) {
  video_cursor_call(interrupt_vector(0x10), 0x0200, static_cast<uint16_t>(page << 8), 0,
                    static_cast<uint16_t>((row << 8) | col));
}

void video_cursor() {
  video_set_mode(0x03);
  CursorInfo c = video_get_cursor(0);
  check(c.row == 0 && c.col == 0, "cursor at the top left after the mode change");
  check(c.start == 6 && c.end == 7,
        text("cursor shape after mode 3 is 6/7 (got %ld/%ld)", c.start, c.end));

  set_cursor_shape(13, 14);
  c = video_get_cursor(0);
  check(c.start == 13 && c.end == 14,
        text("cursor shape 13/14 read back (got %ld/%ld)", c.start, c.end));
  set_cursor_shape(0x20 | 13, 14);
  c = video_get_cursor(0);
  check_equal(c.start, 0x20 | 13, "hidden cursor keeps bit 5 of the start line");
  set_cursor_shape(6, 7);

  // Read everything before printing: our own output moves the displayed
  // page's cursor when it is not redirected.
  CursorInfo before = video_get_cursor(0);
  set_cursor_pos(1, 4, 9);
  CursorInfo page1 = video_get_cursor(1);
  CursorInfo page0 = video_get_cursor(0);
  check(page1.row == 4 && page1.col == 9, "page 1 cursor position read back");
  check(page0.row == before.row && page0.col == before.col, "page 0 cursor unchanged by page 1");
  set_cursor_pos(1, 0, 0);
}

void video_memory() {
  // Cells written into the displayed page's buffer are what the adapter shows;
  // the buffer is where the BIOS data area says it is.
  uint16_t segment = bios_crtc_base() == 0x3B4 ? 0xB000 : 0xB800;
  check(bios_crtc_base() == 0x3D4 || bios_crtc_base() == 0x3B4,
        text("CRTC base port %lX", bios_crtc_base()));
  FarPtr cell = FarPtr::at(segment, 2 * (80 * 24 + 79));
  cell.put16(0, 0x1E41);
  check_equal(cell.get16(0), 0x1E41, "video buffer cell read back");
  video_set_mode(0x03);
  check_equal(cell.get16(0), 0x0720, "mode change clears the buffer to blank grey on black");

  // The meaning of attribute bit 7 cannot be read back on every BIOS (DOSBox
  // leaves the state block's flag alone): the calls only have to return.
  video_set_blink(1);
  video_set_blink(0);
  video_set_border(7);
  check_equal(video_get_mode().mode, 0x03, "AX=1003h and AX=1001h leave the mode");
}

// ---- keyboard ----------------------------------------------------------------

struct Key {
  uint16_t bios;  // AH scan code, AL character
  uint16_t code;  // normalised key code
  const char* name;
};
const Key kKeys[] = {
    {0x1C0D, 0x000D, "Enter"},
    {0x011B, 0x001B, "Esc"},
    {0x1E61, 0x0061, "a"},
    {0x3B00, 0x3B00, "F1"},
    {0x9F00, 0x9F00, "Alt+End"},
    {0x4BE0, 0x4B00, "grey cursor left"},
    {0x4B00, 0x4B00, "keypad cursor left"},
    {0x1E01, 0x0001, "Ctrl+A"},
    {0x0E08, 0x0008, "Backspace"},
    {0x0F09, 0x0009, "Tab"},
    {0x53E0, 0x5300, "grey Del"},
    {0x47E0, 0x4700, "grey Home"},
    {0x00E0, 0x0000, "Alt+224 (character 0xE0)"},
};

void flush_keyboard() {
  while (in_taste_test() != 0) {
  }
}

void keyboard() {
  flush_keyboard();
  check_equal(in_taste_test(), 0, "in_taste_test with an empty buffer");

  for (const Key& t : kKeys) kbd_store(t.bios);
  bool first = true;
  for (const Key& t : kKeys) {
    uint16_t code = first ? in_taste_test() : getch2();
    first = false;
    check_equal(code, t.code, text_s("key code of %s", t.name));
  }
  check_equal(in_taste_test(), 0, "buffer empty after reading every key");

  kbd_store(0x3B00);
  kbd_store(0x1E61);
  check_equal(getch1(), 0, "getch1 of F1");
  check_equal(getch1(), 0x61, "getch1 of a");

  uint16_t ax = 0;
  kbd_store(0x1C0D);
  check(kbd_check(&ax) && ax == 0x1C0D, "AH=11h reports the waiting key");
  check(kbd_check(&ax) && ax == 0x1C0D, "AH=11h leaves the key in the buffer");
  check_equal(in_taste_test(), 0x000D, "in_taste_test takes the key");
  check_equal(in_taste_test(), 0, "a second in_taste_test finds none");

  int stored = 0;
  while (stored < 40 && kbd_store(0x1E61)) ++stored;
  check_equal(stored, 15, "the keyboard buffer holds 15 keys");
  flush_keyboard();
}

// ---- DOS memory ----------------------------------------------------------------

void dos_memory() {
  DosResult probe = dos_alloc(0xFFFF);
  check(probe.carry && probe.ax == 8, text("AH=48h FFFFh refused with error 8 (AX=%ld)", probe.ax));
  uint16_t largest = probe.bx;
  check(largest >= 0x1000, text("largest free block %lX paragraphs", largest));

  DosResult a = dos_alloc(16);
  DosResult b = dos_alloc(16);
  check(!a.carry && !b.carry, "two blocks of 16 paragraphs allocated");
  check_equal(dos_mcb_size(a.ax), 16, "size word of the first block");
  check(b.ax > a.ax, "the second block lies behind the first");
  far_fill(FarPtr::at(a.ax, 0), 0, 256);

  DosResult r = dos_resize(a.ax, 8);
  check(!r.carry, "shrink in place");
  check_equal(dos_mcb_size(a.ax), 8, "size word after shrinking");
  r = dos_resize(a.ax, 16);
  check(!r.carry, "grow back in place into the freed tail");
  r = dos_resize(a.ax, 100);
  check(r.carry && r.ax == 8,
        text("growing into an allocated block refused with 8 (AX=%ld)", r.ax));
  check_equal(r.bx, 16, "the refusal names the largest size in place");

  check(!dos_free(b.ax).carry, "free the second block");
  r = dos_resize(a.ax, 100);
  check(!r.carry, "grow in place over the freed block");
  check_equal(dos_mcb_size(a.ax), 100, "size word after growing");

  r = dos_free(static_cast<uint16_t>(a.ax + 5));
  check(r.carry && r.ax == 9, text("free inside a block refused with 9 (AX=%ld)", r.ax));
  check(!dos_free(a.ax).carry, "free the first block");
  // DOS checks only the control block's signature: a second free succeeds.
  check(!dos_free(a.ax).carry, "second free of a block is accepted as DOS does");

  DosResult too_big = dos_alloc(static_cast<uint16_t>(largest + 1));
  check(too_big.carry && too_big.ax == 8 && too_big.bx == largest,
        "one paragraph above the largest block refused with 8 and the same BX");
  DosResult whole = dos_alloc(largest);
  check(!whole.carry, "the largest block can be allocated whole");
  if (!whole.carry) dos_free(whole.ax);
}

// ---- XMS ---------------------------------------------------------------------------

// Raw driver call for what the tool's wrappers do not expose.
CpuRegs xms_roh(uint8_t function, uint16_t dx) {
  CpuRegs r;
  r.set_ah(function);
  r.set_dx(dx);
  far_call(lAdrXms, r);
  return r;
}

void xms() {
  if (!check(xms_da() == 1, "INT 2Fh AX=4300h: XMS driver installed")) return;
  holadr_xms();
  check(lAdrXms != 0, "INT 2Fh AX=4310h: driver entry");
  check_equal(sXms.wVersion, 0x0300, "XMS version 3.00");

  holinfo_xms2();
  check_equal(sXms.bFehler2, 0, "08h succeeds");
  check(sXms.wBlock2 <= sXms.wGesamt2 && sXms.wBlock2 >= 2048,
        "08h: largest <= total, at least 2 MB");
  holinfo_xms3();
  check_equal(sXms.bFehler3, 0, "88h succeeds");
  check(sXms.lBlock3 <= sXms.lGesamt3, "88h: largest <= total");
  check(sXms.lBlock3 >= 0xFFFF ? sXms.wBlock2 == 0xFFFF : sXms.wBlock2 == sXms.lBlock3,
        "08h and 88h agree (08h capped at 65535 KB)");
  const uint32_t total = sXms.lGesamt3;

  uint16_t h = holspei_xms3(1024);
  check(bErfolgXms == 1 && sXms.bFehler3 == 0, "89h allocates 1024 KB");
  holinfo_xms3();
  check_equal(sXms.lGesamt3, total - 1024, "free memory 1024 KB less");

  CpuRegs lock = xms_roh(0x0C, h);
  uint32_t linear = (static_cast<uint32_t>(lock.dx()) << 16) | lock.bx();
  check(lock.ax() == 1 && linear >= 0x100000ul,
        text("0Ch locks at linear %lX", static_cast<long>(linear)));
  speifrei_xms(h);
  if (bErfolgXms == 0) {
    check_equal(sXms.bFehler3, 0xAB, "0Ah of a locked block refused with ABh");
    check_equal(xms_roh(0x0D, h).ax(), 1, "0Dh unlocks");
    speifrei_xms(h);
    check(bErfolgXms == 1, "0Ah frees the unlocked block");
  } else {
    // DOSBox 0.74's driver frees locked blocks; the tool never frees one.
    rt_puts("# the driver freed a locked block (XMS 3.0 drivers refuse with ABh)\r\n");
  }
  speifrei_xms(h);
  check(bErfolgXms == 0 && sXms.bFehler3 == 0xA2,
        text("0Ah of a freed handle refused with A2h (BL=%lX)", sXms.bFehler3));

  uint16_t h2 = holspei_xms3(64);
  uint16_t high = sperrspei_xms(h2);
  check(bErfolgXms == 1 && high >= 0x0010,
        text("sperrspei_xms returns the address's high word %lX", high));
  xms_roh(0x0D, h2);
  speifrei_xms(h2);
  holinfo_xms3();
  check_equal(sXms.lGesamt3, total, "all XMS memory free again");

  holspei_xms3(sXms.lGesamt3 + 1);
  check(bErfolgXms == 0 && sXms.bFehler3 == 0xA0,
        text("89h above the free memory refused with A0h (BL=%lX)", sXms.bFehler3));
}

// ---- CMOS clock -------------------------------------------------------------------

uint8_t from_bcd(uint8_t v, bool bcd) {
  return bcd ? static_cast<uint8_t>((v >> 4) * 10 + (v & 15)) : v;
}

long second_of_day(bool bcd) {
  return from_bcd(cmos_read(0x04), bcd) * 3600L + from_bcd(cmos_read(0x02), bcd) * 60L +
         from_bcd(cmos_read(0x00), bcd);
}

void cmos() {
  bool bcd = (cmos_read(0x0B) & 0x04) == 0;
  uint8_t century = from_bcd(cmos_read(0x32), bcd), year = from_bcd(cmos_read(0x09), bcd);
  uint8_t month = from_bcd(cmos_read(0x08), bcd), day = from_bcd(cmos_read(0x07), bcd);
  uint8_t hour = from_bcd(cmos_read(0x04), bcd), min = from_bcd(cmos_read(0x02), bcd);
  uint8_t second = from_bcd(cmos_read(0x00), bcd);
  check(century == 19 || century == 20, text("century %ld", century));
  check(year <= 99 && month >= 1 && month <= 12 && day >= 1 && day <= 31,
        text("date in range (month %ld, day %ld)", month, day));
  check(hour <= 23 && min <= 59 && second <= 59, text("time in range (%ld h)", hour));

  long before = second_of_day(bcd);
  rt_delay(1100);
  long after = second_of_day(bcd);
  long diff = (after - before + 86400L) % 86400L;
  check(diff >= 1 && diff <= 3, text("a 1100 ms delay moves the clock by %ld s", diff));
}

// ---- register blocks ----------------------------------------------------------------

// DS and ES reach the service and come back: AH=25h takes its vector from
// DS:DX, AH=35h returns one in ES:BX. Vector F1h belongs to no one.
void segment_registers() {
  CpuRegs empty;
  check(empty.ds == FarPtr::of(&empty).seg() && empty.es == empty.ds,
        "a register block starts with the program's DS and ES");
  const uint8_t n = 0xF1;
  const FarProc old = interrupt_vector(n);
  CpuRegs r;
  r.set_ax(0x2500 | n);
  r.ds = 0x1234;
  r.set_dx(0x5678);
  call_vector(interrupt_vector(0x21), r);
  check_equal(interrupt_vector(n), far_proc(0x1234, 0x5678), "AH=25h takes its vector from DS:DX");
  CpuRegs q;
  q.set_ax(0x3500 | n);
  call_vector(interrupt_vector(0x21), q);
  check(q.es == 0x1234 && q.bx() == 0x5678, "AH=35h returns the vector in ES:BX");
  check_equal(r.ds, 0x1234, "DS is read back after the call");
  r = CpuRegs();
  r.set_ax(0x2500 | n);
  r.ds = far_proc_seg(old);
  r.set_dx(far_proc_off(old));
  call_vector(interrupt_vector(0x21), r);
  check_equal(interrupt_vector(n), old, "vector F1h restored");
}

// ---- run time formats -----------------------------------------------------------

void formats() {
  char buffer[16];
  rt_snprintf(buffer, sizeof buffer, "%ld", -2147483647L - 1);
  check(buffer[0] == '-' && buffer[1] == '2' && buffer[10] == '8' && buffer[11] == 0,
        "%ld of -2147483648");
  rt_snprintf(buffer, sizeof buffer, "%lX|%4d|%-3u|", 0xFFFFFFFFul, 42, 7u);
  const char* want = "FFFFFFFF|  42|7  |";
  int equal = 1;
  for (int i = 0; i < 15; ++i) equal &= buffer[i] == want[i];
  check(equal && buffer[15] == 0, "%lX, width and '-' (truncated to the buffer)");
  int32_t value = 0;
  uint32_t hex = 0;
  check(rt_sscanf(" 600", "%D", &value) == 1 && value == 600, "%D scans a decimal");
  check(rt_sscanf("FF000", "%lX", &hex) == 1 && hex == 0xFF000ul, "%lX scans a hexadecimal");
}

// ---- a window's rows across their output segment's end ------------------------

// The byte `i` bytes behind the paragraph `seg`, linearly.
FarPtr linear(uint16_t seg, uint32_t i) {
  return FarPtr::at(static_cast<uint16_t>(seg + (i >> 4)), static_cast<uint16_t>(i & 15));
}

// Rows laid out at `out`:`off`, some of them beyond FFFFh: row r begins at
// offset off + r * asp in the segment (wrapping as the offset does), and a
// row that runs past the segment's end goes on linearly behind it. Both the
// window loop and the rows one by one must put exactly the rows that the
// same text gives inside a segment there, and touch no other byte.
void far_layout_end() {
  static const char kText[] =
      "Ein Fenster am Ende seines Segments: jede Zeile\nmuss linear weiterlaufen, "
      "auch die  lange  Zeile mit Woertern, die umbrechen, und ein Wort "
      "ohneleerzeichenbisansendeeinerzeilehinaus.\n\nZum Schluss eine kurze Zeile.";
  constexpr uint16_t kBlock = 0x1100;  // the output segment, 4 KiB behind it
  DosResult r = dos_alloc(kBlock);
  if (!check(!r.carry, "window rows across the segment end: a block of 68 KiB")) return;
  const uint16_t out = r.ax;
  r = dos_alloc(0x100);
  if (!check(!r.carry, "window rows across the segment end: the reference block")) {
    dos_free(out);
    return;
  }
  const uint16_t ref = r.ax;
  const FarPtr source = FarPtr::at(ref, 0), want = FarPtr::at(ref, 0x200);
  for (uint16_t k = 0; k < sizeof kText; ++k) source.put8(k, static_cast<uint8_t>(kText[k]));
  struct Case {
    uint16_t asp, rows, before_end;  // the output starts before_end bytes before FFFFh + 1
    bool left;
  };
  const Case kCases[] = {{80, 6, 2 * 80 + 40, false}, {80, 6, 1, true},   {33, 9, 80, false},
                         {7, 30, 7 * 4, true},        {48, 5, 48, false}, {255, 2, 254, true}};
  int wrong = 0;
  for (const Case& f : kCases) {
    const uint16_t off = static_cast<uint16_t>(0x10000ul - f.before_end);
    far_fill(want, 0xEE, 0x0E00);
    const uint16_t z_want = far_layout_rows(want, source, f.asp, f.rows, f.left);
    for (int way = 0; way < 2; ++way) {
      for (uint16_t p = 0; p < kBlock; ++p)
        far_fill(FarPtr::at(static_cast<uint16_t>(out + p), 0), 0x5A, 16);
      const FarPtr o = FarPtr::at(out, off);
      const uint16_t z = way == 0
                             ? far_layout_window(o, source, kUnknownLength, f.asp, f.rows, f.left)
                             : far_layout_rows(o, source, f.asp, f.rows, f.left);
      bool good = z == z_want;
      // Every byte of the block: a row's byte where the rows go, else untouched.
      // d: the byte's place in the rows when a row that begins before the
      // end runs on linearly, one that begins behind it at the offset's wrap.
      const uint32_t end = 0x10000ul, all_cells = static_cast<uint32_t>(z_want) * f.asp;
      for (uint32_t i = 0; good && i < static_cast<uint32_t>(kBlock) * 16; ++i) {
        const bool wrapped = i < off;  // the wrapped rows' place, if any
        const uint32_t d = wrapped ? i + end - off : i - off;
        const uint32_t start = off + d / f.asp * f.asp;  // of its row, linear without the wrap
        const bool in_row = d < all_cells && (wrapped ? start >= end : i < end || start < end);
        const uint8_t expected = in_row ? want.get8(static_cast<uint16_t>(d)) : 0x5A;
        good = linear(out, i).get8() == expected;
      }
      if (!good && ++wrong <= 4) {
        check(false,
              text("window rows across the segment end: asp %ld, %ld bytes before it", f.asp,
                   f.before_end),
              way == 0 ? "far_layout_window" : "far_layout_rows");
      }
    }
  }
  check(wrong == 0, "window rows across the output segment's end go on linearly behind it");
  dos_free(ref);
  dos_free(out);
}

}  // namespace

void far_accesses();
void far_layout();

namespace {

bool equal(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

int main(int argc, char** argv) {
  // It takes no arguments: --help (or /?) says what it does, anything else
  // is refused before a check runs (it switches video modes).
  if (argc > 1) {
    const bool help = argc == 2 && (equal(argv[1], "--help") || equal(argv[1], "/?"));
    if (!help) rt_printf("selftest: unknown argument %s\r\n", argv[1]);
    rt_puts(
        "usage: selftest\r\n"
        "Checks the machine services the library relies on (run time formats,\r\n"
        "registers, keyboard, DOS memory, far memory, XMS, CMOS clock, video\r\n"
        "cursor, memory and modes): one line per check, then \"N passed, M failed\";\r\n"
        "exit code 0 when none failed, 1 otherwise, 2 for an argument.\r\n"
        "It feeds its own keys and switches video modes; it takes no arguments.\r\n");
    return help ? 0 : 2;
  }
  rt_puts("XMSKAPPE machine self-check\r\n");
  formats();
  segment_registers();
  keyboard();
  dos_memory();
  far_accesses();
  far_layout();
  far_layout_end();
  xms();
  cmos();
  video_cursor();
  video_memory();
  video_modes();
  video_set_mode(0x03);
  return checks_done();
}
