// The real-time clock: a reading of its date and time registers, the box
// that shows them, a busy wait of whole seconds, the fast-clock switch.
#include "a_basis/time/zeit.h"

#include "a_basis/display/anzeige.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm.h"
#include "a_basis/shared.h"
#include "platform/machine.h"

using platform::FarPtr;

namespace {

// Clock registers in the order of the DAT_UHR fields.
constexpr uint8_t kRegister[sizeof(DAT_UHR)] = {0x32, 0x09, 0x08, 0x07, 0x06, 0x04, 0x02, 0x00};
constexpr uint8_t STATUS_A = 0x0A, STATUS_B = 0x0B;
constexpr uint8_t STATUS_A_UIP = 0x80;     // update in progress: the registers change soon
constexpr uint8_t STATUS_B_BINAER = 0x04;  // plain numbers, not BCD

// Bounds for a clock that never settles. The update flag stands for at
// most about 2 ms on a working chip, a few thousand port reads on any PC;
// two readings in a row agree unless a second began between them, so the
// third or fourth reading agrees with the one before.
constexpr uint16_t kUipPolls = 10000;
constexpr uint8_t kLesungen = 4;

void lesen(uint8_t* w) {
  for (uint16_t n = 0; n < kUipPolls && (platform::cmos_read(STATUS_A) & STATUS_A_UIP); ++n) {
  }
  for (uint8_t i = 0; i < sizeof(DAT_UHR); ++i) w[i] = platform::cmos_read(kRegister[i]);
}

bool gleich(const uint8_t* a, const uint8_t* b) {
  for (uint8_t i = 0; i < sizeof(DAT_UHR); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// "hh.mm.ss" or "tt.mm.jj" into text[9].
void zwei_punkte(char* text, uint8_t a, uint8_t b, uint8_t c) {
  utiny00_in_dez(FarPtr::of(text), a);
  text[2] = '.';
  utiny00_in_dez(FarPtr::of(text + 3), b);
  text[5] = '.';
  utiny00_in_dez(FarPtr::of(text + 6), c);
}

uint32_t sekunde_des_tages(const DAT_UHR& d) {
  return d.bStd * 3600UL + d.bMinute * 60U + d.bSekunde;
}

}  // namespace

void hol_dat_uhr(FarPtr d) {
  // A reading that an update falls into mixes the old and the new time
  // (10:30:59 read as 10:30:00), so readings are repeated until two agree.
  uint8_t w[sizeof(DAT_UHR)], neu[sizeof(DAT_UHR)];
  lesen(w);
  for (uint8_t k = 1; k < kLesungen; ++k) {
    lesen(neu);
    if (gleich(w, neu)) break;
    for (uint8_t i = 0; i < sizeof(DAT_UHR); ++i) w[i] = neu[i];
  }
  const bool bcd = (platform::cmos_read(STATUS_B) & STATUS_B_BINAER) == 0;
  for (uint8_t i = 0; i < sizeof(DAT_UHR); ++i) {
    const uint8_t v = bcd ? static_cast<uint8_t>((w[i] >> 4) * 10 + (w[i] & 15)) : w[i];
    d.put8(i, v);
  }
}

void datumuhrzeit(int16_t spalte, int16_t zeile, int16_t hg, int16_t vg, int16_t art,
                  int16_t seite) {
  // Resolved once: the lines and the frame are placed from the same corner
  // even when it is given relative to the cursor, which the lines move.
  korrstart(&spalte, &zeile, &seite, "datumuhrzeit");
  if (art == OHNE_ANGABE) art = 0;
  if (hg == OHNE_ANGABE) hg = 7;
  const int16_t vg_zeit = vg == OHNE_ANGABE ? 0 : vg;
  const int16_t vg_datum = vg == OHNE_ANGABE ? 8 : vg;
  const int16_t rand = (art & DATUHR_OHNE_RAHMEN) ? 0 : 1;
  scurs(static_cast<int16_t>(spalte + rand), static_cast<int16_t>(zeile + rand), seite);

  DAT_UHR d;
  hol_dat_uhr(FarPtr::of(&d));
  char text[9];
  int16_t zeilen = 0;
  if (!(art & DATUHR_OHNE_ZEIT)) {
    zwei_punkte(text, d.bStd, d.bMinute, d.bSekunde);
    anzt(text, OHNE_ANGABE, OHNE_ANGABE, 8, 1, hg, vg_zeit, seite, OHNE_ANGABE, OHNE_ANGABE);
    ++zeilen;
  }
  if (!(art & DATUHR_OHNE_DATUM)) {
    zwei_punkte(text, d.bTag, d.bMonat, d.bJahr);
    anzt(text, OHNE_ANGABE, OHNE_ANGABE, 8, 1, hg, vg_datum, seite, OHNE_ANGABE, OHNE_ANGABE);
    ++zeilen;
  }
  if (rand)
    rahmen(1, spalte, zeile, 10, static_cast<int16_t>(zeilen + 2), hg, vg_datum, seite,
           OHNE_ANGABE);
}

void warte_in_sek(uint16_t sek) {
  if (sek == 0) return;
  // Counted as seconds of the clock that have passed, reading by reading:
  // a wait that runs past midnight ends too, and a late reading does not
  // stretch the wait to the next minute or hour.
  DAT_UHR d = {};
  hol_dat_uhr(FarPtr::of(&d));
  uint32_t vorher = sekunde_des_tages(d), vergangen = 0;
  while (vergangen < sek) {
    hol_dat_uhr(FarPtr::of(&d));
    const uint32_t jetzt = sekunde_des_tages(d);
    vergangen += jetzt >= vorher ? jetzt - vorher : jetzt + 86400UL - vorher;
    vorher = jetzt;
  }
}

uint8_t schnelltakt() {
  besy.wSchalter ^= SCHALTER_SCHNELLTAKT;
  return 1;
}
