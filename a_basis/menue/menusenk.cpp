// Vertical menus: a framed box, the name on its top line, one item below
// the other. Width and position errors stop the menu before anything is
// drawn.
#include "a_basis/menue/menue.h"

#include "a_basis/menue/menue_teile.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"

using platform::FarPtr;

namespace {

// How the width came about: given, from the item texts, from the name.
enum : uint8_t { GEGEBEN, AUS_TEXTEN, AUS_NAME };

#define XK_SUMME \
  "Startspalte  | Anzahlspalten\n\n\n\n\n\nFalsche Summe !\nMeldung aus \"menusenk\" \n\n\n"
// Indexed by woher, so the texts stand in the order of the enum GEGEBEN, AUS_TEXTEN, AUS_NAME.
const char* const kSumme[3] = {
    XK_SUMME,
    XK_SUMME "Anzahlspalten (VORG) wurde durch die Menuetexte bestimmt!!!",
    XK_SUMME "Anzahlspalten (VORG) wurde durch den Menuenamen bestimmt!!!",
};
#undef XK_SUMME
const char kGegeben[] = "Anzahlspalten wurde beim Funktionsaufruf uebergeben !!!";
const char kZeilen[] =
    "Startzeile  | Anzahlzeilen\n\n\n\n\n\nFalsche Summe !\nMeldung aus \"menusenk\" \n\n\n";
const char kZeilenNamen[] = "Anzahlzeilen (VORG) wurde durch die Menuetexte bestimmt!!!";
const char kNameLang[] =
    "asp    |  zulang\n\n\n\n\n\n\n\nName des Menues laenger als deine Vorgabe (asp)  !!!\n\n(in "
    "Funktion \"menusenk\")";
const char kTextLang[] =
    "asp    |  zulang\n\n\n\n\n\n\n\nText im Menues laenger als deine Vorgabe (asp)  !!!\n\n(in "
    "Funktion \"menusenk\")";
const char kOhneName[] = "Name des Menues nicht versorgt !!!\n\n\n(in Funktion \"menusenk\")";

void zwei_werte(const char* text, FarPtr namen, int32_t a, int32_t b) {
  anzerrvv(text, namen, 2, a, b);
}

}  // namespace

// The table is measured first, since height and width both follow from it; then width, last
// column, last row and name are checked in turn, and the first failing check shows its box and
// ends the call.
void menusenk(const FarPtr* menu, int16_t spalte, int16_t zeile, int16_t asp, uint8_t abstand,
              int16_t hg, int16_t vg, int16_t vgwahl, int16_t vgrahmen, int16_t typ,
              int16_t seite) {
  menu = menue_tabelle(menu);
  MenueMass mass;
  menue_messen(menu, &mass);
  // Sizes in 32 bits: 255 items 255 rows apart, or item texts of 64 KiB,
  // are reported with their true values.
  const int32_t hoehe = static_cast<int32_t>(mass.n) * abstand + 2;
  // Needs the finished height: MENUE_UNTEN is turned into a start row with it. The cursor is on
  // from here, so each way out must pass sichtbar to menue_ende.
  const uint8_t sichtbar = menue_anfang(&spalte, &zeile, &seite, hoehe, "menusenk");
  int32_t breite = 0;
  uint8_t woher = GEGEBEN;
  if (asp == OHNE_ANGABE) {
    // The longer of name and longest item decides, the items when equal; 2 columns are added for
    // the frame.
    woher = mass.k > mass.m ? AUS_NAME : AUS_TEXTEN;
    breite = static_cast<int32_t>(woher == AUS_NAME ? mass.k : mass.m) + 2;
  } else if (asp < mass.k) {
    // A name exactly asp long still passes, as it lies on the frame line; items need 2 columns
    // more. With asp 10, an item of 9 is reported as 1 too long.
    zwei_werte(kNameLang, mass.name, asp, mass.k - asp);
    return menue_ende(sichtbar, seite);
  } else if (asp < mass.m + 2) {
    zwei_werte(kTextLang, mass.laengster, asp, mass.m + 2 - asp);
    return menue_ende(sichtbar, seite);
  } else {
    breite = asp;
  }
  menue_farben(&hg, &vg, &vgwahl, &vgrahmen, &typ);

  const int32_t C = vga.wSpalten, R = vga.bZeilen;
  // Columns count from 1: on 80 columns, start 70 with width 11 ends on 80 and fits, width 12 does
  // not.
  if (spalte + breite - 1 > C) {
    // Same order as kSumme: the second text shows what fixed the width.
    const FarPtr namen[3] = {kGegeben, mass.laengster, mass.name};
    zwei_werte(kSumme[woher], namen[woher], spalte, breite);
    return menue_ende(sichtbar, seite);
  }
  if (zeile + hoehe - 1 > R) {
    zwei_werte(kZeilen, kZeilenNamen, zeile, hoehe);
    return menue_ende(sichtbar, seite);
  }
  // A null table also ends here, as it is measured as one with an empty name.
  if (mass.k == 0) {
    anzerrt(kOhneName);
    return menue_ende(sichtbar, seite);
  }

  const int16_t asp2 = static_cast<int16_t>(breite);
  menue_kasten(mass, spalte, zeile, asp2, static_cast<int16_t>(hoehe), hg, vg, vgrahmen, typ,
               seite);
  // One start column for all items, centred by the longest: spalte 10, width 20, longest 8 gives
  // 16.
  const int16_t ic = static_cast<int16_t>(spalte + (asp2 - mass.m) / 2);
  // The frame was drawn in vgrahmen, and menupkt gives no colour for the item text. Once is
  // enough, because menupkt restores the current colours.
  vga.bFarbeVg = static_cast<uint8_t>(vg);
  for (uint16_t j = 1; j <= mass.n; ++j) {
    // With zeile 5, abstand 2 and 3 items the rows are 7, 9 and 11; the bottom frame line is on
    // 12.
    scurs(ic, static_cast<int16_t>(zeile + j * abstand), seite);
    menupkt(menu[2 * (j - 1)], menu[2 * (j - 1) + 1], vgwahl, seite);
  }
  scurs(spalte, zeile, seite);
  cursein(seite);
  menue_ende(sichtbar, seite);
}
