#include "a_basis/a_basis.h"

void murprint(platform::FarPtr, uint16_t, uint16_t, uint16_t, uint16_t, int16_t) {}
void lchar(int16_t, int16_t, uint8_t*, uint8_t*, int16_t) {}
void cls(int16_t, int16_t, int16_t) {}
void roll(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, int16_t, uint8_t) {}
