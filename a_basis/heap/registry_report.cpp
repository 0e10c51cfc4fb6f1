#include "a_basis/a_basis.h"

void speireset() {}
void speiuebein() {}
void speiuebaus() {}
uint8_t speiuebmode() { return 1; }
void bsspeiuebein() {}
void bsspeiuebaus() {}
uint8_t bsspeiuebmode() { return 1; }
void menuspeiuebein() {}
void menuspeiuebaus() {}
uint8_t menuspeiuebmode() { return 1; }
