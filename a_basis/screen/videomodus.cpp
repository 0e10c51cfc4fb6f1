// Text modes with their row counts, the displayed page, and blink mode:
// page pairs p / p + half whose lower page is written and whose upper page
// shows the text with the blinking colours exchanged.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/machine.h"

namespace {

// Mode codes (columns * 100 + rows); the BIOS mode follows from the
// columns, the ROM font from the rows.
const uint16_t kModi[6] = {4025, 4028, 4050, 8025, 8028, 8050};
// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const uint8_t kSchrift[3] = {0x14, 0x11, 0x12};  // 8x16, 8x14, 8x8

void seite_zeigen(int16_t seite, platform::FarPtr name, uint8_t neu, bool mitbli) {
  if (mitbli)
    kontseite(&seite, name);
  else
    kontseiteohnebli(&seite, name);
  const bool maus = vga.bMaus & 1;
  if (maus) platform::mouse_hide();
  platform::video_select_page(static_cast<uint8_t>(seite));
  if (maus) {
    platform::mouse_set_page(static_cast<uint16_t>(seite));
    platform::mouse_show();
  }
  if (neu) getvideokomp(platform::FarPtr::of(&vga));
}

// Shows the lower page of the pair that holds the displayed page.
void untere_zeigen(const char* name) {
  uint8_t h = bs_halb();
  if (vga.bAktSeite < h) h = 0;
  setbsseite(static_cast<int16_t>(vga.bAktSeite - h), name, 1);
}

uint8_t neu_anfordern(uint16_t modus) {
  besy.wSchalter |= 4;
  besy.wNeuVideo = modus;
  return 1;
}

}  // namespace

void setvideomode(uint16_t modus, int16_t anzeige) {
  bs_init();
  bs(BSRESET, OHNE_ANGABE);
  if (!vga.bVgaDa) {
    if (modus == 8025 || modus == 4025) {
      vga.bLaengeKorr40 = 0xD0;
      vga.bLaengeKorr80 = 0xA0;
    } else {
      modus = 1111;
    }
  }
  uint8_t i = 0;
  while (i < 6 && kModi[i] != modus) ++i;
  if (i < 6) {
    Set_Int00h(i < 3 ? 1 : 3);
    Set_Int11h(kSchrift[i % 3]);
  } else {
    anzerrv(
        "Dieser VideoMode ist falsch. \n \n Sollte er 1111 sein so besitzen sie keine VGA "
        "Karte und haben einen Modus gewaehlt der nur von VGA unterstuetzt wird. ",
        "VideoMode", static_cast<int32_t>(modus));
  }
  setfarbe_hg();
  setrahmen(OHNE_ANGABE);
  curs_ini();
  getvideokomp(platform::FarPtr::of(&vga));
  if (anzeige == OHNE_ANGABE) bildzustandanzeige();
}

void Set_Int00h(uint16_t modus) { platform::video_set_mode(static_cast<uint8_t>(modus)); }
void Set_Int11h(uint16_t schrift) { platform::video_load_rom_font(static_cast<uint8_t>(schrift)); }

void setbsseite(int16_t seite, platform::FarPtr name, uint8_t neu) {
  seite_zeigen(seite, name, neu, true);
}

void setbsseiteohnebli(int16_t seite, platform::FarPtr name, uint8_t neu) {
  seite_zeigen(seite, name, neu, false);
}

uint8_t blinkein() {
  bs_init();
  if (besy.bBlinkModus == 1) return 1;
  besy.bBlinkModus = 1;  // getvideokomp takes it back without a page pair
  untere_zeigen("blinkein");
  return 1;
}

uint8_t blinkaus() {
  bs_init();
  if (besy.bBlinkModus != 1) return 1;
  besy.bBlinkModus = 0;
  untere_zeigen("blinkaus");
  return 1;
}

uint8_t blinkmodesetzen() {
  bs_init();
  return besy.bBlinkModus == 1 ? blinkaus() : blinkein();
}

void blinken() {
  bs_init();
  if (besy.bBlinkModus != 1) return;
  setbsseiteohnebli(vga.bAktSeite == vga.bArbeitsSeite ? vga.bBlinkSeite : vga.bArbeitsSeite,
                    "blinken", 1);
}

uint8_t bs_stell_50_zeilen() { return neu_anfordern(8050); }
uint8_t bs_stell_25_zeilen() { return neu_anfordern(8025); }
uint8_t bs_stell_28_zeilen() { return neu_anfordern(8028); }

void testneuvideo() {
  if (besy.wNeuVideo == 0) return;
  setvideomode(besy.wNeuVideo, OHNE_ANGABE);
  besy.wNeuVideo = 0;
}
