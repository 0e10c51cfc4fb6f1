// Direct output into the video buffer: text blocks, reading a cell,
// clearing a page and scrolling a region. Nothing here leaves the pages
// 0..vga.bMaxSeite.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/machine.h"

namespace {

inline uint16_t min16(uint16_t a, uint16_t b) { return a < b ? a : b; }

// Page p blank in the colours (hg, vg).
void fuellen(uint8_t p, int16_t hg, int16_t vg) {
  platform::far_fill16(bs_seite(p), static_cast<uint16_t>(0x20 | (farbe(hg, vg) << 8)),
                       bs_zellen());
}

// n cells from a text that may run past the end of its segment: it goes on
// at offset 0 of the segment, as its length was counted (far_cells takes
// only a stretch inside the segment).
void zellen(platform::FarPtr ziel, platform::FarPtr text, uint16_t n, uint8_t attribut) {
  const uint16_t vorn = static_cast<uint16_t>(-text.off());  // to the segment end; 0: all of it
  if (vorn != 0 && n > vorn) {
    platform::far_cells(ziel, text, vorn, attribut);
    ziel = ziel + static_cast<uint16_t>(2 * vorn);
    text = text + vorn;
    n = static_cast<uint16_t>(n - vorn);
  }
  platform::far_cells(ziel, text, n, attribut);
}

// The video buffer at byte offset o.
platform::FarPtr bs_adr(uint16_t o) { return platform::FarPtr::at(wBsSegment, o); }

// One page of roll: the region in strips of at most MAX_SPALTEN_BS
// columns (the row buffer), so screens wider than 80 columns scroll too.
// The row that leaves the region goes to the buffer, every other row
// moves one row on, the buffer fills the row left free.
void rollen(uint8_t p, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, uint8_t richtung,
            uint8_t rund, uint8_t attribut) {
  // A box of the checks may have refreshed the screen record under the
  // call (fewer pages now), and the cursor a position comes from may lie
  // off the screen: only a region of a current page is touched.
  if (p > vga.bMaxSeite || spalte < 1 || zeile < 1) return;
  const int16_t zb = static_cast<int16_t>(2 * vga.wSpalten);
  const int16_t schritt = richtung == 1 ? zb : static_cast<int16_t>(-zb);
  uint8_t puffer[2 * MAX_SPALTEN_BS] = {};
  const platform::FarPtr pp = platform::FarPtr::of(puffer);
  uint16_t oben =
      static_cast<uint16_t>(bs_seite(p).off() + ((zeile - 1) * vga.wSpalten + spalte - 1) * 2);
  if (richtung != 1) oben = static_cast<uint16_t>(oben + (azei - 1) * zb);
  for (int16_t x = 0; x < asp; x = static_cast<int16_t>(x + MAX_SPALTEN_BS)) {
    const uint16_t b = static_cast<uint16_t>(2 * min16(MAX_SPALTEN_BS, asp - x));
    uint16_t z = static_cast<uint16_t>(oben + 2 * x);
    if (rund == 1) {
      platform::far_copy(pp, bs_adr(z), b);
    } else {
      platform::far_fill16(pp, static_cast<uint16_t>(0x20 | (attribut << 8)), b / 2);
    }
    for (int16_t r = 1; r < azei; ++r, z = static_cast<uint16_t>(z + schritt)) {
      platform::far_copy(bs_adr(z), bs_adr(static_cast<uint16_t>(z + schritt)), b);
    }
    platform::far_copy(bs_adr(z), pp, b);
  }
}

}  // namespace

void murprint(platform::FarPtr text, uint16_t spalte, uint16_t zeile, uint16_t breite,
              uint16_t attribut, int16_t seite) {
  murprint_n(text, platform::far_strlen(text), spalte, zeile, breite, attribut, seite);
}

