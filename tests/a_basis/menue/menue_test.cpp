// Vertical and horizontal menus on the simulated PC, cell by cell on 40 and
// 80 columns: frame, name, items and selection characters in their
// colours, the spacing of the bar, the bottom-row placement, the cursor and
// the colours afterwards; every misuse box with the screen it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/a_basis/menue/menu_support.h"

namespace {

using boxtest::Picture;
using menutest::O;
using menutest::Table;
namespace key = sim::key;

// The tests here share one pattern: ready() sets up a machine with scripted keys, a menu is drawn,
// now() copies the video buffer into a Picture, and the checks read that copy. Page 0 must hold
// the test pattern before the menu is drawn, because an untouched pattern is the proof that
// nothing was written beside the frame.
class Menus : public menutest::MenuFixture {
 protected:
  // Returns column first, then row, so expectations must be built as make_pair(column, row), the
  // reverse of the row-first order that Rect and char_at use.
  std::pair<int, int> cursor(int seite) const { return {bCurspos[seite][0], bCurspos[seite][1]}; }
};

// Frame and name 'R', items 'I', selection characters 'W' (blue ground).
const std::vector<std::pair<uint8_t, char>> kFarben = {{0x1E, 'R'}, {0x1F, 'I'}, {0x14, 'W'}};

// One placement of the same two-item menu. s and z differ from spalte and zeile only for
// MENUE_UNTEN, where the row depends on the menu's height.
struct VerticalCase {
  const char* name;
  uint8_t start_mode;  // 3: 80 columns, 1: 40
  int16_t spalte, zeile;
  uint8_t abstand;
  int s, z;  // where the menu stands
  std::vector<std::string> zeichen, colours_of;
};

TEST_F(Menus, VerticalMenuCellByCell) {
  // The literals are split after \xB3 because a hex escape takes in every hex digit that follows;
  // the D of "Datei" or the E of "Ende" would otherwise become part of the escape.
  const std::vector<std::string> narrow = {"\xDAMenue\xBF",
                                           "\xB3"
                                           "Datei\xB3",
                                           "\xB3"
                                           "Ende \xB3",
                                           "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"};
  // One letter per cell, decoded through kFarben. The blank that pads "Ende" to the width of
  // "Datei" carries the item colour too.
  const std::vector<std::string> narrow_f = {"RRRRRRR", "RWIIIIR", "RWIIIIR", "RRRRRRR"};
  // With abstand 2 a blank row comes before each item, so the height is 2 items * 2 + 2 frame rows
  // = 6.
  const std::vector<std::string> wide = {"\xDAMenue\xBF",
                                         "\xB3     \xB3",
                                         "\xB3"
                                         "Datei\xB3",
                                         "\xB3     \xB3",
                                         "\xB3"
                                         "Ende \xB3",
                                         "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"};
  const std::vector<std::string> wide_f = {"RRRRRRR", "RIIIIIR", "RWIIIIR",
                                           "RIIIIIR", "RWIIIIR", "RRRRRRR"};
  // The menu is 7 columns wide, so from column 34 it ends exactly on column 40. At the bottom of
  // 25 rows the top row is 25 - 4 + 1 = 22 for the narrow form and 25 - 6 + 1 = 20 for the wide
  // one.
  const VerticalCase cases[] = {
      {"80 columns", 3, 10, 5, 1, 10, 5, narrow, narrow_f},
      {"40 columns", 1, 30, 5, 1, 30, 5, narrow, narrow_f},
      {"40 columns to the last one", 1, 34, 3, 1, 34, 3, narrow, narrow_f},
      {"abstand 2", 3, 10, 5, 2, 10, 5, wide, wide_f},
      {"bottom row", 3, 70, MENUE_UNTEN, 1, 70, 22, narrow, narrow_f},
      {"bottom row, 40 columns", 1, 1, MENUE_UNTEN, 2, 1, 20, wide, wide_f},
  };
  // Every case needs its own machine, since the start mode is part of the profile. TearDown is
  // therefore called by hand at the end of each round; gtest calls it once more after the test
  // body, so it has to tolerate a second call.
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    sim::Profile p;
    p.video.start_mode = f.start_mode;
    ready({}, p);
    const Table t({{"Datei", "D"}, {"Ende", "E"}}, "Menue");
    menusenk(t.menu(), f.spalte, f.zeile, O, f.abstand, 1, 15, O, 14, O, O);
    const Picture b = now();
    const int h = static_cast<int>(f.zeichen.size());
    EXPECT_EQ(menutest::char_at(b, 0, f.z, f.s, h, 7), f.zeichen);
    EXPECT_EQ(menutest::colours_of(b, 0, f.z, f.s, h, 7, kFarben), f.colours_of);
    // The four neighbour checks each look at the row or column directly beside the frame. Their
    // conditions skip a side that lies off the screen, such as row 22 + 4 = 26 or column 34 + 7 =
    // 41 of 40, where there is no cell to read.
    if (f.z > 1) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.z - 1, 1, 1, b.columns}));
    }
    if (f.z + h <= b.rows) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.z + h, 1, 1, b.columns}));
    }
    if (f.s > 1) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.z, f.s - 1, h, 1}));
    }
    if (f.s + 7 <= b.columns) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.z, f.s + 7, h, 1}));
    }
    // The cursor ends on the frame's top left corner, given in the same 1-based coordinates as the
    // menu.
    EXPECT_EQ(cursor(0), std::make_pair(f.s, f.z));
    EXPECT_EQ(lcursein(0), 1) << "a visible cursor stays on";
    // The colours passed to the menu stay set after the call; they are not put back to what they
    // were before.
    EXPECT_EQ(vga.bFarbeHg, 1);
    EXPECT_EQ(vga.bFarbeVg, 15);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(Menus, WidthFromTheNameAndAGivenWidthFrameType) {
  ready();
  const Table t({{"ab", "b"}, {"cd", "c"}}, "Langname");
  // Switched off before the menu is drawn so that the later lcursein check covers the other case
  // from the cell-by-cell test, where the cursor was on.
  cursaus(0);
  menusenk(t.menu(), 2, 2, O, 1, 1, 15, 12, O, 1, O);
  Picture b = now();
  // width k + 2 = 10; items at 2 + (10 - 2) / 2 = 6; frame in vg
  EXPECT_EQ(menutest::char_at(b, 0, 2, 2, 4, 10),
            (std::vector<std::string>{"\xC9Langname\xBB", "\xBA   ab   \xBA", "\xBA   cd   \xBA",
                                      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"}));
  // The items start in column 6 and 'b' is the second letter of "ab", hence column 7. 0x1C is
  // ground 1 with the given colour 12.
  EXPECT_EQ(b.attr(0, 3, 7), 0x1C) << "vgwahl given";
  EXPECT_EQ(b.attr(0, 2, 2), 0x1F) << "frame in vg when vgrahmen is not given";
  EXPECT_EQ(lcursein(0), 0) << "a cursor that was off is off again";
  // a given width wider than needed: the items centred in it
  pattern(0);
  // The page is filled with the pattern again first, so nothing from the narrower menu can pass
  // for output of this call. With width 14 the items start (14 - 2) / 2 = 6 columns from the left
  // edge, which leaves 5 blanks on either side inside the frame, and the 8-character name gets 2
  // line characters on each side.
  menusenk(t.menu(), 2, 2, 14, 1, 1, 15, 12, O, 1, O);
  b = now();
  EXPECT_EQ(b.text(0, 3, 2, 14), "\xBA     ab     \xBA");
  EXPECT_EQ(b.text(0, 2, 2, 14), "\xC9\xCD\xCDLangname\xCD\xCD\xBB");
}

TEST_F(Menus, EmptyTableIsAFrameWithItsName) {
  ready();
  const Table t({}, "Leer");
  // Without items the height is 0 * 1 + 2 = 2 rows, and the width comes from the name alone: 4 + 2
  // = 6. Row 7 is the first one below the frame and must be untouched.
  menusenk(t.menu(), 5, 5, O, 1, 1, 15, O, 14, O, O);
  const Picture b = now();
  EXPECT_EQ(menutest::char_at(b, 0, 5, 5, 2, 6),
            (std::vector<std::string>{"\xDALeer\xBF", "\xC0\xC4\xC4\xC4\xC4\xD9"}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {7, 1, 1, 80}));
  pattern(0);
  // Unlike the vertical menu, the bar's height does not depend on the number of items: with
  // abstand 1 it has 3 rows, so an empty table still gets a blank middle row, here row 6.
  menuwag(t.menu(), 5, 5, 20, 1, 1, 15, O, 14, O, O);
  EXPECT_EQ(now().text(0, 6, 5, 20), "\xB3" + std::string(18, ' ') + "\xB3");
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// An asp of O lets the bar run to the right edge of the screen. The starts are screen columns
// counted from 1, not offsets into the bar.
struct HorizontalCase {
  const char* name;
  uint8_t start_mode;
  int16_t spalte, zeile, asp;
  uint8_t abstand;
  int z, width;             // top row and width as drawn
  std::vector<int> starts;  // item columns on the middle row
};

TEST_F(Menus, HorizontalMenuSpreadsItsItems) {
  const HorizontalCase cases[] = {
      // I = 38, S = 15, F = 23, gap 5
      {"40 columns", 1, 1, 1, 40, 1, 1, 40, {7, 17, 26}},
      {"40 columns, to the edge", 1, 1, 1, O, 1, 1, 40, {7, 17, 26}},
      // I = 78, F = 63, gap 15
      {"80 columns", 3, 1, 1, O, 1, 1, 80, {17, 37, 56}},
      {"abstand 2, bottom row", 3, 11, MENUE_UNTEN, 60, 2, 21, 60, {22, 37, 51}},
      // I = 17, F = 2 < n + 1: one column between items, from the inside's start
      {"tight", 3, 10, 4, 19, 1, 4, 19, {11, 17, 22}},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    sim::Profile p;
    p.video.start_mode = f.start_mode;
    ready({}, p);
    const Table t({{"Datei", "D"}, {"Bild", "B"}, {"Extras", "x"}}, "Haupt1");
    menuwag(t.menu(), f.spalte, f.zeile, f.asp, f.abstand, 1, 15, O, 14, O, O);
    const Picture b = now();
    // The items stand abstand rows below the top line with as many rows under them: abstand 2 from
    // row 21 gives 5 rows, 21 to 25, with the items on row 23.
    const int s = f.spalte, h = 2 * f.abstand + 1, middle = f.z + f.abstand;
    // the name centred on the top line
    EXPECT_EQ(b.text(0, f.z, s + (f.width - 6) / 2, 6), "Haupt1");
    EXPECT_EQ(b.char_at(0, f.z, s), 0xDA);
    EXPECT_EQ(b.char_at(0, f.z + h - 1, s + f.width - 1), 0xD9);
    // The whole inside of the middle row is built as one string, so stray characters in the gaps
    // are caught too. Index 0 is the column right of the frame line, hence start - s - 1: column 7
    // in a bar from column 1 is index 5.
    std::string line(static_cast<size_t>(f.width - 2), ' ');
    const char* texts[] = {"Datei", "Bild", "Extras"};
    for (int i = 0; i < 3; ++i)
      line.replace(static_cast<size_t>(f.starts[i] - s - 1), strlen(texts[i]), texts[i]);
    EXPECT_EQ(b.text(0, middle, s + 1, f.width - 2), line);
    EXPECT_EQ(b.attr(0, middle, f.starts[0]), 0x14) << "D";
    EXPECT_EQ(b.attr(0, middle, f.starts[1]), 0x14) << "B";
    // The highlight follows the position of the selection character in the text, not the first
    // letter; the 'E' before it keeps the item colour.
    EXPECT_EQ(b.attr(0, middle, f.starts[2] + 1), 0x14) << "the x of Extras";
    EXPECT_EQ(b.attr(0, middle, f.starts[2]), 0x1F);
    // Only the rows between the top and bottom lines are visited. The middle row was compared
    // above, so just its frame characters are checked here.
    for (int z = f.z + 1; z < f.z + h - 1; ++z) {
      EXPECT_EQ(b.char_at(0, z, s), 0xB3);
      EXPECT_EQ(b.char_at(0, z, s + f.width - 1), 0xB3) << "the right frame line is whole";
      if (z != middle) {
        EXPECT_EQ(b.text(0, z, s + 1, f.width - 2), std::string(f.width - 2, ' '));
      }
    }
    if (s + f.width <= b.columns) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.z, s + f.width, h, 1}));
    }
    EXPECT_EQ(cursor(0), std::make_pair(s, f.z));
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// Items that need their lengths and one column between each two: exactly
// the inside is accepted, one column more is refused (a single item as
// wide as the frame would cover the right frame line).
TEST_F(Menus, BarItemsNeverReachOverTheRightFrameLine) {
  // too_much is both the switch between the two outcomes and the number the box must show.
  struct Fall {
    std::vector<std::pair<std::string, std::string>> items;
    int16_t asp;
    int too_much;  // 0: drawn
  };
  // The three items need 3 + 4 + 3 characters and 2 separating blanks, 12 columns in all, so asp
  // 14 with its inside of 12 just fits, 13 is one short and 12 is two short. The single items need
  // 10 and 11 columns against an inside of 10.
  const Fall cases[] = {
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 14, 0},
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 13, 1},
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 12, 2},
      {{{"abcdefghij", "a"}}, 12, 0},
      {{{"abcdefghijk", "a"}}, 12, 1},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE("asp " + std::to_string(f.asp) + ", first item " + f.items[0].first);
    // A key is scripted only where a box is expected. With an empty script, a box that waits for a
    // key would not go unnoticed.
    ready(f.too_much ? menutest::one_wait() : std::vector<sim::ScriptKey>{});
    const Table t(f.items, "M");
    menuwag(t.menu(), 10, 5, f.asp, 1, 1, 15, O, 14, O, O);
    const Picture b = now();
    if (f.too_much) {
      // This has to be an ASSERT: the lines after it index pictures_[0], which does not exist if
      // no wait was recorded.
      ASSERT_EQ(pictures_.size(), 1u);
      EXPECT_NE(boxtest::rect_text(pictures_[0], 7, {5, 2, 20, 78})
                    .find("Die Menuepunkttexte sind um x-Zeichen (s.o.) zu lang  !!!"),
                std::string::npos);
      EXPECT_EQ(boxtest::rect_text(pictures_[0], 7, {4, 2, 1, 78}), "interne Berechnung");
      // Rows 1 to 3 are trimmed and joined by '|', so the number surrounded by bars means that it
      // stands alone on row 2 with blank rows above and below.
      EXPECT_EQ(boxtest::rect_text(pictures_[0], 7, {1, 2, 3, 78}),
                "|" + std::to_string(f.too_much) + "|");
      // The rectangle is the bar's area, rows 5 to 7 from column 10, widened by one cell on every
      // side.
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {4, 9, 5, f.asp + 2})) << "nothing drawn";
    } else {
      EXPECT_EQ(b.char_at(0, 6, 10 + f.asp - 1), 0xB3);
      EXPECT_EQ(b.char_at(0, 6, 10 + f.asp - 2), static_cast<uint8_t>(f.items.back().first.back()))
          << "the last item ends on the inside's last column";
    }
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// For names and values "-" means the rows are not compared, not that they must be empty. drawn_one
// says whether page 0 may differ from the pattern after the box.
struct MisuseCase {
  const char* name;
  std::function<void()> act;
  int waits;           // 1 or 2 (anzerrvv)
  std::string text;    // a line of the box's text
  std::string names;   // its second text row, "-" for none
  std::string values;  // its value rows, "-" for none
  bool drawn_one;      // the menu drawn all the same
};

