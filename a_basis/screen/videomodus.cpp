#include "a_basis/a_basis.h"

void setvideomode(uint16_t, int16_t) {}
void Set_Int00h(uint16_t) {}
void Set_Int11h(uint16_t) {}
void setbsseite(int16_t, platform::FarPtr, uint8_t) {}
void setbsseiteohnebli(int16_t, platform::FarPtr, uint8_t) {}
uint8_t blinkein() { return 1; }
uint8_t blinkaus() { return 1; }
uint8_t blinkmodesetzen() { return 1; }
void blinken() {}
uint8_t bs_stell_50_zeilen() { return 1; }
uint8_t bs_stell_25_zeilen() { return 1; }
uint8_t bs_stell_28_zeilen() { return 1; }
void testneuvideo() {}
