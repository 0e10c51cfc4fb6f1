// The first program of docs/library.md: a window, a note box, the key code.
#include "a_basis/a_basis.h"

int main(int, char**) {
  cls(1, 15, OHNE_ANGABE);  // working page white on blue
  // A window of 40 x 5 cells at column 20, row 8, yellow on red; the
  // lines are centred in it and the block centred vertically.
  anzt("Hallo\nDOS", 20, 8, 40, 5, 4, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  // A note box over the screen: saved, drawn, a key, restored.
  uint16_t taste = anzt1("Weiter mit einer beliebigen Taste");
  anzv(taste, 1, 25, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE,
       OHNE_ANGABE, 0);  // the key code in decimal
  speireset();
  return 0;
}
