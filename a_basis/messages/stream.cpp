// Display streams: terminal-like output windows written straight into the
// video buffer through the addresses kept in their records. Up to six are
// open at once, as a stack.
#include "a_basis/messages/meldung.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/machine.h"

using platform::FarPtr;

static FarPtr adresse(uint32_t segoff) {
  return FarPtr::at(static_cast<uint16_t>(segoff >> 16), static_cast<uint16_t>(segoff));
}
static uint32_t segoff(FarPtr p) { return (static_cast<uint32_t>(p.seg()) << 16) | p.off(); }

// The blink partner of `seite`, or `seite` itself when the partner is no
// video page (only one page, or `seite` in the upper half): writes and
// scrolls for the partner are then left out. The pages 0..vga.bMaxSeite
// all lie within the first 32 KiB.
static uint8_t partnerseite(uint8_t seite) {
  const uint8_t bli = static_cast<uint8_t>(seite + bs_halb());
  return bli > vga.bMaxSeite ? seite : bli;
}

// bAttr from the colours, bAttrBli from their blink exchange.
static void farben(ANZ_STREAM* st, uint8_t hg, uint8_t vg) {
  int16_t h = hg, v = vg;
  st->bAttr = static_cast<uint8_t>(farbe(h, v));
  farbebli(&h, &v);
  st->bAttrBli = static_cast<uint8_t>(farbe(h, v));
}

uint8_t anzstreamstart(uint8_t spalte, uint8_t zeile, uint8_t spvon, uint8_t zeivon, uint8_t spbis,
                       uint8_t zeibis, uint8_t hg, uint8_t vg, uint8_t seite) {
  bs_init();
  if (spvon > spbis || spvon == 0 || spbis == 0 || zeivon == 0 || zeibis == 0 || spalte < spvon ||
      spalte > spbis || zeivon > zeibis || zeile < zeivon || zeile > zeibis ||
      spbis > vga.wSpalten || zeibis > vga.bZeilen) {
    anzerrvv("anzstreamstart meldet:\n\n\nUnd nun bemuehe Zahlenfee\n\n\n0 nicht erlaubt ",
             "Sp. | Zeile | Sp.Von | Sp.Bis | Zeile Von | Zeile Bis | max.Sp. | max.Zeilen", 8,
             static_cast<int32_t>(spalte), static_cast<int32_t>(zeile), static_cast<int32_t>(spvon),
             static_cast<int32_t>(spbis), static_cast<int32_t>(zeivon),
             static_cast<int32_t>(zeibis), static_cast<int32_t>(vga.wSpalten),
             static_cast<int32_t>(vga.bZeilen));
    return 0;
  }
  int16_t s = seite == 255 ? OHNE_ANGABE : seite;
  kontseite(&s, "anzstreamstart");
  if (basis.bStreamAnz >= MAX_ANZ_STREAM) {
    anzerrt1(
        "\"anzstreamstart\" meldet:\n\n\n Leider kein Bildschirmstream mehr frei !\n\n- eventuell "
        "MAX_ANZ_STREAM anpassen");
    return 0;
  }
  const uint8_t breite = static_cast<uint8_t>(spbis - spvon + 1);
  const uint8_t hoehe = static_cast<uint8_t>(zeibis - zeivon + 1);
  anzt(" ", spvon, zeivon, breite, hoehe, hg, vg, s, OHNE_ANGABE, ANZ_LINKS);

  ANZ_STREAM* st = &sAnzStream[basis.bStreamAnz++];
  const uint8_t p = static_cast<uint8_t>(s);
  st->bSpalte = static_cast<uint8_t>(spalte - 1);
  st->bZeile = static_cast<uint8_t>(zeile - 1);
  st->bSpVon = static_cast<uint8_t>(spvon - 1);
  st->bZeiVon = static_cast<uint8_t>(zeivon - 1);
  st->bSpBis = static_cast<uint8_t>(spbis - 1);
  st->bZeiBis = static_cast<uint8_t>(zeibis - 1);
  st->bZeilenAnz = hoehe;
  farben(st, hg, vg);
  st->bStatus = static_cast<uint8_t>((st->bStatus & ~2) | 1);
  st->bRollAnz = 0;
  st->bSeite = p;
  st->bSeiteBli = partnerseite(p);
  st->wBreite = static_cast<uint16_t>(2 * breite);
  st->wSprung = static_cast<uint16_t>(2 * vga.wSpalten - st->wBreite);
  const FarPtr anfang = bs_seite(p);
  st->lSchreib =
      segoff(anfang + static_cast<uint16_t>(2 * ((zeile - 1) * vga.wSpalten + spalte - 1)));
  st->lFenster =
      segoff(anfang + static_cast<uint16_t>(2 * ((zeivon - 1) * vga.wSpalten + spvon - 1)));
  st->wBliAbstand = static_cast<uint16_t>((st->bSeiteBli - p) * vga.wSeitenLaenge);
  return basis.bStreamAnz;
}

// The record of stream `nr`, or null after the wrong-number box of
// `meldung` when it is out of range or not open.
static ANZ_STREAM* offen(uint8_t nr, const char* meldung) {
  if (static_cast<uint8_t>(nr - 1) < MAX_ANZ_STREAM && (sAnzStream[nr - 1].bStatus & 1) != 0) {
    return &sAnzStream[nr - 1];
  }
  anzerrt1(meldung);
  return nullptr;
}

