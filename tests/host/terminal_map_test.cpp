/*
 * Pins the tables that stand between a curses terminal and a PC program: what the terminal sends
 * becomes a BIOS key word, and what the PC shows becomes Unicode glyphs and curses renditions. A
 * key can arrive as a curses code or character, as the terminfo name of a modified key, or as a
 * raw escape sequence, and the tests hold these routes to the same words. The checks are table
 * driven and share only constants, so they can run in any order. Lists that the code under test
 * offers to others are walked in full, so a new entry there is checked without a new case here.
 */
#include "host/terminal_map.h"

#include <gtest/gtest.h>

// Has to stand before the include: it keeps curses.h from defining its functions as macros too,
// short names such as move or clear, which would rewrite the same identifiers in the headers that
// follow.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <string.h>

#include <set>
#include <string>

#include "platform/sim/keyboard.h"

namespace runner {
namespace term {
namespace {

namespace k = sim::key;

// Lets a failed comparison print key words the way the tables spell them, 0x1E61 as "1E61" and not
// as decimal 7777. A 16-bit value needs at most four digits and the terminator, so the buffer is
// large enough.
std::string hex4(uint16_t v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// The first member tells characters from curses codes. It is needed because the two number ranges
// overlap: KEY_UP is 259, which is also the code point of a Latin letter.
TermKey chr(uint32_t c, bool alt = false) { return TermKey{false, c, alt}; }
TermKey code(int c, bool alt = false) { return TermKey{true, static_cast<uint32_t>(c), alt}; }

// One key and its expected word. In the function key rows the curses numbers run in blocks of
// twelve: 1 to 12 plain, then from 13 Shift, from 25 Ctrl, from 37 Ctrl+Shift and from 49 Alt. So
// KEY_F(39) is 36 + 3, Ctrl+Shift+F3.
struct KeyCase {
  const char* name;
  TermKey key;
  // Scan code in the high byte, character in the low one: 0x1E61 is key 1Eh with 'a' (61h). With
  // Alt the character is 0, so Alt+a and Alt+A share 0x1E00. The umlauts have scan code 0 and
  // their code page 437 byte.
  uint16_t ax;
};

// What a PC's keyboard BIOS (AH=10h) gives for the key the terminal sent.
const KeyCase kKeys[] = {
    {"a", chr('a'), 0x1E61},
    {"A", chr('A'), 0x1E41},
    {"7", chr('7'), 0x0837},
    {"/", chr('/'), 0x352F},
    {"?", chr('?'), 0x353F},
    {"space", chr(' '), 0x3920},
    {"enter (CR)", chr(0x0D), k::enter},
    {"esc", chr(0x1B), k::esc},
    {"tab", chr(0x09), k::tab},
    {"backspace (DEL)", chr(0x7F), k::backspace},
    {"backspace (BS)", chr(0x08), k::backspace},
    {"backspace key", code(KEY_BACKSPACE), k::backspace},
    {"ctrl+a", chr(0x01), 0x1E01},
    {"ctrl+e", chr(0x05), 0x1205},
    {"ctrl+j (LF)", chr(0x0A), 0x240A},
    {"ctrl+l", chr(0x0C), 0x260C},
    {"ctrl+o", chr(0x0F), 0x180F},
    {"ctrl+r", chr(0x12), 0x1312},
    {"ctrl+s", chr(0x13), 0x1F13},
    {"ctrl+u", chr(0x15), 0x1615},
    {"ctrl+z", chr(0x1A), 0x2C1A},
    {"ctrl+@", chr(0x00), 0x0300},
    {"ctrl+]", chr(0x1D), 0x1B1D},
    {"ctrl+_", chr(0x1F), 0x0C1F},
    {"F1", code(KEY_F(1)), k::f1},
    {"F10", code(KEY_F(10)), k::f10},
    {"F11", code(KEY_F(11)), k::f11},
    {"F12", code(KEY_F(12)), k::f12},
    {"shift+F1", code(KEY_F(13)), 0x5400},
    {"shift+F12", code(KEY_F(24)), 0x8800},
    {"ctrl+F2", code(KEY_F(26)), 0x5F00},
    {"ctrl+shift+F3", code(KEY_F(39)), 0x6000},
    {"alt+F3 (xterm)", code(KEY_F(51)), 0x6A00},
    {"alt+F10 (ESC prefix)", code(KEY_F(10), true), 0x7100},
    {"alt+F12", code(KEY_F(60)), 0x8C00},
    {"up", code(KEY_UP), k::grey_up},
    {"down", code(KEY_DOWN), k::grey_down},
    {"left", code(KEY_LEFT), k::grey_left},
    {"right", code(KEY_RIGHT), k::grey_right},
    {"home", code(KEY_HOME), k::grey_home},
    {"end", code(KEY_END), k::grey_end},
    {"page up", code(KEY_PPAGE), k::grey_pgup},
    {"page down", code(KEY_NPAGE), k::grey_pgdn},
    {"ins", code(KEY_IC), k::grey_ins},
    {"del", code(KEY_DC), k::grey_del},
    {"shift+left", code(KEY_SLEFT), k::grey_left},
    {"shift+end", code(KEY_SEND), k::grey_end},
    {"shift+up", code(KEY_SR), k::grey_up},
    {"shift+tab", code(KEY_BTAB), k::shift_tab},
    {"keypad enter", code(KEY_ENTER), k::keypad_enter},
    {"keypad 7 (NumLock off)", code(KEY_A1), k::home},
    {"keypad 5 (NumLock off)", code(KEY_B2), 0x4C00},
    {"keypad 3 (NumLock off)", code(KEY_C3), k::pgdn},
    {"find (vt220's Home)", code(KEY_FIND), k::grey_home},
    {"select (vt220's End)", code(KEY_SELECT), k::grey_end},
    {"alt+select", code(KEY_SELECT, true), k::alt_end},
    {"alt+end", code(KEY_END, true), k::alt_end},
    {"alt+up", code(KEY_UP, true), k::alt_up},
    {"alt+del", code(KEY_DC, true), k::alt_del},
    {"alt+a", chr('a', true), 0x1E00},
    {"alt+A", chr('A', true), 0x1E00},
    {"alt+x", chr('x', true), 0x2D00},
    {"alt+1", chr('1', true), 0x7800},
    {"alt+0", chr('0', true), 0x8100},
    {"alt+-", chr('-', true), 0x8200},
    {"alt+=", chr('=', true), 0x8300},
    {"alt+! (shifted 1)", chr('!', true), 0x7800},
    {"alt+;", chr(';', true), 0x2700},
    {"alt+enter", chr(0x0D, true), 0x1C00},
    {"alt+esc", chr(0x1B, true), 0x0100},
    {"alt+backspace", chr(0x7F, true), 0x0E00},
    {"alt+tab", chr(0x09, true), 0xA500},
    {"alt+space", chr(' ', true), 0x3920},
    {"ctrl+alt+a", chr(0x01, true), 0x1E00},
    {"a umlaut", chr(U'\u00E4'), 0x0084},
    {"sharp s", chr(U'\u00DF'), 0x00E1},
    {"O umlaut", chr(U'\u00D6'), 0x0099},
    {"section sign", chr(U'\u00A7'), 0x0015},
    {"box corner", chr(U'\u2554'), 0x00C9},
};

TEST(TerminalKeysTest, TerminalKeysBecomeBiosKeyWords) {
  for (const KeyCase& c : kKeys) {
    uint16_t ax = 0xFFFF;
    // A key without a word ends the test here, since the word compared next would mean nothing. A
    // wrong word is only noted and the remaining rows still run.
    ASSERT_TRUE(bios_key(c.key, &ax)) << c.name;
    EXPECT_EQ(hex4(ax), hex4(c.ax)) << c.name;
  }
}

// Refusal has two halves: the call returns false and leaves the caller's word alone. F61 is the
// first number behind the Alt block, which ends at KEY_F(60). The umlaut has a word when typed
// alone but none with Alt.
TEST(TerminalKeysTest, KeysThePcHasNoWordForAreDropped) {
  const struct {
    const char* name;
    TermKey key;
  } kDropped[] = {
      {"resize", code(KEY_RESIZE)},      {"mouse", code(KEY_MOUSE)},
      {"F61", code(KEY_F(61))},          {"euro sign (not in code page 437)", chr(U'\u20AC')},
      {"CJK character", chr(U'\u4E2D')}, {"alt with a umlaut", chr(U'\u00E4', true)},
  };
  for (const auto& c : kDropped) {
    // A recognisable start value, so that a write on the failure path shows up.
    uint16_t ax = 0x1234;
    EXPECT_FALSE(bios_key(c.key, &ax)) << c.name;
    EXPECT_EQ(ax, 0x1234) << c.name << ": left as it was";
  }
}

// The digit that ends a terminfo name is xterm's modifier number, 1 plus the modifier bits: 3 is
// Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt. Alt outranks Ctrl, so kEND7 gives the Alt word and not
// 0x75E0, and Shift beside Ctrl changes nothing, as kNXT6 shows.
TEST(TerminalKeysTest, XtermModifiedCursorKeys) {
  const struct {
    const char* name;
    uint16_t ax;
  } kNames[] = {
      {"kEND3", k::alt_end}, {"kEND4", k::alt_end}, {"kEND7", k::alt_end},  {"kHOM3", k::alt_home},
      {"kUP3", k::alt_up},   {"kDN3", k::alt_down}, {"kPRV3", k::alt_pgup}, {"kNXT3", k::alt_pgdn},
      {"kIC3", k::alt_ins},  {"kDC3", k::alt_del},  {"kLFT5", 0x73E0},      {"kRIT5", 0x74E0},
      {"kEND5", 0x75E0},     {"kNXT6", 0x76E0},     {"kHOM5", 0x77E0},      {"kPRV5", 0x84E0},
      {"kUP5", 0x8DE0},      {"kDN5", 0x91E0},
  };
  for (const auto& c : kNames) {
    uint16_t ax = 0;
    ASSERT_TRUE(bios_key_of_name(c.name, &ax)) << c.name;
    EXPECT_EQ(hex4(ax), hex4(c.ax)) << c.name;
  }
  // The Ctrl words are the keypad twins' with the grey keys' E0h.
  uint16_t ax = 0;
  // Asked again because the loop's word is gone with its scope. 0x73E0 without its low byte is
  // 0x7300, which has to be the keypad's Ctrl+Left.
  ASSERT_TRUE(bios_key_of_name("kLFT5", &ax));
  EXPECT_EQ(ax & 0xFF00, k::ctrl_left);
  // Every listed name is known; other names are not.
  for (const char* const* n = kModifiedKeyNames; *n != nullptr; ++n) {
    // The list ends with a null pointer, not with a count, so an added name must go before that
    // entry.
    EXPECT_TRUE(bios_key_of_name(*n, &ax)) << *n;
  }
  // A name needs a known stem and a digit from 3 to 7. Shift alone (2) and all three modifiers (8)
  // are refused here, although the escape sequences with these numbers are accepted.
  for (const char* bad : {"kEND", "kEND2", "kEND8", "kFOO3", "kLFT", "3", ""}) {
    EXPECT_FALSE(bios_key_of_name(bad, &ax)) << bad;
  }
}

// The sequences terminals send for modified keys, whatever terminfo says:
// the BIOS word of each, alone and after an ESC (Alt).
TEST(TerminalKeysTest, EscapeSequencesOfEveryTerminalBecomeBiosKeyWords) {
  // Expected words for one sequence sent by itself and behind an extra ESC. The ESC adds Alt, and
  // Alt outranks the modifiers inside the sequence: modifier 5 is 1 + Ctrl 4, so End gives 0x75E0
  // alone but the Alt+End word after an ESC. Modifier 11 is 1 + 8 + 2, Meta with Alt. The keypad's
  // centre keeps 0x4C00 after an ESC.
  const struct {
    const char* seq;
    uint16_t ax, with_esc;  // alone, after an ESC
  } kSeqs[] = {
      // xterm and tmux: CSI 1;m X, the modifier 1 + Shift 1 + Alt 2 + Ctrl 4.
      {"\033[1;3F", k::alt_end, k::alt_end},
      {"\033[1;4F", k::alt_end, k::alt_end},   // Shift+Alt
      {"\033[1;7F", k::alt_end, k::alt_end},   // Ctrl+Alt
      {"\033[1;8F", k::alt_end, k::alt_end},   // Ctrl+Shift+Alt
      {"\033[1;11F", k::alt_end, k::alt_end},  // Meta counts as Alt
      {"\033[1;5F", 0x75E0, k::alt_end},
      {"\033[1;6F", 0x75E0, k::alt_end},       // Ctrl+Shift
      {"\033[1;2F", k::grey_end, k::alt_end},  // Shift: the plain word
      {"\033[F", k::grey_end, k::alt_end},
      {"\033OF", k::grey_end, k::alt_end},  // application mode
      {"\033[H", k::grey_home, k::alt_home},
      {"\033[1;3H", k::alt_home, k::alt_home},
      {"\033[1;5A", 0x8DE0, k::alt_up},
      {"\033[1;3B", k::alt_down, k::alt_down},
      {"\033[1;5C", 0x74E0, k::alt_right},
      {"\033[1;5D", 0x73E0, k::alt_left},
      {"\033[1;2D", k::grey_left, k::alt_left},
      {"\033[A", k::grey_up, k::alt_up},
      {"\033OB", k::grey_down, k::alt_down},
      {"\033[E", 0x4C00, 0x4C00},  // the keypad's centre
      {"\033[1;5E", 0x8F00, 0x4C00},
      {"\033OP", k::f1, 0x6800},
      {"\033[1;2P", 0x5400, 0x6800},  // Shift+F1
      {"\033[1;5Q", 0x5F00, 0x6900},  // Ctrl+F2
      {"\033[1;3R", 0x6A00, 0x6A00},  // Alt+F3
      {"\033[1;6S", 0x6100, 0x6B00},  // Ctrl+Shift+F4
      // SS3 with the modifier (older xterm, konsole).
      {"\033O3F", k::alt_end, k::alt_end},
      {"\033O2P", 0x5400, 0x6800},
      {"\033O5A", 0x8DE0, k::alt_up},
      // CSI n~ and CSI n;m~ (vt220, tmux, screen, the console, rxvt).
      {"\033[1~", k::grey_home, k::alt_home},
      {"\033[2~", k::grey_ins, k::alt_ins},
      {"\033[3~", k::grey_del, k::alt_del},
      {"\033[4~", k::grey_end, k::alt_end},
      {"\033[5~", k::grey_pgup, k::alt_pgup},
      {"\033[6~", k::grey_pgdn, k::alt_pgdn},
      {"\033[7~", k::grey_home, k::alt_home},  // rxvt
      {"\033[8~", k::grey_end, k::alt_end},    // rxvt
      {"\033[4;3~", k::alt_end, k::alt_end},
      {"\033[3;5~", 0x93E0, k::alt_del},
      {"\033[2;5~", 0x92E0, k::alt_ins},
      {"\033[5;5~", 0x84E0, k::alt_pgup},
      {"\033[6;3~", k::alt_pgdn, k::alt_pgdn},
      {"\033[11~", k::f1, 0x6800},
      {"\033[15~", k::f5, 0x6C00},
      {"\033[17~", k::f6, 0x6D00},
      {"\033[21~", k::f10, 0x7100},
      {"\033[23~", k::f11, 0x8B00},
      {"\033[24~", k::f12, 0x8C00},
      {"\033[15;2~", 0x5800, 0x6C00},
      {"\033[24;5~", 0x8A00, 0x8C00},
      {"\033[23;3~", 0x8B00, 0x8B00},
      // rxvt: Shift $, Ctrl ^, Ctrl+Shift @; Shift and Ctrl arrows.
      {"\033[8$", k::grey_end, k::alt_end},
      {"\033[8^", 0x75E0, k::alt_end},
      {"\033[7@", 0x77E0, k::alt_home},
      {"\033[11^", 0x5E00, 0x6800},
      {"\033[a", k::grey_up, k::alt_up},
      {"\033[d", k::grey_left, k::alt_left},
      {"\033Oc", 0x74E0, k::alt_right},
      {"\033Ob", 0x91E0, k::alt_down},
      // The Linux console's F1..F5.
      {"\033[[A", k::f1, 0x6800},
      {"\033[[E", k::f5, 0x6C00},
      {"\033[Z", k::shift_tab, 0xA500},
      // xterm's modifyOtherKeys and CSI u.
      {"\033[27;5;13~", k::ctrl_enter, 0x1C00},
      {"\033[27;3;13~", 0x1C00, 0x1C00},
      {"\033[27;2;9~", k::shift_tab, 0xA500},
      {"\033[27;5;9~", 0x9400, 0xA500},
      {"\033[27;5;127~", 0x0E7F, 0x0E00},
      {"\033[27;3;27~", 0x0100, 0x0100},
      {"\033[13;5u", k::ctrl_enter, 0x1C00},
      {"\033[9;2u", k::shift_tab, 0xA500},
      {"\033[127;3u", 0x0E00, 0x0E00},
  };
  for (const auto& c : kSeqs) {
    // Escapes the ESC byte, so that a failure message shows the sequence and does not send it to
    // the terminal that displays the log.
    const std::string name = ::testing::PrintToString(std::string(c.seq));
    uint16_t ax = 0;
    ASSERT_TRUE(bios_key_of_sequence(c.seq, false, &ax)) << name;
    EXPECT_EQ(hex4(ax), hex4(c.ax)) << name;
    // The leading ESC is told by the flag alone; the sequence passed stays the same and still
    // begins with its own ESC.
    ASSERT_TRUE(bios_key_of_sequence(c.seq, true, &ax)) << name << " after ESC";
    EXPECT_EQ(hex4(ax), hex4(c.with_esc)) << name << " after ESC";
  }
}

// Covers cut-off sequences, empty or surplus parameters, and numbers out of range: the modifier
// runs from 1 to 16, so 0 and 17 fail. The numbers 16 and 22 are gaps between the function keys,
// F5 being 15 and F6 17. A letter ending takes 1 as its first number, so "[2;3F" is no key, and
// the rxvt endings take no modifier parameter.
TEST(TerminalKeysTest, UnknownSequencesAreNoKeys) {
  for (const char* bad :
       {"",           "\033",          "\033[",      "\033O",       "x[1;3F",      "\033[1;3",
        "\033[1;0F",  "\033[1;17F",    "\033[2;3F",  "\033[1;3;5F", "\033[;3F",    "\033[1;;3F",
        "\033[1234~", "\033[9~",       "\033[16~",   "\033[22~",    "\033[25~",    "\033[0~",
        "\033[3;0~",  "\033[27;5;65~", "\033[27;5~", "\033[65;5u",  "\033[1;5X",   "\033[[F",
        "\033[[",     "\033Oa1",       "\033[1a",    "\033[3;5$",   "\033O1;2;3A", "\033]3F",
        "\033[M",     "\033[3x~"}) {
    uint16_t ax = 0x1234;
    EXPECT_FALSE(bios_key_of_sequence(bad, false, &ax))
        << ::testing::PrintToString(std::string(bad));
    EXPECT_EQ(ax, 0x1234);
  }
}

// The sequences the live terminal learns: each once, each known, and with
// every modifier 2..8 of the cursor block and the function keys.
TEST(TerminalKeysTest, TheLearntSequencesAreKnownAndComplete) {
  const std::vector<std::string> all = key_sequences();
  std::set<std::string> seen;
  for (const std::string& s : all) {
    uint16_t ax = 0;
    EXPECT_TRUE(bios_key_of_sequence(s, false, &ax)) << ::testing::PrintToString(s);
    // insert reports false in its second part when the string was there already, which is how a
    // duplicate is found.
    EXPECT_TRUE(seen.insert(s).second) << "twice: " << ::testing::PrintToString(s);
    // No sequence is the start of another: the terminal could not tell them apart.
    for (const std::string& t : all) {
      // Comparing addresses skips only the entry itself. Equal strings at two places have the same
      // length and are left to the duplicate check above. An entry "ESC O", for instance, would
      // fail here because it starts "ESC O F".
      if (&s != &t && t.size() > s.size()) {
        EXPECT_NE(t.compare(0, s.size(), s), 0)
            << ::testing::PrintToString(s) << " starts " << ::testing::PrintToString(t);
      }
    }
  }
  // Modifier 2 is Shift alone and 8 is Shift, Alt and Ctrl together. The strings sample each way
  // of writing a modifier: CSI with a letter, CSI with a tilde, SS3, and the two extended forms
  // for Enter and Tab.
  for (int m = 2; m <= 8; ++m) {
    const std::string mod = std::to_string(m);
    for (const std::string& s :
         {"\033[1;" + mod + "F", "\033[1;" + mod + "A", "\033[1;" + mod + "P",
          "\033[4;" + mod + "~", "\033[24;" + mod + "~", "\033O" + mod + "H",
          "\033[27;" + mod + ";13~", "\033[9;" + mod + "u"}) {
      EXPECT_EQ(seen.count(s), 1u) << ::testing::PrintToString(s);
    }
  }
  // Forms that carry no modifier number and so escape the loop above: rxvt's endings and
  // lower-case arrows, the Linux console's function keys and the back tab.
  for (const char* s : {"\033[8$", "\033[2^", "\033[6@", "\033[[C", "\033[c", "\033Oa", "\033[Z"}) {
    EXPECT_EQ(seen.count(s), 1u) << ::testing::PrintToString(std::string(s));
  }
}

TEST(TerminalKeysTest, KeypadSequencesGiveTheNumLockWords) {
  // NumLock on: the digit with the scan code of the key that is a cursor
  // key with NumLock off.
  const struct {
    char digit;
    // The word with NumLock off. It is compared whole against a masked word, so its low byte must
    // be 0.
    uint16_t twin;
  } kTwins[] = {{'7', k::home}, {'8', k::up},   {'9', k::pgup}, {'4', k::left}, {'6', k::right},
                {'1', k::end},  {'2', k::down}, {'3', k::pgdn}, {'0', k::ins},  {'.', k::del}};
  std::set<std::string> seen;
  // The table ends at the entry whose sequence is null.
  for (const KeypadSequence* s = kKeypadSequences; s->seq != nullptr; ++s) {
    EXPECT_EQ(strlen(s->seq), 3u) << s->seq + 1;
    EXPECT_EQ(std::string(s->seq, 2), "\033O") << s->seq + 1;
    EXPECT_TRUE(seen.insert(s->seq).second) << "twice: " << s->seq + 1;
  }
  for (const auto& t : kTwins) {
    bool found = false;
    for (const KeypadSequence* s = kKeypadSequences; s->seq != nullptr; ++s) {
      // Finds the entry by its character and then compares the scan code: for '7' the word 0x4737
      // has 37h below and 4700h above, the keypad's Home. The loop runs on after a match, so a
      // second entry for the same digit would be checked too.
      if ((s->ax & 0xFF) == static_cast<uint8_t>(t.digit)) {
        found = true;
        EXPECT_EQ(hex4(s->ax & 0xFF00), hex4(t.twin)) << "keypad " << t.digit;
      }
    }
    EXPECT_TRUE(found) << "keypad " << t.digit;
  }
  // The position counts as well: keypad Enter has to stay the first entry.
  EXPECT_EQ(kKeypadSequences[0].ax, k::keypad_enter);
}

TEST(TerminalGlyphsTest, CodePage437ToUnicodeAndBack) {
  const struct {
    uint8_t c;
    char32_t u;
  } kGlyphs[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'}, {'A', U'A'},
      {0x7F, U'\u2302'}, {0x81, U'\u00FC'}, {0x84, U'\u00E4'}, {0x8E, U'\u00C4'}, {0x94, U'\u00F6'},
      {0x99, U'\u00D6'}, {0x9A, U'\u00DC'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
      {0xBB, U'\u2557'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
      {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U' '}};
  for (const auto& g : kGlyphs) {
    EXPECT_EQ(static_cast<uint32_t>(cp437_to_unicode(g.c)), static_cast<uint32_t>(g.u))
        << "byte " << hex4(g.c);
  }
  // Every glyph but the blanks is its own and leads back to its byte.
  std::set<char32_t> seen;
  // An int, because an 8-bit counter would wrap from 255 to 0 and the loop would not end. The
  // bytes 00h and FFh are left out since both show as a space, so they can neither be unique nor
  // lead back to themselves.
  for (int c = 0; c < 256; ++c) {
    if (c == 0x00 || c == 0xFF) continue;
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
    EXPECT_TRUE(seen.insert(u).second) << "byte " << hex4(static_cast<uint16_t>(c));
    EXPECT_EQ(unicode_to_cp437(u), c) << "byte " << hex4(static_cast<uint16_t>(c));
  }
  // The way back accepts more than the way out produces. A no-break space gives FFh although FFh
  // is shown as a plain space, and beta shares E1h with the sharp s. A character without a byte
  // gives -1, which no byte value can be mistaken for.
  EXPECT_EQ(unicode_to_cp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(unicode_to_cp437(U'\u03B2'), 0xE1) << "beta typed for sharp s";
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);
  EXPECT_EQ(unicode_to_cp437(0x0A), -1) << "control codes are keys, not glyphs";
}

// A text attribute, the two display settings that change its meaning, and the expected result in
// the order foreground, background, blink, underline.
struct LookCase {
  uint8_t attr;
  // With blink_mode set, bit 7 means blinking and the background has three bits: 0x9F is 15 on 1,
  // blinking. Without it the background has four: 15 on 9, steady. On a mono display colours
  // collapse to normal or bright, so 0x1E becomes 15 on 0.
  bool blink_mode, mono;
  Look want;
};

TEST(TerminalColoursTest, AttributesAsTheAdapterShowsThem) {
  const LookCase kCases[] = {
      {0x07, true, false, {7, 0, false, false}},
      {0x1F, true, false, {15, 1, false, false}},
      {0x4E, true, false, {14, 4, false, false}},
      {0x9F, true, false, {15, 1, true, false}},    // bit 7 blinks
      {0x9F, false, false, {15, 9, false, false}},  // bit 7 brightens the background
      {0xF0, false, false, {0, 15, false, false}},
      {0x07, true, true, {7, 0, false, false}},
      {0x0F, true, true, {15, 0, false, false}},
      {0x01, true, true, {7, 0, false, true}},  // underline
      {0x09, true, true, {15, 0, false, true}},
      {0x70, true, true, {0, 7, false, false}},  // reverse
      {0x00, true, true, {0, 0, false, false}},  // invisible
      {0x08, true, true, {0, 0, false, false}},
      {0x88, true, true, {0, 0, true, false}},
      {0x87, true, true, {7, 0, true, false}},
      {0x1E, true, true, {15, 0, false, false}},  // colours on a mono display: normal
  };
  for (const LookCase& c : kCases) {
    const Look l = look_of(c.attr, c.blink_mode, c.mono);
    const std::string at =
        hex4(c.attr) + (c.blink_mode ? " blink" : " bright") + (c.mono ? " mono" : " colour");
    EXPECT_EQ(l.fg, c.want.fg) << at;
    EXPECT_EQ(l.bg, c.want.bg) << at;
    EXPECT_EQ(l.blink, c.want.blink) << at;
    EXPECT_EQ(l.underline, c.want.underline) << at;
  }
}

TEST(TerminalColoursTest, VgaColoursOnTerminals) {
  // The PC counts blue as 1 and red as 4, curses the other way round, so the entries are not
  // simply 0 to 7. Brown, 6 on the PC, is curses' yellow, 3.
  const int kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  // The cast makes a failure print the number; a uint8_t would go out as a control character.
  for (uint8_t v = 0; v < 8; ++v) EXPECT_EQ(curses_colour(v), kCurses[v]) << int(v);

  Look bright{9, 12, true, false};  // light blue on light red, blinking
  // With 16 colours brightness is part of the colour number: 9 is 8 + blue and becomes COLOR_BLUE
  // + 8. Bold must stay off, or the text would be brightened twice.
  Rendition r16 = rendition_of(bright, 16);
  EXPECT_EQ(r16.fg, COLOR_BLUE + 8);
  EXPECT_EQ(r16.bg, COLOR_RED + 8);
  EXPECT_FALSE(r16.bold);
  EXPECT_TRUE(r16.blink);

  Rendition r8 = rendition_of(bright, 8);
  EXPECT_EQ(r8.fg, COLOR_BLUE);
  EXPECT_TRUE(r8.bold) << "bright text through bold";
  EXPECT_EQ(r8.bg, COLOR_RED) << "no bright background on 8 colours";
  EXPECT_TRUE(r8.blink);

  // Without colours only attributes are left to tell texts apart: dark on light becomes reverse,
  // while white on blue keeps just the bold that its bright foreground asks for.
  Rendition r0 = rendition_of(Look{0, 7, false, false}, 0);
  EXPECT_TRUE(r0.reverse) << "black on grey without colours";
  r0 = rendition_of(Look{15, 1, false, false}, 0);
  EXPECT_FALSE(r0.reverse) << "white on blue";
  EXPECT_TRUE(r0.bold);
  EXPECT_TRUE(rendition_of(Look{7, 0, false, true}, 16).underline);
}

}  // namespace
}  // namespace term
}  // namespace runner
