/*
 * Keeps the tally of the self-check in one shared record and prints a numbered line per check.
 * pruefe_gleich() formats both values and passes on to pruefe(), which counts; pruefung_ende()
 * turns the tally into a result.
 */
#include "selftest/check.h"

#include "platform/runtime.h"

Pruefung g_pruefung;

bool pruefe(bool ok, const char* was, const char* detail) {
  ++g_pruefung.nummer;
  if (ok) {
    ++g_pruefung.bestanden;
    platform::rt_printf("ok %d - %s\r\n", g_pruefung.nummer, was);
  } else {
    ++g_pruefung.fehler;
    platform::rt_printf("not ok %d - %s", g_pruefung.nummer, was);
    if (detail != 0) platform::rt_printf(" (%s)", detail);
    platform::rt_puts("\r\n");
  }
  return ok;
}

bool pruefe_gleich(uint32_t ist, uint32_t soll, const char* was) {
  char detail[48];
  // The casts match %lX, since uint32_t need not be unsigned long.
  platform::rt_snprintf(detail, sizeof detail, "got %lX, want %lX", static_cast<unsigned long>(ist),
                        static_cast<unsigned long>(soll));
  return pruefe(ist == soll, was, detail);
}

int pruefung_ende() {
  platform::rt_printf("%d passed, %d failed\r\n", g_pruefung.bestanden, g_pruefung.fehler);
  return g_pruefung.fehler == 0 ? 0 : 1;
}
