// The screen save stack: a page with its cursor record (and in blink mode
// its partner page) saved in a heap block and restored later.
//
// A saved screen, n = rows * columns at the save, (2n + 3) * 2 bytes:
//   0          rows at the save
//   1          columns at the save (low byte)
//   2          1 = the partner page was saved (blink mode), else 0
//   3          2n bytes: the page's cells, character then attribute
//   3 + 2n     cursor column, row, shape byte of the page (bCurspos)
//   6 + 2n     2n bytes: the partner page's cells when byte 2 is 1
// The partner's cursor record is not kept: in blink mode it follows the
// page's. A restore writes only what was saved: after a change of the
// geometry the rows and columns both screens have (from the top left),
// and a page saved without partner into both pages of a blink pair.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/input/taste.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "platform/machine.h"
#include "platform/runtime.h"

namespace {

// Saved cells `von` (rows x cols as saved) into page p, as far as they fit.
void zurueck(uint8_t p, platform::FarPtr von, uint8_t zeilen, uint8_t spalten) {
  const uint16_t z = zeilen < vga.bZeilen ? zeilen : vga.bZeilen;
  const uint16_t s = spalten < vga.wSpalten ? spalten : vga.wSpalten;
  platform::FarPtr nach = bs_seite(p);
  for (uint16_t r = 0; r < z; ++r) {
    platform::far_copy(nach + static_cast<uint16_t>(r * vga.wSpalten * 2),
                       von + static_cast<uint16_t>(r * spalten * 2), static_cast<uint16_t>(s * 2));
  }
}

void push(uint8_t p, uint16_t n) {
  if (vga.bBsPushAnz >= MAX_BSPUSH) {
    anzerrvv("Die restlichen Bildschirme werden nicht so sehr gelingen\n\n Ha Ha !!!",
             "momentane BSPUSH's || maximale BSPUSH's", 2, static_cast<int32_t>(vga.bBsPushAnz),
             static_cast<int32_t>(MAX_BSPUSH));
    return;
  }
  platform::FarPtr b = holspei((2u * n + 3u) * 2u, "bs - BSPUSH", 0);
  sBsStapel[vga.bBsPushAnz] = b;
  if (b.is_null()) return;  // the heap monitor has reported it
  const bool maus = vga.bMaus & 1;
  if (maus) platform::mouse_hide();
  const uint8_t blink = besy.bBlinkModus == 1;
  b.put8(0, vga.bZeilen);
  b.put8(1, static_cast<uint8_t>(vga.wSpalten));
  b.put8(2, blink);
  platform::far_copy(b + 3, bs_seite(p), static_cast<uint16_t>(2 * n));
  platform::far_copy(b + static_cast<uint16_t>(3 + 2 * n), platform::FarPtr::of(bCurspos[p]), 3);
  if (blink) {
    platform::far_copy(b + static_cast<uint16_t>(6 + 2 * n), bs_seite(bs_partner(p)),
                       static_cast<uint16_t>(2 * n));
  }
  ++vga.bBsPushAnz;
  if (maus) platform::mouse_show();
}

void pop(int16_t seite) {
  if (vga.bBsPushAnz == 0) {
    anzerrt(
        "Sie haben gar keinen Bildschirme  ge'PUSH't\n\n Welchen wollen sie  'POP'en\n\n\n\n"
        "Es besteht die Moeglichkeit,\n\ndass der Bildschirmpuffer durch einen vollen HEAP "
        "verloren ging.");
    return;
  }
  platform::FarPtr b = sBsStapel[--vga.bBsPushAnz];
  sBsStapel[vga.bBsPushAnz] = platform::FarPtr();
  const uint8_t zeilen = b.get8(0), spalten = b.get8(1);
  const uint16_t n = static_cast<uint16_t>(zeilen * spalten);
  const uint8_t p = static_cast<uint8_t>(seite);
  zurueck(p, b + 3, zeilen, spalten);
  if (besy.bBlinkModus == 1) {
    zurueck(bs_partner(p), b + static_cast<uint16_t>(b.get8(2) == 1 ? 6 + 2 * n : 3), zeilen,
            spalten);
  }
  const platform::FarPtr c = b + static_cast<uint16_t>(3 + 2 * n);
  if (c.get8(2) & 0x20)
    cursaus(seite);
  else
    cursein(seite);
  // A cursor beyond a smaller screen goes to its edge.
  int16_t sp = c.get8(0), ze = c.get8(1);
  if (sp > vga.wSpalten) sp = static_cast<int16_t>(vga.wSpalten);
  if (ze > vga.bZeilen) ze = vga.bZeilen;
  scurs(sp, ze, seite);  // in blink mode the partner's too
  speifrei(b, "bs - BSPOP");
}

}  // namespace

void bs(uint8_t art, int16_t seite) {
  bs_init();
  kontseiteohnebli(&seite, "bs");
  switch (art) {
    case BSPUSH: push(static_cast<uint8_t>(seite), bs_zellen()); break;
    case BSPOP: pop(seite); break;
    case BSRESET:
      if (vga.bBsPushAnz == 0) break;
      platform::rt_puts(
          "\nSie haben nicht alle Bildschirm - PUSH's  wieder  ge'POP't\n\nDiese Kontrolle wird "
          "auch von \"setvideomod\" aufgerufen.");
      getch2();
      while (vga.bBsPushAnz != 0) {
        --vga.bBsPushAnz;
        speifrei(sBsStapel[vga.bBsPushAnz], "bs - BSRESET");
        sBsStapel[vga.bBsPushAnz] = platform::FarPtr();
      }
      break;
    default:
      anzerrt("falsche Art in bs \n\n nur \"BSPUSH\", \"BSRESET\"  und \"BSPOP\"erlaubt !!!");
  }
}
