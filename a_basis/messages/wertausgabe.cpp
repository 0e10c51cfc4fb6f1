// Value output: a 32-bit number shown with every placing, sizing and
// colouring that anzt offers for texts. The number's text lives only for the
// call, in a heap block.
#include "a_basis/messages/meldung.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/heap/speicher.h"

using platform::FarPtr;

// Decimal; art as long_in_dez (bits 0-6 width, bit 7 zero fill).
void anzv(int32_t wert, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
          int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags, uint8_t art) {
  FarPtr block = holspei_BS("anzv");  // a screen's worth, never below LONG_IN_DEZ_MAX
  if (block.is_null()) return;
  long_in_dez(block, wert, art);
  anzt(block, spalte, zeile, asp, azei, hg, vg, seite, blinkkontr, flags);
  speifrei(block, "anzv");
}

// Hexadecimal; art is the minimum number of digits (1-8).
void anzvx(int32_t wert, int16_t spalte, int16_t zeile, int16_t asp, int16_t azei, int16_t hg,
           int16_t vg, int16_t seite, int16_t blinkkontr, int16_t flags, uint8_t art) {
  FarPtr text = long_in_hex(wert, art);
  if (text.is_null()) return;
  anzt(text, spalte, zeile, asp, azei, hg, vg, seite, blinkkontr, flags);
  speifrei(text, "anzvx");
}
