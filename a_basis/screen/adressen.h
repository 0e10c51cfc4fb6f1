// Interrupt vectors captured at initialisation. The cursor services call
// the video BIOS through entry 0, the tool the multiplex interrupt through
// entry 4, the way the processor calls an interrupt (flags pushed, far call).
#pragma once

#include "platform/far_ptr.h"

enum { ADR_INT10 = 0, ADR_INT13, ADR_INT16, ADR_INT21, ADR_INT2F, ADR_INT33, ADR_ANZ };

extern platform::FarProc sAdr[ADR_ANZ];

// Copies the six vectors (INT 10h, 13h, 16h, 21h, 2Fh, 33h) into sAdr.
void adr_sichern();
