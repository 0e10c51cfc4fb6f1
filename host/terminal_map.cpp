#include "host/terminal_map.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <string.h>

#include <set>

#include "host/cp437.h"
#include "platform/sim/keyboard.h"

namespace runner {
namespace term {

// ---- characters --------------------------------------------------------------

// The glyphs are code page 437's own table; the terminal shows FFh as a plain
// blank rather than a no-break space.
char32_t cp437_to_unicode(uint8_t c) {
  if (c == 0xFF) return U' ';
  return cp437_unicode(c);
}

int unicode_to_cp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  if (u == 0xA0) return 0xFF;  // no-break space: the glyph FFh stands for
  if (u == U'\u2302') return 0x7F;
  for (int i = 0x80; i < 0xFF; ++i) {
    if (cp437_unicode(static_cast<uint8_t>(i)) == u) return i;
  }
  for (int i = 1; i < 32; ++i) {
    if (cp437_unicode(static_cast<uint8_t>(i)) == u) return i;
  }
  // Look-alikes the keyboard may send instead of the code page's glyph.
  if (u == U'\u03B2') return 0xE1;  // Greek beta for sharp s
  if (u == U'\u2211') return 0xE4;  // n-ary sum for Sigma
  if (u == U'\u2126') return 0xEA;  // ohm sign for Omega
  if (u == U'\u00D8') return 0xED;  // O with stroke for phi
  return -1;
}

// ---- colours -----------------------------------------------------------------

Look look_of(uint8_t attr, bool blink_mode, bool mono) {
  Look l;
  l.blink = blink_mode && (attr & 0x80) != 0;
  if (mono) {
    // Monochrome display: only these distinctions exist.
    const uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    const uint8_t intense = attr & 0x08;
    if (fg == 0 && bg == 0) {  // 00h, 08h, 80h, 88h: nothing shows
      l.fg = 0;
      l.bg = 0;
    } else if (fg == 0 && bg == 7) {  // reverse
      l.fg = 0;
      l.bg = 7;
    } else {
      l.fg = static_cast<uint8_t>(7 | intense);
      l.bg = 0;
      l.underline = fg == 1;
    }
    return l;
  }
  l.fg = attr & 0x0F;
  l.bg = static_cast<uint8_t>((attr >> 4) & (blink_mode ? 0x07 : 0x0F));
  return l;
}

int curses_colour(uint8_t vga) {
  static const uint8_t kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCurses[vga & 7];
}

Rendition rendition_of(const Look& look, int colours) {
  Rendition r;
  r.blink = look.blink;
  r.underline = look.underline;
  if (colours >= 16) {
    r.fg = curses_colour(look.fg) + (look.fg & 8);
    r.bg = curses_colour(look.bg) + (look.bg & 8);
  } else if (colours >= 8) {
    // Bright foregrounds through bold (what 8-colour terminals show as
    // bright); a bright background has no counterpart and stays dark.
    r.fg = curses_colour(look.fg);
    r.bg = curses_colour(look.bg);
    r.bold = (look.fg & 8) != 0;
  } else {
    // No colours: a background lighter than the text shows reversed.
    static const uint8_t kLuma[8] = {0, 1, 5, 6, 3, 4, 5, 7};  // rough grey levels
    r.fg = COLOR_WHITE;
    r.bg = COLOR_BLACK;
    const int fg = kLuma[look.fg & 7] + ((look.fg & 8) ? 4 : 0);
    const int bg = kLuma[look.bg & 7] + ((look.bg & 8) ? 4 : 0);
    r.reverse = bg > fg;
    r.bold = (look.fg & 8) != 0 && !r.reverse;
  }
  return r;
}

// ---- keys --------------------------------------------------------------------

namespace {

namespace k = sim::key;

// The cursor block: curses key, grey word, Ctrl word, Alt word.
struct GreyKey {
  int code;
  int shifted;       // the same key with Shift (KEY_S...), which the PC does not tell apart
  const char* name;  // terminfo base name of its modified forms
  uint16_t plain, ctrl, alt;
};
const GreyKey kGrey[] = {
    {KEY_UP, KEY_SR, "kUP", k::grey_up, 0x8DE0, k::alt_up},
    {KEY_DOWN, KEY_SF, "kDN", k::grey_down, 0x91E0, k::alt_down},
    {KEY_LEFT, KEY_SLEFT, "kLFT", k::grey_left, 0x73E0, k::alt_left},
    {KEY_RIGHT, KEY_SRIGHT, "kRIT", k::grey_right, 0x74E0, k::alt_right},
    {KEY_HOME, KEY_SHOME, "kHOM", k::grey_home, 0x77E0, k::alt_home},
    {KEY_END, KEY_SEND, "kEND", k::grey_end, 0x75E0, k::alt_end},
    {KEY_PPAGE, KEY_SPREVIOUS, "kPRV", k::grey_pgup, 0x84E0, k::alt_pgup},
    {KEY_NPAGE, KEY_SNEXT, "kNXT", k::grey_pgdn, 0x76E0, k::alt_pgdn},
    {KEY_IC, KEY_SIC, "kIC", k::grey_ins, 0x92E0, k::alt_ins},
    {KEY_DC, KEY_SDC, "kDC", k::grey_del, 0x93E0, k::alt_del},
};

// Function key n (1..12) in its four forms: scan codes.
uint16_t fkey(int n, int form) {                            // form: 0 plain, 1 Shift, 2 Ctrl, 3 Alt
  static const uint8_t kF1[4] = {0x3B, 0x54, 0x5E, 0x68};   // F1..F10 run on from these
  static const uint8_t kF11[4] = {0x85, 0x87, 0x89, 0x8B};  // F11, F12
  const uint8_t scan =
      n <= 10 ? static_cast<uint8_t>(kF1[form] + n - 1) : static_cast<uint8_t>(kF11[form] + n - 11);
  return static_cast<uint16_t>(scan << 8);
}

bool char_key(uint32_t c, bool alt, uint16_t* ax) {
  if (c >= 0x80) {
    const int b = unicode_to_cp437(c);
    if (b < 0 || alt) return false;
    *ax = static_cast<uint16_t>(b);  // typed through its Alt-number: no scan code
    return true;
  }
  const char ch = static_cast<char>(c);
  switch (c) {
    case 0x08:
    case 0x7F: *ax = alt ? 0x0E00 : k::backspace; return true;
    case 0x09: *ax = alt ? 0xA500 : k::tab; return true;
    case 0x0D: *ax = alt ? 0x1C00 : k::enter; return true;
    case 0x1B: *ax = alt ? 0x0100 : k::esc; return true;
    case 0x20: *ax = k::space; return true;  // Alt+Space gives the same word
    default: break;
  }
  if (c == 0 || (c >= 0x1C && c < 0x20)) {  // Ctrl+@ \ ] ^ _: scan code, control character
    static const uint8_t kScan[5] = {0x03, 0x2B, 0x1B, 0x07, 0x0C};
    const uint8_t scan = kScan[c == 0 ? 0 : c - 0x1B];
    *ax = static_cast<uint16_t>((scan << 8) | (alt ? 0 : c));
    return true;
  }
  if (c < 0x20) {  // Ctrl with a letter
    const char letter = static_cast<char>('a' + c - 1);
    *ax = alt ? k::alt(letter) : k::ctrl(letter);
    return true;
  }
  const uint8_t scan = k::scan_of(ch);
  if (scan == 0) return false;
  if (!alt) {
    *ax = k::ch(ch);
  } else if (scan >= 0x02 && scan <= 0x0D) {  // the digit row has its own Alt codes
    *ax = static_cast<uint16_t>((0x78 + scan - 0x02) << 8);
  } else {
    *ax = static_cast<uint16_t>(scan << 8);
  }
  return true;
}

bool code_key(int code, bool alt, uint16_t* ax) {
  // vt220's Find and Select (rxvt's and vt220's terminfo name CSI 1~ and
  // CSI 4~ so) stand where the PC has Home and End.
  if (code == KEY_FIND) code = KEY_HOME;
  if (code == KEY_SELECT) code = KEY_END;
  for (const GreyKey& g : kGrey) {
    if (code == g.code || code == g.shifted) {
      *ax = alt ? g.alt : g.plain;
      return true;
    }
  }
  if (code >= KEY_F(1) && code <= KEY_F(48)) {
    // xterm's numbering: F13.. are Shift+F1.., F25.. Ctrl+F1.., F49.. Alt+F1..
    const int n = code - KEY_F(1);
    int form = n / 12;
    if (form == 3) form = 2;  // Ctrl+Shift: as Ctrl
    *ax = fkey(n % 12 + 1, alt ? 3 : form);
    return true;
  }
  if (code >= KEY_F(49) && code <= KEY_F(60)) {
    *ax = fkey(code - KEY_F(49) + 1, 3);
    return true;
  }
  switch (code) {
    case KEY_BACKSPACE: *ax = alt ? 0x0E00 : k::backspace; return true;
    case KEY_ENTER: *ax = alt ? 0xA600 : k::keypad_enter; return true;
    case KEY_BTAB: *ax = alt ? 0xA500 : k::shift_tab; return true;
    // The keypad with NumLock off (an application-mode keypad).
    case KEY_A1: *ax = k::home; return true;
    case KEY_A3: *ax = k::pgup; return true;
    case KEY_B2:
    case KEY_BEG: *ax = 0x4C00; return true;
    case KEY_C1: *ax = k::end; return true;
    case KEY_C3: *ax = k::pgdn; return true;
    default: return false;
  }
}

}  // namespace

bool bios_key(const TermKey& key, uint16_t* ax) {
  return key.is_code ? code_key(static_cast<int>(key.value), key.alt, ax)
                     : char_key(key.value, key.alt, ax);
}

// Suffixes of xterm's modified keys: 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift,
// 7 Ctrl+Alt (the PC's words: Alt for 3, 4, 7; Ctrl for 5, 6).
const char* const kModifiedKeyNames[] = {
    "kUP3",  "kUP4",  "kUP5",  "kUP6",  "kUP7",  "kDN3",  "kDN4",  "kDN5",  "kDN6",
    "kDN7",  "kLFT3", "kLFT4", "kLFT5", "kLFT6", "kLFT7", "kRIT3", "kRIT4", "kRIT5",
    "kRIT6", "kRIT7", "kHOM3", "kHOM4", "kHOM5", "kHOM6", "kHOM7", "kEND3", "kEND4",
    "kEND5", "kEND6", "kEND7", "kPRV3", "kPRV4", "kPRV5", "kPRV6", "kPRV7", "kNXT3",
    "kNXT4", "kNXT5", "kNXT6", "kNXT7", "kIC3",  "kIC4",  "kIC5",  "kIC6",  "kIC7",
    "kDC3",  "kDC4",  "kDC5",  "kDC6",  "kDC7",  nullptr};

bool bios_key_of_name(const char* capability, uint16_t* ax) {
  const size_t len = strlen(capability);
  if (len < 3) return false;
  const char mod = capability[len - 1];
  if (mod < '3' || mod > '7') return false;
  for (const GreyKey& g : kGrey) {
    if (strlen(g.name) == len - 1 && strncmp(g.name, capability, len - 1) == 0) {
      *ax = (mod == '5' || mod == '6') ? g.ctrl : g.alt;
      return true;
    }
  }
  return false;
}

namespace {

// The keys that escape sequences name: 0..9 the cursor block in kGrey's
// order, then the keypad's centre, F1..F12, and the keys with a character
// that xterm's modifyOtherKeys reports.
constexpr int kCentre = 10, kF1 = 11, kEnterKey = 23, kTabKey = 24, kBackKey = 25, kEscKey = 26;
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4;

// What the PC's keyboard gives for a key held with Shift, Alt, Ctrl:
// Alt above Ctrl above Shift, as the BIOS has one word per key and state.
uint16_t word_of(int key, unsigned mods) {
  const bool alt = (mods & kAlt) != 0, ctrl = (mods & kCtrl) != 0, shift = (mods & kShift) != 0;
  if (key < kCentre) {
    const GreyKey& g = kGrey[key];
    return alt ? g.alt : ctrl ? g.ctrl : g.plain;
  }
  if (key == kCentre) return ctrl && !alt ? 0x8F00 : 0x4C00;  // Alt with it types a number
  if (key < kEnterKey) return fkey(key - kF1 + 1, alt ? 3 : ctrl ? 2 : shift ? 1 : 0);
  switch (key) {
    case kEnterKey: return alt ? 0x1C00 : ctrl ? k::ctrl_enter : k::enter;
    case kTabKey: return alt ? 0xA500 : ctrl ? 0x9400 : shift ? k::shift_tab : k::tab;
    case kBackKey: return alt ? 0x0E00 : ctrl ? 0x0E7F : k::backspace;
    default: return alt ? 0x0100 : k::esc;
  }
}

// The key of a final letter of CSI and SS3 (A..D, H, F, E, P..S), -1 if none.
int letter_key(char c) {
  switch (c) {
    case 'A': return 0;  // up
    case 'B': return 1;  // down
    case 'C': return 3;  // right
    case 'D': return 2;  // left
    case 'H': return 4;  // home
    case 'F': return 5;  // end
    case 'E': return kCentre;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return kF1 + (c - 'P');
    default: return -1;
  }
}

// The key of CSI n~ (vt220, xterm, rxvt, the console), -1 if none.
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7: return 4;  // home
    case 2: return 8;  // ins
    case 3: return 9;  // del
    case 4:
    case 8: return 5;  // end
    case 5: return 6;  // page up
    case 6: return 7;  // page down
    case 23: return kF1 + 10;
    case 24: return kF1 + 11;
    default: break;
  }
  if (n >= 11 && n <= 15) return kF1 + n - 11;
  if (n >= 17 && n <= 21) return kF1 + 5 + n - 17;
  return -1;
}