// The tables are function-local statics, so the captureless lambdas in the case list can reach
// them and they outlive each call.
const Table& two() {
  static const Table t({{"Datei", "D"}, {"Ende", "E"}}, "Menue");
  return t;
}
const Table& long_name() {
  static const Table t({{"ab", "a"}, {"cd", "c"}}, "Langname");
  return t;
}
const Table& three() {
  static const Table t({{"Datei", "D"}, {"Bild", "B"}, {"Extras", "x"}}, "Haupt1");
  return t;
}
const Table& without_name() {
  static const Table t({{"Datei", "D"}}, "");
  return t;
}
// 255 items make 255 + 2 = 257 rows, more than a byte holds, and 255 * 255 + 2 = 65027 rows at
// abstand 255, more than a signed 16-bit value holds. The boxes must show both numbers unharmed.
const Table& many() {
  static const Table t(std::vector<std::pair<std::string, std::string>>(255, {"x", "x"}), "Viele");
  return t;
}
// The text is 101 characters long, which gives a vertical menu a width of 103 and exceeds the 78
// inside columns of a full-width bar by 23. The '!' occurs once, at the very end.
const Table& wide_one() {
  static const Table t({{std::string(100, 'L') + "!", "!"}}, "Breit");
  return t;
}
// Each call adds a new table and keeps it until the program ends. The vector holds pointers, so
// references handed out earlier stay valid when it grows.
const Table& item(const char* text, const char* zeichen) {
  static std::vector<std::unique_ptr<Table>> alle;
  alle.emplace_back(new Table({{text, zeichen}, {"Ende", "E"}}, "Menue"));
  return *alle.back();
}

