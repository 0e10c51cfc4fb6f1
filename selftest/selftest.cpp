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

char g_text[96];

const char* text(const char* fmt, long a, long b = 0) {
  rt_snprintf(g_text, sizeof g_text, fmt, a, b);
  return g_text;
}

const char* text_s(const char* fmt, const char* s) {
  rt_snprintf(g_text, sizeof g_text, fmt, s);
  return g_text;
}

// ---- video -----------------------------------------------------------------

struct Modus {
  uint16_t code;
  uint8_t bios_mode, font, spalten, zeilen, hoehe;
};
const Modus kModi[] = {
    {4025, 0x01, 0x14, 40, 25, 16}, {4028, 0x01, 0x11, 40, 28, 14},
    {4050, 0x01, 0x12, 40, 50, 8},  {8025, 0x03, 0x14, 80, 25, 16},
    {8028, 0x03, 0x11, 80, 28, 14}, {8050, 0x03, 0x12, 80, 50, 8},
};

uint8_t g_block[64];

void video_modi() {
  for (const Modus& m : kModi) {
    video_set_mode(m.bios_mode);
    video_load_rom_font(m.font);
    VideoModeInfo info = video_get_mode();
    pruefe_gleich(info.mode, m.bios_mode, text("%ld: AH=0Fh mode", m.code));
    pruefe_gleich(info.columns, m.spalten, text("%ld: AH=0Fh columns", m.code));
    for (uint8_t& b : g_block) b = 0;
    uint8_t al = video_get_state(FarPtr::of(g_block));
    if (!pruefe_gleich(al, 0x1B, text("%ld: AH=1Bh supported", m.code))) continue;
    FarPtr s = FarPtr::of(g_block);
    uint16_t laenge = s.get16(0x07);
    uint8_t seiten = s.get8(0x29);
    pruefe_gleich(s.get8(0x04), m.bios_mode, text("%ld: state mode", m.code));
    pruefe_gleich(s.get16(0x05), m.spalten, text("%ld: state columns", m.code));
    pruefe_gleich(s.get8(0x22), m.zeilen, text("%ld: state rows", m.code));
    pruefe_gleich(s.get16(0x23), m.hoehe, text("%ld: state character height", m.code));
    // A VGA BIOS sets the page length to the new screen after a font load;
    // DOSBox 0.74 keeps the 25-row length, so pages overlap there. The
    // library relies only on the length being the distance between pages.
    const uint16_t bildschirm = static_cast<uint16_t>(m.spalten * m.zeilen * 2);
    if (m.zeilen == 25 || laenge >= bildschirm) {
      pruefe(laenge >= bildschirm, text("%ld: page length %ld holds a screen", m.code, laenge));
    } else {
      rt_printf("# %u: page length %u is shorter than a screen (BIOS keeps the 25-row length)\r\n",
                m.code, laenge);
    }
    pruefe(seiten >= 1 && seiten <= 8, text("%ld: page count %ld", m.code, seiten));
    pruefe_gleich(s.get8(0x1D), 0, text("%ld: page 0 displayed after the mode change", m.code));

    // Page 1 starts one page length after page 0.
    if (seiten >= 2 && 2u * laenge <= 32768u) {
      video_select_page(1);
      video_get_state(s);
      pruefe_gleich(s.get8(0x1D), 1, text("%ld: page 1 displayed", m.code));
      pruefe_gleich(s.get16(0x09), laenge, text("%ld: page 1 starts one page length in", m.code));
      pruefe_gleich(video_get_mode().page, 1, text("%ld: AH=0Fh reports page 1", m.code));
      video_select_page(0);
    }
  }
}

