// Menu handling: the list of open menus, each tied to the functions of its
// items. MAUF opens, MTEST hands a key to the item whose selection
// character it is, MZU closes, MRESET ends the handling.
#include "a_basis/menue/menue.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/menue/menue_teile.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"

using platform::FarPtr;

namespace {

enum : uint8_t {
  ZU_WENIG,
  ZU_VIEL,
  ZU_KEINS,
  ZU_NICHT,
  TEST_KEINS,
  TEST_NICHT,
  RESET_OFFEN,
  TABELLEN_GUT
};
// The boxes by number; those about one menu name it as their second text.
const char* const kMeldung[] = {
    "Sie haben zu wenig Funktionen zu ihren Menuetexten",
    ("Sie haben zu viel Funktionen zu ihren Menuetexten\n\noder die Endekennung bei den "
     "Funktionen vergessen."),
    "Es ist gar kein Menue offen.\n\n Was soll ich zu machen ?",
    "Dieses Menue ist gar nicht offen.\n\n Wie soll ich es zu machen ?",
    "Es ist gar kein Menue offen.\n\n Wo soll ich testen ?",
    "Dieses Menue ist gar nicht offen.\n\n Wo soll ich testen ?",
    "Sie haben nicht alle menues entfernt!",
};
const char kArt[] =
    "Diese Art der Beaebeitung ist falsch.\n\nSieh bei der Konstanten Definition "
    "nach\n\nerlaubt ist: \"MAUF\" \"MZU\" \"MTEST\"\n\nJetzt kommt der zuletzt abgespeicherte "
    "Tastenwert zurueck !!!";
const char kAuf[] = "menubearb - MAUF";
const char kZu[] = "menubearb - MZU";
const char kReset[] = "menubearb - MRESET";

constexpr uint16_t kEintrag = sizeof(MENU_OFFEN);

void melden(uint8_t nr, FarPtr name) {
  if (nr == ZU_KEINS || nr == TEST_KEINS || nr == RESET_OFFEN) {
    anzerrt(kMeldung[nr]);
  } else {
    anzerrtz(kMeldung[nr], name);
  }
}

// One function per item, then the null pointer; read no further than that.
uint8_t tabellen_pruefen(const MENU_FKT* fkttab, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    if (fkttab == nullptr || fkttab[i] == nullptr) return ZU_WENIG;
  }
  if (fkttab != nullptr && fkttab[n] != nullptr) return ZU_VIEL;
  return TABELLEN_GUT;
}

uint32_t feld(uint8_t i, uint16_t versatz) {
  return sMenuOffen.get32(static_cast<uint16_t>(i * kEintrag + versatz));
}
void setze(uint8_t i, uint16_t versatz, uint32_t wert) {
  sMenuOffen.put32(static_cast<uint16_t>(i * kEintrag + versatz), wert);
}

// The first open entry with this identity, bMenuAnz if none.
uint8_t finden(uint32_t kenn) {
  uint8_t i = 0;
  while (i < bMenuAnz && feld(i, 0) != kenn) ++i;
  return i;
}

void oeffnen(const FarPtr* menu, const MENU_FKT* fkttab, const MenueMass& mass) {
  // The count is 8 bits: a 256th open menu is not taken in.
  if (bMenuAnz == 0xFF) return;
  const uint32_t groesse = static_cast<uint32_t>(bMenuAnz + 1) * kEintrag;
  sMenuOffen = bMenuAnz == 0 ? holspei(groesse, kAuf, 0) : aendspei(sMenuOffen, groesse, kAuf, 0);
  if (sMenuOffen.is_null()) {
    bMenuAnz = 0;
    return;
  }
  setze(bMenuAnz, 0, platform::near_to_value(mass.kenn));
  setze(bMenuAnz, 4, platform::near_to_value(menu));
  setze(bMenuAnz, 8, platform::near_to_value(fkttab));
  ++bMenuAnz;
  besy.bMenuPunkte = static_cast<uint8_t>(mass.n > 0xFF ? 0xFF : mass.n);
}

void schliessen(const MenueMass& mass) {
  if (bMenuAnz == 0) return melden(ZU_KEINS, FarPtr());
  const uint8_t i = finden(platform::near_to_value(mass.kenn));
  if (i == bMenuAnz) return melden(ZU_NICHT, mass.name);
  const uint8_t letzter = static_cast<uint8_t>(bMenuAnz - 1);
  for (uint16_t v = 0; v < kEintrag; v = static_cast<uint16_t>(v + 4))
    setze(i, v, feld(letzter, v));
  bMenuAnz = letzter;
  // Size 0 releases the block.
  const FarPtr neu = aendspei(sMenuOffen, static_cast<uint32_t>(bMenuAnz) * kEintrag, kZu, 0);
  sMenuOffen = bMenuAnz == 0 ? FarPtr() : neu;
  if (sMenuOffen.is_null()) bMenuAnz = 0;
}

uint16_t testen(const MenueMass& mass, uint16_t taste) {
  if (bMenuAnz == 0) {
    melden(TEST_KEINS, FarPtr());
    return taste;
  }
  const uint8_t i = finden(platform::near_to_value(mass.kenn));
  if (i == bMenuAnz) {
    melden(TEST_NICHT, mass.name);
    return taste;
  }
  // The entry's own tables, checked when it was opened.
  const FarPtr* menu = static_cast<const FarPtr*>(platform::near_from_value(feld(i, 4)));
  const MENU_FKT* fkttab = static_cast<const MENU_FKT*>(platform::near_from_value(feld(i, 8)));
  for (uint16_t j = 0; menu[2 * j].get8(0) != 0; ++j) {
    // Only a key with a character matches; an empty selection text has none.
    const uint8_t wahl = menu[2 * j + 1].get8(0);
    if (wahl != 0 && taste == wahl) return fkttab[j]() != 0 ? 0 : taste;
  }
  return taste;
}

}  // namespace

uint16_t menubearb(const FarPtr* menu, const MENU_FKT* fkttab, uint8_t art, uint16_t taste) {
  if (!vga.bInitDprint) init_dprint();
  menu = menue_tabelle(menu);
  MenueMass mass;
  menue_messen(menu, &mass);
  if (art != MRESET) {
    const uint8_t fehler = tabellen_pruefen(fkttab, mass.n);
    if (fehler != TABELLEN_GUT) {
      melden(fehler, mass.name);
      return taste;
    }
  }
  switch (art) {
    case MAUF: oeffnen(menu, fkttab, mass); return 0;
    case MZU: schliessen(mass); return 0;
    case MTEST: return testen(mass, taste);
    case MRESET:
      if (bMenuAnz != 0) melden(RESET_OFFEN, FarPtr());
      if (!sMenuOffen.is_null()) speifrei(sMenuOffen, kReset);
      sMenuOffen = FarPtr();
      bMenuAnz = 0;
      return 0;
    default:
      // The key handed in: the table has no stored key value to return.
      anzerrv(kArt, "art", art);
      return taste;
  }
}
