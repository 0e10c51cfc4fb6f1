// Direct output: text blocks, reading cells, clearing pages, scrolling
// regions; as cells, on every page they touch and on none they do not.
#include <ostream>
#include <string>

#include "a_basis/screen/bildschirm_intern.h"
#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::pattern_char;
using boxtest::Rect;
using boxtest::rect_attr;
using boxtest::rect_pattern;
using screentest::profile_of;

class ScreenOutput : public screentest::Screen {
 protected:
  // A VGA 80 x 25 with every page in the pattern, the library initialised.
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = profile_of()) {
    // The order matters: init_dprint must have run before vga.bMaxSeite is read, and the pattern
    // goes on last so that later differences come from the function under test.
    start_logged(p, keys);
    init_dprint();
    for (int s = 0; s <= vga.bMaxSeite; ++s) pattern(s);
  }
  uint8_t z(int p, int r, int c) const { return char_at(p, r, c); }
};

TEST_F(ScreenOutput, MurprintFillsABlockRowAfterRow) {
  ready();
  // murprint counts column and row from 0, the checks from 1: column 10, row 2 is read back at
  // column 11, row 3. At width 2 the five characters take three rows, the last with a single cell.
  murprint("ABCDE", 10, 2, 2, 0x1E, 0);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 3, 11, 2), "AB");
  EXPECT_EQ(b.text(0, 4, 11, 2), "CD");
  EXPECT_EQ(b.text(0, 5, 11, 1), "E");
  // A Rect is row, column, height, width; this one covers the two full rows, and the single cell
  // of the third is checked separately.
  EXPECT_TRUE(rect_attr(b, 0, {3, 11, 2, 2}, 0x1E));
  EXPECT_EQ(b.attr(0, 5, 11), 0x1E);
  // Nothing else: the cell after E, the columns beside, the rows around.
  EXPECT_TRUE(rect_pattern(b, 0, {5, 12, 1, 1}));
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, 2, 80}));
  EXPECT_TRUE(rect_pattern(b, 0, {3, 1, 3, 10}));
  EXPECT_TRUE(rect_pattern(b, 0, {3, 13, 3, 68}));
  EXPECT_TRUE(rect_pattern(b, 0, {6, 1, 20, 80}));
  EXPECT_TRUE(rect_pattern(b, 1, {1, 1, 25, 80}));
}

TEST_F(ScreenOutput, MurprintWithTheScreenWidthRunsOnLikeText) {
  ready();
  std::string t;
  // 100 characters are more than a row holds, and neighbouring letters differ, so a text shifted
  // by one cell is noticed.
  for (int i = 0; i < 100; ++i) t += static_cast<char>('a' + i % 26);
  // With a width of 80 each block row ends where the next begins, so the text runs on without a
  // gap: 10 cells from column 71 of row 1, 80 in row 2 and the last 10 in row 3.
  murprint(t.c_str(), 70, 0, 80, 0x70, 1);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(1, 1, 71, 10), t.substr(0, 10));
  EXPECT_EQ(b.text(1, 2, 1, 80), t.substr(10, 80));
  EXPECT_EQ(b.text(1, 3, 1, 10), t.substr(90, 10));
  EXPECT_TRUE(rect_attr(b, 1, {2, 1, 1, 80}, 0x70));
  EXPECT_TRUE(rect_pattern(b, 1, {3, 11, 1, 70}));
  EXPECT_TRUE(rect_pattern(b, 1, {1, 1, 1, 70}));
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, 25, 80}));
}