void video_cursor() {
  video_set_mode(0x03);
  CursorInfo c = video_get_cursor(0);
  pruefe(c.row == 0 && c.col == 0, "cursor at the top left after the mode change");
  pruefe(c.start == 6 && c.end == 7, text("cursor shape after mode 3 is 6/7 (got %ld/%ld)", c.start, c.end));

  video_set_cursor_shape(13, 14);
  c = video_get_cursor(0);
  pruefe(c.start == 13 && c.end == 14, text("cursor shape 13/14 read back (got %ld/%ld)", c.start, c.end));
  video_set_cursor_shape(0x20 | 13, 14);
  c = video_get_cursor(0);
  pruefe_gleich(c.start, 0x20 | 13, "hidden cursor keeps bit 5 of the start line");
  video_set_cursor_shape(6, 7);

  // Read everything before printing: our own output moves the displayed
  // page's cursor when it is not redirected.
  CursorInfo vorher = video_get_cursor(0);
  video_set_cursor_pos(1, 4, 9);
  CursorInfo seite1 = video_get_cursor(1);
  CursorInfo seite0 = video_get_cursor(0);
  pruefe(seite1.row == 4 && seite1.col == 9, "page 1 cursor position read back");
  pruefe(seite0.row == vorher.row && seite0.col == vorher.col, "page 0 cursor unchanged by page 1");
  video_set_cursor_pos(1, 0, 0);
}

void video_speicher() {
  // Cells written into the displayed page's buffer are what the adapter shows;
  // the buffer is where the BIOS data area says it is.
  uint16_t segment = bios_crtc_base() == 0x3B4 ? 0xB000 : 0xB800;
  pruefe(bios_crtc_base() == 0x3D4 || bios_crtc_base() == 0x3B4,
         text("CRTC base port %lX", bios_crtc_base()));
  FarPtr zelle = FarPtr::at(segment, 2 * (80 * 24 + 79));
  zelle.put16(0, 0x1E41);
  pruefe_gleich(zelle.get16(0), 0x1E41, "video buffer cell read back");
  video_set_mode(0x03);
  pruefe_gleich(zelle.get16(0), 0x0720, "mode change clears the buffer to blank grey on black");

  // The meaning of attribute bit 7 cannot be read back on every BIOS (DOSBox
  // leaves the state block's flag alone): the calls only have to return.
  video_set_blink(1);
  video_set_blink(0);
  video_set_border(7);
  pruefe_gleich(video_get_mode().mode, 0x03, "AX=1003h and AX=1001h leave the mode");
}

// ---- keyboard ----------------------------------------------------------------

struct Taste {
  uint16_t bios;  // AH scan code, AL character
  uint16_t code;  // normalised key code
  const char* name;
};
const Taste kTasten[] = {
    {0x1C0D, 0x000D, "Enter"},          {0x011B, 0x001B, "Esc"},
    {0x1E61, 0x0061, "a"},              {0x3B00, 0x3B00, "F1"},
    {0x9F00, 0x9F00, "Alt+End"},        {0x4BE0, 0x4B00, "grey cursor left"},
    {0x4B00, 0x4B00, "keypad cursor left"}, {0x1E01, 0x0001, "Ctrl+A"},
    {0x0E08, 0x0008, "Backspace"},      {0x0F09, 0x0009, "Tab"},
    {0x53E0, 0x5300, "grey Del"},       {0x47E0, 0x4700, "grey Home"},
    {0x00E0, 0x0000, "Alt+224 (character 0xE0)"},
};

void tastatur_leeren() {
  while (in_taste_test() != 0) {
  }
}

void tastatur() {
  tastatur_leeren();
  pruefe_gleich(in_taste_test(), 0, "in_taste_test with an empty buffer");

  for (const Taste& t : kTasten) kbd_store(t.bios);
  bool erster = true;
  for (const Taste& t : kTasten) {
    uint16_t code = erster ? in_taste_test() : getch2();
    erster = false;
    pruefe_gleich(code, t.code, text_s("key code of %s", t.name));
  }
  pruefe_gleich(in_taste_test(), 0, "buffer empty after reading every key");

  kbd_store(0x3B00);
  kbd_store(0x1E61);
  pruefe_gleich(getch1(), 0, "getch1 of F1");
  pruefe_gleich(getch1(), 0x61, "getch1 of a");

  uint16_t ax = 0;
  kbd_store(0x1C0D);
  pruefe(kbd_check(&ax) && ax == 0x1C0D, "AH=11h reports the waiting key");
  pruefe(kbd_check(&ax) && ax == 0x1C0D, "AH=11h leaves the key in the buffer");
  pruefe_gleich(in_taste_test(), 0x000D, "in_taste_test takes the key");
  pruefe_gleich(in_taste_test(), 0, "a second in_taste_test finds none");

  int gespeichert = 0;
  while (gespeichert < 40 && kbd_store(0x1E61)) ++gespeichert;
  pruefe_gleich(gespeichert, 15, "the keyboard buffer holds 15 keys");
  tastatur_leeren();
}

