#include "a_basis/a_basis.h"

using platform::FarPtr;

FarPtr speiptr;

uint32_t speiueberwach(int8_t, FarPtr*, uint32_t, FarPtr) { return 0x80000000u; }
FarPtr holspei(uint32_t, FarPtr, uint8_t) { return FarPtr(); }
FarPtr holspei_BS(FarPtr) { return FarPtr(); }
uint32_t anzspei_BS() { return 0; }
FarPtr aendspei(FarPtr, uint32_t, FarPtr, uint8_t) { return FarPtr(); }
void speifrei(FarPtr, FarPtr) {}
