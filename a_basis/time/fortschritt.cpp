// The progress bar: a framed bar across the screen in its middle, one
// block per column, lengthened call by call until akt reaches max.
#include "a_basis/time/zeit.h"

#include <float.h>

#include "a_basis/display/anzeige.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"

namespace {

// Not a number, an infinity or below 0 (all compare false here).
bool endlich_nicht_negativ(long double x) { return x >= 0 && x <= LDBL_MAX; }

void rahmen_zeichnen(platform::FarPtr text) {
  bs(BSPUSH, OHNE_ANGABE);
  cursaus(OHNE_ANGABE);
  const int16_t r = static_cast<int16_t>(vga.bZeilen / 2 - 3);
  const int16_t c = static_cast<int16_t>(vga.wSpalten);
  rahmen(1, 1, r, c, 3, 9, 14, OHNE_ANGABE, 1);
  wFortSpalte = 2;
  wFortBreite = static_cast<uint16_t>(c - 2);
  wFortPos = 1;
  // Centred in the top edge between the corners; its blanks cover the edge.
  anzt(text, 2, r, static_cast<int16_t>(c - 2), 1, 9, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  wFortZeile = static_cast<uint16_t>(r + 1);
  bFortAktiv = 1;
}

}  // namespace

uint8_t anzfortschritt(platform::FarPtr text, long double max, long double akt) {
  if (bFortLaeuft == 1) {
    anzerrtz1("meldet: wurde aufgerufen waehrend eigener Laufzeit", "anzfortschritt");
    return 0;
  }
  bFortLaeuft = 1;
  if (vga.bInitDprint == 0) init_dprint();
  if (bFortAktiv == 0) rahmen_zeichnen(text);

  if (max == 0) {
    anzerrt1("\"anzfortschritt\" meldet:\n\nmax darf nicht 0 sein");
    bFortAktiv = 0;
  } else if (akt > max) {
    anzerrt1("\"anzfortschritt\" meldet:\n\nmax darf nicht kleiner akt sein");
    bFortAktiv = 0;
  } else if (!endlich_nicht_negativ(max) || !endlich_nicht_negativ(akt)) {
    // The share below would be no number or lie outside 0..1: its
    // conversion to a column would be undefined, its bar off the screen.
    anzerrt1("\"anzfortschritt\" meldet:\n\nmax und akt muessen Zahlen ab 0 sein");
    bFortAktiv = 0;
  } else {
    // 0 <= akt <= max, max > 0: the share is 0..1, the target 2..C.
    wFortZiel = static_cast<int16_t>(static_cast<int16_t>(akt / max * wFortBreite) + 2);
    while (wFortPos < wFortZiel) {
      ++wFortPos;
      anzt("\xDB", wFortPos, static_cast<int16_t>(wFortZeile), 1, 1, 0, 10, OHNE_ANGABE,
           OHNE_ANGABE, OHNE_ANGABE);
    }
    if (akt == max) bFortAktiv = 0;
  }
  if (bFortAktiv == 0) bs(BSPOP, OHNE_ANGABE);
  bFortLaeuft = 0;
  return bFortAktiv;
}
