// The diagnostic view of anzt: when a text does not fit, the failed call's
// arguments, layout bits and the beginnings of its text before and after
// the layout are shown on the highest page, and the programmer may look at
// either text whole or at the page of the failed output until Esc.
#include "a_basis/display/anzeige.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/input/eingabe.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

constexpr int16_t O = OHNE_ANGABE;

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(const char*) const char* const kHerkunft[5] = {
    "Debug-Aufruf aus : Text zu Lang / keine zentrierung ",
    "Debug-Aufruf aus : Text zu Lang / Zeilenzentr.- NEIN /  Spaltenzentr.- JA",
    "Debug-Aufruf aus : Text zu Lang / Zeilenzentr.- JA   /  Spaltenzentr.- JA",
    "Debug-Aufruf aus : Sonderaufruf  ",
    "falsche Herkunft des Debug-Aufrufes \xDC"
    "bergeben !!!",
};

alignas(1) const char kOriginal[] =
    "Original - Text  | \\n (Zeilenumbruch) werden als dieses: \"\xB2\" Zeichen dargestellt";
alignas(1) const char kZentriert[] =
    "Text nach Zentriervorgang | Zentr = Ja  werden vorn und hinten Leerz. eingefuegt";

enum : uint8_t { ZAHL, FARBE, JA };
struct Parameter {
  char label[23];
  uint8_t vg;
  uint8_t art;
};
alignas(1) const Parameter kParameter[14] = {
    {"Spalte               :", 10, ZAHL},  {"Zeile                :", 15, ZAHL},
    {"Anzahl Spalten       :", 10, ZAHL},  {"Anzahl Zeilen        :", 15, ZAHL},
    {"Farbe hg             :", 10, FARBE}, {"Farbe vg             :", 15, FARBE},
    {"Bildschirm Seite     :", 10, ZAHL},  {"Blinkkontr.f.seite   :", 15, JA},
    {"Linksbuendig         :", 10, JA},    {"zentr sp-zentrier.   :", 15, JA},
    {"zentr zei-zentrier.  :", 10, JA},    {"zentr Sp-zent.a.Text :", 15, JA},
    {"zentr linksbuendig   :", 10, JA},    {"Anzeige nach asp+azei:", 10, JA},
};

alignas(const char*) const
    char* const kWahl[5] = {" = orginal Text", " = zentrierter Text", " = org. Bildschirm ",
                            " = org. BS + Cursor", " = Debug-Ende"};

// At most `max` bytes of a text into the block, each line break as 0xB2;
// nothing behind the text's terminator is read. Returns the length.
uint16_t sichtbar_kopieren(FarPtr ziel, FarPtr quelle, uint16_t max) {
  uint16_t i = 0;
  for (uint8_t c; i < max && (c = quelle.get8(i)) != 0; ++i) ziel.put8(i, c == '\n' ? 0xB2 : c);
  ziel.put8(i, 0);
  return i;
}

// The sample of a text flowing from column 1 of `zeile` (a block of a
// screen holds it: max is at most (rows - 1) * columns).
void probe(FarPtr block, FarPtr quelle, uint16_t max, int16_t zeile, int16_t hg, int16_t vg,
           int16_t seite) {
  if (sichtbar_kopieren(block, quelle, max) != 0) anzt(block, 1, zeile, O, O, hg, vg, seite, O, O);
}

void zeigen(int16_t seite) { setbsseite(seite, "anztdebug", 1); }

// Shows what the choice asks for; the view's page is drawn again after it.
void wahl_zeigen(int32_t wahl, FarPtr text, FarPtr puffer, int16_t seite, int16_t H) {
  if (wahl == 1) anzdebugsicher(text, kOriginal, 14, 1, H);
  if (wahl == 2) anzdebugsicher(puffer, kZentriert, 2, 0, H);
  if (wahl != 3 && wahl != 4) return;
  zeigen(seite);
  const uint8_t sichtbar = lcursein(seite);
  if (wahl == 4) cursein(seite);
  getch1();
  if (wahl == 4 && !sichtbar) cursaus(seite);
  zeigen(H);
}

}  // namespace