// A far text runs on at offset 0 of its segment, as its length is counted;
// the top segment also shows a read past the end of the address space.
TEST_F(ScreenOutput, MurprintTakesATextOverItsSegmentEndAsCounted) {
  struct Fall {
    // From FFF8 the letters A to H reach offset FFFF and I, J continue at 0000. From FFFF only the
    // A lies before the wrap. From FFF6 all ten letters fit and just the ending zero falls on
    // offset 0000.
    uint16_t off;  // start of "ABCDEFGHIJ" in segment FFFF
    uint16_t width;
    std::vector<std::string> rows;
  } const cases[] = {
      {0xFFF8, 80, {"ABCDEFGHIJ"}},
      {0xFFFF, 80, {"ABCDEFGHIJ"}},
      {0xFFF8, 4, {"ABCD", "EFGH", "IJ"}},
      {0xFFF6, 4, {"ABCD", "EFGH", "IJ"}},
  };
  for (const auto& f : cases) {
    ready();
    const std::string t = "ABCDEFGHIJ";
    // Runs one past the last letter to write the ending zero too; the cast to 16 bits makes the
    // offset wrap inside the segment.
    for (uint16_t i = 0; i <= t.size(); ++i) {
      pc().mem.wr8(0xFFFF, static_cast<uint16_t>(f.off + i), i < t.size() ? t[i] : 0);
    }
    murprint(platform::FarPtr::at(0xFFFF, f.off), 0, 0, f.width, 0x1E, 0);
    const boxtest::Picture b = now();
    for (size_t r = 0; r < f.rows.size(); ++r) {
      EXPECT_EQ(b.text(0, static_cast<int>(r + 1), 1, static_cast<int>(f.rows[r].size())),
                f.rows[r])
          << "offset " << f.off << " width " << f.width << " row " << r + 1;
    }
    // The row below the text must be untouched; a length counted wrongly across the wrap would
    // spill into it.
    EXPECT_TRUE(rect_pattern(b, 0, {static_cast<int>(f.rows.size()) + 1, 1, 1, 80}))
        << "offset " << f.off << " width " << f.width;
  }
}

// anzt hands murprint the length of its layout: exactly that many cells,
// whatever follows in the buffer.
TEST_F(ScreenOutput, MurprintWithALengthWritesThatManyCells) {
  struct Fall {
    uint16_t length, width;
    std::vector<std::string> rows;
  } const cases[] = {
      {0, 80, {}},
      {3, 80, {"ABC"}},
      {10, 80, {"ABCDEFGHIJ"}},
      {5, 2, {"AB", "CD", "E"}},
  };
  for (const auto& f : cases) {
    ready();
    // The source has 16 letters, so the given length has to end the output and not the zero behind
    // the text. Length 5 at width 2 gives "AB", "CD", "E".
    murprint_n("ABCDEFGHIJKLMNOP", f.length, 0, 0, f.width, 0x1E, 0);
    const boxtest::Picture b = now();
    for (size_t r = 0; r < f.rows.size(); ++r) {
      EXPECT_EQ(b.text(0, static_cast<int>(r + 1), 1, static_cast<int>(f.rows[r].size())),
                f.rows[r])
          << "length " << f.length << " width " << f.width << " row " << r + 1;
      // First column behind the text of this row; from there to column 80 the pattern must still
      // stand.
      const int then = static_cast<int>(f.rows[r].size()) + 1;
      EXPECT_TRUE(rect_pattern(b, 0, {static_cast<int>(r) + 1, then, 1, 80 - then + 1}))
          << "length " << f.length << " width " << f.width << " row " << r + 1;
    }
    EXPECT_TRUE(rect_pattern(b, 0, {static_cast<int>(f.rows.size()) + 1, 1, 1, 80}))
        << "length " << f.length << " width " << f.width;
  }
}

TEST_F(ScreenOutput, MurprintOfAnEmptyTextWritesNothing) {
  ready();
  murprint("", 0, 0, 80, 0x70, 0);
  murprint("xyz", 0, 0, 0, 0x70, 0);  // a block no cell wide
  EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
}

TEST_F(ScreenOutput, MurprintNotGivenWritesTheDisplayedPage) {
  ready();
  blinkein();
  blinken();  // page 4 shown, page 0 still the working page
  ASSERT_EQ(pc().video.active_page(), 4);
  ASSERT_EQ(vga.bArbeitsSeite, 0);
  // Displayed page and working page differ here (4 and 0), which shows which of the two a page
  // left out stands for.
  murprint("hier", 0, 0, 4, 0x4F, OHNE_ANGABE);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(4, 1, 1, 4), "hier");
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, 1, 80}));
}

