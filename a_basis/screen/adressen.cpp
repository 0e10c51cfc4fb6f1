#include "a_basis/screen/adressen.h"

#include "platform/machine.h"

void adr_sichern() {
  // Same order as the ADR_ enum: ADR_INT2F = 4 selects 0x2F.
  static const uint8_t kVektor[ADR_ANZ] = {0x10, 0x13, 0x16, 0x21, 0x2F, 0x33};
  for (int i = 0; i < ADR_ANZ; ++i) sAdr[i] = platform::interrupt_vector(kVektor[i]);
}
