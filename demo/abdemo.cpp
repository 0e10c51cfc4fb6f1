// ABDEMO: a fixed sequence of A_BASIS screens, each ending in a wait for a
// key. Built for DOS (ABDEMO.EXE) and for the simulated PC (abdemo); the
// DOSBox harness records the displayed page at every wait on both and
// compares them cell by cell, so nothing shown here may depend on timing or
// on the amount of memory.
#include "a_basis/a_basis.h"

namespace {

// Shorthand for an argument left open, so that the long argument lists stay readable; the called
// function then picks the value itself, such as the current cursor position for a column and row.
const int16_t O = OHNE_ANGABE;

// A fresh screen: blue page, the heading bar in row 1.
void kopf(const char* titel) {
  cls(1, 15, O);
  anzt(titel, 1, 1, static_cast<int16_t>(vga.wSpalten), 1, 7, 0, O, O, ANZ_SCHNEIDEN);
}

// The key prompt in the last row, then the wait.
void warten() {
  // Row and width are read from vga at each call, so the prompt also lands in row 50 while
  // videomodi has the 50-row mode set. The key itself is discarded.
  anzt(bTextBelTast, 1, vga.bZeilen, static_cast<int16_t>(vga.wSpalten), 1, 0, 14, O, O,
       ANZ_SCHNEIDEN);
  getch2();
}

// The windows must not overlap, or a later one would paint over an earlier one: the upper three
// take columns 3-26, 29-52 and 55-78 in rows 4-12, the lower two start in row 15.
void fenster() {
  kopf("1  Fenster mit zentriertem und umbrochenem Text");
  anzt(
      "Ein langer Text, der in einem schmalen Fenster an den Leerzeichen umbrochen "
      "und Zeile fuer Zeile zentriert wird.",
      3, 4, 24, 9, 3, 15, O, O, O);
  anzt("Zeile eins\nZweite, etwas laengere Zeile\ndrei", 29, 4, 24, 9, 2, 14, O, O, O);
  anzt(
      "linksbuendig:\nDie Zeilen beginnen am linken Rand, der Block bleibt senkrecht "
      "zentriert.",
      55, 4, 24, 9, 4, 15, O, O, ANZ_LINKS);
  anzt("Fenster ohne Zentrierung, vorher geloescht.", 3, 15, 30, 5, 5, 15, O, O, ANZ_FENSTER);
  anzt("Zu lang fuer dieses kleine Fenster: der Rest wird ohne Meldung abgeschnitten.", 40, 15, 16,
       3, 6, 0, O, O, ANZ_SCHNEIDEN);
  warten();
}

void drei_faelle() {
  kopf("2  anzt: ohne Fenster, nur Spalten, mit Fenster");
  anzt(
      "Fall A, ohne Fenster: der Text beginnt in Spalte 5 und fliesst ueber das Zeilenende "
      "in die naechste Zeile weiter.\nNach dem Zeilenumbruch geht es in Spalte 1 weiter.",
      5, 3, O, O, 0, 11, O, O, O);
  // With column and row left open, this call and the next three each go on where the one before
  // left the cursor, so their order makes the line.
  anzt(" - und hinter dem Cursor weiter: ", O, O, O, O, O, O, O, O, O);
  anzv(-4711, O, O, O, O, 0, 14, O, O, O, 0);
  anzt(" / ", O, O, O, O, 0, 11, O, O, O);
  anzvx(0xBEEF, O, O, O, O, 0, 14, O, O, O, 6);
  anzt(
      "Fall B, nur die Spaltenzahl: die Zeilen werden in 36 Spalten umbrochen und "
      "zentriert.",
      3, 10, 36, O, 2, 15, O, O, O);
  anzt("Fall C, ein Fenster: Spalten und Zeilen gegeben, der Text steht in der Mitte.", 42, 10, 36,
       8, 4, 14, O, O, O);
  anzt("nur Zeilenzahl:\nBreite aus der\nlaengsten Zeile", 42, 19, O, 5, 5, 15, O, O, O);
  warten();
}

void rahmentypen() {
  kopf("3  rahmen: die zehn Rahmentypen");
  char name[] = "Typ 0";
  // Two rows of five frames. For t = 7: column 2 + 2 * 16 = 34, row 3 + 10 = 13, background 7 % 7
  // + 1 = 1. The background stays within 1-7, and the last frame of a row ends in column 79.
  for (int16_t t = 0; t < 10; ++t) {
    int16_t sp = static_cast<int16_t>(2 + (t % 5) * 16),
            zei = static_cast<int16_t>(3 + (t / 5) * 10);
    int16_t hg = static_cast<int16_t>(t % 7 + 1);
    rahmen(t, sp, zei, 14, 9, hg, 15, O, 0);
    // Replaces the one digit of the name, which works for t up to 9 only.
    name[4] = static_cast<char>('0' + t);
    anzt(name, static_cast<int16_t>(sp + 1), static_cast<int16_t>(zei + 1), 12, 7, hg, 14, O, O, O);
  }
  rahmen(0, 2, 23, 78, 2, 0, 10, O, 0x0F);  // corners only
  warten();
}

void meldungen() {
  kopf("4  Meldungsfenster ueber diesem Bildschirm");
  rahmen(2, 1, 2, 80, 23, 1, 9, O, 0);
  anzt(
      "Die Fenster mit der Ziffer 1 retten diesen Bildschirm und stellen ihn wieder her; "
      "die Seitenfenster zeichnen auf der hoechsten Seite.",
      3, 3, 76, 21, 1, 15, O, O, O);
  warten();

  anzerrt(
      "anzerrt: eine Fehlermeldung auf der hoechsten Bildschirmseite.\n \n"
      "Alt+Ende beendet den Schrittmodus.");
  anzerrv1("Werte von 128-999 zulaessig", "Das ist dein Wert", 1500);
  // The key code is kept because the hint drawn by anzt2 further down shows it; what appears there
  // depends on the key pressed here.
  uint16_t taste = anzt1("anzt1: ein Hinweis, der den Tastencode zurueckgibt.");

  anzerrt2("anzerrt2: nur gezeichnet, ohne zu warten.");
  warten();
  anzt2("anzt2: ein Hinweis, nur gezeichnet. Darunter der Tastencode aus anzt1.");
  anzvx(taste, 10, 20, 60, 1, 7, 1, O, O, ANZ_SCHNEIDEN, 4);
  warten();

  // The count must match the values that follow it. The casts give each value 32 bits, which 70000
  // needs where int has 16.
  anzerrvv("anzerrvv: mehrere Werte auf der hoechsten Seite", "erster   |   zweiter   |   dritter",
           3, static_cast<int32_t>(100), static_cast<int32_t>(-1), static_cast<int32_t>(70000));
  anzvv1("anzvv1: mehrere Werte in einem Hinweis", "asp  | azei", 2, static_cast<int32_t>(100),
         static_cast<int32_t>(30));
}

void stroeme() {
  kopf("5  Anzeigestroeme, die rollen");
  uint8_t links = anzstreamstart(3, 4, 3, 4, 40, 12, 0, 10, 255);
  char zeile[] = "Zeile 00 des Stroms, die umbricht und rollt\n";
  // Each line has 43 characters for the 38 columns from 3 to 40 and so takes two rows; nine lines
  // need 18 rows where the window has 9, which makes it scroll.
  for (uint8_t i = 1; i <= 9; ++i) {
    utiny00_in_dez(zeile + 6, i);
    // Position 8 comes right after the two digits; putting the blank back keeps the rest of the
    // line attached, whatever the conversion left there.
    zeile[8] = ' ';
    anzstream(zeile, links);
  }
  anzstreamfarbe(links, 0, 14);
  anzstream("neue Farbe ab hier;\r\nCR LF zaehlt als ein Umbruch.\n", links);
  uint8_t rechts = anzstreamstart(45, 15, 44, 14, 78, 22, 3, 15, 255);
  anzstream(
      "ein zweiter Strom:\n \nmit Leerzeile, und mit einem Text, der laenger ist als das "
      "Fenster breit ist.",
      rechts);
  warten();
  anzstreamende(rechts);
  anzstreamende(links);
}

void retten() {
  kopf("6  Bildschirm retten: der Bildschirm vor BSPUSH");
  rahmen(1, 10, 5, 60, 12, 2, 14, O, 0);
  anzt("Dieser Bildschirm wird gerettet.", 11, 6, 58, 10, 2, 15, O, O, O);
  scurs(20, 18, O);
  warten();
  // Saved after the wait, so the prompt row belongs to the saved screen. After BSPOP a plain
  // getch2 waits, since warten would draw the prompt anew and hide a faulty restore.
  bs(BSPUSH, O);
  kopf("6  ueberschrieben");
  rahmen(6, 5, 4, 30, 10, 4, 12, O, 0);
  warten();
  bs(BSPOP, O);
  getch2();  // the restored screen, prompt and cursor included
}

void blinkmodus() {
  // Switched on before kopf, so that the whole screen is already drawn in blink mode.
  blinkein();
  kopf("7  Blinkmodus: Seite und Partnerseite");
  anzt("normaler Text steht auf beiden Seiten", 5, 4, 70, 3, 1, 15, O, O, O);
  // The mark is bit 0x80 added to a colour: 0x8E is colour 14 marked, 0x84 below is background 4
  // marked.
  anzt("Vordergrund markiert: fehlt auf der Partnerseite", 5, 8, 70, 3, 1, 0x8E, O, O, O);
  anzt("Hintergrund markiert: Block auf der Partnerseite", 5, 12, 70, 3, 0x84, 15, O, O, O);
  anzt("beide markiert: invers auf der Partnerseite", 5, 16, 70, 3, 0x82, 0x8F, O, O, O);
  rahmen(5, 3, 3, 74, 17, 1, 0x8C, O, 0);
  warten();
  // The first call shows the partner page, the second returns to the normal one. Only getch2 waits
  // in between, as a new prompt would change the pages being compared.
  blinken();
  getch2();  // the partner page
  blinken();
  getch2();
  blinkaus();
}

void videomodi() {
  setvideomode(8050, O);  // shows the video state display and waits
  kopf("8  80 x 50 Zeilen");
  // Rows 2 to 49, leaving row 1 to the heading and row 50 to the prompt.
  rahmen(1, 1, 2, 80, 48, 1, 11, O, 0);
  anzt("Ein Fenster ueber fast den ganzen Bildschirm mit 50 Zeilen.", 2, 3, 78, 46, 1, 15, O, O, O);
  warten();
  setvideomode(8025, O);
}

}  // namespace

int main(int, char**) {
  memtest = 0;  // no free-memory probing: the screens must not depend on it
  init_dprint();
  setvideomode(8025, 0);  // a known screen, whatever ran before
  fenster();
  drei_faelle();
  rahmentypen();
  meldungen();
  stroeme();
  retten();
  blinkmodus();
  videomodi();
  // The closing screen has no wait; the program ends with it on display.
  kopf("Ende der Vorfuehrung");
  anzt("Alle Bildschirme gezeigt.", 1, 12, 80, 1, 1, 15, O, O, O);
  return 0;
}
