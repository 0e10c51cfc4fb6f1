// The live terminal's picture of the simulated screen: what the displayed
// page shows (cells, blinking, cursor), its colours on the terminal, and the
// last screen printed as text when the terminal is handed back.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/sim/pc.h"

namespace runner {

// The displayed page as the adapter shows it.
struct Shot {
  int rows = 0, cols = 0;
  std::vector<uint16_t> cells;  // row by row: character | attribute << 8
  bool blink = false;           // attribute bit 7 blinks
  bool mono = false;            // monochrome display
  int cursor = 0;               // as curs_set takes it: 0 hidden, 1 normal, 2 block
  int cursor_row = 0, cursor_col = 0;

  bool operator==(const Shot& o) const;
  bool operator!=(const Shot& o) const { return !(*this == o); }
};

// The screen of `pc` now: the mode's rows and columns from the page start
// the CRT controller was given (cells beyond the 32 KiB buffer are blank).
Shot take_shot(const sim::Pc& pc);

// The hardware cursor of a shape (CH, CL as INT 10h AH=01h takes them) in a
// font of `height` scan lines: 0 hidden (bit 5 of CH, or a start below the
// end), 2 for a cursor of half a cell or more, else 1.
int cursor_form(uint8_t start, uint8_t end, uint8_t height);

// The glyph of a character for the terminal: its Unicode code point, or on
// a terminal without UTF-8 the nearest ASCII character.
char32_t glyph(uint8_t c, bool utf8);

// Prints `s` as lines of text: each row up to its last cell that shows
// anything, with the colours (terminfo's setaf/setab, bold, blink) when
// `colours` > 0. The terminal's terminfo entry must be set up for colours.
void print_shot(const Shot& s, int colours, bool utf8, FILE* out);

// Why the screen cannot be drawn on the terminal that TERM names: not set,
// unknown to terminfo, or without cursor addressing (TERM=dumb). "" when
// it can.
std::string terminal_unfit();

namespace term {

// Colour pairs: one per foreground and background (16 x 16 on terminals
// with 16 colours, else 8 x 8), pair 0 taking white on black where the
// terminal has no pair to spare.
struct Palette {
  int colours = 0;       // colours in use: 16, 8 or 0 (none)
  bool shared0 = false;  // pair 0 stands for white on black
  int pair(int fg, int bg) const;
  // After the screen is set up: starts colours and defines the pairs.
  static Palette make();
};

}  // namespace term
}  // namespace runner
