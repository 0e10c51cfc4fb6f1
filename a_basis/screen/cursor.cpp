#include "a_basis/a_basis.h"

void curs_ini() {}
void scurs(int16_t, int16_t, int16_t) {}
void lcurs(int16_t*, int16_t*, int16_t) {}
void sgrcurs(int16_t, int16_t) {}
void lgrcurs(int16_t*, int16_t*, int16_t) {}
void scursgross(int16_t) {}
void scursklein(int16_t) {}
void cursein(int16_t) {}
void cursaus(int16_t) {}
uint8_t lcursein(int16_t) { return 1; }
