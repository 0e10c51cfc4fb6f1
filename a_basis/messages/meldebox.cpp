#include "a_basis/a_basis.h"

using platform::FarPtr;

void anzerrt(FarPtr) {}
void anzerrtz(FarPtr, FarPtr) {}
void anzerrv(FarPtr, FarPtr, int32_t) {}
void anzerrt1(FarPtr) {}
void anzerrtz1(FarPtr, FarPtr) {}
void anzerrv1(FarPtr, FarPtr, int32_t) {}
void anzerrvx1(FarPtr, FarPtr, int32_t) {}
void anzerrt2(FarPtr) {}
uint16_t anzt1(FarPtr) { return 0; }
uint16_t anztz1(FarPtr, FarPtr) { return 0; }
uint16_t anzv1(FarPtr, FarPtr, int32_t) { return 0; }
void anzt2(FarPtr) {}
