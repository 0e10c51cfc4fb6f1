// The line editor on the simulated PC: key scripts through every entry of
// its key table, the text in the caller's buffer (and nothing written
// behind its maxanz + 1 bytes), the characters as cells, the cursor's place
// and shape at every wait, the help screen, and a field that would run past
// the last row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/input/input_support.h"

namespace {

using inputtest::keys_for;
namespace key = sim::key;
// Stands for an argument that is left out. The tests pass it for the field's columns and, in the
// direct calls, for the two colours; run() then puts the cursor in column 1.
constexpr int16_t O = OHNE_ANGABE;
constexpr char kWatch = 0x5A;  // bytes behind the buffer

// One case for run() and the checks after it. The rows are filled by position, so a new member or
// a changed order affects every initialiser in this file. Columns and rows count from 1.
struct Fall {
  const char* name;
  std::vector<sim::ScriptKey> keys;
  uint16_t maxanz;
  int16_t from_off, bis, zeile;
  // Copied whole, even where it is longer than maxanz: "abcdef" with maxanz 3 also fills bytes 4
  // and 5, behind the four the editor may use.
  std::string before;  // buffer contents before the call
  uint16_t vorgabe;
  int32_t result;
  std::string text;   // the buffer afterwards, up to its terminator
  // The '|' is a marker and not a cell: "aXcdefghij|kY" means ten cells in row 5 and two in row 6,
  // both read from column 70. Trailing blanks count, as they show that a deleted character's cell
  // was cleared.
  std::string cells;  // row `zeile` from column `from_off` afterwards (then row + 1, '|')
  // Taken while the editor waits for the final key, so it shows the effect of all keys but that
  // one.
  std::pair<int, int> cursor_last;  // cursor column, row at the last wait
};

// Fixture that puts screen, cursor and buffer into a known state before each call. run() evaluates
// only the inputs of a case; the expected values count where a test compares them itself.
class Editor : public inputtest::InputFixture {
 protected:
  // Runs the editor with the cursor at (von, zeile) on page 0, hidden.
  int32_t run(const Fall& f) {
    ready(f.keys);
    // Leaves attribute 0x17 on the whole page, background 1 and foreground 7. The tests that look
    // for stray drawing rely on this value.
    cls(1, 7, 0);
    // Without from_off the field begins where the cursor stands, so the cursor's column is then
    // part of the input.
    scurs(f.from_off == O ? 1 : f.from_off, f.zeile, 0);
    cursaus(0);
    // For maxanz 3 this gives 20 bytes: 0 to 3 for the text and its terminator, 4 to 19 as the
    // guard.
    puffer_.assign(f.maxanz + 1u + 16u, kWatch);
    for (size_t i = 0; i < f.before.size() && i < puffer_.size(); ++i) puffer_[i] = f.before[i];
    if (f.before.size() < puffer_.size()) puffer_[f.before.size()] = 0;
    // The copy has to be taken after the preset is stored and before the call. A preset longer
    // than maxanz reaches into the guard bytes, and comparing these with kWatch would report it as
    // a write by the editor.
    before_ = puffer_;
    // Colours 1 and 14 give attribute 0x1E in the drawn cells. The pointer is taken after the last
    // change to the vector's size, since a reallocation would leave it dangling.
    return AsciiEingabe(platform::FarPtr::of(puffer_.data()), f.maxanz, f.from_off, f.bis, 1, 14,
                        f.vorgabe);
  }
  // Reads up to the first zero byte, so a correct result also depends on the editor having set the
  // terminator.
  std::string text() const { return std::string(puffer_.data()); }
  // Nothing behind the buffer's maxanz + 1 bytes was written.
  bool guard_ok(uint16_t maxanz) const {
    for (size_t i = maxanz + 1u; i < puffer_.size(); ++i)
      if (puffer_[i] != before_[i]) return false;
    return true;
  }
  std::vector<char> puffer_, before_;
};

const sim::ScriptKey kEnter = key::enter, kEsc = key::esc;

// The typed keys explain the results. With maxanz 3, "abcd" puts c on the third place, where the
// cursor stays at column 12, and d replaces it: "abd". In the field 70-79, "abcdefghijkl" then
// Home and Down leads to the eleventh character, where X replaces k; the second Down finds no text
// below, so Y replaces l, and Ctrl+O goes up to the third character for Z.
TEST_F(Editor, KeyScriptsThroughTheKeyTable) {
  // One case a row, as written.
  // clang-format off
  const std::vector<Fall> cases = {
      {"overwrite: a full text takes further characters on its last place",
       keys_for("abcd", {kEnter}), 3, 10, 12, 5, "", 0, EING_OK, "abd", "abd", {12, 5}},
      {"insert before the cursor", keys_for("ab", {key::left, key::ins, key::ch('x'), kEnter}), 10,
       10, 30, 5, "", 0, EING_OK, "axb", "axb", {12, 5}},
      {"insert into a full text is ignored",
       keys_for("abc", {key::home, key::ins, key::ch('x'), kEnter}), 3, 10, 30, 5, "", 0, EING_OK,
       "abc", "abc", {10, 5}},
      {"Tab toggles like Ins", keys_for("ab", {key::home, key::tab, key::ch('x'), key::tab,
                                            key::ch('y'), kEnter}),
       10, 10, 30, 5, "", 0, EING_OK, "xyb", "xyb", {12, 5}},
      {"Backspace at the start and Del at the end do nothing",
       keys_for("ab", {key::del, key::home, key::backspace, kEnter}), 10, 10, 30, 5, "", 0, EING_OK,
       "ab", "ab", {10, 5}},
      {"Backspace in the middle: a blank where the last character stood",
       keys_for("abc", {key::left, key::backspace, kEnter}), 10, 10, 30, 5, "", 0, EING_OK, "ac",
       "ac ", {11, 5}},
      {"Del at the cursor", keys_for("abc", {key::home, key::del, kEnter}), 10, 10, 30, 5, "", 0,
       EING_OK, "bc", "bc ", {10, 5}},
      {"Home, End, left, right and their control keys",
       keys_for("abc", {key::ctrl('a'), key::ch('X'), key::ctrl('e'), key::ch('Y'), key::ctrl('l'),
                      key::ctrl('l'), key::ch('Z'), key::grey_home, key::ctrl('r'), key::ch('W'),
                      key::grey_end, key::ch('V'), kEnter}),
       10, 10, 30, 5, "", 0, EING_OK, "XWZYV", "XWZYV", {15, 5}},
      {"right at the end and left at the start do nothing",
       keys_for("ab", {key::right, key::ch('c'), key::home, key::left, key::ch('d'), kEnter}), 10, 10,
       30, 5, "", 0, EING_OK, "dbc", "dbc", {11, 5}},
      {"the 11th character of a field 70-79 starts the next row, up returns",
       keys_for("abcdefghijk",
              {key::up, key::ch('X'), key::left, key::ctrl('u'), key::ch('Y'), kEnter}),
       25,
       70, 79, 5, "", 0, EING_OK, "aXcdefghijkY", "aXcdefghij|kY", {72, 6}},
      {"down only where the text reaches, Ctrl+O up",
       keys_for("abcdefghijkl", {key::home, key::down, key::ch('X'), key::down, key::ch('Y'),
                               key::ctrl('o'), key::ch('Z'), kEnter}),
       25, 70, 79, 5, "", 0, EING_OK, "abZdefghijXY", "abZdefghij|XY", {73, 5}},
      {"preset text drawn and kept", {kEnter}, 10, 10, 30, 5, "123", 3, EING_OK, "123", "123",
       {13, 5}},
      {"preset, then typing on behind it", keys_for("4", {kEnter}), 10, 10, 30, 5, "123", 3,
       EING_OK, "1234", "1234", {14, 5}},
      {"a preset longer than the text ends at its terminator", {key::end, key::ch('x'), kEnter},
       10, 10, 30, 5, "ab", 8, EING_OK, "abx", "abx", {13, 5}},
      {"a preset above maxanz is cut to it", {kEnter}, 3, 10, 30, 5, "abcdef", 9, EING_OK, "abc",
       "abc", {12, 5}},
      {"Esc keeps what was typed, terminated", keys_for("12", {kEsc}), 10, 10, 30, 5, "9999999", 0,
       NO_ERFOLG, "12", "12", {12, 5}},
      {"Ctrl+Enter is a character, shown as a blank in its cell",
       {key::ch('a'), key::ctrl_enter, key::ch('b'), kEnter}, 10, 10, 30, 5, "", 0, EING_OK,
       "a\nb", "a b", {13, 5}},
      {"keys without a character are ignored", {key::f2, key::alt_end, key::ch('a'), kEnter}, 10,
       10, 30, 5, "", 0, EING_OK, "a", "a", {11, 5}},
      {"field from the cursor's column to the last column", keys_for("xy", {kEnter}), 10, O, O, 5,
       "", 0, EING_OK, "xy", "xy", {3, 5}},
      {"maxanz 0 takes nothing", keys_for("ab", {kEnter}), 0, 10, 30, 5, "", 0, EING_OK, "", "",
       {10, 5}},
  };
  // clang-format on
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.name);
    const int32_t r = run(f);
    EXPECT_EQ(r, f.result);
    EXPECT_EQ(text(), f.text);
    EXPECT_TRUE(guard_ok(f.maxanz)) << "written behind maxanz + 1 bytes";
    // Has to follow the same rule as run(), or the cells would be read from the wrong column.
    const int from_off = f.from_off == O ? 1 : f.from_off;
    const boxtest::Picture b = now();
    std::string ist =
        b.text(0, f.zeile, from_off,
               static_cast<int>(f.cells.find('|') == std::string::npos ? f.cells.size()
                                                                       : f.cells.find('|')));
    const size_t bar = f.cells.find('|');
    if (bar != std::string::npos) {
      // Width of one field row, 79 - 70 + 1 = 10. A case with '|' therefore needs both columns
      // given, not O.
      const int w = f.bis - f.from_off + 1;
      ist = b.text(0, f.zeile, from_off, w) + "|" +
            b.text(0, f.zeile + 1, from_off, static_cast<int>(f.cells.size() - bar - 1));
    }
    EXPECT_EQ(ist, f.cells);
    // Stops here when there was no wait, because back() on an empty vector is undefined.
    ASSERT_FALSE(waits_at_.empty());
    const inputtest::Cursor c = waits_at_.back().cursor;
    EXPECT_EQ(std::make_pair(c.spalte, c.zeile), f.cursor_last);
    EXPECT_TRUE(c.visible) << "the cursor shows while the editor waits";
    EXPECT_FALSE(lcursein(0)) << "hidden again as before";
    // The mask keeps the low five bits, the cursor's start line. One line above the end line makes
    // a shape of two lines.
    EXPECT_EQ(bCurspos[0][2] & 0x1F, bCendNachIni - 1) << "two-line cursor at the end";
    EXPECT_EQ(basis.wSpeiAnz, 0);
    // A key left over would mean that the editor returned before the script was through.
    EXPECT_EQ(keys_left(), 0u);
    // Ends the simulated run so that the next case can call ready() again. The framework calls
    // TearDown() once more after the test body, so it has to bear a repeated call.
    TearDown();
  }
}