// The stream's stored addresses still describe a window of the current
// screen. A mode or page change after anzstreamstart moves the pages under
// an open stream; its addresses could then lie outside the video pages.
static bool passt(const ANZ_STREAM* st) {
  const uint16_t C = vga.wSpalten;
  if (st->bSeite > vga.bMaxSeite || st->bSpBis >= C || st->bZeiBis >= vga.bZeilen) return false;
  if (st->wSprung != static_cast<uint16_t>(2 * C - st->wBreite)) return false;
  const uint32_t fenster =
      segoff(bs_seite(st->bSeite) + static_cast<uint16_t>(2 * (st->bZeiVon * C + st->bSpVon)));
  if (st->lFenster != fenster) return false;
  return st->wBliAbstand == 0 ||
         (st->bSeiteBli <= vga.bMaxSeite &&
          st->wBliAbstand ==
              static_cast<uint16_t>((st->bSeiteBli - st->bSeite) * vga.wSeitenLaenge));
}

void anzstream(FarPtr text, uint8_t nr) {
  ANZ_STREAM* st = offen(nr, "\"anzstream\" meldet:\n\n\n Falsche Stream - Nr. uebergeben");
  if (st != nullptr && passt(st)) murstream(text, st);
}

void anzstreamfarbe(uint8_t nr, uint8_t hg, uint8_t vg) {
  ANZ_STREAM* st = offen(nr, "\"anzstreamfarbe\" meldet:\n\n\n Falsche Stream - Nr. uebergeben");
  if (st != nullptr) farben(st, hg, vg);
}

void anzstreamende(uint8_t nr) {
  ANZ_STREAM* st = offen(nr, "\"anzstreamende\" meldet:\n\n\n Falsche Stream - Nr. uebergeben");
  if (st == nullptr) return;
  st->bStatus = static_cast<uint8_t>(st->bStatus & ~1);
  if (basis.bStreamAnz > 0) {
    --basis.bStreamAnz;
  } else {
    anzerrt1("\"anzstreamende\" meldet:\n\n\n Aufrufordnung ???\n\nbasis.bStreamAnz <= 0  - hm. ");
  }
}

void anzstreamkomp(uint8_t spalte, uint8_t zeile, uint8_t spvon, uint8_t zeivon, uint8_t spbis,
                   uint8_t zeibis, uint8_t hg, uint8_t vg, uint8_t seite, FarPtr text) {
  const uint8_t nr = anzstreamstart(spalte, zeile, spvon, zeivon, spbis, zeibis, hg, vg, seite);
  anzstream(text, nr);
  anzstreamende(nr);
}

// The write position has passed the end of a window row (`w` one cell
// behind it): on to the next row, or in the bottom row back to its start
// with the scroll left pending until a further printable character.
static void zeilenende(ANZ_STREAM* st, FarPtr* w) {
  if (st->bZeile < st->bZeiBis) {
    ++st->bZeile;
    *w = *w + st->wSprung;
  } else {
    st->bStatus |= 2;
    *w = *w + static_cast<uint16_t>(-st->wBreite);
  }
}

void murstream(FarPtr text, ANZ_STREAM* st) {
  const bool maus = (vga.bMaus & 1) != 0;
  if (maus) platform::mouse_hide();
  // wBliAbstand 0: no partner page to write (see partnerseite)
  const uint16_t bli = besy.bBlinkModus == 1 ? st->wBliAbstand : 0;
  uint8_t spalte = st->bSpalte;
  FarPtr w = adresse(st->lSchreib);
  // A text ends at its terminator, or at the end of its 64 KiB segment.
  for (uint16_t i = 0; i != 0xFFFF; ++i) {
    const uint8_t c = text.get8(i);
    if (c == 0) break;
    if (c == '\n' || c == '\r') {
      // ignored at the left edge: "\r\n" and a break after a full row
      // make one row end
      if (spalte == st->bSpVon) continue;
      w = w + static_cast<uint16_t>(2 * (st->bSpBis - spalte + 1));
    } else {
      if ((st->bStatus & 2) != 0) {
        murrollo(st);
        st->bStatus = static_cast<uint8_t>(st->bStatus & ~2);
      }
      w.put16(0, static_cast<uint16_t>(c | (st->bAttr << 8)));
      if (bli != 0) (w + bli).put16(0, static_cast<uint16_t>(c | (st->bAttrBli << 8)));
      w = w + 2;
      if (++spalte <= st->bSpBis) continue;
    }
    spalte = st->bSpVon;
    zeilenende(st, &w);
  }
  st->bSpalte = spalte;
  st->lSchreib = segoff(w);
  if (maus) platform::mouse_show();
}

void murrollo(ANZ_STREAM* st) {
  const uint16_t zeile = static_cast<uint16_t>(st->wBreite + st->wSprung);  // a screen row
  FarPtr seite = adresse(st->lFenster);
  uint8_t attr = st->bAttr;
  // The page, then its blink partner, in and outside blink mode.
  for (uint8_t durchlauf = 0; durchlauf < 2; ++durchlauf) {
    FarPtr z = seite;
    for (uint8_t r = 1; r < st->bZeilenAnz; ++r) {
      platform::far_copy(z, z + zeile, st->wBreite);
      z = z + zeile;
    }
    platform::far_fill16(z, static_cast<uint16_t>(' ' | (attr << 8)), st->wBreite / 2);
    if (st->wBliAbstand == 0) break;
    seite = seite + st->wBliAbstand;
    attr = st->bAttrBli;
  }
  ++st->bRollAnz;
}
