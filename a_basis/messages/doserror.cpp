// DOS error texts (stub body; being written).
#include "a_basis/a_basis.h"

platform::FarPtr errorz1(uint16_t) { return platform::FarPtr(); }