TEST_F(ScreenOutput, MurprintStopsAtTheEndOfItsPage) {
  ready();
  // Longer than the room left in each call below: the last row takes 80 of the characters from
  // column 0 and 40 from column 40. The rest must be dropped, not carried into the next page or
  // past the last one.
  const std::string t(300, 'x');
  murprint(t.c_str(), 0, 24, 80, 0x70, 0);
  murprint(t.c_str(), 40, 24, 80, 0x70, 7);
  // Beyond the contract: pages that do not exist, rows below the screen.
  murprint(t.c_str(), 0, 0, 80, 0x70, 8);
  murprint(t.c_str(), 0, 0, 80, 0x70, -1);
  murprint(t.c_str(), 0, 30, 80, 0x70, 2);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 25, 1, 80), t.substr(0, 80));
  EXPECT_EQ(b.text(7, 25, 41, 40), t.substr(0, 40));
  for (int s = 0; s <= 7; ++s) {
    EXPECT_TRUE(rect_pattern(b, s, {1, 1, 24, 80})) << "page " << s;
  }
  EXPECT_TRUE(rect_pattern(b, 7, {25, 1, 1, 40}));
  // Page 7 ends at 7 * 4096 + 4000; the rest of the 32 KiB is as the mode
  // set it.
  for (uint32_t o = 7 * 4096 + 4000; o < 0x8000; o += 2) {
    ASSERT_EQ(raw(o), ' ') << o;
    ASSERT_EQ(raw(o + 1), 0x07) << o;
  }
}

TEST_F(ScreenOutput, MurprintHidesTheMouseAroundItsWrites) {
  sim::Profile p = profile_of();
  p.mouse = true;
  ready({}, p);
  murprint("a", 0, 0, 1, 7, 0);
  // A mouse being present is not enough: the driver is called once vga.bMaus is set, and then one
  // hide is matched by one show.
  EXPECT_EQ(pc().mouse.hide_calls(), 0);
  vga.bMaus = 1;
  murprint("a", 0, 0, 1, 7, 0);
  EXPECT_EQ(pc().mouse.hide_calls(), 1);
  EXPECT_EQ(pc().mouse.show_calls(), 1);
  cls(0, 7, 0);  // cls does not
  EXPECT_EQ(pc().mouse.hide_calls(), 1);
}

TEST_F(ScreenOutput, LcharReadsOneCell) {
  // The report for page 8 at the end waits for a key twice, so two keys are needed.
  ready(screentest::two_waits());
  uint8_t c = 0, a = 0;
  lchar(7, 3, &c, &a, 2);
  EXPECT_EQ(c, pattern_char(2, 3, 7));
  EXPECT_EQ(a, boxtest::kPatternAttr);
  // Both outputs are expected to come back as 0 and not to keep the values of the cell read
  // before.
  lchar(81, 3, &c, &a, 2);  // off the screen: nothing read
  EXPECT_EQ(c, 0);
  EXPECT_EQ(a, 0);
  blinkein();
  lchar(80, 25, &c, &a, 6);  // an upper page: lchar names one physical page
  EXPECT_EQ(c, pattern_char(6, 25, 80));
  // Neither column 81 nor the upper page in blink mode has raised a report so far, so the two
  // pictures below belong to page 8 alone.
  EXPECT_TRUE(pictures_.empty());
  lchar(1, 1, &c, &a, 8);  // reported, then the working page
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_GT(row_with(pictures_[0], 7, "\"lchar\""), 0);
  EXPECT_EQ(c, pattern_char(0, 1, 1));
}

