// Text operations: copying, appending, comparing, searching and measuring
// zero-terminated far texts, and counting the entries of a text array.
#include "a_basis/messages/meldung.h"

#include "a_basis/input/taste.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

uint8_t gross_az(uint8_t c) {
  return (c >= 0x61 && c <= 0x7A) ? static_cast<uint8_t>(c & 0xDF) : c;
}

// Equal length and equal bytes (a-z folded when gk); an empty quelltext is
// the caller's error. A segment without a terminator counts as unequal.
uint8_t vergleich(FarPtr text, FarPtr quelltext, bool gk, const char* meldung) {
  if (quelltext.get8(0) == 0) {
    anzerrt(meldung);
    return 0;
  }
  uint16_t i = 0;
  do {
    uint8_t a = text.get8(i), b = quelltext.get8(i);
    if (gk) {
      a = gross_az(a);
      b = gross_az(b);
    }
    if (a != b) return 0;
    if (a == 0) return 1;
  } while (++i != 0);
  return 0;
}

}  // namespace

// Pre: ziel holds the whole of quelle (up to 65534 bytes) and its terminator.
void textkopie(FarPtr ziel, FarPtr quelle) { textkopie_max(ziel, quelle, 0xFFFF); }

// Pre: ziel has room for quelle behind its own text.
void textadd(FarPtr ziel, FarPtr quelle) { textkopie(ziel + platform::far_strlen(ziel), quelle); }

uint16_t textkopie_max(FarPtr ziel, FarPtr quelle, uint16_t platz) {
  if (platz == 0) return 0;
  uint16_t n = 0;
  for (uint8_t c; n + 1 < platz && (c = quelle.get8(n)) != 0; ++n) ziel.put8(n, c);
  ziel.put8(n, 0);
  return n;
}

uint16_t textadd_max(FarPtr ziel, FarPtr quelle, uint16_t platz) {
  if (platz == 0) return 0;
  uint16_t n = 0;
  while (n < platz && ziel.get8(n) != 0) ++n;
  if (n == platz) {  // no terminator within the room: cut ziel
    ziel.put8(--n, 0);
    return n;
  }
  return static_cast<uint16_t>(n +
                               textkopie_max(ziel + n, quelle, static_cast<uint16_t>(platz - n)));
}

uint8_t bytecmpanz(FarPtr feld1, FarPtr feld2, uint16_t anz) {
  for (uint16_t i = 0; i < anz; ++i) {
    if (feld1.get8(i) != feld2.get8(i)) return 0;
  }
  return 1;
}

uint8_t textcmp(FarPtr text, FarPtr quelltext) {
  return vergleich(
      text, quelltext, false,
      "Bloedmann es ist gar kein Quelltext vorhanden\n\nEin schoenen Gruss von: textcmp !");
}

uint8_t textcmpgk(FarPtr text, FarPtr quelltext) {
  return vergleich(
      text, quelltext, true,
      "Bloedmann es ist gar kein Quelltext vorhanden\n\nEin schoenen Gruss von: textcmpgk !");
}

// One pass over the stretch: after a broken partial match the same byte is
// compared again with the start of teil, but the search does not go back to
// the byte after the start of that match ('aab' is not found in 'aaab').
FarPtr byteteilcmp(FarPtr feld, FarPtr teil, uint16_t anz) {
  uint16_t tl = textlaenge(teil);
  if (tl == 0) return FarPtr();
  uint16_t j = 0;
  for (uint16_t i = 0; i < anz;) {
    if (feld.get8(i) == teil.get8(j)) {
      ++i;
      if (++j == tl) return feld + i;
    } else if (j == 0) {
      ++i;
    } else {
      j = 0;
    }
  }
  return FarPtr();
}

FarPtr textteilcmp(FarPtr text, FarPtr teil) { return byteteilcmp(text, teil, textlaenge(text)); }

// A text cannot be longer than its segment; at 65535 bytes without a
// terminator the count stops and the caller goes on with 65535.
uint16_t textlaenge(FarPtr text) {
  uint16_t n = platform::far_strlen(text);  // stops at 0xFFFF
  if (n == 0xFFFF && text.get8(0xFFFF) != 0) {
    cls(4, 15, OHNE_ANGABE);
    platform::rt_printf(
        "textlaenge meldet:\nIhr Text ueberschreitet einen USHORT\n\nmaximal: %u dez = 0x%X hex",
        0xFFFFu, 0xFFFFu);
    getch1();
  }
  return n;
}

// Pre: feld ends with an entry that points to an empty text; at most 255
// entries are read.
uint8_t textfeldanz(const FarPtr* feld) {
  uint8_t n = 0;
  while (n < 255 && feld[n].get8(0) != 0) ++n;
  if (n == 255) {
    anzerrtz(
        "(1. Feld-Element siehe oben)\n\n\n\nMaximale Anzahl (255) von Textelementen des Feldes "
        "erreicht \n\noder keine Endekennung  \"\"  versorgt !!!\n\nFehler ist bei Funktion "
        "'textfeldanz' aufgetreten.",
        feld[0]);
  }
  return n;
}