void anztdebug(FarPtr text, FarPtr puffer, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei,
               int16_t hg, int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags,
               uint16_t zentr, uint8_t herkunft) {
  const char* woher =
      kHerkunft[herkunft >= DEBUG_OHNE_FENSTER && herkunft <= DEBUG_SONDER ? herkunft - 1 : 4];
  bs_init();
  const int16_t vorher = vga.bArbeitsSeite;
  blinkaus();
  zeigen(vga.bMaxSeite);
  const int16_t H = vga.bMaxSeite;
  // A background unlike the failed text's colours keeps its samples visible.
  const int16_t b = hg == 0 ? (vg == 8 ? 7 : 8) : vg == 0 ? (hg == 8 ? 7 : 8) : 0;
  cls(b, 15, H);
  if (bDebugAktiv) {
    anzerrt1(
        "\"anztdebug\" hat sich selbst aufgerufen\nnimm deine Finger aus diesen Meldungen "
        "bzw. mache alles Rueckgaengig");
  } else {
    bDebugAktiv = 1;
    // The last five rows are the layout bits from ZENTR_SP (1) to
    // ZENTR_FENSTER (16), in this order.
    static_assert(ZENTR_SP == 1 && ZENTR_ZEI == 2 && ZENTR_TEXTBREITE == 4 && ZENTR_LINKS == 8 &&
                      ZENTR_FENSTER == 16,
                  "layout bits in row order");
    const int16_t werte[9] = {
        spalte, zeile, asp, azei, hg, vg, seite, blinkkontr == O, flags == ANZ_LINKS};
    for (int32_t wahl = 10; wahl != NO_ERFOLG;) {
      wahl_zeigen(wahl, text, puffer, seite, H);
      cls(b, 15, H);
      for (uint8_t i = 0; i < 14; ++i) {
        const Parameter& p = kParameter[i];
        const int16_t wert = i < 9 ? werte[i] : static_cast<int16_t>(zentr & (1u << (i - 9)));
        anzt_fenster(p.label, 1, static_cast<int16_t>(i + 1), O, O,
                     static_cast<uint8_t>(b << 4 | p.vg), O);
        if (p.art == ZAHL) {
          anzv(wert, O, O, O, O, O, O, O, O, O, 0);
        } else {
          anzt(p.art == FARBE ? "   "
               : wert         ? "YES"
                              : "NO",
               O, O, O, O, p.art == FARBE ? wert : O, O, O, O, O);
        }
      }
      const FarPtr block = holspei_BS("anztdebug");
      if (!block.is_null()) {
        const uint16_t max = static_cast<uint16_t>(3 * vga.wSpalten);
        anzt_fenster(kOriginal, 1, 16, O, O, static_cast<uint8_t>(b << 4 | 15), O);
        probe(block, text, max, 17, 1, 14, O);
        anzt_fenster(kZentriert, 1, 20, O, O, static_cast<uint8_t>(b << 4 | 15), O);
        probe(block, puffer, max, 21, 2, 0, O);
        speifrei(block, "anztdebug");
      }
      // Cut on a screen narrower than the text, not reported.
      anzt_fenster(woher, 1, vga.bZeilen, static_cast<int16_t>(vga.wSpalten), 1, 0x4E,
                   ANZ_SCHNEIDEN);
      wahl = eing_dez("anzt-Debug-Auswahl", anztdebugauswahl, 1, 4);
    }
    bDebugAktiv = 0;
  }
  cls(0, 15, H);
  zeigen(vorher);
}

uint8_t anztdebugauswahl() {
  bs_init();
  int16_t cs, cz;
  lcurs(&cs, &cz, O);
  for (uint8_t i = 0; i < 5; ++i) {
    const int16_t z = static_cast<int16_t>(cz + 1 + i);
    if (i < 4) {
      anzv(i + 1, static_cast<int16_t>(cs + 1), z, O, O, 8, 11, O, O, O, 0);
    } else {
      anzt_fenster("ESC", static_cast<int16_t>(cs + 1), z, O, O, 0x8E, O);
    }
    anzt_fenster(kWahl[i], static_cast<int16_t>(cs + (i < 4 ? 2 : 4)), z, i < 4 ? 19 : 17, O, 0x8A,
                 ANZ_LINKS);
  }
  rahmen(0, cs, cz, 21, 7, 8, 10, O, O);
  return 1;
}

void anzdebugsicher(FarPtr text, FarPtr titel, int16_t hg, int16_t vg, int16_t seite) {
  bs_init();
  const int16_t vorher = vga.bArbeitsSeite;
  if (seite == O) seite = vga.bMaxSeite;
  kontseiteohnebli(&seite, "anzdebugsicher");
  blinkaus();
  setbsseite(seite, "anzdebugsicher", 1);
  cls(0, 15, seite);
  if (hg == O) hg = 2;
  if (vg == O) vg = 0;
  const FarPtr block = holspei_BS("anzdebugsicher");
  if (block.is_null()) {
    cursein(seite);
    platform::rt_puts("\n\n\"anzdebugsicher\" kann aus Speichermangel nichts ausgeben");
  } else {
    const uint16_t C = vga.wSpalten;
    probe(block, titel, C, 1, 7, 5, seite);
    probe(block, text, static_cast<uint16_t>((vga.bZeilen - 1) * C), 2, hg, vg, seite);
    speifrei(block, "anzdebugsicher");
  }
  getch1();
  setbsseite(vorher, "anzdebugsicher", 1);
}
