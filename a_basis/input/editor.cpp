// The line editor: a text typed and edited in a field of the screen, one
// character drawn at a time, overwrite and insert mode, movement by cursor
// and control keys, deletion, a help screen; Enter confirms, Esc aborts.
#include "a_basis/input/eingabe.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

enum Aktion : uint8_t {
  ANFANG,
  ENDE,
  HOCH,
  RUNTER,
  RECHTS,
  LINKS,
  RUECK,
  LOESCHEN,
  MODUS,
  HILFE,
  ABBRUCH,
  FERTIG
};

struct TastenAktion {
  uint16_t taste;
  uint8_t aktion;
};

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(TastenAktion) const TastenAktion kTasten[] = {
    {taste::POS1, ANFANG},     {taste::CTRL_A, ANFANG}, {taste::ENDE, ENDE},
    {taste::CTRL_E, ENDE},     {taste::HOCH, HOCH},     {taste::CTRL_O, HOCH},
    {taste::RUNTER, RUNTER},   {taste::CTRL_U, RUNTER}, {taste::RECHTS, RECHTS},
    {taste::CTRL_R, RECHTS},   {taste::LINKS, LINKS},   {taste::CTRL_L, LINKS},
    {taste::BACKSPACE, RUECK}, {taste::ENTF, LOESCHEN}, {taste::EINFG, MODUS},
    {taste::TAB, MODUS},       {taste::F1, HILFE},      {taste::ESC, ABBRUCH},
    {taste::ENTER, FERTIG},
};
constexpr uint8_t kKeineAktion = 0xFF;

alignas(1) const char kHilfe[] =
    "=========================Hilfe zur Edit Funktion==========================\nalle "
    "Richtungsbewegungen im Eingabepuffer \n\nEinfg      = Wechseln der Eingabe / "
    "Ueberschreibmodus <-> Einfuegemodus\nEntf       = Zeichen auf Cursorposition "
    "enfernen\nBackspace  = Zeichen links von Cursorposition enfernen\nReturn     = "
    "Bestaetigung der Eingabe\nESC        = Abbruch der Eingabe\n\nMit freundlichen "
    "Gruss\nMurkel.";

// The field and the editing state. Offset k of the text stands at column
// von + k % breite of row zeile0 + k / breite.
struct Feld {
  FarPtr puffer;
  uint16_t platz;  // characters the text may hold
  uint16_t p, e;   // cursor position, text end (place of the terminator)
  int16_t von, bis, breite, zeile0, seite, hg, vg;
};

int16_t spalte_von(const Feld& f, uint16_t k) { return static_cast<int16_t>(f.von + k % f.breite); }
int16_t zeile_von(const Feld& f, uint16_t k) {
  return static_cast<int16_t>(f.zeile0 + k / f.breite);
}

// One character in its cell: a window of one cell, so that a line break
// typed as a character shows as a blank and clears nothing beside it.
void zeichnen(const Feld& f, uint16_t k, uint8_t c) {
  const char t[2] = {static_cast<char>(c), 0};
  anzt(t, spalte_von(f, k), zeile_von(f, k), 1, 1, f.hg, f.vg, OHNE_ANGABE, OHNE_ANGABE,
       OHNE_ANGABE);
}

// The text from offset k to its end drawn again.
void ab_zeichnen(const Feld& f, uint16_t k) {
  for (; k < f.e; ++k) zeichnen(f, k, f.puffer.get8(k));
}

void cursor_setzen(Feld& f) {
  int16_t s = spalte_von(f, f.p), z = zeile_von(f, f.p);
  scursAsciiEingabe(&s, &z, f.seite, f.von, f.bis, &f.p,
                    f.platz == 0 ? 0 : static_cast<uint16_t>(f.platz - 1));
}

// Del at the cursor: the rest moves one place left, a blank where the last
// character stood.
void loeschen(Feld& f) {
  if (f.p >= f.e) return;
  for (uint16_t k = f.p; k + 1u < f.e; ++k) f.puffer.put8(k, f.puffer.get8(k + 1u));
  --f.e;
  f.puffer.put8(f.e, 0);
  ab_zeichnen(f, f.p);
  zeichnen(f, f.e, ' ');
}

// A character typed; false when it was ignored.
bool eintragen(Feld& f, uint16_t t, bool einfuegen) {
  const uint8_t c = static_cast<uint8_t>(t);
  if (c == 0) return false;
  if (einfuegen) {
    if (f.e >= f.platz) return false;  // full
    for (uint16_t k = f.e; k > f.p; --k) f.puffer.put8(k, f.puffer.get8(k - 1u));
    f.puffer.put8(f.p, c);
    ++f.e;
    f.puffer.put8(f.e, 0);
    ab_zeichnen(f, f.p);
  } else {
    if (f.p >= f.platz) return false;
    f.puffer.put8(f.p, c);
    zeichnen(f, f.p, c);
    if (f.p + 1u > f.e) f.e = static_cast<uint16_t>(f.p + 1u);
  }
  ++f.p;
  return true;
}

