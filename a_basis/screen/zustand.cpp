#include "a_basis/a_basis.h"

VGA_ZUSTAND vga;
BESY_ZUSTAND besy;
BASIS_ZUSTAND basis;
uint16_t wBsOffset;
uint16_t wBsSegment;
uint8_t bCurspos[MAX_SEITEN][3];
uint8_t bCendNachIni;

void init_dprint() {}
void reset_dprint() {}
uint16_t farbe(int16_t hg, int16_t vg) { return static_cast<uint16_t>((hg & 15) * 16 + (vg & 15)); }
void farbebli(int16_t*, int16_t*) {}
void setfarbe_hg() {}
void setblinken_hg() {}
void setrahmen(int16_t) {}
void getvideomode(uint16_t*, uint16_t*, uint16_t*) {}
void getvideokomp(platform::FarPtr) {}
uint8_t nopnop() { return 0; }
