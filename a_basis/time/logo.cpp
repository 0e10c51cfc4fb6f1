// The start logo: "Murkelix!" written cell by cell along an inward spiral
// over the whole screen, pass after pass in the colours of a table, at a
// pace that speeds up, runs without waits and slows down again; Alt+End
// ends the passes early. Two farewell pages in 40 x 25 follow.
#include "a_basis/time/zeit.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/input/taste.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

namespace {

// (background, foreground) of each pass; the pair (0, 0) ends the table.
const uint8_t kFarbpaare[][2] = {{0, 10}, {15, 1}, {14, 12}, {3, 15}, {14, 0},
                                 {1, 10}, {10, 6}, {0, 11},  {13, 1}, {0, 0}};
const char kText[] = "Murkelix!";

enum : uint8_t { RECHTS, RUNTER, LINKS, HOCH, KEIN_ZUG };

// Current cell and the four limits of the ring being walked.
struct Spirale {
  int16_t x, y, links, rechts, oben, unten;
  uint8_t richtung;
};

// One step: the move made, or KEIN_ZUG at the end of a ring (then the next
// ring starts at its top-left cell with the next step). A change of
// direction goes straight on to the test of the new direction.
uint8_t schritt(Spirale& s) {
  switch (s.richtung) {
    case RECHTS:
      if (s.x < s.rechts) {
        ++s.x;
        return RECHTS;
      }
      --s.rechts;
      s.richtung = RUNTER;
      [[fallthrough]];
    case RUNTER:
      if (s.y < s.unten) {
        ++s.y;
        return RUNTER;
      }
      --s.unten;
      s.richtung = LINKS;
      [[fallthrough]];
    case LINKS:
      if (s.x > s.links) {
        --s.x;
        return LINKS;
      }
      ++s.links;
      s.richtung = HOCH;
      [[fallthrough]];
    default:
      if (s.y - 1 > s.oben) {
        --s.y;
        return HOCH;
      }
      ++s.oben;
      s.y = s.oben;
      s.richtung = RECHTS;
      return KEIN_ZUG;
  }
}

// Delay before the next character, in ms (trunc(v)); modus 0 speeds up,
// 1 slows down, above 1 counts characters down without delay. Extended
// precision on both targets, so that the pace is the same on both.
struct Tempo {
  long double v, w, grenze;
  uint16_t modus;
};

void tempo_weiter(Tempo& t) {
  if (t.modus == 0) t.v -= t.v * t.v / (2 * t.w) + 0.002L;
  if (t.modus == 1) t.v += t.v * t.v / (2 * t.w) + 0.002L;
  if (t.v > t.grenze || t.v < 0) {
    if (t.modus >= 1) {
      --t.modus;
    } else {
      t.modus = static_cast<uint16_t>(vga.bZeilen * vga.wSpalten * 2);
      t.grenze = t.w / 12;
    }
  }
}

// The passes; false when Alt+End ended them.
bool durchlaeufe() {
  char zeichen[2] = {kText[0], 0};
  uint8_t naechstes = 1;
  Tempo t = {1500, 1500, 1500, 0};
  for (uint8_t p = 0; kFarbpaare[p][0] | kFarbpaare[p][1]; ++p) {
    const uint8_t hg = kFarbpaare[p][0], vg = kFarbpaare[p][1];
    const uint8_t attr = static_cast<uint8_t>(vg + hg * 16);
    Spirale s = {0, 1, 1, static_cast<int16_t>(vga.wSpalten), 1, vga.bZeilen, RECHTS};
    // Two steps in a row without a cell: the spiral has no cell left (on a
    // screen as wide as high or one column narrower, where it never meets
    // its own trail) and every cell is painted.
    for (uint8_t leer = 0; leer < 2;) {
      const uint8_t zug = schritt(s);
      if (zug == KEIN_ZUG) {
        ++leer;
        continue;
      }
      leer = 0;
      if (zug != RECHTS && platform::rt_kbhit() && getch2() == taste::ALT_ENDE) return false;
      uint8_t c, a;
      lchar(s.x, s.y, &c, &a, OHNE_ANGABE);
      if (a == attr) break;  // its own trail: the pass has painted every cell
      anzt(zeichen, s.x, s.y, OHNE_ANGABE, OHNE_ANGABE, hg, vg, OHNE_ANGABE, OHNE_ANGABE,
           OHNE_ANGABE);
      zeichen[0] = kText[naechstes];
      naechstes = static_cast<uint8_t>(naechstes + 1 == sizeof kText - 1 ? 0 : naechstes + 1);
      // v stays within -1 .. grenze + one step (about 1500); below 1 no wait.
      if (t.v >= 1) platform::rt_delay(static_cast<uint16_t>(t.v));
      tempo_weiter(t);
    }
  }
  return true;
}

// The farewell pages: page, its colours, the text and its window's colours.
struct Abschied {
  int8_t hg, seite, text_hg, text_vg;
  const char* text;
};
const Abschied kAbschied[] = {{4, 0, 1, 14, "Hallo alles gute !!!"},
                              {10, 1, 4, 11, "Und Tschuessss !!!"}};

}  // namespace

uint8_t murlogo() {
  setfarbe_hg();
  cls(4, 15, OHNE_ANGABE);
  cursaus(OHNE_ANGABE);
  durchlaeufe();

  setvideomode(4025, 0);
  setfarbe_hg();
  for (const Abschied& a : kAbschied) {
    cls(a.hg, 15, a.seite);
    if (a.seite == 0) {
      cursaus(OHNE_ANGABE);
      cursaus(1);
    }
    anzt(a.text, 8, 10, 24, 5, a.text_hg, a.text_vg, a.seite, OHNE_ANGABE, OHNE_ANGABE);
  }
  for (int16_t seite = 1; seite >= 0; --seite) {
    platform::rt_delay(5000);
    setbsseite(seite, "murlogo", 1);
  }
  setvideomode(8025, 0);
  setfarbe_hg();
  return 1;
}
