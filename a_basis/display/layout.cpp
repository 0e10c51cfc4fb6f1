// Text layout: turns a text into the cells that anzt writes, either
// screen-linear (flow shape) or as lines of exactly asp characters (window
// shape), broken at blanks and centred.
#include "a_basis/display/anzeige.h"

#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char kNichtsAusgegeben[] =
    "Sie haben gerade nichts ausgegeben.\n\nDa weder Zeilen- noch Spaltenzentrierung und kein "
    "Text\n\nNehmen sie lieber \"scurs\" zum setzen des Cursors";

// Appends n blanks at *o.
void leer(FarPtr* o, int16_t n) {
  if (n <= 0) return;
  platform::far_fill(*o, ' ', static_cast<uint16_t>(n));
  *o = *o + static_cast<uint16_t>(n);
}

// Copies n bytes of a text; a stretch that runs past the end of the text's
// segment goes on at offset 0, as the scans counted it.
void kopieren(FarPtr ziel, FarPtr text, uint16_t n) {
  const uint16_t vorn = static_cast<uint16_t>(-text.off());  // to the segment end; 0: all of it
  if (vorn != 0 && n > vorn) {
    platform::far_copy(ziel, text, vorn);
    ziel = ziel + vorn;
    text = text + vorn;
    n = static_cast<uint16_t>(n - vorn);
  }
  platform::far_copy(ziel, text, n);
}

}  // namespace

// Writes one line of the window shape: *text stands behind the `anz` bytes
// the scan counted. The line is broken at its last blank when the stretch
// ended inside a word, centred (or left-aligned with ZENTR_LINKS) and
// padded to exactly asp characters.
void spzentrier(FarPtr* puffer, FarPtr* text, int16_t asp, uint8_t anz, uint16_t zentr) {
  if (asp < 0) asp = 0;
  const FarPtr anfang = *text + static_cast<uint16_t>(-anz);
  *text = anfang + platform::far_layout_row(*puffer, anfang, anz, static_cast<uint16_t>(asp),
                                            (zentr & ZENTR_LINKS) != 0);
  *puffer = *puffer + static_cast<uint16_t>(asp);
}

uint16_t layout_reichweite(uint16_t off, int16_t azei, int16_t spalten) {
  uint32_t r = (static_cast<uint32_t>(azei) + 1) * (static_cast<uint32_t>(spalten) + 1) + 1;
  const uint16_t bis_ende = static_cast<uint16_t>(-off);  // 0: the whole segment
  if (bis_ende != 0 && r > bis_ende) r = bis_ende;
  return r > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(r);
}

uint16_t textzentrier(FarPtr puffer, FarPtr text, int16_t spalte, int16_t asp, int16_t azei,
                      uint16_t zentr) {
  uint16_t laenge;
  return textzentrier_n(puffer, text, spalte, asp, azei, zentr, &laenge);
}

