// What the live terminal translates: code page 437 to Unicode and back,
// a text attribute to the colours and renditions a terminal can show, and
// the terminal's keys (as ncurses decodes them) to BIOS key words. Free of
// ncurses itself so that the tables can be tested without a terminal; the
// key codes are ncurses' (KEY_UP, KEY_F(n), ...).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace runner {
namespace term {

// ---- characters --------------------------------------------------------------

// The glyph of a code page 437 byte as a Unicode code point (control codes as
// their glyphs, 00h and FFh as a blank).
char32_t cp437_to_unicode(uint8_t c);
// The code page 437 byte of a code point, or -1 when the code page has none.
int unicode_to_cp437(char32_t u);

// ---- colours -----------------------------------------------------------------

// How a cell's attribute shows on the adapter, in VGA colour numbers.
struct Look {
  uint8_t fg = 7, bg = 0;  // 0..15 (black, blue, green, cyan, red, magenta, brown, grey, +8 bright)
  bool blink = false;      // attribute bit 7 with blinking enabled
  bool underline = false;  // monochrome display: attribute x1h
};
// `blink_mode`: bit 7 blinks (else it brightens the background); `mono`:
// a monochrome display (normal, intense, underline, reverse, invisible).
Look look_of(uint8_t attr, bool blink_mode, bool mono);

// A look in terms of a terminal with `colours` colours (COLORS).
struct Rendition {
  int fg = 7, bg = 0;  // curses colour numbers (COLOR_BLACK..), 0..15 with 16 colours
  bool bold = false;   // bright foreground on an 8-colour terminal
  bool blink = false;
  bool underline = false;
  bool reverse = false;  // a terminal without colours: light background
};
Rendition rendition_of(const Look& look, int colours);

// The curses colour number of a VGA colour 0..7 (VGA counts blue first,
// curses red first).
int curses_colour(uint8_t vga);

// ---- keys --------------------------------------------------------------------

// One key as the terminal delivered it: a character (get_wch returned OK) or
// a key code (KEY_CODE_YES), and whether an ESC came just before it (Alt).
struct TermKey {
  bool is_code;  // `value` is a KEY_* code, else a character (Unicode)
  uint32_t value;
  bool alt;
};
// The BIOS key word (scan code << 8 | character) of a terminal key; false
// for keys the PC keyboard has no word for (they are dropped).
bool bios_key(const TermKey& k, uint16_t* ax);

// Modified cursor-block keys that terminfo names as extended capabilities
// (kEND3 = Alt+End, kLFT5 = Ctrl+Left, ...): the BIOS word of such a name,
// false when it is not one of them. The terminal asks ncurses which key
// code each name got.
bool bios_key_of_name(const char* capability, uint16_t* ax);
// The names bios_key_of_name knows, ending with nullptr.
extern const char* const kModifiedKeyNames[];

// The escape sequences of the cursor block, the keypad's centre, the
// function keys and the modified Enter, Tab, Backspace and Esc as xterm,
// tmux, screen, rxvt and the Linux console send them, known here whatever
// the terminfo entry says: CSI and SS3 letters (A..D, H, F, E, P..S) with
// the modifier parameter (CSI 1;m X, SS3 m X; m = 1 + Shift 1 + Alt 2 +
// Ctrl 4, Meta 8 counting as Alt), CSI n~ and CSI n;m~ (1..8 the cursor
// block, 11..24 F1..F12), rxvt's CSI n$ n^ n@, CSI a..d and SS3 a..d, the
// console's CSI [A..E, CSI Z, and xterm's CSI 27;m;c~ and CSI c;m u for
// c = 9, 13, 27, 127. The BIOS word of a whole sequence, with Alt added
// when `alt` (an ESC came before it); false for a sequence it does not
// know or a key the PC has no word for.
bool bios_key_of_sequence(const std::string& seq, bool alt, uint16_t* ax);
// Every sequence bios_key_of_sequence knows with the modifiers 2..8, for
// the terminal to learn (each once).
std::vector<std::string> key_sequences();

// The keypad in application mode as VT100s send it (ESC O letter), for
// terminals whose terminfo entry leaves those keys out (tmux's): the PC's
// keypad with NumLock on. Ends with {nullptr, 0}.
struct KeypadSequence {
  const char* seq;
  uint16_t ax;
};
extern const KeypadSequence kKeypadSequences[];

}  // namespace term
}  // namespace runner