TEST_F(ScreenOutput, ClsFillsThePageAndTakesTheColours) {
  ready();
  // Moves the cursor away from the corner, so that its return to column 1, row 1 is the work of
  // cls.
  scurs(20, 10, 0);
  cls(1, 14, 0);
  const boxtest::Picture b = now();
  EXPECT_TRUE(boxtest::page_cleared(b, 0, 0x1E));
  EXPECT_TRUE(rect_pattern(b, 1, {1, 1, 25, 80}));
  EXPECT_EQ(vga.bFarbeHg, 1);
  EXPECT_EQ(vga.bFarbeVg, 14);
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, 1);
  EXPECT_EQ(ze, 1);
  // The video hardware counts the cursor from 0 and lcurs from 1, so both pairs name the same
  // cell.
  EXPECT_EQ(pc().video.cursor_col(0), 0);
  EXPECT_EQ(pc().video.cursor_row(0), 0);
  setbsseite(3, "test", 1);
  // Page 3 was made the working page just before, and colours 1 and 14 are still current from the
  // first cls, so the attribute is 0x1E again.
  cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);  // the working page, current colours
  EXPECT_TRUE(boxtest::page_cleared(now(), 3, 0x1E));
  EXPECT_TRUE(rect_pattern(now(), 2, {1, 1, 25, 80}));
}

TEST_F(ScreenOutput, ClsInBlinkModeClearsThePartnerInExchangedColours) {
  ready();
  blinkein();
  scurs(5, 5, 1);
  // Bit 7 in 0x81 is the marker, and the colour itself is 1. Page 1 is therefore cleared in 0x1E,
  // without the marker, and its partner 1 + 4 = 5 in 0xEE, with 14 in both halves.
  cls(0x81, 14, 1);
  const boxtest::Picture b = now();
  EXPECT_TRUE(boxtest::page_cleared(b, 1, 0x1E));
  EXPECT_TRUE(boxtest::page_cleared(b, 5, 0xEE));
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, 25, 80}));
  EXPECT_TRUE(rect_pattern(b, 4, {1, 1, 25, 80}));
  EXPECT_EQ(vga.bFarbeHg, 0x81);  // the marker is kept with the colour
  // The partner's stored cursor goes back to column 1, row 1 together with that of page 1.
  EXPECT_EQ(bCurspos[5][0], 1);
  EXPECT_EQ(bCurspos[5][1], 1);
}

