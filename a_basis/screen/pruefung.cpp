#include "a_basis/a_basis.h"

void kontseite(int16_t*, platform::FarPtr) {}
void kontseiteohnebli(int16_t*, platform::FarPtr) {}
void korrstart(int16_t*, int16_t*, int16_t*, platform::FarPtr) {}
void korrstartohnebli(int16_t*, int16_t*, int16_t*, platform::FarPtr) {}
