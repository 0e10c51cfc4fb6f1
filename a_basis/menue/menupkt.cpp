// Menu items: an item text with its selection character in the highlight
// colour, the box about a bad item, and the parts both menus share (the
// table walk, colours, cursor, the framed box with the name).
#include "a_basis/menue/menue.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/menue/menue_teile.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

constexpr int16_t O = OHNE_ANGABE;

const char kMehrere[] =
    "Es sind mehrere Auswahlzeichen angegeben !!!\n\n\n\n\n(Fehler in Funktion \"menupkt\")";
const char kFehlt[] =
    "Das Auswahl-Zeichen ist im Menuepunkt-Text\n\n\n\n\n\nnicht vorhanden !!!\n\n\n\n(in "
    "Funktion\"menupkt\")";

}  // namespace

void menupkthilf1(FarPtr meldung, FarPtr zeichen, FarPtr text) {
  const FarPtr block = holspei_BS("menupkthilf1");
  if (block.is_null()) return;
  const uint16_t platz = static_cast<uint16_t>(anzspei_BS());
  // Bounded joins: a long item text is cut at the block's end.
  const FarPtr teile[] = {"Zeichen \"", zeichen, "\"     Text \"", text, "\""};
  block.put8(0, 0);
  for (const FarPtr& t : teile) textadd_max(block, t, platz);
  anzerrtz(meldung, block);
  speifrei(block, "menupkthilf1");
}

namespace {

// The caller's current colours, again after a box (a box leaves its own).
struct Farben {
  uint8_t hg, vg;
};
Farben farben_jetzt() { return {vga.bFarbeHg, vga.bFarbeVg}; }
void farben_zurueck(Farben f) {
  vga.bFarbeHg = f.hg;
  vga.bFarbeVg = f.vg;
}

}  // namespace

void menupkt(FarPtr text, FarPtr zeichen, int16_t vgwahl, int16_t seite) {
  if (!vga.bInitDprint) init_dprint();
  const Farben alt = farben_jetzt();
  if (textlaenge(zeichen) > 1) {
    menupkthilf1(kMehrere, zeichen, text);
    farben_zurueck(alt);
  }
  int16_t c, r;
  lcurs(&c, &r, seite);
  anzt(text, c, r, O, O, O, O, seite, O, O);
  int16_t c_hinter, r_hinter;  // where anzt left the cursor: behind the text
  lcurs(&c_hinter, &r_hinter, seite);

  // An empty selection text has no character: it is not in the item text.
  const uint16_t laenge = textlaenge(text);
  const uint8_t wahl = zeichen.get8(0);
  const uint16_t i = wahl == 0 ? laenge : platform::far_find(text, wahl, laenge);
  if (i == laenge) {
    menupkthilf1(kFehlt, zeichen, text);
    farben_zurueck(alt);
    return;
  }
  // Only the selection character itself is drawn over its place, and only
  // when that place is on the cursor's row (a text wider than the row runs
  // on below).
  const int16_t C = static_cast<int16_t>(vga.wSpalten);
  if (c + i <= C) {
    const char eins[2] = {static_cast<char>(wahl), 0};
    anzt(eins, static_cast<int16_t>(c + i), r, 1, 1, O, vgwahl, seite, O, O);
  }
  if (c + laenge <= C) {
    scurs(static_cast<int16_t>(c + laenge), r, seite);
  } else {
    scurs(c_hinter, r_hinter, seite);
  }
  farben_zurueck(alt);
}

// ---- shared by menusenk and menuwag ------------------------------------------

const FarPtr* menue_tabelle(const FarPtr* menu) {
  if (menu != nullptr) return menu;
  // Filled here, not by a static constructor that every program would link.
  static FarPtr leer[2];
  leer[0] = leer[1] = "";
  return leer;
}

void menue_messen(const FarPtr* menu, MenueMass* mass) {
  menu = menue_tabelle(menu);
  mass->n = 0;
  mass->m = 0;
  mass->laengster = "";
  mass->summe = 0;
  const FarPtr* paar = menu;
  for (; paar[0].get8(0) != 0; paar += 2) {
    const uint16_t l = textlaenge(paar[0]);
    if (l > mass->m) {
      mass->m = l;
      mass->laengster = paar[0];
    }
    mass->summe += l;
    ++mass->n;
  }
  mass->name = paar[1];
  mass->k = textlaenge(paar[1]);
  mass->kenn = paar + 1;
}

void menue_farben(int16_t* hg, int16_t* vg, int16_t* vgwahl, int16_t* vgrahmen, int16_t* typ) {
  if (*hg == O) *hg = vga.bFarbeHg;
  if (*vg == O) {
    *vg = vga.bFarbeVg;
  } else {
    vga.bFarbeVg = static_cast<uint8_t>(*vg);
  }
  if (*vgwahl == O) *vgwahl = 4;
  if (*vgrahmen == O) *vgrahmen = *vg;
  if (*typ == O) *typ = 0;
}

uint8_t menue_anfang(int16_t* spalte, int16_t* zeile, int16_t* seite, int32_t hoehe,
                     const char* name) {
  if (!vga.bInitDprint) init_dprint();
  if (*zeile == MENUE_UNTEN) {
    // A menu higher than the screen gives a row above it; the checks report it.
    int32_t z = vga.bZeilen - hoehe + 1;
    if (z < -0x7FFF) z = -0x7FFF;
    *zeile = static_cast<int16_t>(z);
  }
  korrstart(spalte, zeile, seite, name);
  const uint8_t sichtbar = lcursein(*seite);
  cursein(*seite);
  return sichtbar;
}

void menue_ende(uint8_t sichtbar, int16_t seite) {
  if (!sichtbar) cursaus(seite);
}

void menue_kasten(const MenueMass& mass, int16_t spalte, int16_t zeile, int16_t asp, int16_t hoehe,
                  int16_t hg, int16_t vg, int16_t vgrahmen, int16_t typ, int16_t seite) {
  if (asp > 2 && hoehe > 2) {
    anzt("", static_cast<int16_t>(spalte + 1), static_cast<int16_t>(zeile + 1),
         static_cast<int16_t>(asp - 2), static_cast<int16_t>(hoehe - 2), hg, vg, seite, O, O);
  }
  rahmen(typ, spalte, zeile, asp, hoehe, hg, vgrahmen, seite, O);
  anzt(mass.name, static_cast<int16_t>(spalte + (asp - mass.k) / 2), zeile, O, O, hg, vgrahmen,
       seite, O, O);
}
