// Number input fields: a framed box in the middle of the screen with the
// abort hint, the range, a title and a field in which the line editor types
// a decimal or hexadecimal number; asked again until it is in range or the
// user presses Esc. The screen is saved before and restored after.
#include "a_basis/input/eingabe.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

struct ZahlArt {
  const char* format;  // the limits in the range line
  const char* von;     // the range line: von + min + bis + max
  const char* bis;
  const char* scan;   // the typed number
  uint8_t titelrand;  // title rows: width * rows >= title length + titelrand
  uint8_t hex;
  const char* meldung;  // out of range, shown by `box`
  void (*box)(FarPtr text, FarPtr wertname, int32_t wert);
  const char* keine;  // no number: a box without a value
};

// Two objects, so that a program asking only in decimal keeps nothing of
// the hexadecimal one.
const ZahlArt kDez = {"%ld",
                      "Eingabe von ",
                      " bis ",
                      "%D",
                      20,
                      0,
                      "\"eing_dez\" meldet:\n\nDu darfst noch einmal",
                      anzerrv1,
                      "\"eing_dez\" meldet:\n\nDas ist keine Zahl\n(oder eine mit mehr als 32 Bit)"
                      "\n\nDu darfst noch einmal"};
// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
// Named arrays: string literals would share one section with the decimal
// texts and stay in such a program.
alignas(1) const char kHexFormat[] = "%lX";
alignas(1) const char kHexVon[] = "Eingabe von 0x";
alignas(1) const char kHexBis[] = " bis 0x";
alignas(1) const char kHexMeldung[] =
    "\"eing_hex\" meldet:\n\nDu darfst noch einmal\n\nAchtung das hoechste Bit ist Minus";
alignas(1) const char kHexMin[] =
    "Hallo Programierer\n\neing_hex meldet:\n\ndeine \"min\" Uebergabe muss groesser sein als "
    "NO_ERFOLG";
alignas(1) const char kHexMinName[] = "NO_ERFOLG";
alignas(1) const char kHexKeine[] =
    "\"eing_hex\" meldet:\n\nDas ist keine Hexadezimalzahl\n\nDu darfst noch einmal";
const ZahlArt kHex = {kHexFormat, kHexVon,     kHexBis,   kHexFormat, 40,
                      1,          kHexMeldung, anzerrvx1, kHexKeine};

alignas(1) const char kHinweis[] = "  ESC=Abbruch d.Eing.";
constexpr int16_t kHinweisLaenge = sizeof kHinweis - 1;
alignas(1) const char kWertName[] = "dein Eingegebener Wert";

bool ziffer(char c, uint8_t hex) {
  return static_cast<uint8_t>(c - '0') < 10 || (hex && static_cast<uint8_t>((c | 0x20) - 'a') < 6);
}

// The blanks the scan skips in front of a number.
bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The number of the text, read as the scan reads it: blanks, a sign, in
// hexadecimal then a 0x that digits follow, then the digits; nothing but
// blanks may follow. False for no number, for anything else behind it, and
// for one beyond 32 bits: more than 8 hexadecimal places, more than 10
// decimal ones, or 10 from 2147483648 on (-2147483648 fits). Ten places
// from 2 on read by the scan modulo 2^32 fit exactly when the value keeps
// the text's sign; the scan's value of a longer number is never used.
bool zahl_lesen(const char* text, uint8_t hex, const char* scan, int32_t* wert) {
  if (platform::rt_sscanf(text, scan, wert) != 1) return false;
  const char* p = text;
  while (leer(*p)) ++p;
  const bool minus = *p == '-';
  if (minus || *p == '+') ++p;
  if (hex && p[0] == '0' && (p[1] | 0x20) == 'x' && ziffer(p[2], hex)) p += 2;
  while (*p == '0') ++p;
  const char* e = p;
  while (ziffer(*e, hex)) ++e;
  for (const char* r = e; *r != 0; ++r) {
    if (!leer(*r)) return false;
  }
  const uint16_t n = static_cast<uint16_t>(e - p);
  if (hex) return n <= 8;
  if (n < 10) return true;
  if (n > 10 || *p > '2') return false;
  return *p < '2' || (minus ? *wert < 0 : *wert >= 0);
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

  anzt_fenster(kHinweis, L, static_cast<int16_t>(T - 1), B, O, 0xFC, O);
  rahmen(1, static_cast<int16_t>(L - 1), static_cast<int16_t>(T - 1), static_cast<int16_t>(B + 2),
         static_cast<int16_t>(N + 4), 15, 7, O, 1);
  if (fkt) fkt();
  anzt_fenster(ep, L, T, B, 1, 0xF0, O);
  anzt_fenster(titel, O, O, B, N, 0xF9, O);
  int16_t s, zeile;
  lcurs(&s, &zeile, O);
  anzt_fenster("", O, O, B, 1, 0xFC, O);

  const int16_t F = static_cast<int16_t>(L + (B - W) / 2);
  for (;;) {
    // hexadecimal: "0x" in front of the field
    const int16_t vorn = a.hex ? 2 : 0;
    anzt_fenster(a.hex ? "0x" : "", static_cast<int16_t>(F - vorn), zeile,
                 static_cast<int16_t>(W + vorn), 1, 0xA0, ANZ_LINKS);
    scurs(F, zeile, O);
    cursein(O);
    if (AsciiEingabe(ep, w, F, static_cast<int16_t>(F + W - 1), O, O, 0) == NO_ERFOLG) {
      return NO_ERFOLG;
    }
    // A text that is no number has no value to show; NO_ERFOLG typed as a
    // number is shown as the user's value, as it can never be returned.
    int32_t wert = NO_ERFOLG;
    if (!zahl_lesen(epuffer, a.hex, a.scan, &wert)) {
      anzerrt1(a.keine);
      continue;
    }
    if (wert != NO_ERFOLG && wert >= min && wert <= max) return wert;
    a.box(a.meldung, kWertName, wert);
  }
}

// The frame of both: library initialised, the input flag set and the
// screen saved for the whole question.
void anfang() {
  bs_init();
  besy.bEingAktiv |= EING_ZAHL_AKTIV;
  bs(BSPUSH, OHNE_ANGABE);
}

int32_t ende(int32_t ergebnis) {
  besy.bEingAktiv = static_cast<uint8_t>(besy.bEingAktiv & ~EING_ZAHL_AKTIV);
  bs(BSPOP, OHNE_ANGABE);
  return ergebnis;
}

}  // namespace

int32_t eing_dez(FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  anfang();
  return ende(fragen(kDez, titel, fkt, min, max));
}

int32_t eing_hex(FarPtr titel, uint8_t (*fkt)(), int32_t min, int32_t max) {
  anfang();
  if (min > NO_ERFOLG) return ende(fragen(kHex, titel, fkt, min, max));
  // No value above NO_ERFOLG could tell a number from Esc.
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  anzvx(NO_ERFOLG, static_cast<int16_t>(C / 8), static_cast<int16_t>(vga.bZeilen / 3 - 5),
        static_cast<int16_t>(C - 2 * (C / 8)), 1, 4, 15, OHNE_ANGABE, OHNE_ANGABE, 1, 1);
  anzerrv1(kHexMin, kHexMinName, NO_ERFOLG);
  return ende(NO_ERFOLG);
}
