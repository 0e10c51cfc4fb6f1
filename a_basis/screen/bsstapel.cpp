#include "a_basis/a_basis.h"

platform::FarPtr sBsStapel[MAX_BSPUSH];
void bs(uint8_t, int16_t) {}
