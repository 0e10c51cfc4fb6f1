#include "a_basis/a_basis.h"

using platform::FarPtr;

void anzerrvv(FarPtr, FarPtr, uint8_t, ...) {}
void anzerrvv1(FarPtr, FarPtr, uint8_t, ...) {}
uint16_t anzvv1(FarPtr, FarPtr, uint8_t, ...) { return 0; }
void anzvv(uint8_t, ...) {}
