// ABMENU: an interactive program of the library. A horizontal menu bar
// whose items open vertical menus; every key read goes through menubearb,
// which calls the function of the item whose selection character it is.
// Built for DOS (ABMENU.EXE) and for the simulated PC (abmenu); the DOSBox
// harness walks every item with a key script on both and compares the
// screens at each wait cell by cell, so nothing shown may depend on timing
// or on the amount of memory (but the clock box's digits). "ABMENU /logo"
// shows the start logo first.
#include "a_basis/a_basis.h"
#include "platform/runtime.h"

namespace {

using platform::FarPtr;

const int16_t O = OHNE_ANGABE;

bool g_ende = false;
// The result line: what the last input gave.
char g_ergebnis[80] = "Auswahl mit dem hervorgehobenen Buchstaben, Esc schliesst ein Menue.";

void ergebnis(const char* a, const char* b = "") {
  textkopie_max(g_ergebnis, a, sizeof g_ergebnis);
  textadd_max(g_ergebnis, b, sizeof g_ergebnis);
}

// ---- the items ------------------------------------------------------------------

// A text that does not fit its window: anzt's report (window, columns only,
// whole screen).
uint8_t ueberlauf_fenster() {
  anzt("Dieser Text ist viel zu lang fuer sein kleines Fenster.", 30, 12, 12, 2, 4, 15, O, O, O);
  return 1;
}
uint8_t ueberlauf_spalten() {
  anzt("Nur die Spaltenzahl ist gegeben, und der Text ist laenger als der Rest des "
       "Bildschirms in zwanzig Spalten.",
       60, static_cast<int16_t>(vga.bZeilen - 1), 20, O, 4, 15, O, O, O);
  return 1;
}
uint8_t ueberlauf_bildschirm() {
  anzt("Ohne Fenster ab der vorletzten Zeile: dieser Text ist laenger als der Rest des "
       "Bildschirms, der nach ihm kommt, und so wird er abgeschnitten.",
       50, static_cast<int16_t>(vga.bZeilen - 1), O, O, 4, 15, O, O, O);
  return 1;
}

// A text field of 60 characters in a framed box; the text typed stays as
// the next one's preset.
char g_text[61] = "";
uint8_t textfeld() {
  rahmen(0, 9, 10, 62, 3, 3, 15, O, O);
  anzt("Text eingeben, Enter oder Esc", 11, 10, O, O, 3, 14, O, O, O);
  anzt("", 10, 11, 60, 1, 0, 15, O, O, O);
  scurs(10, 11, O);
  const int32_t r = AsciiEingabe(g_text, 60, 10, 69, 0, 15, textlaenge(g_text));
  if (r == NO_ERFOLG) {
    ergebnis("Text: Esc, keine Eingabe");
  } else {
    ergebnis("Text: ", g_text);
  }
  return 1;
}

// A number: "Zahl: " and the value, or Esc.
void zahl_zeigen(int32_t wert, bool hex) {
  if (wert == NO_ERFOLG) return ergebnis("Zahl: Esc, keine Eingabe");
  char dez[LONG_IN_DEZ_MAX] = "";
  long_in_dez(dez, wert, 0);
  ergebnis("Zahl: ", dez);
  if (!hex) return;
  const FarPtr h = long_in_hex(wert, 1);
  if (h.is_null()) return;
  textadd_max(g_ergebnis, " = ", sizeof g_ergebnis);
  textadd_max(g_ergebnis, h, sizeof g_ergebnis);
  speifrei(h, "long_in_hex");
}
uint8_t dezimalzahl() {
  zahl_zeigen(eing_dez("Eine Dezimalzahl", nullptr, -1000, 1000), false);
  return 1;
}
uint8_t hexzahl() {
  zahl_zeigen(eing_hex("Eine Hexadezimalzahl", nullptr, 0x10, 0xFFFF), true);
  return 1;
}

// An overflow inside a number box: its extra drawing does not fit, so the
// view opens over the box, and the view asks through a box of its own
// (the deepest path: a box inside the view inside anzt inside a box).
uint8_t zu_lang_im_zusatz() {
  anzt("Dieser Zusatz passt nicht in sein Fenster.", 30, static_cast<int16_t>(vga.bZeilen - 6),
       10, 1, 4, 15, O, O, O);
  return 1;
}
uint8_t ueberlauf_in_box() {
  zahl_zeigen(eing_dez("Zahl mit zu langem Zusatz", zu_lang_im_zusatz, 1, 9), false);
  return 1;
}
// An overflow while the view runs only reports itself.
uint8_t ueberlauf_in_ansicht() {
  bDebugAktiv = 1;
  ueberlauf_fenster();
  bDebugAktiv = 0;
  return 1;
}

// Time and progress: the clock box until a key; a task of three seconds
// (30 steps of 100 ms) under a progress bar; the start logo; the fast-clock
// switch.
uint8_t uhr() {
  datumuhrzeit(static_cast<int16_t>(vga.wSpalten / 2 - 4), static_cast<int16_t>(vga.bZeilen / 2 - 1),
               O, O, O, O);
  getch2();
  ergebnis("Uhr: Zeit und Datum aus der CMOS-Uhr");
  return 1;
}
uint8_t fortschritt() {
  for (int16_t i = 0; i <= 30; ++i) {
    if (i > 0) platform::rt_delay(100);
    anzfortschritt("Eine Aufgabe von drei Sekunden", 30, i);
  }
  ergebnis("Fortschritt: fertig");
  return 1;
}
uint8_t logo() {
  murlogo();
  ergebnis("Logo: Ende");
  return 1;
}
uint8_t takt() {
  schnelltakt();
  ergebnis("Schnelltakt: ", (besy.wSchalter & SCHALTER_SCHNELLTAKT) ? "ein" : "aus");
  return 1;
}

uint8_t ende() {
  g_ende = true;
  return 1;
}

// ---- the menus --------------------------------------------------------------------

const FarPtr kHaupt[] = {"Eingabe", "E", "Hilfe", "H", "Speicher", "S", "Bildschirm", "B",
                         "Diagnose", "D", "Zeit", "Z", "Ende", "n", "", "ABMENU"};
const FarPtr kEingabe[] = {"Text", "T", "Dezimalzahl", "D", "Hexzahl", "H", "", "Eingabe"};
const FarPtr kHilfe[] = {"Editorhilfe", "E", "", "Hilfe"};
const FarPtr kSpeicher[] = {"Ueberwachung", "U", "Bildschirmspeicher", "B", "Menuespeicher", "M",
                            "", "Speicher"};
const FarPtr kBild[] = {"Blinkmodus ein/aus", "B", "25 Zeilen", "2", "28 Zeilen", "8",
                        "50 Zeilen", "5", "", "Bildschirm"};
const FarPtr kDiagnose[] = {"Text zu lang fuer sein Fenster", "F", "Text zu lang in Spalten", "S",
                            "Text zu lang fuer den Bildschirm", "B", "Ueberlauf in einer Zahlenbox",
                            "Z", "Ueberlauf in der Ansicht", "A", "", "Diagnose"};
const FarPtr kZeit[] = {"Uhr", "U", "Fortschritt", "F", "Logo", "L", "Schnelltakt", "S",
                        "", "Zeit"};

const MENU_FKT kEingabeFkt[] = {textfeld, dezimalzahl, hexzahl, nullptr};
const MENU_FKT kHilfeFkt[] = {edithilfe, nullptr};
const MENU_FKT kSpeicherFkt[] = {speiuebmode, bsspeiuebmode, menuspeiuebmode, nullptr};
const MENU_FKT kBildFkt[] = {blinkmodesetzen, bs_stell_25_zeilen, bs_stell_28_zeilen,
                             bs_stell_50_zeilen, nullptr};
const MENU_FKT kDiagnoseFkt[] = {ueberlauf_fenster, ueberlauf_spalten, ueberlauf_bildschirm,
                                 ueberlauf_in_box, ueberlauf_in_ansicht, nullptr};
const MENU_FKT kZeitFkt[] = {uhr, fortschritt, logo, takt, nullptr};

// A vertical menu below the bar, under its item.
struct Unter {
  const FarPtr* menu;
  const MENU_FKT* fkt;
  int16_t spalte;
};
const Unter kUnter[] = {
    {kEingabe, kEingabeFkt, 5},   {kHilfe, kHilfeFkt, 16},       {kSpeicher, kSpeicherFkt, 25},
    {kBild, kBildFkt, 37},        {kDiagnose, kDiagnoseFkt, 46}, {kZeit, kZeitFkt, 63},
};

// The menu is open until Esc or until an item has dealt with its key.
uint8_t untermenue(uint8_t nr) {
  const Unter& u = kUnter[nr];
  menusenk(u.menu, u.spalte, 4, O, 1, 3, 0, 4, 15, 0, O);
  menubearb(u.menu, u.fkt, MAUF, 0);
  for (;;) {
    const uint16_t t = getch2();
    if (t == taste::ESC || menubearb(u.menu, u.fkt, MTEST, t) == 0) break;
  }
  menubearb(u.menu, u.fkt, MZU, 0);
  return 1;
}
template <uint8_t N>
uint8_t unter() {
  return untermenue(N);
}
const MENU_FKT kHauptFkt[] = {unter<0>, unter<1>, unter<2>, unter<3>, unter<4>, unter<5>, ende,
                              nullptr};

// ---- the screen -------------------------------------------------------------------

const char* ein_aus(bool ein) { return ein ? "ein" : "aus"; }

// The bottom row: the monitor's switches (a set bit switches one off), the
// blink mode and the rows.
void zustand() {
  char zeile[81];
  char zahl[4];
  const uint16_t s = besy.wSchalter;
  const char* teile[] = {" Ueberwachung: ", ein_aus(!(s & 0x20)), "   Bildschirm: ",
                         ein_aus(!(s & 0x10)), "   Menue: ", ein_aus(!(s & 0x08)),
                         "   Blinkmodus: ", ein_aus(besy.bBlinkModus == 1), "   Zeilen: ", zahl};
  utiny00_in_dez(zahl, vga.bZeilen);
  zahl[2] = 0;
  zeile[0] = 0;
  for (const char* t : teile) textadd_max(zeile, t, sizeof zeile);
  anzt(zeile, 1, vga.bZeilen, static_cast<int16_t>(vga.wSpalten), 1, 7, 0, O, O,
       ANZ_SCHNEIDEN | ANZ_LINKS);
}

void hauptbild() {
  cls(1, 15, O);
  menuwag(kHaupt, 1, 1, O, 1, 7, 0, 4, 1, 1, O);
  anzt("A_BASIS: Menues, Eingabefelder und die Diagnose von anzt", 1,
       static_cast<int16_t>(vga.bZeilen - 4),
       static_cast<int16_t>(vga.wSpalten), 1, 1, 11, O, O, O);
  anzt(g_ergebnis, 1, static_cast<int16_t>(vga.bZeilen - 2), static_cast<int16_t>(vga.wSpalten),
       1, 1, 14, O, O, ANZ_SCHNEIDEN);
  zustand();
}

}  // namespace

int main(int argc, char** argv) {
  memtest = 0;  // no free-memory probing: the screens must not depend on it
  init_dprint();
  setvideomode(8025, 0);  // a known screen, whatever ran before
  for (int i = 1; i < argc; ++i) {
    if (!textteilcmp(argv[i], "/logo").is_null()) murlogo();
  }
  hauptbild();
  menubearb(kHaupt, kHauptFkt, MAUF, 0);
  while (!g_ende) {
    // Esc also ends (and so does a script that has run out: it types Esc).
    const uint16_t t = menubearb(kHaupt, kHauptFkt, MTEST, getch2());
    if (t == taste::ESC) break;
    if (t != 0) continue;
    testneuvideo();  // a row count chosen: the video state display, then the new screen
    hauptbild();
  }
  menubearb(kHaupt, kHauptFkt, MZU, 0);
  menubearb(kHaupt, kHauptFkt, MRESET, 0);
  cls(0, 7, O);
  anzt("ABMENU beendet.", 1, 1, O, O, 0, 7, O, O, O);
  speireset();
  return 0;
}
