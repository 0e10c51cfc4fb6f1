// The screen state records and what keeps them: initialisation, the
// refresh from the video BIOS, colours, attribute bit 7 and the border.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/input/taste.h"
#include "a_basis/screen/adressen.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/runtime.h"

void bs_init() {
  if (!vga.bInitDprint) init_dprint();
}

uint8_t bs_halb() { return static_cast<uint8_t>((vga.bMaxSeite + 1) / 2); }

uint8_t bs_partner(uint8_t p) {
  uint8_t h = bs_halb();
  return static_cast<uint8_t>(p < h ? p + h : p - h);
}

platform::FarPtr bs_seite(uint8_t p) {
  return platform::FarPtr::at(wBsSegment, static_cast<uint16_t>(wBsOffset + p * vga.wSeitenLaenge));
}

uint16_t bs_zellen() { return static_cast<uint16_t>(vga.bZeilen * vga.wSpalten); }

void init_dprint() {
  vga.bInitDprint = 1;  // first: the operations below test it
  wBsSegment = platform::bios_crtc_base() == 0x3B4 ? 0xB000 : 0xB800;
  wBsOffset = 0;
  adr_sichern();
  curs_ini();
  vga.bFarbeHg = 0;
  vga.bFarbeVg = 15;
  setfarbe_hg();
  setrahmen(7);
  getvideokomp(platform::FarPtr::of(&vga));
}

void reset_dprint() {}

uint16_t farbe(int16_t hg, int16_t vg) {
  return static_cast<uint16_t>(((hg & 15) << 4) | (vg & 15));
}

void farbebli(int16_t* hg, int16_t* vg) {
  int16_t alt = *hg;
  if (*hg & 0x80) *hg = *vg;
  if (*vg & 0x80) *vg = alt;
}

void setfarbe_hg() { platform::video_set_blink(0); }
void setblinken_hg() { platform::video_set_blink(1); }

void setrahmen(int16_t rahmenfarbe) {
  bs_init();
  if (rahmenfarbe != OHNE_ANGABE) vga.bFarbeRahmen = static_cast<uint8_t>(rahmenfarbe);
  platform::video_set_border(vga.bFarbeRahmen);
}

void getvideomode(uint16_t* modus, uint16_t* spalten, uint16_t* seite) {
  platform::VideoModeInfo m = platform::video_get_mode();
  *modus = m.mode;
  *spalten = m.columns;
  *seite = m.page;
}

void getvideokomp(platform::FarPtr puffer) {
  bs_init();
  if (platform::video_get_state(puffer) == 0x1B) {
    vga.bVgaDa = 1;
    // SeaVGABIOS and the LGPL VGABIOS (QEMU, Bochs, VirtualBox) copy the
    // data area's rows - 1 into the block. A block equal to it counts one
    // row short when one row more still fits the 400 scan lines of the VGA
    // text modes; where the block has the rows, the two differ.
    const uint8_t z = platform::bda::get(platform::bda::kVideoRowsMinus1);
    if (z != 0 && vga.bZeilen == z && (z + 1u) * vga.wZeichenHoehe <= 400u) ++vga.bZeilen;
  } else {
    // No state service (EGA and older): what AH=0Fh tells and the values
    // of the 25-row text modes. The page length is the distance the BIOS
    // keeps between pages (4096 for 80 columns, 2048 for 40), so the
    // library's pages are the ones AH=05h shows.
    uint16_t modus, spalten, seite;
    vga.bVgaDa = 0;
    getvideomode(&modus, &spalten, &seite);
    vga.bModus = static_cast<uint8_t>(modus);
    vga.wSpalten = spalten;
    vga.bAktSeite = static_cast<uint8_t>(seite);
    vga.bZeilen = 25;
    vga.bMaxSeite = 8;
    vga.wZeichenHoehe = 16;
    vga.bPunktZeilen = 2;
    vga.wSeitenLaenge = (modus == 2 || modus == 3 || modus == 7) ? 4096 : 2048;
    vga.wSeitenStart = static_cast<uint16_t>(vga.wSeitenLaenge * vga.bAktSeite);
  }
  // A screen never reaches beyond the first 32 KiB of the buffer.
  uint32_t bytes = 2u * vga.bZeilen * vga.wSpalten;
  if (bytes > 0x8000) {
    vga.bZeilen = static_cast<uint8_t>(0x4000 / vga.wSpalten);
    bytes = 2u * vga.bZeilen * vga.wSpalten;
  }
  // Highest usable page: as many whole page lengths as 32 KiB hold, and
  // no more than the BIOS has; a page then ends within 32 KiB. A BIOS may
  // keep a page length shorter than the screen (e.g. 4096 bytes at 50
  // rows): the pages would overlap and the last reach past 32 KiB, so only
  // page 0 is usable. bCurspos has entries for 8 pages.
  uint8_t anz = vga.bMaxSeite;
  if (anz > MAX_SEITEN) anz = MAX_SEITEN;
  if (anz == 0) anz = 1;
  uint16_t len = vga.wSeitenLaenge;
  uint32_t max = 0;
  if (len != 0 && len >= bytes) max = 0x8000u / len;
  if (max != 0) --max;
  if (max > anz - 1u) max = anz - 1u;
  vga.bMaxSeite = static_cast<uint8_t>(max);
  // The displayed page must be one of them.
  if (vga.bAktSeite > max) {
    platform::video_select_page(0);
    vga.bAktSeite = 0;
    vga.wSeitenStart = 0;
  }
  // Blink mode needs a page pair.
  uint8_t h = bs_halb();
  if (h == 0) besy.bBlinkModus = 0;
  if (besy.bBlinkModus) {
    vga.bArbeitsSeite = static_cast<uint8_t>(vga.bAktSeite < h ? vga.bAktSeite : vga.bAktSeite - h);
    vga.bBlinkSeite = static_cast<uint8_t>(vga.bArbeitsSeite + h);
  } else {
    vga.bArbeitsSeite = vga.bAktSeite;
  }
  if (vga.wSpalten > MAX_SPALTEN_BS) {
    platform::rt_puts("Achtung bessere Videokarte\n\"MAX_SPALTEN_BS\"neu festlegen");
    getch1();
  }
}

uint8_t nopnop() { return 0; }