uint16_t textzentrier_n(FarPtr puffer, FarPtr text, int16_t spalte, int16_t asp, int16_t azei,
                        uint16_t zentr, uint16_t* laenge) {
  bs_init();
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  if (azei > vga.bZeilen) azei = vga.bZeilen;
  if (azei < 0) azei = 0;
  if (asp > C) asp = C;
  if (asp < 1) asp = 1;
  if (spalte > C) spalte = C;
  if (spalte < 1) spalte = 1;

  // One byte other than "\n", the drawing unit of the editor, the progress
  // bar and the logo: in the flow shape, and in a window of one cell, it is
  // its own layout (a blank stays a blank there as well).
  const uint8_t b0 = text.get8();
  if (b0 != 0 && b0 != '\n' && text.get8(1) == 0 && ((zentr & 7) == 0 || (asp == 1 && azei == 1))) {
    puffer.put8(0, b0);
    puffer.put8(1, 0);
    *laenge = 1;
    return 1;
  }

  // Fast path: the text and its terminator lie in front of the end of its
  // segment and within what the layout can take of it. Its end is then
  // known, and so, after one scan up to it, is its next "\n": a line needs
  // no scan of its own until the text passes that one. The general path
  // scans every line for both and splits a stretch that crosses the
  // segment end. The window shape's rows do the same in far_layout_window,
  // given the end when it is known.
  const uint16_t reichweite = layout_reichweite(text.off(), azei, C);
  const uint16_t ende = platform::far_find(text, 0, reichweite);
  const bool schnell = ende != reichweite;
  uint16_t umbruch = 0;  // fast path: index of the next "\n" from i on, or ende
  bool umbruch_gilt = false;

  // Bytes of the line at text + i before its "\n" or the text's end, at most n.
  auto zeilenende = [&](uint16_t i, uint16_t n) __attribute__((always_inline))->uint16_t {
    if (!schnell) return platform::far_line_end(text + i, n);
    if (!umbruch_gilt || umbruch < i) {
      umbruch = static_cast<uint16_t>(
          i + platform::far_find(text + i, '\n', static_cast<uint16_t>(ende - i)));
      umbruch_gilt = true;
    }
    const uint16_t m = static_cast<uint16_t>(umbruch - i);
    return n < m ? n : m;
  };

  FarPtr o = puffer;
  uint16_t i = 0;  // bytes of the text taken
  uint16_t anz = 0;
  int16_t rest = static_cast<int16_t>(azei + 1);  // one row beyond the window shows an overflow
  if ((zentr & 7) == 0) {                         // flow shape
    if (text.get8() == 0) {
      anzerrt1(kNichtsAusgegeben);
    }
    int16_t c = static_cast<int16_t>(spalte - 1);
    bool zeilenanfang = true;
    uint8_t b;
    while ((b = text.get8(i)) != 0 && rest > 0) {
      if (b == '\n') {
        ++i;
        --rest;
        if (c != 0 || zeilenanfang) {
          leer(&o, static_cast<int16_t>(C - c));
          anz = static_cast<uint16_t>(anz + (C - c));
          c = 0;
        }
        zeilenanfang = true;
      } else {  // the row's rest up to the next line break or the end, at once
        zeilenanfang = false;
        const int16_t frei = C - c > 0 ? static_cast<int16_t>(C - c) : 1;
        const uint16_t m = zeilenende(i, static_cast<uint16_t>(frei));
        kopieren(o, text + i, m);
        o = o + m;
        i = static_cast<uint16_t>(i + m);
        anz = static_cast<uint16_t>(anz + m);
        c = static_cast<int16_t>(c + m);
        if (c > C - 1) {
          c = 0;
          --rest;
        }
      }
    }
  } else if (text.get8() == 0) {  // window shape, empty text: the window is cleared
    anz = static_cast<uint16_t>(asp * azei);
    leer(&o, static_cast<int16_t>(anz));
  } else {  // window shape
    const uint16_t zeilen = platform::far_layout_window(
        o, text, schnell ? ende : platform::kUnknownLength, static_cast<uint16_t>(asp),
        static_cast<uint16_t>(rest), (zentr & ZENTR_LINKS) != 0);
    o = o + static_cast<uint16_t>(asp * zeilen);
    anz = static_cast<uint16_t>(asp * zeilen);
    if ((zentr & ZENTR_ZEI) && azei > zeilen) {  // centre the block, the odd row below
      const uint16_t oben = static_cast<uint16_t>((azei - zeilen) / 2 * asp);
      platform::far_copy(puffer + oben, puffer, anz);
      platform::far_fill(puffer, ' ', oben);
      o = puffer + static_cast<uint16_t>(oben + anz);
      leer(&o, static_cast<int16_t>(azei * asp - oben - anz));
    }
  }
  o.put8(0, 0);
  *laenge = static_cast<uint16_t>(o.off() - puffer.off());
  return anz;
}

// Width of the widest line; blanks count only from the first non-blank
// byte of the whole text on.
uint16_t asplaenge(FarPtr text) {
  uint16_t max = 0;
  bool begonnen = false;
  for (uint16_t rest = platform::far_strlen(text);;) {
    const uint16_t zeile = platform::far_find(text, '\n', rest);
    uint16_t laenge = zeile;
    if (!begonnen) {
      laenge = static_cast<uint16_t>(zeile - platform::far_span(text, ' ', zeile));
      begonnen = laenge != 0;
    }
    if (laenge > max) max = laenge;
    if (zeile == rest) return max;
    text = text + static_cast<uint16_t>(zeile + 1);
    rest = static_cast<uint16_t>(rest - zeile - 1);
  }
}

// Advances *zeile by anz when a block of hoehe rows from the new row still
// ends on or above the last screen row.
int32_t addbiszeimax(int16_t* zeile, uint8_t anz, uint8_t hoehe) {
  bs_init();
  const int s = anz + *zeile + static_cast<uint8_t>(hoehe - 1);
  if (s > vga.bZeilen) return NO_ERFOLG;
  *zeile = static_cast<int16_t>(*zeile + anz);
  return 0x7FFFFFFF;
}