// ---- DOS memory ----------------------------------------------------------------

void dos_speicher() {
  DosResult probe = dos_alloc(0xFFFF);
  pruefe(probe.carry && probe.ax == 8, text("AH=48h FFFFh refused with error 8 (AX=%ld)", probe.ax));
  uint16_t groesster = probe.bx;
  pruefe(groesster >= 0x1000, text("largest free block %lX paragraphs", groesster));

  DosResult a = dos_alloc(16);
  DosResult b = dos_alloc(16);
  pruefe(!a.carry && !b.carry, "two blocks of 16 paragraphs allocated");
  pruefe_gleich(dos_mcb_size(a.ax), 16, "size word of the first block");
  pruefe(b.ax > a.ax, "the second block lies behind the first");
  far_fill(FarPtr::at(a.ax, 0), 0, 256);

  DosResult r = dos_resize(a.ax, 8);
  pruefe(!r.carry, "shrink in place");
  pruefe_gleich(dos_mcb_size(a.ax), 8, "size word after shrinking");
  r = dos_resize(a.ax, 16);
  pruefe(!r.carry, "grow back in place into the freed tail");
  r = dos_resize(a.ax, 100);
  pruefe(r.carry && r.ax == 8, text("growing into an allocated block refused with 8 (AX=%ld)", r.ax));
  pruefe_gleich(r.bx, 16, "the refusal names the largest size in place");

  pruefe(!dos_free(b.ax).carry, "free the second block");
  r = dos_resize(a.ax, 100);
  pruefe(!r.carry, "grow in place over the freed block");
  pruefe_gleich(dos_mcb_size(a.ax), 100, "size word after growing");

  r = dos_free(static_cast<uint16_t>(a.ax + 5));
  pruefe(r.carry && r.ax == 9, text("free inside a block refused with 9 (AX=%ld)", r.ax));
  pruefe(!dos_free(a.ax).carry, "free the first block");
  // DOS checks only the control block's signature: a second free succeeds.
  pruefe(!dos_free(a.ax).carry, "second free of a block is accepted as DOS does");

  DosResult zu_gross = dos_alloc(static_cast<uint16_t>(groesster + 1));
  pruefe(zu_gross.carry && zu_gross.ax == 8 && zu_gross.bx == groesster,
         "one paragraph above the largest block refused with 8 and the same BX");
  DosResult alles = dos_alloc(groesster);
  pruefe(!alles.carry, "the largest block can be allocated whole");
  if (!alles.carry) dos_free(alles.ax);
}

// ---- XMS ---------------------------------------------------------------------------

// Raw driver call for what the tool's wrappers do not expose.
CpuRegs xms_roh(uint8_t funktion, uint16_t dx) {
  CpuRegs r;
  r.set_ah(funktion);
  r.set_dx(dx);
  far_call(lAdrXms, r);
  return r;
}

