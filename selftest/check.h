// A tiny TAP-like reporter for the self-check: "ok N - what" or
// "not ok N - what (details)", and a closing "N passed, N failed".
#pragma once

#include <stdint.h>

struct Checks {
  int number = 0;
  int passed = 0;
  int failed = 0;
};

extern Checks g_checks;

// Records one check; `detail` (may be 0) is printed after a failure.
bool check(bool ok, const char* what, const char* detail = 0);
// Same, with "got X, want Y" in hex as the detail.
bool check_equal(uint32_t got, uint32_t want, const char* what);
int checks_done();  // prints the closing line; 0 when nothing failed
