// The library's cursor record per page (position, shape byte with bit 5 =
// off) and the hardware cursor, set through the video BIOS vector captured
// at initialisation. In blink mode the partner page's record follows.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/screen/adressen.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"
#include "platform/machine.h"

namespace {

constexpr uint8_t AUS = 0x20;  // shape byte: cursor off

// AH=01h with the page's shape byte as start line, ending on the line
// found at initialisation.
void form_setzen(uint8_t form) {
  bs_int10(0x0100, 0, static_cast<uint16_t>(form << 8 | bCendNachIni), 0);
}

void pos_setzen(uint8_t p, uint8_t spalte, uint8_t zeile) {
  bCurspos[p][0] = spalte;
  bCurspos[p][1] = zeile;
  bs_int10(0x0200, static_cast<uint16_t>(p << 8), 0,
           static_cast<uint16_t>((zeile - 1) << 8 | static_cast<uint8_t>(spalte - 1)));
}

// The page after its check, and its partner in blink mode (else itself).
uint8_t seite_und_partner(int16_t* seite, const char* name, uint8_t* partner) {
  kontseiteohnebli(seite, name);
  uint8_t p = static_cast<uint8_t>(*seite);
  *partner = besy.bBlinkModus == 1 ? bs_partner(p) : p;
  return p;
}

// Shape byte of page and partner: bit 5 kept, start line 0 (a block over
// the cell) or, `klein`, one above the end line (two lines).
void form_neu(int16_t seite, const char* name, bool klein) {
  uint8_t q;
  uint8_t p = seite_und_partner(&seite, name, &q);
  const uint8_t start = klein ? static_cast<uint8_t>(bCendNachIni - 1) : 0;
  bCurspos[p][2] = static_cast<uint8_t>((bCurspos[p][2] & AUS) | start);
  form_setzen(bCurspos[p][2]);
  bCurspos[q][2] = static_cast<uint8_t>((bCurspos[q][2] & AUS) | start);
}

// Cursor on (`aus` 0) or off (`aus` AUS) on page and partner; the BIOS is
// called only when one of them is not yet so.
void schalten(int16_t seite, const char* name, uint8_t aus) {
  uint8_t q;
  uint8_t p = seite_und_partner(&seite, name, &q);
  if ((bCurspos[p][2] & AUS) == aus && (bCurspos[q][2] & AUS) == aus) return;
  bCurspos[p][2] = static_cast<uint8_t>((bCurspos[p][2] & ~AUS) | aus);
  form_setzen(bCurspos[p][2]);
  bCurspos[q][2] = static_cast<uint8_t>((bCurspos[q][2] & ~AUS) | aus);
}

}  // namespace

uint16_t bs_int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  // Before initialisation (sgrcurs may come first) the vector table's entry.
  platform::FarProc v = sAdr[ADR_INT10];
  if (v == 0) v = platform::interrupt_vector(0x10);
  return static_cast<uint16_t>(platform::video_cursor_call(v, ax, bx, cx, dx));
}

void curs_ini() {
  int16_t start, ende;
  lgrcurs(&start, &ende, OHNE_ANGABE);
  bCendNachIni = static_cast<uint8_t>(ende);
  if (start + 1 != ende) {
    start = static_cast<int16_t>(ende - 1);  // two lines at the foot of the cell, shown
    sgrcurs(start, ende);
  }
  for (uint8_t p = 0; p < MAX_SEITEN; ++p) {
    bCurspos[p][0] = 1;
    bCurspos[p][1] = 1;
    bCurspos[p][2] = static_cast<uint8_t>(start);
  }
}

void scurs(int16_t spalte, int16_t zeile, int16_t seite) {
  korrstartohnebli(&spalte, &zeile, &seite, "scurs");
  uint8_t p = static_cast<uint8_t>(seite);
  pos_setzen(p, static_cast<uint8_t>(spalte), static_cast<uint8_t>(zeile));
  if (besy.bBlinkModus == 1) {
    pos_setzen(bs_partner(p), static_cast<uint8_t>(spalte), static_cast<uint8_t>(zeile));
  }
}

void lcurs(int16_t* spalte, int16_t* zeile, int16_t seite) {
  kontseiteohnebli(&seite, "lcurs");
  *spalte = bCurspos[seite][0];
  *zeile = bCurspos[seite][1];
}

void sgrcurs(int16_t start, int16_t ende) {
  bs_int10(0x0100, 0, static_cast<uint16_t>(start << 8 | static_cast<uint8_t>(ende)), 0);
}

void lgrcurs(int16_t* start, int16_t* ende, int16_t seite) {
  kontseiteohnebli(&seite, "lgrcurs");
  const uint16_t cx = bs_int10(0x0300, static_cast<uint16_t>(seite << 8), 0, 0);
  *start = static_cast<int16_t>(cx >> 8);
  *ende = static_cast<int16_t>(cx & 0xFF);
}

void scursgross(int16_t seite) { form_neu(seite, "scursgross", false); }
void scursklein(int16_t seite) { form_neu(seite, "scursklein", true); }

void cursein(int16_t seite) { schalten(seite, "cursein", 0); }
void cursaus(int16_t seite) { schalten(seite, "cursaus", AUS); }

uint8_t lcursein(int16_t seite) {
  kontseiteohnebli(&seite, "lcursein");
  return (bCurspos[seite][2] & AUS) == 0 ? 1 : 0;
}