void xms() {
  if (!pruefe(xms_da() == 1, "INT 2Fh AX=4300h: XMS driver installed")) return;
  holadr_xms();
  pruefe(lAdrXms != 0, "INT 2Fh AX=4310h: driver entry");
  pruefe_gleich(sXms.wVersion, 0x0300, "XMS version 3.00");

  holinfo_xms2();
  pruefe_gleich(sXms.bFehler2, 0, "08h succeeds");
  pruefe(sXms.wBlock2 <= sXms.wGesamt2 && sXms.wBlock2 >= 2048, "08h: largest <= total, at least 2 MB");
  holinfo_xms3();
  pruefe_gleich(sXms.bFehler3, 0, "88h succeeds");
  pruefe(sXms.lBlock3 <= sXms.lGesamt3, "88h: largest <= total");
  pruefe(sXms.lBlock3 >= 0xFFFF ? sXms.wBlock2 == 0xFFFF : sXms.wBlock2 == sXms.lBlock3,
         "08h and 88h agree (08h capped at 65535 KB)");
  const uint32_t gesamt = sXms.lGesamt3;

  uint16_t h = holspei_xms3(1024);
  pruefe(bErfolgXms == 1 && sXms.bFehler3 == 0, "89h allocates 1024 KB");
  holinfo_xms3();
  pruefe_gleich(sXms.lGesamt3, gesamt - 1024, "free memory 1024 KB less");

  CpuRegs lock = xms_roh(0x0C, h);
  uint32_t linear = (static_cast<uint32_t>(lock.dx()) << 16) | lock.bx();
  pruefe(lock.ax() == 1 && linear >= 0x100000ul, text("0Ch locks at linear %lX", static_cast<long>(linear)));
  speifrei_xms(h);
  if (bErfolgXms == 0) {
    pruefe_gleich(sXms.bFehler3, 0xAB, "0Ah of a locked block refused with ABh");
    pruefe_gleich(xms_roh(0x0D, h).ax(), 1, "0Dh unlocks");
    speifrei_xms(h);
    pruefe(bErfolgXms == 1, "0Ah frees the unlocked block");
  } else {
    // DOSBox 0.74's driver frees locked blocks; the tool never frees one.
    rt_puts("# the driver freed a locked block (XMS 3.0 drivers refuse with ABh)\r\n");
  }
  speifrei_xms(h);
  pruefe(bErfolgXms == 0 && sXms.bFehler3 == 0xA2, text("0Ah of a freed handle refused with A2h (BL=%lX)", sXms.bFehler3));

  uint16_t h2 = holspei_xms3(64);
  uint16_t hoch = sperrspei_xms(h2);
  pruefe(bErfolgXms == 1 && hoch >= 0x0010, text("sperrspei_xms returns the address's high word %lX", hoch));
  xms_roh(0x0D, h2);
  speifrei_xms(h2);
  holinfo_xms3();
  pruefe_gleich(sXms.lGesamt3, gesamt, "all XMS memory free again");

  holspei_xms3(sXms.lGesamt3 + 1);
  pruefe(bErfolgXms == 0 && sXms.bFehler3 == 0xA0, text("89h above the free memory refused with A0h (BL=%lX)", sXms.bFehler3));
}

// ---- CMOS clock -------------------------------------------------------------------

uint8_t aus_bcd(uint8_t v, bool bcd) { return bcd ? static_cast<uint8_t>((v >> 4) * 10 + (v & 15)) : v; }

long sekunde_des_tages(bool bcd) {
  return aus_bcd(cmos_read(0x04), bcd) * 3600L + aus_bcd(cmos_read(0x02), bcd) * 60L +
         aus_bcd(cmos_read(0x00), bcd);
}

void cmos() {
  bool bcd = (cmos_read(0x0B) & 0x04) == 0;
  uint8_t jh = aus_bcd(cmos_read(0x32), bcd), jahr = aus_bcd(cmos_read(0x09), bcd);
  uint8_t monat = aus_bcd(cmos_read(0x08), bcd), tag = aus_bcd(cmos_read(0x07), bcd);
  uint8_t std = aus_bcd(cmos_read(0x04), bcd), min = aus_bcd(cmos_read(0x02), bcd);
  uint8_t sek = aus_bcd(cmos_read(0x00), bcd);
  pruefe(jh == 19 || jh == 20, text("century %ld", jh));
  pruefe(jahr <= 99 && monat >= 1 && monat <= 12 && tag >= 1 && tag <= 31,
         text("date in range (month %ld, day %ld)", monat, tag));
  pruefe(std <= 23 && min <= 59 && sek <= 59, text("time in range (%ld h)", std));

  long vorher = sekunde_des_tages(bcd);
  rt_delay(1100);
  long nachher = sekunde_des_tages(bcd);
  long diff = (nachher - vorher + 86400L) % 86400L;
  pruefe(diff >= 1 && diff <= 3, text("a 1100 ms delay moves the clock by %ld s", diff));
}

// ---- register blocks ----------------------------------------------------------------

