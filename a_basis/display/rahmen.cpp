#include "a_basis/a_basis.h"

using platform::FarPtr;

const char rahmenzei[] = "";
void rahmen(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
