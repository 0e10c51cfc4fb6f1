// Text layout: turns a text into the cells that anzt writes, either
// screen-linear (flow shape) or as lines of exactly asp characters (window
// shape), broken at blanks and centred.
#include "a_basis/a_basis.h"
#include "a_basis/screen/bildschirm_intern.h"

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

// Bytes of the line at t before its "\n" or the text's end, at most n.
uint16_t zeilenende(FarPtr t, uint16_t n) {
  return platform::far_find(t, '\n', platform::far_find(t, 0, n));
}

}  // namespace

// Writes one line of the window shape: *text stands behind the `anz` bytes
// the scan counted. The line is broken at its last blank when the stretch
// ended inside a word, centred (or left-aligned with ZENTR_LINKS) and
// padded to exactly asp characters.
void spzentrier(FarPtr* puffer, FarPtr* text, int16_t asp, uint8_t anz, uint16_t zentr) {
  if (asp < 0) asp = 0;
  const FarPtr anfang = *text + static_cast<uint16_t>(-anz);
  uint16_t n = anz;
  if (n > static_cast<uint16_t>(asp)) n = static_cast<uint16_t>(asp);  // never more than a row
  bool gekuerzt = false;
  const uint8_t b = text->get8();
  if (n > 0 && b != ' ' && b != '\n' && b != 0) {
    // The last blank from the line's second byte on.
    const uint16_t k = platform::far_rfind(anfang + 1, ' ', static_cast<uint16_t>(n - 1));
    if (k != n - 1) {  // break at the blank, dropping the blanks before it
      n = static_cast<uint16_t>(k + 1 -
                                platform::far_rspan(anfang, ' ', static_cast<uint16_t>(k + 1)));
      gekuerzt = true;
    }
  }
  const int16_t links = (zentr & ZENTR_LINKS) ? 0 : static_cast<int16_t>((asp - n) / 2);
  leer(puffer, links);
  kopieren(*puffer, anfang, n);
  *puffer = *puffer + n;
  leer(puffer, static_cast<int16_t>(asp - n - links));
  FarPtr t = anfang + n;
  if (gekuerzt) {  // the blanks at the break, up to the end of the stretch
    t = t + platform::far_span(t, ' ', static_cast<uint16_t>(anz - n));
  } else if (t.get8() == ' ') {
    t = t + 1;
  }
  if (t.get8() == '\n') t = t + 1;
  *text = t;
}

// Pre: puffer holds (azei + 1) * vga.wSpalten + 1 bytes, or is a holspei_BS
// block. Arguments out of range are brought into range first, so the
// layout never writes more than (vga.bZeilen + 1) * vga.wSpalten + 1 bytes.
uint16_t textzentrier(FarPtr puffer, FarPtr text, int16_t spalte, int16_t asp, int16_t azei,
                      uint16_t zentr) {
  bs_init();
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  if (azei > vga.bZeilen) azei = vga.bZeilen;
  if (azei < 0) azei = 0;
  if (asp > C) asp = C;
  if (asp < 1) asp = 1;
  if (spalte > C) spalte = C;
  if (spalte < 1) spalte = 1;

  FarPtr o = puffer;
  FarPtr t = text;
  uint16_t anz = 0;
  int16_t rest = static_cast<int16_t>(azei + 1);  // one row beyond the window shows an overflow
  if ((zentr & 7) == 0) {  // flow shape
    if (t.get8() == 0) {
      anzerrt1(kNichtsAusgegeben);
    }
    int16_t c = static_cast<int16_t>(spalte - 1);
    bool zeilenanfang = true;
    uint8_t b;
    while ((b = t.get8()) != 0 && rest > 0) {
      if (b == '\n') {
        t = t + 1;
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
        const uint16_t m = zeilenende(t, static_cast<uint16_t>(frei));
        kopieren(o, t, m);
        o = o + m;
        t = t + m;
        anz = static_cast<uint16_t>(anz + m);
        c = static_cast<int16_t>(c + m);
        if (c > C - 1) {
          c = 0;
          --rest;
        }
      }
    }
  } else if (t.get8() == 0) {  // window shape, empty text: the window is cleared
    anz = static_cast<uint16_t>(asp * azei);
    leer(&o, static_cast<int16_t>(anz));
  } else {  // window shape
    int16_t zeilen = 0;
    while (t.get8() != 0 && rest > 0) {
      // Leading blanks are passed over; then up to asp bytes before the
      // line's end.
      if (t.get8() == ' ') t = t + platform::far_span(t, ' ', 0xFFFF);
      const uint16_t n = zeilenende(t, static_cast<uint16_t>(asp));
      t = t + n;
      spzentrier(&o, &t, asp, static_cast<uint8_t>(n), zentr);
      ++zeilen;
      --rest;
    }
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
