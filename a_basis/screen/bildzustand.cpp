#include "a_basis/a_basis.h"

const char bTextBelTast[] = "beliebige Taste druecken";
void bildzustandanzeige() {}
