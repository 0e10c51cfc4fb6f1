// ABMENU: an interactive program of the library. A horizontal menu bar
// whose items open vertical menus; every key read goes through menubearb,
// which calls the function of the item whose selection character it is.
// Built for DOS (ABMENU.EXE) and for the simulated PC (abmenu); the DOSBox
// harness walks every item with a key script on both and compares the
// screens at each wait cell by cell, so nothing shown may depend on timing
// or on the amount of memory (but the clock box's digits, and the message
// of too little memory, which names it). "ABMENU /logo"
// shows the start logo first.
//
// Keys: a menu takes the letter of its items in either case (the program
// folds the key to the case of the item's selection character before
// MTEST, which compares case-sensitively); Esc closes a menu, and at the
// bar asks whether to end (Esc or J ends). ABMENU first checks that DOS
// has the memory its heap needs at the deepest walk (kBedarf) and
// otherwise says so and ends with exit code 8, DOS's "not enough memory".
#include "a_basis/a_basis.h"
#include "platform/machine.h"
#include "platform/runtime.h"

namespace {

using platform::FarPtr;

const int16_t O = OHNE_ANGABE;

bool g_ende = false;
// The result line: what the last input gave.
const char kAnfang[] =
    "Buchstabe waehlt (gross/klein); Esc schliesst ein Menue, in der Leiste: Ende?";
char g_ergebnis[80];

void ergebnis(const char* a, const char* b = "") {
  textkopie_max(g_ergebnis, a, sizeof g_ergebnis);
  textadd_max(g_ergebnis, b, sizeof g_ergebnis);
}

void ergebnis_zeigen() {
  anzt(g_ergebnis, 1, static_cast<int16_t>(vga.bZeilen - 2), static_cast<int16_t>(vga.wSpalten), 1,
       1, 14, O, O, ANZ_SCHNEIDEN);
}

// ---- the items ------------------------------------------------------------------

// A text that does not fit its window: anzt's report (window, columns only,
// whole screen).
uint8_t ueberlauf_fenster() {
  anzt("Dieser Text ist viel zu lang fuer sein kleines Fenster.", 30, 12, 12, 2, 4, 15, O, O, O);
  return 1;
}
uint8_t ueberlauf_spalten() {
  anzt(
      "Nur die Spaltenzahl ist gegeben, und der Text ist laenger als der Rest des "
      "Bildschirms in zwanzig Spalten.",
      60, static_cast<int16_t>(vga.bZeilen - 1), 20, O, 4, 15, O, O, O);
  return 1;
}
uint8_t ueberlauf_bildschirm() {
  anzt(
      "Ohne Fenster ab der vorletzten Zeile: dieser Text ist laenger als der Rest des "
      "Bildschirms, der nach ihm kommt, und so wird er abgeschnitten.",
      50, static_cast<int16_t>(vga.bZeilen - 1), O, O, 4, 15, O, O, O);
  return 1;
}

// A text field of 60 characters in a framed box; the text confirmed with
// Enter is the next one's preset. The editor works on a copy, as it keeps
// what was typed in its buffer after Esc too: Esc leaves the text as it was.
char g_text[61] = "";
uint8_t textfeld() {
  rahmen(0, 9, 10, 62, 3, 3, 15, O, O);
  anzt("Text eingeben, Enter oder Esc", 11, 10, O, O, 3, 14, O, O, O);
  anzt("", 10, 11, 60, 1, 0, 15, O, O, O);
  scurs(10, 11, O);
  char kopie[sizeof g_text];
  textkopie_max(kopie, g_text, sizeof kopie);
  const int32_t r = AsciiEingabe(kopie, 60, 10, 69, 0, 15, textlaenge(kopie));
  if (r == NO_ERFOLG) {
    ergebnis("Text: Esc, keine Eingabe, der Text bleibt, wie er war");
  } else {
    textkopie_max(g_text, kopie, sizeof g_text);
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
  anzt("Dieser Zusatz passt nicht in sein Fenster.", 30, static_cast<int16_t>(vga.bZeilen - 6), 10,
       1, 4, 15, O, O, O);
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
  datumuhrzeit(static_cast<int16_t>(vga.wSpalten / 2 - 4),
               static_cast<int16_t>(vga.bZeilen / 2 - 1), O, O, O, O);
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
// Nothing in the library reads the fast-clock bit, and ABMENU never calls
// blinken (its screens are compared at waits for keys, where nothing may
// change by itself): the result lines say what the two switch.
uint8_t takt() {
  schnelltakt();
  ergebnis((besy.wSchalter & SCHALTER_SCHNELLTAKT) ? "Schnelltakt: ein" : "Schnelltakt: aus",
           " (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
  return 1;
}
uint8_t blinkschalter() {
  blinkmodesetzen();
  ergebnis(besy.bBlinkModus == 1 ? "Blinkmodus: ein" : "Blinkmodus: aus",
           " (Seitenpaare; blinken ruft ABMENU nicht auf)");
  return 1;
}

// ABMENU's own keys, over the screen until a key.
const char kTastenHilfe[] =
    "=============================Tasten von ABMENU============================\n"
    "Menueleiste und Menues: der hervorgehobene Buchstabe, gross oder klein\n"
    "Andere Tasten waehlen nichts; die Ergebniszeile sagt es\n"
    "Esc schliesst ein Menue; in der Leiste fragt es nach dem Ende\n"
    "(Esc oder J beendet ABMENU, jede andere Taste kehrt zurueck)\n"
    "Ende (N) beendet ABMENU ohne Frage\n"
    "Textfeld: Enter uebernimmt den Text, Esc laesst ihn, wie er war\n"
    "Zahlenfelder: Enter prueft die Zahl, Esc bricht ab, F1 Editorhilfe\n"
    "Hexzahl wie %lX: Vorzeichen und 0x erlaubt, -1 ist FFFFFFFF\n"
    "Schrittmodus: nach einer Fehlermeldung (Diagnose) wartet jede Ausgabe\n"
    "auf eine Taste, bis Alt+Ende; die Zeile ueber dem Ergebnis sagt es\n"
    "\n"
    "Weiter mit einer Taste";
uint8_t tastenhilfe() {
  const int16_t z = static_cast<int16_t>((vga.bZeilen - 13) / 2);
  bs(BSPUSH, O);
  rahmen(9, 3, z, static_cast<int16_t>(vga.wSpalten - 4), 15, 9, 14, O, O);
  anzt(kTastenHilfe, 4, static_cast<int16_t>(z + 1), static_cast<int16_t>(vga.wSpalten - 6), 13, 15,
       1, O, O, ANZ_LINKS);
  getch2();
  bs(BSPOP, O);
  ergebnis("Hilfe: die Tasten von ABMENU");
  return 1;
}

uint8_t ende() {
  g_ende = true;
  return 1;
}

// ---- the menus --------------------------------------------------------------------

const FarPtr kHaupt[] = {"Eingabe",  "E", "Hilfe", "H", "Speicher", "S", "Bildschirm", "B",
                         "Diagnose", "D", "Zeit",  "Z", "Ende",     "n", "",           "ABMENU"};
const FarPtr kEingabe[] = {"Text", "T", "Dezimalzahl", "D", "Hexzahl", "H", "", "Eingabe"};
const FarPtr kHilfe[] = {"Tasten von ABMENU", "T", "Editorhilfe", "E", "", "Hilfe"};
const FarPtr kSpeicher[] = {
    "Ueberwachung", "U", "Bildschirmspeicher", "B", "Menuespeicher", "M", "", "Speicher"};
const FarPtr kBild[] = {"Blinkmodus ein/aus", "B", "25 Zeilen", "2",         "28 Zeilen", "8",
                        "50 Zeilen",          "5", "",          "Bildschirm"};
const FarPtr kDiagnose[] = {"Text zu lang fuer sein Fenster",
                            "F",
                            "Text zu lang in Spalten",
                            "S",
                            "Text zu lang fuer den Bildschirm",
                            "B",
                            "Ueberlauf in einer Zahlenbox",
                            "Z",
                            "Ueberlauf in der Ansicht",
                            "A",
                            "",
                            "Diagnose"};
const FarPtr kZeit[] = {"Uhr", "U",           "Fortschritt", "F", "Logo",
                        "L",   "Schnelltakt", "S",           "",  "Zeit"};

const MENU_FKT kEingabeFkt[] = {textfeld, dezimalzahl, hexzahl, nullptr};
const MENU_FKT kHilfeFkt[] = {tastenhilfe, edithilfe, nullptr};
const MENU_FKT kSpeicherFkt[] = {speiuebmode, bsspeiuebmode, menuspeiuebmode, nullptr};
const MENU_FKT kBildFkt[] = {blinkschalter, bs_stell_25_zeilen, bs_stell_28_zeilen,
                             bs_stell_50_zeilen, nullptr};
const MENU_FKT kDiagnoseFkt[] = {ueberlauf_fenster, ueberlauf_spalten,    ueberlauf_bildschirm,
                                 ueberlauf_in_box,  ueberlauf_in_ansicht, nullptr};
const MENU_FKT kZeitFkt[] = {uhr, fortschritt, logo, takt, nullptr};

// A vertical menu below the bar, under its item.
struct Unter {
  const FarPtr* menu;
  const MENU_FKT* fkt;
  int16_t spalte;
};
const Unter kUnter[] = {
    {kEingabe, kEingabeFkt, 5}, {kHilfe, kHilfeFkt, 16},       {kSpeicher, kSpeicherFkt, 25},
    {kBild, kBildFkt, 37},      {kDiagnose, kDiagnoseFkt, 46}, {kZeit, kZeitFkt, 63},
};

// A letter in the case of the menu's selection character that it matches
// regardless of case (MTEST compares exactly); any other key as it is.
uint16_t gefaltet(const FarPtr* menu, uint16_t t) {
  const uint8_t klein = static_cast<uint8_t>(t | 0x20);
  if (t > 0xFF || klein < 'a' || klein > 'z') return t;
  for (; menu[0].get8(0) != 0; menu += 2) {
    const uint8_t wahl = menu[1].get8(0);
    if ((wahl | 0x20) == klein) return wahl;
  }
  return t;
}

// A key of a menu: the item's function through MTEST, 0 when it was dealt
// with; a key that chooses nothing is told in the result line.
uint16_t taste_an(const FarPtr* menu, const MENU_FKT* fkt, uint16_t t) {
  const uint16_t r = menubearb(menu, fkt, MTEST, gefaltet(menu, t));
  if (r == 0) return 0;
  ergebnis("Diese Taste waehlt nichts: der hervorgehobene Buchstabe waehlt");
  ergebnis_zeigen();
  return t;
}

// The menu is open until Esc or until an item has dealt with its key.
uint8_t untermenue(uint8_t nr) {
  const Unter& u = kUnter[nr];
  menusenk(u.menu, u.spalte, 4, O, 1, 3, 0, 4, 15, 0, O);
  menubearb(u.menu, u.fkt, MAUF, 0);
  for (;;) {
    const uint16_t t = getch2();
    if (t == taste::ESC || taste_an(u.menu, u.fkt, t) == 0) break;
  }
  menubearb(u.menu, u.fkt, MZU, 0);
  return 1;
}
template <uint8_t N>
uint8_t unter() {
  return untermenue(N);
}
const MENU_FKT kHauptFkt[] = {unter<0>, unter<1>, unter<2>, unter<3>,
                              unter<4>, unter<5>, ende,     nullptr};

// ---- the screen -------------------------------------------------------------------

const char* ein_aus(bool ein) { return ein ? "ein" : "aus"; }

// The bottom row: the monitor's switches (a set bit switches one off), the
// blink mode and the rows.
void zustand() {
  char zeile[81];
  char zahl[4];
  const uint16_t s = besy.wSchalter;
  const char* teile[] = {" Ueberwachung: ", ein_aus(!(s & 0x20)),
                         "   Bildschirm: ", ein_aus(!(s & 0x10)),
                         "   Menue: ",      ein_aus(!(s & 0x08)),
                         "   Blinkmodus: ", ein_aus(besy.bBlinkModus == 1),
                         "   Zeilen: ",     zahl};
  utiny00_in_dez(zahl, vga.bZeilen);
  zahl[2] = 0;
  zeile[0] = 0;
  for (const char* t : teile) textadd_max(zeile, t, sizeof zeile);
  anzt(zeile, 1, vga.bZeilen, static_cast<int16_t>(vga.wSpalten), 1, 7, 0, O, O,
       ANZ_SCHNEIDEN | ANZ_LINKS);
}

// The step mode of the library: after the first page box of the run every
// anzt waits for a key, until Alt+End at one of these waits.
bool schrittmodus() { return (besy.wDebugFlags & 1) != 0; }

// The line above the result line: the title, or while the step mode is on
// what it does and which key ends it.
void titelzeile(bool schritt) {
  const int16_t z = static_cast<int16_t>(vga.bZeilen - 4);
  if (schritt) {
    anzt("Schrittmodus ein: jede Ausgabe wartet auf eine Taste, Alt+Ende beendet ihn", 1, z,
         static_cast<int16_t>(vga.wSpalten), 1, 4, 15, O, O, O);
  } else {
    anzt("A_BASIS: Menues, Eingabefelder und die Diagnose von anzt", 1, z,
         static_cast<int16_t>(vga.wSpalten), 1, 1, 11, O, O, O);
  }
}

// The title line comes first: in the step mode it stands at the first wait
// of the screen. Alt+End at one of the waits: the title again.
void hauptbild() {
  cls(1, 15, O);
  const bool schritt = schrittmodus();
  titelzeile(schritt);
  menuwag(kHaupt, 1, 1, O, 1, 7, 0, 4, 1, 1, O);
  ergebnis_zeigen();
  zustand();
  if (schritt && !schrittmodus()) titelzeile(false);
}

// Esc at the bar: a question over the screen; Esc again or J ends.
bool ende_bestaetigt() {
  const int16_t s = static_cast<int16_t>((vga.wSpalten - 44) / 2);
  const int16_t z = static_cast<int16_t>(vga.bZeilen / 2 - 2);
  rahmen(1, s, z, 44, 4, 4, 15, O, O);
  anzt("ABMENU beenden?\nEsc oder J: ja, jede andere Taste: nein", static_cast<int16_t>(s + 1),
       static_cast<int16_t>(z + 1), 42, 2, 4, 15, O, O, O);
  const uint16_t t = getch2();
  return t == taste::ESC || t == 'J' || t == 'j';
}

// The most conventional memory ABMENU's heap holds at once over its walks
// (tests/dos/abmenu*.key; the deepest, abmenu2.key, opens the diagnostic
// view over a number box and the editor's help inside the view's choice),
// blocks and their MCBs from the start of the free memory, as DOS must have
// it free in one block when ABMENU starts (measured on the simulated PC by
// tests/demo/abmenu_test.cpp, which fails when it changes).
constexpr uint16_t kBedarf = 2091;  // paragraphs: 33456 bytes (abmenu2.key)

// Less free than kBedarf: one message straight into the video memory of
// the cleared screen (the heap, which the display needs, is what is
// missing; standard output may be redirected), a key, then false. The
// cursor stands below it for the prompt.
bool speicher_da() {
  const uint16_t frei = platform::dos_largest_free();
  if (frei >= kBedarf) return true;
  const unsigned long braucht = static_cast<unsigned long>(kBedarf) << 4;
  const unsigned long hat = static_cast<unsigned long>(frei) << 4;
  cls(0, 7, O);
  char zeile[3][64];
  platform::rt_snprintf(zeile[0], sizeof zeile[0],
                        "ABMENU braucht %lu Bytes (%lu KB) freien DOS-Speicher,", braucht,
                        (braucht + 1023) >> 10);
  platform::rt_snprintf(zeile[1], sizeof zeile[1], "frei sind nur %lu Bytes (%lu KB).", hat,
                        hat >> 10);
  textkopie_max(zeile[2], "Weiter mit einer Taste.", sizeof zeile[2]);
  for (uint16_t z = 0; z < 3; ++z) murprint(zeile[z], 0, z, vga.wSpalten, 0x07, O);
  scurs(1, 4, O);
  getch2();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  g_ende = false;
  g_text[0] = 0;
  ergebnis(kAnfang);
  memtest = 0;  // no free-memory probing: the screens must not depend on it
  init_dprint();
  setvideomode(8025, 0);  // a known screen, whatever ran before
  if (!speicher_da()) return 8;
  for (int i = 1; i < argc; ++i) {
    if (!textteilcmp(argv[i], "/logo").is_null()) murlogo();
  }
  hauptbild();
  menubearb(kHaupt, kHauptFkt, MAUF, 0);
  while (!g_ende) {
    // Esc asks (a script that has run out types Esc, twice ends).
    const uint16_t k = getch2();
    if (k == taste::ESC) {
      if (ende_bestaetigt()) break;
      hauptbild();
      continue;
    }
    if (taste_an(kHaupt, kHauptFkt, k) != 0) continue;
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
