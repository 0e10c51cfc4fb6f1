/*
 * Polling and waiting readers both pass the BIOS word through taste_normal, so they deliver the
 * same codes.
 */
#include "a_basis/input/taste.h"

#include "platform/machine.h"

uint16_t taste_normal(uint16_t bios_ax) {
  uint8_t al = static_cast<uint8_t>(bios_ax);
  uint8_t ah = static_cast<uint8_t>(bios_ax >> 8);
  if (al == 0xE0) al = 0;  // grey cursor block: same codes as the keypad
  // Must follow the 0xE0 test: 0x48E0 becomes 0x4800, while 0x1C0D becomes 0x0D.
  if (al != 0) ah = 0;
  return static_cast<uint16_t>((ah << 8) | al);
}

uint16_t in_taste_test() {
  uint16_t waiting;
  if (!platform::kbd_check(&waiting)) return 0;
  return taste_normal(platform::kbd_read());
}

uint16_t in_taste_halt() { return taste_normal(platform::kbd_read()); }

// The cut to the low byte turns F1, 0x3B00, into 0.
uint8_t getch1() { return static_cast<uint8_t>(in_taste_halt()); }

uint16_t getch2() { return in_taste_halt(); }
