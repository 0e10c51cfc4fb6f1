#include "a_basis/a_basis.h"

using platform::FarPtr;

ANZ_STREAM sAnzStream[MAX_ANZ_STREAM];

uint8_t anzstreamstart(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                       uint8_t) {
  return 0;
}
void anzstream(FarPtr, uint8_t) {}
void anzstreamfarbe(uint8_t, uint8_t, uint8_t) {}
void anzstreamende(uint8_t) {}
void anzstreamkomp(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                   FarPtr) {}
void murstream(FarPtr, ANZ_STREAM*) {}
void murrollo(ANZ_STREAM*) {}