// Serves as a line of the box text for menusenk but as the names row for menuwag, which lays out
// its box differently.
const std::string kSumme = "Startspalte  | Anzahlspalten";

TEST_F(Menus, EveryMisuseBoxAndWhatIsDrawnAfterIt) {
  // The edge cases exceed the screen by their last cell: 78 + 7 - 1 = 84 and 75 + 10 - 1 = 84
  // against 80 columns, 23 + 4 - 1 = 26 and 24 + 3 - 1 = 26 against 25 rows. Every case here with
  // two waits leaves the page untouched, while those with one wait go either way, so drawn_one
  // cannot be derived from waits.
  const MisuseCase cases[] = {
      {"senk: name wider than asp",
       [] { menusenk(long_name().menu(), 5, 5, 5, 1, 1, 15, O, O, O, O); }, 2,
       "Name des Menues laenger als deine Vorgabe (asp)  !!!", "Langname", "5   |   3", false},
      {"senk: items wider than asp", [] { menusenk(two().menu(), 5, 5, 6, 1, 1, 15, O, O, O, O); },
       2, "Text im Menues laenger als deine Vorgabe (asp)  !!!", "Datei", "6   |   1", false},
      {"senk: given width past the edge",
       [] { menusenk(two().menu(), 78, 5, 7, 1, 1, 15, O, O, O, O); }, 2, kSumme,
       "Anzahlspalten wurde beim Funktionsaufruf uebergeben !!!", "78   |   7", false},
      {"senk: width from the items past the edge",
       [] { menusenk(two().menu(), 78, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch die Menuetexte bestimmt!!!", "Datei", "78   |   7", false},
      {"senk: width from the name past the edge",
       [] { menusenk(long_name().menu(), 75, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch den Menuenamen bestimmt!!!", "Langname", "75   |   10",
       false},
      {"senk: an item wider than the screen",
       [] { menusenk(wide_one().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch die Menuetexte bestimmt!!!", std::string(78, 'L'),
       "1   |   103", false},
      {"senk: below the bottom", [] { menusenk(two().menu(), 5, 23, O, 1, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "Anzahlzeilen (VORG) wurde durch die Menuetexte bestimmt!!!",
       "23   |   4", false},
      {"senk: 255 items", [] { menusenk(many().menu(), 5, 1, O, 1, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "-", "1   |   257", false},
      {"senk: 255 items 255 rows apart",
       [] { menusenk(many().menu(), 5, 1, O, 255, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "-", "1   |   65027", false},
      {"senk: no name", [] { menusenk(without_name().menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Name des Menues nicht versorgt !!!", "-", "-", false},
      {"pkt: two selection characters",
       [] { menusenk(item("Datei", "Da").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Es sind mehrere Auswahlzeichen angegeben !!!", "Zeichen \"Da\"     Text \"Datei\"", "-",
       true},
      {"pkt: selection character missing",
       [] { menusenk(item("Datei", "x").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"x\"     Text \"Datei\"", "-", true},
      {"pkt: lower case for upper case",
       [] { menusenk(item("Datei", "d").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"d\"     Text \"Datei\"", "-", true},
      {"pkt: empty selection text",
       [] { menusenk(item("Datei", "").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"\"     Text \"Datei\"", "-", true},
      {"wag: asp 2", [] { menuwag(three().menu(), 50, 5, 2, 1, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlspalten in Funktion \"menuwag\"", "asp", "2", true},
      {"wag: from the last column the corrected width holds no bar either",
       [] { menuwag(Table({}, "A").menu(), 80, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlspalten in Funktion \"menuwag\"", "asp", "1", false},
      {"wag: abstand 0", [] { menuwag(three().menu(), 1, 5, O, 0, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlzeilen (durch Zeilenabstand) in Funktion \"menuwag\"", "azei", "1", true},
      {"wag: past the right edge", [] { menuwag(three().menu(), 60, 5, 30, 1, 1, 15, O, O, O, O); },
       2, "Falscher Wert [Startspalte + Anzahlspalten -1] Funktion \"menuwag\"", kSumme,
       "60   |   30", false},
      {"wag: below the bottom", [] { menuwag(three().menu(), 1, 24, O, 1, 1, 15, O, O, O, O); }, 2,
       "Falscher Wert [Startzeile + Anzahlzeilen -1](durch Zeilenabstand) Funktion",
       "Startzeile  | Anzahlzeilen", "24   |   3", false},
      {"wag: no name", [] { menuwag(without_name().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Name des Menues nicht versorgt !!!", "-", "-", false},
      {"wag: name wider than the bar",
       [] { menuwag(three().menu(), 1, 5, 5, 1, 1, 15, O, O, O, O); }, 1,
       "Name des Menues um x-Zeichen (s.o.) zu lang !!!", "Haupt1", "1", false},
      {"wag: an item wider than the screen",
       [] { menuwag(wide_one().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Die Menuepunkttexte sind um x-Zeichen (s.o.) zu lang  !!!", "interne Berechnung", "23",
       false},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready(f.waits == 2 ? menutest::two_waits() : menutest::one_wait());
    f.act();
    // Together with the count of pictures this fixes the number of waits exactly: no key is left
    // over and no further wait took place.
    EXPECT_EQ(keys_left(), 0u);
    ASSERT_EQ(pictures_.size(), static_cast<size_t>(f.waits));
    const Picture& box = pictures_[0];
    // The box is shown on page 7, which is why the menu's page can be checked for the untouched
    // pattern afterwards; page 0 must be the displayed one again by then.
    EXPECT_EQ(box.seite, 7);
    EXPECT_NE(boxtest::rect_text(box, 7, {5, 2, 20, 78}).find(f.text), std::string::npos)
        << boxtest::rect_text(box, 7, {5, 2, 20, 78});
    if (f.names != "-") {
      EXPECT_EQ(boxtest::rect_text(box, 7, {4, 2, 1, 78}), f.names);
    }
    if (f.values != "-") {
      EXPECT_EQ(boxtest::rect_text(box, 7, {1, 2, 3, 78}), "|" + f.values + "|");
    }
    const Picture n = now();
    EXPECT_EQ(n.seite, 0);
    // This shows only whether any cell of the page changed. What a menu drawn after its box looks
    // like is checked in the two tests that follow.
    EXPECT_EQ(!boxtest::rect_pattern(n, 0, {1, 1, 25, 80}), f.drawn_one);
    EXPECT_EQ(besy.wDebugFlags & 1, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// The item is drawn without its highlight after the box; the other items
// as usual.
TEST_F(Menus, AnItemWithoutItsCharacterIsDrawnPlain) {
  ready(menutest::one_wait());
  const Table t({{"Datei", "x"}, {"Ende", "E"}}, "Menue");
  menusenk(t.menu(), 10, 5, O, 1, 1, 15, O, 14, O, O);
  const Picture b = now();
  // The rectangle starts at row 6, the first item row below the top line. All five cells of
  // "Datei" are in the item colour, while "Ende" still has its highlighted 'E'.
  EXPECT_EQ(menutest::colours_of(b, 0, 6, 10, 2, 7, kFarben),
            (std::vector<std::string>{"RIIIIIR", "RWIIIIR"}));
}

TEST_F(Menus, BarWiderThanTheScreenIsDrawnToTheEdgeAfterTheBox) {
  ready(menutest::one_wait());
  // An asp of 2 leaves no inside, so after the box the bar is drawn with the width up to the
  // screen edge, 80 - 50 + 1 = 31 columns. That puts its right corners in column 80 on rows 5 and
  // 7.
  menuwag(three().menu(), 50, 5, 2, 1, 1, 15, O, 14, O, O);
  const Picture b = now();
  EXPECT_EQ(b.char_at(0, 5, 50), 0xDA);
  EXPECT_EQ(b.char_at(0, 5, 80), 0xBF);
  EXPECT_EQ(b.char_at(0, 7, 80), 0xD9);
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {5, 49, 3, 1}));
}

}  // namespace
