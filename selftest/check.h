// A tiny TAP-like reporter for the self-check: "ok N - what" or
// "not ok N - what (details)", and a closing "N passed, N failed".
#pragma once

#include <stdint.h>

struct Pruefung {
  int nummer = 0;
  int bestanden = 0;
  int fehler = 0;
};

extern Pruefung g_pruefung;

// Records one check; `detail` (may be 0) is printed after a failure.
bool pruefe(bool ok, const char* was, const char* detail = 0);
// Same, with "got X, want Y" in hex as the detail.
bool pruefe_gleich(uint32_t ist, uint32_t soll, const char* was);
int pruefung_ende();  // prints the closing line; 0 when nothing failed