// DS and ES reach the service and come back: AH=25h takes its vector from
// DS:DX, AH=35h returns one in ES:BX. Vector F1h belongs to no one.
void register_segmente() {
  CpuRegs leer;
  pruefe(leer.ds == FarPtr::of(&leer).seg() && leer.es == leer.ds,
         "a register block starts with the program's DS and ES");
  const uint8_t n = 0xF1;
  const FarProc alt = interrupt_vector(n);
  CpuRegs r;
  r.set_ax(0x2500 | n);
  r.ds = 0x1234;
  r.set_dx(0x5678);
  call_vector(interrupt_vector(0x21), r);
  pruefe_gleich(interrupt_vector(n), far_proc(0x1234, 0x5678), "AH=25h takes its vector from DS:DX");
  CpuRegs q;
  q.set_ax(0x3500 | n);
  call_vector(interrupt_vector(0x21), q);
  pruefe(q.es == 0x1234 && q.bx() == 0x5678, "AH=35h returns the vector in ES:BX");
  pruefe_gleich(r.ds, 0x1234, "DS is read back after the call");
  r = CpuRegs();
  r.set_ax(0x2500 | n);
  r.ds = far_proc_seg(alt);
  r.set_dx(far_proc_off(alt));
  call_vector(interrupt_vector(0x21), r);
  pruefe_gleich(interrupt_vector(n), alt, "vector F1h restored");
}

// ---- run time formats -----------------------------------------------------------

void formate() {
  char puffer[16];
  rt_snprintf(puffer, sizeof puffer, "%ld", -2147483647L - 1);
  pruefe(puffer[0] == '-' && puffer[1] == '2' && puffer[10] == '8' && puffer[11] == 0, "%ld of -2147483648");
  rt_snprintf(puffer, sizeof puffer, "%lX|%4d|%-3u|", 0xFFFFFFFFul, 42, 7u);
  const char* soll = "FFFFFFFF|  42|7  |";
  int gleich = 1;
  for (int i = 0; i < 15; ++i) gleich &= puffer[i] == soll[i];
  pruefe(gleich && puffer[15] == 0, "%lX, width and '-' (truncated to the buffer)");
  int32_t wert = 0;
  uint32_t hex = 0;
  pruefe(rt_sscanf(" 600", "%D", &wert) == 1 && wert == 600, "%D scans a decimal");
  pruefe(rt_sscanf("FF000", "%lX", &hex) == 1 && hex == 0xFF000ul, "%lX scans a hexadecimal");
}

// ---- a window's rows across their output segment's end ------------------------

// The byte `i` bytes behind the paragraph `seg`, linearly.
FarPtr linear(uint16_t seg, uint32_t i) {
  return FarPtr::at(static_cast<uint16_t>(seg + (i >> 4)), static_cast<uint16_t>(i & 15));
}

