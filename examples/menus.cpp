// The menu program of docs/library.md: a bar of three items, a text field
// and a number box.
#include "a_basis/a_basis.h"

namespace {

char name[41] = "";
bool fertig = false;

// Item functions: 1 when they dealt with the key.
uint8_t eingeben() {
  anzt("", 10, 10, 40, 1, 0, 15, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);  // the field
  scurs(10, 10, OHNE_ANGABE);
  if (AsciiEingabe(name, 40, 10, 49, 0, 15, textlaenge(name)) == NO_ERFOLG) name[0] = 0;  // Esc
  return 1;
}
uint8_t zahl() {
  const int32_t n = eing_dez("Wie viele?", nullptr, 1, 99);  // NO_ERFOLG after Esc
  if (n != NO_ERFOLG)
    anzv(n, 10, 12, OHNE_ANGABE, OHNE_ANGABE, 1, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, 0);
  return 1;
}
uint8_t ende() {
  fertig = true;
  return 1;
}

// Item texts with their selection characters, then "" and the menu's name;
// one function per item, then a null pointer.
const platform::FarPtr menue[] = {"Name", "N", "Anzahl", "A", "Ende", "E", "", "Hauptmenue"};
const MENU_FKT fkt[] = {eingeben, zahl, ende, nullptr};

}  // namespace

int main(int, char**) {
  cls(1, 15, OHNE_ANGABE);
  // A bar over rows 1-3: black on grey, selection characters red.
  menuwag(menue, 1, 1, OHNE_ANGABE, 1, 7, 0, 4, 0, 1, OHNE_ANGABE);
  menubearb(menue, fkt, MAUF, 0);
  while (!fertig) menubearb(menue, fkt, MTEST, getch2());  // N, A, E call their items
  menubearb(menue, fkt, MZU, 0);
  menubearb(menue, fkt, MRESET, 0);
  speireset();
  return 0;
}