uint8_t aktion_von(uint16_t t) {
  for (const TastenAktion& a : kTasten) {
    if (a.taste == t) return a.aktion;
  }
  return kKeineAktion;
}

}  // namespace

void scursAsciiEingabe(int16_t* spalte, int16_t* zeile, int16_t seite, int16_t vonSp, int16_t bisSp,
                       uint16_t* pos, uint16_t letzte) {
  if (*pos > letzte) {
    --*pos;
    if (*spalte > vonSp) {
      --*spalte;
    } else {
      *spalte = bisSp;
      --*zeile;
    }
  }
  scurs(*spalte, *zeile, seite);
}

int32_t AsciiEingabe(FarPtr puffer, uint16_t maxanz, int16_t vonSp, int16_t bisSp, int16_t hg,
                     int16_t vg, uint16_t vorgabe) {
  if (puffer.is_null()) return NO_ERFOLG;
  bs_init();
  Feld f;
  f.puffer = puffer;
  f.zeile0 = OHNE_ANGABE;
  f.seite = OHNE_ANGABE;
  korrstart(&vonSp, &f.zeile0, &f.seite, "AsciiEingabe");
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  // The cursor record a position falls back to may lie off the screen.
  if (vonSp < 1 || vonSp > C) vonSp = 1;
  if (f.zeile0 < 1 || f.zeile0 > vga.bZeilen) f.zeile0 = 1;
  // The field ends at the screen's last column.
  if (bisSp == OHNE_ANGABE || bisSp > C) bisSp = C;
  f.von = vonSp;
  f.bis = bisSp;
  f.hg = hg;
  f.vg = vg;

  const uint8_t sichtbar = lcursein(f.seite);
  cursein(f.seite);
  scurs(vonSp, f.zeile0, f.seite);
  scursklein(f.seite);
  if (vonSp > bisSp) {
    anzerrvv1("Diese Startwerte meldet:\nAsciiEingabe", "vonSp | bisSp", 2,
              static_cast<int32_t>(vonSp), static_cast<int32_t>(bisSp));
    if (!sichtbar) cursaus(f.seite);
    return NO_ERFOLG;
  }
  f.breite = static_cast<int16_t>(bisSp - vonSp + 1);
  // No more characters than cells down to the last row; a preset no
  // longer than its text.
  const uint16_t zellen =
      static_cast<uint16_t>((vga.bZeilen + 1 - f.zeile0) * static_cast<uint16_t>(f.breite));
  f.platz = maxanz < zellen ? maxanz : zellen;
  if (vorgabe > f.platz) vorgabe = f.platz;
  vorgabe = platform::far_find(puffer, 0, vorgabe);
  f.p = 0;
  f.e = vorgabe;
  bool einfuegen = false;

  for (;;) {
    uint16_t t;
    if (vorgabe != 0) {
      --vorgabe;
      t = f.puffer.get8(f.p);
    } else {
      t = getch2();
    }
    bool bewegt = true;
    switch (aktion_von(t)) {
      case ANFANG: f.p = 0; break;
      case ENDE: f.p = f.e; break;
      case HOCH:
        if (zeile_von(f, f.p) > f.zeile0) f.p = static_cast<uint16_t>(f.p - f.breite);
        break;
      case RUNTER:
        if (f.p + static_cast<uint16_t>(f.breite) <= f.e)
          f.p = static_cast<uint16_t>(f.p + f.breite);
        break;
      case RECHTS:
        if (f.p < f.e) ++f.p;
        break;
      case LINKS:
        if (f.p > 0) --f.p;
        break;
      case RUECK:
        if (f.p == 0) break;
        --f.p;
        loeschen(f);
        break;
      case LOESCHEN: loeschen(f); break;
      case MODUS:
        einfuegen = !einfuegen;
        (einfuegen ? scursgross : scursklein)(f.seite);
        bewegt = false;
        break;
      case HILFE: edithilfe(); break;
      case ABBRUCH:
      case FERTIG:
        f.puffer.put8(f.e, 0);
        scursklein(f.seite);
        if (!sichtbar) cursaus(f.seite);
        return t == taste::ENTER ? EING_OK : NO_ERFOLG;
      default: bewegt = eintragen(f, t, einfuegen); break;
    }
    if (bewegt) cursor_setzen(f);
  }
}

uint8_t edithilfe() {
  bs_init();
  bs(BSPUSH, OHNE_ANGABE);
  const int16_t oben = static_cast<int16_t>((vga.bZeilen - 11) / 2);
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  rahmen(9, 3, oben, static_cast<int16_t>(C - 4), 13, 9, 14, OHNE_ANGABE, OHNE_ANGABE);
  // Cut, not reported, where the screen is narrower than the text's lines.
  anzt(kHilfe, 4, static_cast<int16_t>(oben + 1), static_cast<int16_t>(C - 6), 11, 15, 1,
       OHNE_ANGABE, OHNE_ANGABE, ANZ_LINKS | ANZ_SCHNEIDEN);
  getch2();
  bs(BSPOP, OHNE_ANGABE);
  return 1;
}
