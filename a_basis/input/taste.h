// Keyboard access: 16-bit key codes over the enhanced keyboard BIOS.
// A key with a character gives it in the low byte (high byte 0); any other
// key gives its scan code x 256. The grey cursor block's 0xE0 counts as 0.
#pragma once

#include <stdint.h>

// Key codes the library recognises.
namespace taste {
constexpr uint16_t CTRL_A = 0x01, CTRL_E = 0x05, BACKSPACE = 0x08, TAB = 0x09, CTRL_L = 0x0C,
                   ENTER = 0x0D, CTRL_O = 0x0F, CTRL_R = 0x12, CTRL_U = 0x15, ESC = 0x1B;
constexpr uint16_t F1 = 0x3B00, POS1 = 0x4700, HOCH = 0x4800, LINKS = 0x4B00, RECHTS = 0x4D00,
                   ENDE = 0x4F00, RUNTER = 0x5000, EINFG = 0x5200, ENTF = 0x5300, ALT_ENDE = 0x9F00;
}  // namespace taste

// Normalises a BIOS keystroke word (AH scan code, AL character).
uint16_t taste_normal(uint16_t bios_ax);

uint16_t in_taste_test();  // waiting key taken out, or 0 when none waits
uint16_t in_taste_halt();  // waits for a key
uint8_t getch1();          // waits; the character, 0 for a key without one
uint16_t getch2();         // waits; the full key code