TEST_F(Editor, CharactersInTheGivenColoursAndNothingElseDrawn) {
  const Fall f = {"", keys_for("ab", {kEnter}), 10, 10, 30, 5, "", 0, EING_OK, "ab", "ab", {12, 5}};
  run(f);
  const boxtest::Picture b = now();
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {5, 10, 1, 2}, 0x1E));
  // The rectangles are row, column, height, width: 69 cells from column 12 reach column 80. The
  // field goes on to column 30, but only the two typed cells may change colour.
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {5, 12, 1, 69}, 0x17)) << "no field background drawn";
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {5, 1, 1, 9}, 0x17));
}

TEST_F(Editor, CursorShapeShowsTheMode) {
  const Fall f = {"",      keys_for("a", {key::ins, key::ch('b'), key::ins, kEnter}),
                  10,      10,
                  30,      5,
                  "",      0,
                  EING_OK, "ab",
                  "ab",    {12, 5}};
  run(f);
  // Five keys give five waits, and each wait shows the state before its key is handled. The first
  // Ins therefore shows its effect at index 2 and the second at index 4.
  ASSERT_EQ(waits_at_.size(), 5u);
  EXPECT_FALSE(waits_at_[0].cursor.block) << "overwrite mode: two lines";
  EXPECT_FALSE(waits_at_[1].cursor.block);
  EXPECT_TRUE(waits_at_[2].cursor.block) << "insert mode: block";
  EXPECT_TRUE(waits_at_[3].cursor.block);
  EXPECT_FALSE(waits_at_[4].cursor.block);
  EXPECT_EQ(std::make_pair(waits_at_[2].cursor.spalte, waits_at_[2].cursor.zeile),
            std::make_pair(11, 5));
}

