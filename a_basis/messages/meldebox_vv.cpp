// Multi-value boxes: a count, then that many 32-bit values, shown in one
// line in decimal. The line is built in a screen-sized block and cut at the
// block's end, however many values the caller passes.
#include "a_basis/messages/meldung.h"

#include <stdarg.h>

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldebox_teile.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

// The value line: `avar` values from `ap` in decimal, joined by `trenner`.
static void wertzeile(FarPtr block, uint16_t platz, uint8_t avar, va_list ap, const char* trenner) {
  // The length so far is kept, so each append starts at the end directly.
  uint16_t pos = 0;
  block.put8(0, 0);
  for (uint8_t i = 0; i < avar; ++i) {
    char zahl[12];
    platform::rt_snprintf(zahl, sizeof zahl, "%ld", static_cast<long>(va_arg(ap, int32_t)));
    if (i != 0) pos = static_cast<uint16_t>(pos + textkopie_max(block + pos, trenner, platz - pos));
    pos = static_cast<uint16_t>(pos + textkopie_max(block + pos, zahl, platz - pos));
  }
}

// The value rows of a box: without a block they are left out (and so is the
// test of the count); a count of 0 is reported in a page box whose text
// ends with the name `funktion`.
static void wertteil(uint8_t art, const char* name, const char* funktion, uint8_t farben,
                     uint8_t avar, va_list ap) {
  const FarPtr block = holspei_BS(name);
  if (block.is_null()) return;
  const uint16_t platz = static_cast<uint16_t>(anzspei_BS());
  if (avar == 0) {
    textkopie_max(block,
                  "\"0\"\n\nDies ist die Anzahl ihrer auszugebenden Variablen\n \nwollen sie nun "
                  "eine ausgeben oder nicht !!! ???\n \nFehler in Funktion ",
                  platz);
    textadd_max(block, funktion, platz);
    anzerrt(block);
  } else {
    wertzeile(block, platz, avar, ap, "   |   ");
    box_teil(art, TEIL_WERT, block, farben);
  }
  speifrei(block, name);
}

void anzerrvv(FarPtr text, FarPtr wertnamen, int anzahl, ...) {
  const int16_t seite = seitenbox_anfang("anzerrvv");
  box_teil(BOX_SEITE, TEIL_TEXT, text);
  box_teil(BOX_SEITE, TEIL_ZWEIT, wertnamen);
  va_list ap;
  va_start(ap, anzahl);
  const uint8_t avar = static_cast<uint8_t>(anzahl);
  wertteil(BOX_SEITE, "anzerrvv", "enzerrvv", 0x1F, avar, ap);
  va_end(ap);
  // The step flag makes the prompt's anzt wait; then one more key.
  besy.wDebugFlags |= 1;
  box_teil(BOX_SEITE, TEIL_PROMPT, "Zum Weiterlauf beliebige Taste");
  getch2();
  seitenbox_ende(seite, "anzerrvv");
}

// The boxes with the digit 1: saved screen, text, value names, values, one
// key, restored screen.
static uint16_t wertbox1(uint8_t art, FarPtr text, FarPtr wertnamen, const char* name, uint8_t avar,
                         va_list ap) {
  bs_init();
  bs(BSPUSH, OHNE_ANGABE);
  box_teil(art, TEIL_TEXT, text);
  box_teil(art, TEIL_ZWEIT, wertnamen);
  wertteil(art, name, name, box_farben(art, TEIL_WERT), avar, ap);
  const uint16_t taste = art == BOX_FEHLER ? getch1() : getch2();
  bs(BSPOP, OHNE_ANGABE);
  return taste;
}

void anzerrvv1(FarPtr text, FarPtr wertnamen, int anzahl, ...) {
  va_list ap;
  va_start(ap, anzahl);
  const uint8_t avar = static_cast<uint8_t>(anzahl);
  wertbox1(BOX_FEHLER, text, wertnamen, "anzerrvv1", avar, ap);
  va_end(ap);
}

uint16_t anzvv1(FarPtr text, FarPtr wertnamen, int anzahl, ...) {
  va_list ap;
  va_start(ap, anzahl);
  const uint8_t avar = static_cast<uint8_t>(anzahl);
  const uint16_t taste = wertbox1(BOX_NOTIZ, text, wertnamen, "anzvv1", avar, ap);
  va_end(ap);
  return taste;
}

void anzvv(int anzahl, ...) {
  const uint8_t avar = static_cast<uint8_t>(anzahl);
  const FarPtr block = holspei_BS("anzvv");
  if (block.is_null()) return;
  if (avar == 0) {
    anzerrv(
        "Dies ist die Anzahl ihrer auszugebenden Variablen\n \nWollen sie nun eine ausgeben "
        "oder nicht ???\n \nFehler in Funktion anzvv",
        "\"avar\"", 0);
  } else {
    va_list ap;
    va_start(ap, anzahl);
    wertzeile(block, static_cast<uint16_t>(anzspei_BS()), avar, ap, " ");
    va_end(ap);
    anzt(block, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE,
         OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  }
  speifrei(block, "anzvv");
}