// Rows laid out at `aus`:`off`, some of them beyond FFFFh: row r begins at
// offset off + r * asp in the segment (wrapping as the offset does), and a
// row that runs past the segment's end goes on linearly behind it. Both the
// window loop and the rows one by one must put exactly the rows that the
// same text gives inside a segment there, and touch no other byte.
void far_layout_ende() {
  static const char kText[] =
      "Ein Fenster am Ende seines Segments: jede Zeile\nmuss linear weiterlaufen, "
      "auch die  lange  Zeile mit Woertern, die umbrechen, und ein Wort "
      "ohneleerzeichenbisansendeeinerzeilehinaus.\n\nZum Schluss eine kurze Zeile.";
  constexpr uint16_t kBlock = 0x1100;  // the output segment, 4 KiB behind it
  DosResult r = dos_alloc(kBlock);
  if (!pruefe(!r.carry, "window rows across the segment end: a block of 68 KiB")) return;
  const uint16_t aus = r.ax;
  r = dos_alloc(0x100);
  if (!pruefe(!r.carry, "window rows across the segment end: the reference block")) {
    dos_free(aus);
    return;
  }
  const uint16_t ref = r.ax;
  const FarPtr quelle = FarPtr::at(ref, 0), soll = FarPtr::at(ref, 0x200);
  for (uint16_t k = 0; k < sizeof kText; ++k) quelle.put8(k, static_cast<uint8_t>(kText[k]));
  struct Fall {
    uint16_t asp, zeilen, vor_ende;  // the output starts vor_ende bytes before FFFFh + 1
    bool links;
  };
  const Fall kFaelle[] = {{80, 6, 2 * 80 + 40, false}, {80, 6, 1, true},   {33, 9, 80, false},
                          {7, 30, 7 * 4, true},         {48, 5, 48, false}, {255, 2, 254, true}};
  int falsch = 0;
  for (const Fall& f : kFaelle) {
    const uint16_t off = static_cast<uint16_t>(0x10000ul - f.vor_ende);
    far_fill(soll, 0xEE, 0x0E00);
    const uint16_t z_soll = far_layout_rows(soll, quelle, f.asp, f.zeilen, f.links);
    for (int weg = 0; weg < 2; ++weg) {
      for (uint16_t p = 0; p < kBlock; ++p) far_fill(FarPtr::at(static_cast<uint16_t>(aus + p), 0), 0x5A, 16);
      const FarPtr o = FarPtr::at(aus, off);
      const uint16_t z = weg == 0 ? far_layout_window(o, quelle, kUnknownLength, f.asp, f.zeilen, f.links)
                                  : far_layout_rows(o, quelle, f.asp, f.zeilen, f.links);
      bool gut = z == z_soll;
      // Every byte of the block: a row's byte where the rows go, else untouched.
      // d: the byte's place in the rows when a row that begins before the
      // end runs on linearly, one that begins behind it at the offset's wrap.
      const uint32_t ende = 0x10000ul, alle = static_cast<uint32_t>(z_soll) * f.asp;
      for (uint32_t i = 0; gut && i < static_cast<uint32_t>(kBlock) * 16; ++i) {
        const bool hinten = i < off;  // the wrapped rows' place, if any
        const uint32_t d = hinten ? i + ende - off : i - off;
        const uint32_t anfang = off + d / f.asp * f.asp;  // of its row, linear without the wrap
        const bool in_zeile = d < alle && (hinten ? anfang >= ende : i < ende || anfang < ende);
        const uint8_t erwartet = in_zeile ? soll.get8(static_cast<uint16_t>(d)) : 0x5A;
        gut = linear(aus, i).get8() == erwartet;
      }
      if (!gut && ++falsch <= 4) {
        pruefe(false, text("window rows across the segment end: asp %ld, %ld bytes before it",
                           f.asp, f.vor_ende),
               weg == 0 ? "far_layout_window" : "far_layout_rows");
      }
    }
  }
  pruefe(falsch == 0, "window rows across the output segment's end go on linearly behind it");
  dos_free(ref);
  dos_free(aus);
}

}  // namespace

void far_zugriffe();
void far_layout();

namespace {

bool gleich(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

int main(int argc, char** argv) {
  // It takes no arguments: --help (or /?) says what it does, anything else
  // is refused before a check runs (it switches video modes).
  if (argc > 1) {
    const bool hilfe = argc == 2 && (gleich(argv[1], "--help") || gleich(argv[1], "/?"));
    if (!hilfe) rt_printf("selftest: unknown argument %s\r\n", argv[1]);
    rt_puts("usage: selftest\r\n"
            "Checks the machine services the library relies on (run time formats,\r\n"
            "registers, keyboard, DOS memory, far memory, XMS, CMOS clock, video\r\n"
            "cursor, memory and modes): one line per check, then \"N passed, M failed\";\r\n"
            "exit code 0 when none failed, 1 otherwise, 2 for an argument.\r\n"
            "It feeds its own keys and switches video modes; it takes no arguments.\r\n");
    return hilfe ? 0 : 2;
  }
  rt_puts("XMSKAPPE machine self-check\r\n");
  formate();
  register_segmente();
  tastatur();
  dos_speicher();
  far_zugriffe();
  far_layout();
  far_layout_ende();
  xms();
  cmos();
  video_cursor();
  video_speicher();
  video_modi();
  video_set_mode(0x03);
  return pruefung_ende();
}
