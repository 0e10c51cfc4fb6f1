// The registry's end-of-run report and its three monitoring switches.
#include "a_basis/heap/speicher.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

// One free-memory figure: the text at column 1 of `zeile`, the value behind
// it, read after the text is shown (its output took a buffer from the heap).
void zahl_zeigen(const char* text, int16_t zeile, int16_t hg, const uint32_t* wert) {
  anzt(text, 1, zeile, OHNE_ANGABE, OHNE_ANGABE, hg, 0, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  anzv(static_cast<int32_t>(*wert), OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE,
       OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, 0);
}

// Switch bits of besy.wSchalter; a set bit switches monitoring off.
constexpr uint16_t kSpeiueb = 0x20, kBsSpeiueb = 0x10, kMenuSpeiueb = 0x08;
void schalter_aus(uint16_t bit) { besy.wSchalter |= bit; }
void schalter_ein(uint16_t bit) { besy.wSchalter = static_cast<uint16_t>(besy.wSchalter & ~bit); }
uint8_t schalter_um(uint16_t bit) {
  besy.wSchalter ^= bit;
  return 1;
}

}  // namespace

// Changes nothing in the registry (the outputs take and return their
// buffers, which leaves the order of the other entries as it was).
void speireset() {
  if (memtest != 0) {
    zahl_zeigen("kleinster Wert fuer freien Speicher waehrend der gesamten Laufzeit: ", 1, 12,
                &minmemfrei);
    zahl_zeigen("groesster Wert fuer freien Speicher waehrend der gesamten Laufzeit: ", 3, 10,
                &maxmemfrei);
    getch1();
  }
  if (basis.wSpeiAnz == 0) return;

  cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  cursein(OHNE_ANGABE);
  platform::rt_printf(
      "\nSie haben noch nicht saemtliche HEAP - Speicherbereiche freigegeben !!!\n\n\nSie duerfen "
      "jetzt dreimal eine Taste betaetigen eh es weitergeht\n\nDann zeige ich ihnen einzeln die "
      "Programmnamen welche ihren Speicher \nnicht freigegeben haben\n\nEs sind noch:  %d  "
      "Speicherbereiche!",
      static_cast<int>(basis.wSpeiAnz));
  for (uint8_t i = 0; i < 3; ++i) getch1();

  platform::rt_puts("\n");
  for (uint16_t i = 0; i < basis.wSpeiAnz; ++i) {
    const uint32_t v = speiptr.get32(static_cast<uint16_t>(i * 8 + 4));
    const FarPtr name = FarPtr::at(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v));
    if (textcmp(name, "init_dprint")) continue;
    platform::rt_puts("\n");
    platform::rt_put_far(name);
    getch1();
  }
  platform::rt_puts("\nDas waren endlich alle.");
  getch1();
}

void speiuebein() { schalter_ein(kSpeiueb); }
void speiuebaus() { schalter_aus(kSpeiueb); }
uint8_t speiuebmode() { return schalter_um(kSpeiueb); }
void bsspeiuebein() { schalter_ein(kBsSpeiueb); }
void bsspeiuebaus() { schalter_aus(kBsSpeiueb); }
uint8_t bsspeiuebmode() { return schalter_um(kBsSpeiueb); }
void menuspeiuebein() { schalter_ein(kMenuSpeiueb); }
void menuspeiuebaus() { schalter_aus(kMenuSpeiueb); }
uint8_t menuspeiuebmode() { return schalter_um(kMenuSpeiueb); }
