// Number input fields: a framed box in the middle of the screen with the
// abort hint, the range, a title and a field in which the line editor types
// a decimal or hexadecimal number; asked again until it is in range or the
// user presses Esc. The screen is saved before and restored after.
#include "a_basis/a_basis.h"
#include "platform/runtime.h"

using platform::FarPtr;

char epuffer[EPUFFER_LAENGE];

namespace {

struct ZahlArt {
  const char* format;  // the limits in the range line
  const char* von;     // the range line: von + min + bis + max
  const char* bis;
  const char* scan;    // the typed number
  uint8_t titelrand;   // title rows: width * rows >= title length + titelrand
  uint8_t hex;
  const char* meldung;  // out of range
};

const ZahlArt kArten[2] = {
    {"%ld", "Eingabe von ", " bis ", "%D", 20, 0,
     "\"eing_dez\" meldet:\n\nDu darfst noch einmal"},
    {"%lX", "Eingabe von 0x", " bis 0x", "%lX", 40, 1,
     "\"eing_hex\" meldet:\n\nDu darfst noch einmal\n\nAchtung das hoechste Bit ist Minus"},
};

const char kHinweis[] = "  ESC=Abbruch d.Eing.";
constexpr int16_t kHinweisLaenge = sizeof kHinweis - 1;
const char kWertName[] = "dein Eingegebener Wert";

bool leerzeichen(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The number at the start of the text (after blanks, as the scan skips
// them); false for none and for one beyond 32 bits: more than 10 decimal
// places (beyond 2147483647, or 2147483648 with a minus) or 8 hexadecimal.
bool zahl_lesen(const char* text, uint8_t hex, const char* scan, int32_t* wert) {
  if (platform::rt_sscanf(text, scan, wert) != 1) return false;
  const char* p = text;
  while (leerzeichen(*p)) ++p;
  const char* grenze = "2147483647";
  if (hex) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  } else if (*p == '-' || *p == '+') {
    if (*p == '-') grenze = "2147483648";
    ++p;
  }
  while (*p == '0') ++p;
  uint8_t n = 0;
  const char* ziffern = p;
  for (; hex ? ((*p >= '0' && *p <= '9') || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f'))
             : (*p >= '0' && *p <= '9');
       ++p) {
    if (++n > 10) return false;
  }
  if (hex) return n <= 8;
  if (n < 10) return true;
  for (uint8_t i = 0; i < 10; ++i) {
    if (ziffern[i] != grenze[i]) return ziffern[i] < grenze[i];
  }
  return true;
}

int32_t fragen(const ZahlArt& a, FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  const FarPtr ep(epuffer);
  char zahl[2][12];
  uint16_t w = 0;
  textkopie_max(ep, a.von, EPUFFER_LAENGE);
  for (uint8_t i = 0; i < 2; ++i) {
    platform::rt_snprintf(zahl[i], sizeof zahl[i], a.format, static_cast<long>(i ? max : min));
    if (i) textadd_max(ep, a.bis, EPUFFER_LAENGE);
    textadd_max(ep, zahl[i], EPUFFER_LAENGE);
    const uint16_t l = textlaenge(zahl[i]);
    if (l > w) w = l;
  }
  const int16_t W = static_cast<int16_t>(w);
  int16_t B = static_cast<int16_t>(textlaenge(ep));
  if (B < kHinweisLaenge) B = kHinweisLaenge;
  const int16_t N = static_cast<int16_t>(
      (static_cast<uint32_t>(textlaenge(titel)) + a.titelrand + static_cast<uint16_t>(B) - 1) /
      static_cast<uint16_t>(B));
  const int16_t C = static_cast<int16_t>(vga.wSpalten), R = vga.bZeilen;
  // The frame one column left of the box stays on the screen, its top row
  // too.
  int16_t L = static_cast<int16_t>((C - B) / 2);
  if (L < 2) L = 2;
  int16_t T = R <= 49 ? 2 : static_cast<int16_t>((R - N) / 2 - 1);
  if (T < 2) T = 2;
  constexpr int16_t O = OHNE_ANGABE;

  anzt(kHinweis, L, static_cast<int16_t>(T - 1), B, O, 15, 12, O, O, O);
  rahmen(1, static_cast<int16_t>(L - 1), static_cast<int16_t>(T - 1), static_cast<int16_t>(B + 2),
         static_cast<int16_t>(N + 4), 15, 7, O, 1);
  if (fkt) fkt();
  anzt(ep, L, T, B, 1, 15, 0, O, O, O);
  anzt(titel, O, O, B, N, 15, 9, O, O, O);
  int16_t s, zeile;
  lcurs(&s, &zeile, O);
  anzt("", O, O, B, 1, 15, 12, O, O, O);

  const int16_t F = static_cast<int16_t>(L + (B - W) / 2);
  for (;;) {
    if (a.hex) {
      anzt("0x", static_cast<int16_t>(F - 2), zeile, static_cast<int16_t>(W + 2), 1, 10, 0, O, O,
           ANZ_LINKS);
    } else {
      anzt("", F, zeile, W, 1, 10, 0, O, O, O);
    }
    scurs(F, zeile, O);
    cursein(O);
    if (AsciiEingabe(ep, w, F, static_cast<int16_t>(F + W - 1), O, O, 0) == NO_ERFOLG) {
      return NO_ERFOLG;
    }
    // No number shows as NO_ERFOLG, which is never returned for a number.
    int32_t wert = NO_ERFOLG;
    if (!zahl_lesen(epuffer, a.hex, a.scan, &wert)) wert = NO_ERFOLG;
    if (wert != NO_ERFOLG && wert >= min && wert <= max) return wert;
    (a.hex ? anzerrvx1 : anzerrv1)(a.meldung, kWertName, wert);
  }
}

int32_t zahlfeld(uint8_t art, FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  if (!vga.bInitDprint) init_dprint();
  besy.bEingAktiv |= EING_ZAHL_AKTIV;
  bs(BSPUSH, OHNE_ANGABE);
  int32_t ergebnis = NO_ERFOLG;
  if (art == 1 && min <= NO_ERFOLG) {
    const int16_t C = static_cast<int16_t>(vga.wSpalten);
    anzvx(NO_ERFOLG, static_cast<int16_t>(C / 8), static_cast<int16_t>(vga.bZeilen / 3 - 5),
          static_cast<int16_t>(C - 2 * (C / 8)), 1, 4, 15, OHNE_ANGABE, OHNE_ANGABE, 1, 1);
    anzerrv1("Hallo Programierer\n\neing_hex meldet:\n\ndeine \"min\" Uebergabe muss groesser "
             "sein als NO_ERFOLG",
             "NO_ERFOLG", NO_ERFOLG);
  } else {
    ergebnis = fragen(kArten[art], titel, fkt, min, max);
  }
  besy.bEingAktiv = static_cast<uint8_t>(besy.bEingAktiv & ~EING_ZAHL_AKTIV);
  bs(BSPOP, OHNE_ANGABE);
  return ergebnis;
}

}  // namespace

int32_t eing_dez(FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  return zahlfeld(0, titel, fkt, min, max);
}

int32_t eing_hex(FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  return zahlfeld(1, titel, fkt, min, max);
}
