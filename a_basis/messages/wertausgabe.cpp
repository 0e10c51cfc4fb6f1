// Value output (stub bodies; being written).
#include "a_basis/a_basis.h"

void anzv(int32_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
          uint8_t) {}
void anzvx(int32_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
           int16_t, uint8_t) {}