// Rows of the region as they were (pattern rows) after a roll.
class ScreenRoll : public ScreenOutput {
 protected:
  // Row r of the region now holds pattern row `quelle(r)` in columns
  // s..s+asp-1 of page p.
  ::testing::AssertionResult row_is(int p, int r, int quelle, int s, int asp) {
    // Compares characters only; the attributes of a row that rolled in are checked by the tests
    // themselves.
    for (int c = s; c < s + asp; ++c) {
      if (z(p, r, c) != pattern_char(p, quelle, c)) {
        return ::testing::AssertionFailure()
               << "page " << p << " row " << r << " col " << c << " is not row " << quelle;
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ScreenRoll, UpWithABlankRowLeavesTheLastColumnAndRow) {
  ready();
  // Width and height left out give a region of 79 columns and 24 rows here, so column 80 and row
  // 25 keep the pattern.
  roll(1, 1, OHNE_ANGABE, OHNE_ANGABE, 1, 0, 0, 0x07);
  for (int r = 1; r <= 23; ++r) EXPECT_TRUE(row_is(0, r, r + 1, 1, 79));
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 24, 1, 79), std::string(79, ' '));
  EXPECT_TRUE(rect_attr(b, 0, {24, 1, 1, 79}, 0x07));
  EXPECT_TRUE(rect_pattern(b, 0, {1, 80, 25, 1}));
  EXPECT_TRUE(rect_pattern(b, 0, {25, 1, 1, 80}));
}

struct Roll {
  // Direction 1 rolls up; 0 and 2 both roll down. With rund 1 the row pushed out comes back at the
  // other end, otherwise a blank row in the given attribute takes its place.
  uint8_t richtung, rund;
  int16_t spalte, zeile, asp, azei;
};

// Lets a failing case print its region. The int() is needed because a uint8_t would be written as
// a character.
std::ostream& operator<<(std::ostream& o, const Roll& r) {
  return o << "direction " << int(r.richtung) << " round " << int(r.rund) << " at " << r.spalte
           << "," << r.zeile << " " << r.asp << "x" << r.azei;
}

class ScreenRollCase : public ScreenRoll, public ::testing::WithParamInterface<Roll> {};

TEST_P(ScreenRollCase, OneStepAndAFullTurn) {
  const Roll& f = GetParam();
  ready();
  roll(f.spalte, f.zeile, f.asp, f.azei, f.richtung, f.rund, 0, 0x4F);
  const int top = f.zeile, bottom = f.zeile + f.azei - 1;
  for (int r = top; r <= bottom; ++r) {
    // The row whose content must now stand in row r. For rows 3 to 8 rolled up, row 4 moves to row
    // 3, and row 8 would need row 9, which lies outside the region.
    int quelle = f.richtung == 1 ? r + 1 : r - 1;
    if (quelle > bottom || quelle < top) {
      if (f.rund != 1) {
        EXPECT_EQ(now().text(0, r, f.spalte, f.asp), std::string(f.asp, ' '));
        EXPECT_TRUE(rect_attr(now(), 0, {r, f.spalte, 1, f.asp}, 0x4F));
        continue;
      }
      // Rolling round, the entering row is the one that left: the old top row appears at the
      // bottom when rolling up, the old bottom row at the top when rolling down.
      quelle = f.richtung == 1 ? top : bottom;
    }
    EXPECT_TRUE(row_is(0, r, quelle, f.spalte, f.asp));
  }
  const boxtest::Picture b = now();
  // The areas above, below, left and right of the region. For a region touching an edge the
  // matching rectangle has height or width 0, as with the full screen, where all four are empty.
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, f.zeile - 1, 80}));
  EXPECT_TRUE(rect_pattern(b, 0, {f.zeile + f.azei, 1, 26 - f.zeile - f.azei, 80}));
  EXPECT_TRUE(rect_pattern(b, 0, {f.zeile, 1, f.azei, f.spalte - 1}));
  EXPECT_TRUE(rect_pattern(b, 0, {f.zeile, f.spalte + f.asp, f.azei, 81 - f.spalte - f.asp}));
  if (f.rund == 1) {
    // One roll has been done already, so azei - 1 more complete the turn and the page must equal
    // the pattern again. A region one row high needs no further roll.
    for (int i = 1; i < f.azei; ++i) roll(f.spalte, f.zeile, f.asp, f.azei, f.richtung, 1, 0, 0);
    EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
  }
}

// Besides both directions with and without turning round, the cases take the limits: the full
// screen, a region one row high, where the entering row is also the leaving one, and a single
// column at the right edge.
INSTANTIATE_TEST_SUITE_P(Regions, ScreenRollCase,
                         ::testing::Values(Roll{1, 1, 5, 3, 20, 6}, Roll{0, 1, 5, 3, 20, 6},
                                           Roll{1, 0, 5, 3, 20, 6}, Roll{0, 0, 5, 3, 20, 6},
                                           Roll{1, 1, 1, 1, 80, 25}, Roll{2, 1, 1, 1, 80, 25},
                                           Roll{1, 1, 30, 10, 7, 1}, Roll{1, 0, 30, 10, 7, 1},
                                           Roll{0, 0, 80, 1, 1, 25}));

TEST_F(ScreenRoll, ARegionOffTheScreenIsReportedAndNothingScrolls) {
  ready(screentest::two_waits());
  // Ten columns from 75 would end at column 84, so the region is refused as a whole and not cut to
  // fit.
  roll(75, 1, 10, 5, 1, 0, 0, 7);
  ASSERT_EQ(pictures_.size(), 2u);
  const boxtest::Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 7);
  // The page box covers columns 2 to 79 of the highest page.
  EXPECT_EQ(boxtest::rect_text(b, 7, {2, 2, 1, 78}), "1   |   5   |   75   |   10");
  EXPECT_EQ(boxtest::rect_text(b, 7, {4, 2, 1, 78}),
            "akt.Zeile || Anz.Zeilen || akt. Spalte || Anz. Spalten");
  EXPECT_GT(row_with(b, 7, "\"roll\""), 0);
  EXPECT_GT(row_with(b, 7, "meldet diesen Fehler"), 0);
  EXPECT_GT(row_with(b, 7, "Werte wurden aus \"???\" uebergeben"), 0);
  EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
  EXPECT_EQ(pc().video.active_page(), 0);
}

