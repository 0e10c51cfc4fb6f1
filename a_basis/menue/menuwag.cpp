// Horizontal menus: a framed bar, the name on its top line, the items side
// by side on the middle row, spread over the bar's width.
#include "a_basis/menue/menue.h"

#include "a_basis/menue/menue_teile.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

constexpr int16_t O = OHNE_ANGABE;

const char kAsp[] =
    "Falsche Anzahlspalten in Funktion \"menuwag\" \n\n\n(Minimum 3 / Maximum Bildschirmbreite)";
const char kAzei[] =
    "Falsche Anzahlzeilen (durch Zeilenabstand) in Funktion \"menuwag\"\n\n\n (Minimum 3 / "
    "Maximum Bildschirmhoehe)";
const char kSpalten[] =
    "Falscher Wert [Startspalte + Anzahlspalten -1] Funktion \"menuwag\" \n\n\n(Minimum 3 / "
    "Maximum Bildschirmbreite)";
const char kZeilen[] =
    "Falscher Wert [Startzeile + Anzahlzeilen -1](durch Zeilenabstand) Funktion \"menuwag\" "
    "\n\n\n(Minimum 3 / Maximum Bildschirmhoehe)";
const char kOhneName[] = "Name des Menues nicht versorgt !!!\n\n\n(in Funktion \"menuwag\")";
const char kNameLang[] =
    "Name des Menues um x-Zeichen (s.o.) zu lang !!!\n\n\n(in Funktion \"menuwag\")";
const char kTexteLang[] =
    "Die Menuepunkttexte sind um x-Zeichen (s.o.) zu lang  !!!\n\n\n (in Funktion \"menuwag\")";

}  // namespace

void menuwag(const FarPtr* menu, int16_t spalte, int16_t zeile, int16_t asp, uint8_t abstand,
             int16_t hg, int16_t vg, int16_t vgwahl, int16_t vgrahmen, int16_t typ, int16_t seite) {
  menu = menue_tabelle(menu);
  MenueMass mass;
  menue_messen(menu, &mass);
  int16_t hoehe = static_cast<int16_t>(2 * abstand + 1);
  const uint8_t sichtbar = menue_anfang(&spalte, &zeile, &seite, hoehe, "menuwag");
  const int16_t C = static_cast<int16_t>(vga.wSpalten), R = vga.bZeilen;
  if (asp == O) asp = static_cast<int16_t>(C - spalte + 1);
  menue_farben(&hg, &vg, &vgwahl, &vgrahmen, &typ);

  if (asp < 3 || asp > C) {
    anzerrv(kAsp, "asp", asp);
    asp = static_cast<int16_t>(C - spalte + 1);
  }
  if (hoehe < 3 || hoehe > R) {
    anzerrv(kAzei, "azei", hoehe);
    hoehe = 3;
  }
  // The inside is asp - 2 columns; the items need their lengths and at
  // least one column between each two, so that none reaches over the right
  // frame line.
  const int32_t innen = asp - 2;
  const int32_t bedarf = static_cast<int32_t>(mass.summe) + mass.n - 1;
  if (asp < 3) {
    // Corrected to the rest of the row, which still holds no frame around
    // an item column (a bar from column C - 1 on): reported above, and a
    // frame there would only bring boxes of its own.
  } else if (spalte + asp - 1 > C) {
    anzerrvv(kSpalten, "Startspalte  | Anzahlspalten", 2, static_cast<int32_t>(spalte),
             static_cast<int32_t>(asp));
  } else if (zeile + hoehe - 1 > R) {
    anzerrvv(kZeilen, "Startzeile  | Anzahlzeilen", 2, static_cast<int32_t>(zeile),
             static_cast<int32_t>(hoehe));
  } else if (mass.k == 0) {
    anzerrt(kOhneName);
  } else if (mass.k > asp) {
    anzerrv(kNameLang, mass.name, mass.k - asp);
  } else if (mass.n > 0 && bedarf > innen) {
    anzerrv(kTexteLang, "interne Berechnung", bedarf - innen);
  } else {
    // Free columns spread evenly before, between and after the items when
    // there is room for that; else one column between each two.
    const int32_t frei = innen - static_cast<int32_t>(mass.summe);
    int16_t abst = 1, vor = 0;
    if (frei >= mass.n + 1) {
      abst = static_cast<int16_t>(frei / (mass.n + 1));
      vor = abst;
    }
    menue_kasten(mass, spalte, zeile, asp, hoehe, hg, vg, vgrahmen, typ, seite);
    scurs(static_cast<int16_t>(spalte + 1 + vor), static_cast<int16_t>(zeile + hoehe / 2), seite);
    vga.bFarbeVg = static_cast<uint8_t>(vg);
    for (uint16_t i = 0; i < mass.n; ++i) {
      if (i != 0) {
        int16_t c, r;
        lcurs(&c, &r, seite);
        scurs(static_cast<int16_t>(c + abst), r, seite);
      }
      menupkt(menu[2 * i], menu[2 * i + 1], vgwahl, seite);
    }
    scurs(spalte, zeile, seite);
    cursein(seite);
  }
  menue_ende(sichtbar, seite);
}
