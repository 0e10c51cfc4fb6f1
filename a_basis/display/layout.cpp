#include "a_basis/a_basis.h"

using platform::FarPtr;

uint16_t textzentrier(FarPtr, FarPtr, int16_t, int16_t, int16_t, uint16_t) { return 0; }
void spzentrier(FarPtr*, FarPtr*, int16_t, uint8_t, uint16_t) {}
uint16_t asplaenge(FarPtr) { return 0; }
int32_t addbiszeimax(int16_t*, uint8_t, uint8_t) { return NO_ERFOLG; }
