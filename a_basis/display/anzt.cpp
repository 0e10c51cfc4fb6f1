#include "a_basis/a_basis.h"

using platform::FarPtr;

void anzt(FarPtr, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
          int16_t) {}
