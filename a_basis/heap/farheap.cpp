#include "a_basis/a_basis.h"

using platform::FarPtr;

uint8_t memtest = 1;
uint32_t maxmemfrei = 0;
uint32_t minmemfrei = 0x7FFFFFFF;

FarPtr farmalloc1(uint32_t, FarPtr) { return FarPtr(); }
void farfree1(FarPtr, FarPtr) {}
FarPtr farrealloc1(FarPtr, uint32_t, FarPtr) { return FarPtr(); }
void dos_ram_error_anz(uint16_t, FarPtr) {}