void murprint_n(platform::FarPtr text, uint16_t laenge, uint16_t spalte, uint16_t zeile,
                uint16_t breite, uint16_t attribut, int16_t seite) {
  bs_init();
  // Byte offsets in the buffer; a block is cut at the end of its page.
  uint32_t basis;
  if (seite == OHNE_ANGABE) {
    basis = vga.wSeitenStart;  // the displayed page as the BIOS reports it
  } else if (seite < 0 || seite > vga.bMaxSeite) {
    return;
  } else {
    basis = static_cast<uint32_t>(seite) * vga.wSeitenLaenge;
  }
  const uint32_t ende = basis + 2u * bs_zellen();
  if (ende > 0x8000 || breite == 0) return;
  uint32_t pos = basis + 2u * (static_cast<uint32_t>(zeile) * vga.wSpalten + spalte);
  uint16_t rest = laenge;
  const bool maus = vga.bMaus & 1;
  if (maus) platform::mouse_hide();
  // Rows as wide as the screen lie end to end: one stretch.
  const uint16_t schritt = breite == vga.wSpalten ? rest : breite;
  if (rest == 1) {  // one cell (the editor's, the logo's): no stretch to cut
    if (pos + 2 <= ende) {
      bs_adr(static_cast<uint16_t>(wBsOffset + pos))
          .put16(0, static_cast<uint16_t>(text.get8() | (attribut & 0xFF) << 8));
    }
    rest = 0;
  }
  while (rest != 0 && pos < ende) {
    const uint16_t reihe = min16(rest, schritt);
    zellen(platform::FarPtr::at(wBsSegment, static_cast<uint16_t>(wBsOffset + pos)), text,
           min16(reihe, static_cast<uint16_t>((ende - pos) / 2)), static_cast<uint8_t>(attribut));
    text = text + reihe;
    rest = static_cast<uint16_t>(rest - reihe);
    pos += 2u * vga.wSpalten;
  }
  if (maus) platform::mouse_show();
}

void lchar(int16_t spalte, int16_t zeile, uint8_t* zeichen, uint8_t* attribut, int16_t seite) {
  bs_init();
  kontseiteohnebli(&seite, "lchar");
  *zeichen = 0;
  *attribut = 0;
  if (spalte < 1 || spalte > vga.wSpalten || zeile < 1 || zeile > vga.bZeilen) return;
  platform::FarPtr z = bs_seite(static_cast<uint8_t>(seite)) +
                       static_cast<uint16_t>(((zeile - 1) * vga.wSpalten + spalte - 1) * 2);
  *zeichen = z.get8();
  *attribut = z.get8(1);
}

void cls(int16_t hg, int16_t vg, int16_t seite) {
  bs_init();
  kontseite(&seite, "cls");
  if (hg == OHNE_ANGABE)
    hg = vga.bFarbeHg;
  else
    vga.bFarbeHg = static_cast<uint8_t>(hg);
  if (vg == OHNE_ANGABE)
    vg = vga.bFarbeVg;
  else
    vga.bFarbeVg = static_cast<uint8_t>(vg);
  fuellen(static_cast<uint8_t>(seite), hg, vg);
  scurs(1, 1, seite);  // in blink mode also the partner's cursor
  if (besy.bBlinkModus == 1) {
    farbebli(&hg, &vg);
    fuellen(bs_partner(static_cast<uint8_t>(seite)), hg, vg);
  }
}

void roll(int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, uint8_t richtung, uint8_t rund,
          int16_t seite, uint8_t attribut) {
  bs_init();
  korrstart(&spalte, &zeile, &seite, "roll");
  if (asp == OHNE_ANGABE) asp = static_cast<int16_t>(vga.wSpalten - spalte);
  if (azei == OHNE_ANGABE) azei = static_cast<int16_t>(vga.bZeilen - zeile);
  if (azei < 1 || zeile + azei - 1 > vga.bZeilen || asp < 1 || spalte - 1 + asp > vga.wSpalten) {
    anzerrvv("\"roll\"\n\nmeldet diesen Fehler\n\n Werte wurden aus \"???\" uebergeben",
             "akt.Zeile || Anz.Zeilen || akt. Spalte || Anz. Spalten", 4,
             static_cast<int32_t>(zeile), static_cast<int32_t>(azei), static_cast<int32_t>(spalte),
             static_cast<int32_t>(asp));
    return;
  }
  rollen(static_cast<uint8_t>(seite), spalte, zeile, asp, azei, richtung, rund, attribut);
  if (besy.bBlinkModus == 1) {
    rollen(bs_partner(static_cast<uint8_t>(seite)), spalte, zeile, asp, azei, richtung, rund,
           attribut);
  }
}