// The key of a character code of modifyOtherKeys, -1 if none.
int other_key(int c) {
  switch (c) {
    case 9: return kTabKey;
    case 13: return kEnterKey;
    case 27: return kEscKey;
    case 8:
    case 127: return kBackKey;
    default: return -1;
  }
}

// The modifier parameter m (1 + the bits) as Shift, Alt, Ctrl; false
// outside 1..16.
bool mods_of(int m, unsigned* mods) {
  if (m < 1 || m > 16) return false;
  const unsigned bits = static_cast<unsigned>(m - 1);
  *mods = (bits & 7) | ((bits & 8) != 0 ? kAlt : 0);
  return true;
}

// The numbers between the introducer and the final byte: up to three,
// separated by ';', each of one to three digits. "" gives none.
bool params_of(const std::string& body, int* nums, int* count) {
  *count = 0;
  if (body.empty()) return true;
  size_t at = 0;
  for (;;) {
    if (*count == 3) return false;
    int v = 0, digits = 0;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9') {
      v = v * 10 + (body[at++] - '0');
      if (++digits > 3) return false;
    }
    if (digits == 0) return false;
    nums[(*count)++] = v;
    if (at == body.size()) return true;
    if (body[at++] != ';') return false;
  }
}

// The key and modifiers a sequence names; false for one not known.
bool decode(const std::string& s, int* key, unsigned* mods) {
  if (s.size() < 3 || s[0] != '\033' || (s[1] != '[' && s[1] != 'O')) return false;
  const bool csi = s[1] == '[';
  const char fin = s.back();
  const std::string body = s.substr(2, s.size() - 3);
  *mods = 0;
  if (csi && body == "[") {  // the Linux console's F1..F5
    if (fin < 'A' || fin > 'E') return false;
    *key = kF1 + (fin - 'A');
    return true;
  }
  int n[3] = {0, 0, 0}, count = 0;
  if (!params_of(body, n, &count)) return false;
  *key = letter_key(fin);
  if (*key >= 0) {
    if (count == 0) return true;
    if (count == 2 && n[0] == 1) return mods_of(n[1], mods);
    return !csi && count == 1 && mods_of(n[0], mods);  // SS3 m X
  }
  if (fin >= 'a' && fin <= 'd' && count == 0) {  // rxvt: CSI Shift, SS3 Ctrl
    static const int kArrows[4] = {0, 1, 3, 2};
    *key = kArrows[fin - 'a'];
    *mods = csi ? kShift : kCtrl;
    return true;
  }
  if (!csi) return false;
  if (fin == 'Z' && count == 0) {
    *key = kTabKey;
    *mods = kShift;
    return true;
  }
  if (fin == 'u' && (count == 1 || count == 2)) {
    *key = other_key(n[0]);
    return *key >= 0 && mods_of(count == 2 ? n[1] : 1, mods);
  }
  if (fin == '~' && count == 3 && n[0] == 27) {
    *key = other_key(n[2]);
    return *key >= 0 && mods_of(n[1], mods);
  }
  if (count == 0 || count > 2) return false;
  *key = tilde_key(n[0]);
  if (*key < 0) return false;
  switch (fin) {
    case '~': return count == 1 || mods_of(n[1], mods);
    case '$': *mods = kShift; return count == 1;
    case '^': *mods = kCtrl; return count == 1;
    case '@': *mods = kCtrl | kShift; return count == 1;
    default: return false;
  }
}

}  // namespace