TEST_F(Editor, HelpScreenAndBack) {
  // The space only closes the help screen and must not reach the text, which stays "abc".
  const Fall f = {"",      keys_for("ab", {key::f1, key::space, key::ch('c'), kEnter}),
                  10,      10,
                  30,      5,
                  "",      0,
                  EING_OK, "abc",
                  "abc",   {13, 5}};
  run(f);
  ASSERT_EQ(waits_at_.size(), 6u);
  // Index 3 is the wait for the space, with the help on the screen; index 2 is the wait that
  // receives F1 and index 4 the first one after the return.
  const boxtest::Picture& help = waits_at_[3].picture;
  EXPECT_EQ(help.text(0, 8, 4, 74),
            "=========================Hilfe zur Edit Funktion==========================");
  EXPECT_EQ(help.text(0, 17, 4, 22), "Mit freundlichen Gruss");
  EXPECT_EQ(help.text(0, 18, 4, 8), "Murkel. ");
  EXPECT_EQ(help.char_at(0, 7, 3), 0x04) << "frame of type 9";
  EXPECT_EQ(help.char_at(0, 19, 78), 0x04);
  EXPECT_EQ(help.attr(0, 7, 3), 0x9E);
  EXPECT_EQ(help.attr(0, 8, 4), 0xF1);
  EXPECT_EQ(help.text(0, 9, 4, 42), "alle Richtungsbewegungen im Eingabepuffer ");
  // After the key the screen is as before and the typing goes on.
  const boxtest::Picture& then = waits_at_[4].picture;
  const boxtest::Picture& before = waits_at_[2].picture;
  EXPECT_EQ(then.buffer, before.buffer);
  EXPECT_EQ(std::make_pair(waits_at_[4].cursor.spalte, waits_at_[4].cursor.zeile),
            std::make_pair(12, 5));
  EXPECT_EQ(vga.bBsPushAnz, 0);
}