TEST_F(ScreenRoll, InBlinkModeThePartnerScrollsToo) {
  ready();
  blinkein();
  // Page 2 is named, and its partner 2 + 4 = 6 must show the same movement and the same new row;
  // page 3 shows that no other neighbour is touched.
  roll(1, 1, 80, 25, 1, 0, 2, 0x1F);
  for (int r = 1; r <= 24; ++r) {
    EXPECT_TRUE(row_is(2, r, r + 1, 1, 80));
    EXPECT_TRUE(row_is(6, r, r + 1, 1, 80));
  }
  EXPECT_TRUE(rect_attr(now(), 6, {25, 1, 1, 80}, 0x1F));
  EXPECT_TRUE(rect_pattern(now(), 3, {1, 1, 25, 80}));
}

// A BIOS reporting 132 columns (the library warns at initialisation): the
// region is scrolled in strips of the row buffer's 80 cells.
TEST_F(ScreenRoll, WiderThanTheRowBufferScrollsInStrips) {
  start_logged(profile_of(), {sim::key::enter});
  // Set before init_dprint, which takes the column count and page size from here. The size is
  // stored low byte first: 0x00, 0x20 is 0x2000. Four such pages fill the 32 KiB, hence the
  // highest page 3.
  block_ = [](uint8_t* p) {
    p[0x05] = 132;
    p[0x07] = 0x00;
    p[0x08] = 0x20;  // 8192 bytes a page
  };
  init_dprint();
  ASSERT_EQ(vga.wSpalten, 132);
  ASSERT_EQ(vga.bMaxSeite, 3);
  // Byte offset of a cell given from 1, two bytes a cell: row 2, column 1 lies at 264.
  auto cell = [](int r, int c) { return static_cast<uint32_t>(2 * ((r - 1) * 132 + c - 1)); };
  // Puts 0xAA into the attribute bytes as well; the loop then sets characters alone, so an
  // attribute lost or swapped while rolling is noticed.
  fill_raw(0xAA);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 132; ++c) set_raw(cell(r, c), static_cast<uint8_t>(r * 7 + c));
  }
  // 132 columns make one strip of 80 and one of 52; a mistake at the seam would show from column
  // 81 on.
  roll(1, 1, 132, 25, 1, 1, 0, 7);
  for (int r = 1; r <= 25; ++r) {
    const int q = r == 25 ? 1 : r + 1;
    for (int c = 1; c <= 132; ++c) {
      ASSERT_EQ(raw(cell(r, c)), static_cast<uint8_t>(q * 7 + c)) << "row " << r << " col " << c;
      ASSERT_EQ(raw(cell(r, c) + 1), 0xAA);
    }
  }
  // 132 * 25 * 2 = 6600 is the first byte behind the region. The result 0x8000, the end of the
  // video memory, means that no byte from there on has changed.
  EXPECT_EQ(raw_differs(132 * 25 * 2, 0xAA), 0x8000u);
  // After the first roll row 1 holds the old row 2; rolling down moves it into row 2 again, so the
  // value expected there is 2 * 7 + c.
  roll(1, 1, 132, 25, 0, 0, 0, 0x1E);  // down with a blank row in strips too
  for (int c = 1; c <= 132; ++c) {
    ASSERT_EQ(raw(cell(1, c)), ' ');
    ASSERT_EQ(raw(cell(1, c) + 1), 0x1E);
    ASSERT_EQ(raw(cell(2, c)), static_cast<uint8_t>(2 * 7 + c));
  }
}

}  // namespace