bool bios_key_of_sequence(const std::string& seq, bool alt, uint16_t* ax) {
  int key = -1;
  unsigned mods = 0;
  if (!decode(seq, &key, &mods)) return false;
  *ax = word_of(key, alt ? mods | kAlt : mods);
  return true;
}

std::vector<std::string> key_sequences() {
  std::vector<std::string> all;
  std::set<std::string> seen;
  const auto add = [&](const std::string& s) {
    if (seen.insert(s).second) all.push_back(s);
  };
  const std::string esc = "\033";
  for (char c = 'A'; c <= 'E'; ++c) add(esc + "[[" + c);
  for (const char c : std::string("ABCDHFEPQRS")) {
    add(esc + "[" + c);
    add(esc + "O" + c);
    for (int m = 2; m <= 8; ++m) {
      add(esc + "[1;" + std::to_string(m) + c);
      add(esc + "O" + std::to_string(m) + c);
    }
  }
  for (int n = 1; n <= 24; ++n) {
    if (tilde_key(n) < 0) continue;
    const std::string csi = esc + "[" + std::to_string(n);
    for (const char* fin : {"~", "$", "^", "@"}) add(csi + fin);
    for (int m = 2; m <= 8; ++m) add(csi + ";" + std::to_string(m) + "~");
  }
  for (char c = 'a'; c <= 'd'; ++c) {
    add(esc + "[" + c);
    add(esc + "O" + c);
  }
  add(esc + "[Z");
  for (int c : {9, 13, 27, 127}) {
    for (int m = 2; m <= 8; ++m) {
      add(esc + "[27;" + std::to_string(m) + ";" + std::to_string(c) + "~");
      add(esc + "[" + std::to_string(c) + ";" + std::to_string(m) + "u");
    }
  }
  return all;
}

const KeypadSequence kKeypadSequences[] = {
    {"\033OM", k::keypad_enter}, {"\033Oo", 0xE02F}, {"\033Oj", 0x372A},
    {"\033Om", 0x4A2D},          {"\033Ok", 0x4E2B}, {"\033On", 0x532E},
    {"\033Op", 0x5230},          {"\033Oq", 0x4F31}, {"\033Or", 0x5032},
    {"\033Os", 0x5133},          {"\033Ot", 0x4B34}, {"\033Ou", 0x4C35},
    {"\033Ov", 0x4D36},          {"\033Ow", 0x4737}, {"\033Ox", 0x4838},
    {"\033Oy", 0x4939},          {nullptr, 0}};

}  // namespace term
}  // namespace runner
