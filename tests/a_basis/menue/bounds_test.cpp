// Boundaries of the menus: a bar whose items leave exactly one free column
// more than they are (the gaps start), one column fewer (packed from the
// inside's first column); a selection character in the screen's last
// column, its highlight there.
#include "tests/a_basis/menue/menu_support.h"

namespace {

using boxtest::Picture;
using menutest::O;
using menutest::Table;

class MenuBounds : public menutest::MenuFixture {};

TEST_F(MenuBounds, BarWithItemsPlusOneFreeColumns) {
  struct Fall {
    int16_t asp;
    std::vector<int> begin_at;  // the items' first columns, from column 10
    const char* zeile;          // the item row between the frame lines
  };
  // Three items of 2: S = 6. asp 12: inside 10, free 4 = n + 1, gap 1,
  // the first one column in; asp 11: free 3, packed from the first column.
  const Fall cases[] = {
      {12, {12, 15, 18}, "\xB3 Aa Bb Cc \xB3"},
      {11,
       {11, 14, 17},
       "\xB3"
       "Aa Bb Cc \xB3"},
      {15, {12, 15, 18}, "\xB3 Aa Bb Cc    \xB3"},   // free 7: gap 7 / 4 = 1
      {16, {13, 17, 21}, "\xB3  Aa  Bb  Cc  \xB3"},  // free 8: gap 2
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE("asp " + std::to_string(f.asp));
    ready();
    const Table t({{"Aa", "A"}, {"Bb", "B"}, {"Cc", "C"}}, "M");
    menuwag(t.menu(), 10, 5, f.asp, 1, 1, 15, O, 14, O, O);
    const Picture b = now();
    EXPECT_TRUE(pictures_.empty()) << "no message";
    EXPECT_EQ(b.text(0, 6, 10, f.asp), f.zeile);
    const char* names[] = {"Aa", "Bb", "Cc"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(b.text(0, 6, f.begin_at[i], 2), names[i]);
      EXPECT_EQ(b.attr(0, 6, f.begin_at[i]), 0x14) << "the selection character highlighted";
      EXPECT_EQ(b.attr(0, 6, f.begin_at[i] + 1), 0x1F);
    }
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// menupkt with its selection character in column 80, the last: highlighted
// there; the text ends at the row's end, so the cursor goes where anzt
// left it (no position beyond the screen, no message).
TEST_F(MenuBounds, SelectionCharacterInTheLastColumn) {
  ready();
  vga.bFarbeHg = 1;
  vga.bFarbeVg = 15;
  scurs(77, 3, 0);
  menupkt("Ende", "e", 4, 0);
  Picture b = now();
  EXPECT_TRUE(pictures_.empty());
  EXPECT_EQ(b.text(0, 3, 77, 4), "Ende");
  EXPECT_EQ(b.attr(0, 3, 80), 0x14) << "the highlight in the last column";
  EXPECT_EQ(b.attr(0, 3, 79), 0x1F);
  EXPECT_EQ(b.attr(0, 3, 77), 0x1F) << "E is not the selection character e";
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {4, 1, 1, 1})) << "nothing on the next row";
  EXPECT_EQ(bCurspos[0][0], 1) << "behind the text, as anzt leaves it: the next row's start";
  EXPECT_EQ(bCurspos[0][1], 4);
  EXPECT_EQ(vga.bFarbeVg, 15) << "the foreground restored";
}

}  // namespace
