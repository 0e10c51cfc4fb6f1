// Time and progress: date and time from the real-time clock, a box that
// shows them, a wait of whole seconds on the clock, the fast-clock switch,
// the progress bar and the start logo.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

// ---- date, time and waiting -------------------------------------------------

// One reading of the real-time clock, plain numbers (no BCD).
struct __attribute__((packed)) DAT_UHR {
  uint8_t bJahrhundert;  // 00h  century (19, 20)          clock register 32h
  uint8_t bJahr;         // 01h  year in the century 0-99  09h
  uint8_t bMonat;        // 02h  month 1-12                08h
  uint8_t bTag;          // 03h  day of the month 1-31     07h
  uint8_t bWochentag;    // 04h  day of the week as kept   06h
  uint8_t bStd;          // 05h  hour as kept              04h
  uint8_t bMinute;       // 06h  minute 0-59               02h
  uint8_t bSekunde;      // 07h  second 0-59               00h
};
static_assert(sizeof(DAT_UHR) == 8, "DAT_UHR layout");

// Bit of besy.wSchalter that schnelltakt inverts; the library never reads it.
constexpr uint16_t SCHALTER_SCHNELLTAKT = 0x100;

// Art bits of datumuhrzeit.
constexpr int16_t DATUHR_OHNE_ZEIT = 2, DATUHR_OHNE_RAHMEN = 8, DATUHR_OHNE_DATUM = 0x100;

// Fills the record at d with a reading that the clock's once-a-second
// update did not tear (see uhr.cpp for the bound on a clock that never
// settles).
void hol_dat_uhr(platform::FarPtr d);
void datumuhrzeit(int16_t spalte, int16_t zeile, int16_t hg, int16_t vg, int16_t art,
                  int16_t seite);
// Busy wait on the clock: returns when `sek` seconds of the clock have
// passed since its first reading, also across midnight.
void warte_in_sek(uint16_t sek);
uint8_t schnelltakt();

// ---- progress display -------------------------------------------------------

// State of the progress run between calls (all 0 at program start).
extern uint8_t bFortLaeuft;   // 1 while a call executes (a call from within it is refused)
extern uint8_t bFortAktiv;    // 1 while a run is under way: frame drawn, screen saved
extern uint16_t wFortSpalte;  // first column of the bar (2)
extern uint16_t wFortZeile;   // row of the bar
extern uint16_t wFortBreite;  // columns inside the frame: screen columns - 2
extern int16_t wFortPos;      // column of the last block drawn (1 = none yet)
extern int16_t wFortZiel;     // column the bar reaches after this call

// 1 while the run goes on; 0 when it ended (finished or refused) or the
// call was refused as a call from within a call.
uint8_t anzfortschritt(platform::FarPtr text, long double max, long double akt);

// ---- start logo -------------------------------------------------------------

// Runs the animation, the two farewell pages and returns to 80 x 25; 1.
uint8_t murlogo();
