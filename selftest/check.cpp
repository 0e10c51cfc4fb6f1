/*
 * Counts each check in one shared tally and prints its result line at once; the closing line and
 * the 0 or 1 returned with it come from that same tally.
 */
#include "selftest/check.h"

#include "platform/runtime.h"

Checks g_checks;

bool check(bool ok, const char* what, const char* detail) {
  ++g_checks.number;
  if (ok) {
    ++g_checks.passed;
    platform::rt_printf("ok %d - %s\r\n", g_checks.number, what);
  } else {
    ++g_checks.failed;
    platform::rt_printf("not ok %d - %s", g_checks.number, what);
    if (detail != 0) platform::rt_printf(" (%s)", detail);
    platform::rt_puts("\r\n");
  }
  return ok;
}

bool check_equal(uint32_t got, uint32_t want, const char* what) {
  // Two 32-bit values give at most "got FFFFFFFF, want FFFFFFFF", 27 characters and the closing
  // zero.
  char detail[48];
  platform::rt_snprintf(detail, sizeof detail, "got %lX, want %lX", static_cast<unsigned long>(got),
                        static_cast<unsigned long>(want));
  return check(got == want, what, detail);
}

int checks_done() {
  platform::rt_printf("%d passed, %d failed\r\n", g_checks.passed, g_checks.failed);
  return g_checks.failed == 0 ? 0 : 1;
}