TEST_F(Editor, HelpOnFortyColumnsIsCutWithoutReport) {
  sim::Profile p;
  // Mode 1 is the text mode with 40 columns, while the help frame otherwise reaches column 78.
  p.video.start_mode = 1;
  // Called directly because run() passes no profile. The first Enter closes the help and the
  // second ends the input, which makes three waits with F1.
  ready({key::f1, key::enter, key::enter}, p);
  scurs(2, 3, 0);
  char buffer[5] = "";
  EXPECT_EQ(AsciiEingabe(platform::FarPtr::of(buffer), 4, 2, 5, O, O, 0), EING_OK);
  ASSERT_EQ(waits_at_.size(), 3u);
  const boxtest::Picture& help = waits_at_[1].picture;
  EXPECT_EQ(help.seite, 0) << "no box, no diagnostic view on the highest page";
  EXPECT_EQ(help.char_at(0, 7, 3), 0x04);
  EXPECT_EQ(help.char_at(0, 7, 38), 0x04);
}

TEST_F(Editor, StartAfterEndOfTheField) {
  ready({key::enter});
  scurs(40, 5, 0);
  char buffer[8] = "xyz";
  // The start column 40 lies behind the end column 30. The single key is for the message box, so
  // the one recorded wait is the box's and not the editor's.
  EXPECT_EQ(AsciiEingabe(platform::FarPtr::of(buffer), 7, 40, 30, O, O, 0), NO_ERFOLG);
  ASSERT_EQ(waits_at_.size(), 1u);
  const boxtest::Picture& box = waits_at_[0].picture;
  EXPECT_EQ(box.seite, 0);
  bool found = false, values = false;
  // The whole screen is searched, so the test doesn't depend on where the box stands. Both column
  // numbers have to be in the same row.
  for (int z = 1; z <= 25; ++z) {
    if (box.row_text(0, z).find("AsciiEingabe") != std::string::npos) found = true;
    const std::string r = box.row_text(0, z);
    if (r.find("40") != std::string::npos && r.find("30") != std::string::npos) values = true;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(values);
  EXPECT_STREQ(buffer, "xyz") << "the buffer is not touched";
}

TEST_F(Editor, FieldEndsAtTheLastRow) {
  // Field 70-79 from row 24: two rows of 10 cells, whatever maxanz says.
  const Fall f = {"",
                  keys_for("abcdefghijklmnopqrstuvwxyz", {kEnter}),
                  40,
                  70,
                  79,
                  24,
                  "",
                  0,
                  EING_OK,
                  "abcdefghijklmnopqrsz",
                  "abcdefghij|klmnopqrsz",
                  {79, 25}};
  run(f);
  EXPECT_EQ(text(), f.text);
  EXPECT_TRUE(guard_ok(f.maxanz));
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 25, 70, 10), "klmnopqrsz");
  // Characters wrapped to the top would have brought attribute 0x1E into this row.
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {1, 1, 1, 80}, 0x17)) << "nothing wrapped to row 1";
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {24, 1, 2, 69}, 0x17));
  EXPECT_EQ(b.seite, 0) << "no box";
}

TEST_F(Editor, NullBufferIsRefused) {
  // No keys are scripted, as the refusal is expected without any input.
  ready();
  EXPECT_EQ(AsciiEingabe(platform::FarPtr(), 10, 1, 10, O, O, 0), NO_ERFOLG);
}

}  // namespace
