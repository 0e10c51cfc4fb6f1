// Display streams on the simulated PC: the window, wrapping and line
// breaks, the deferred scroll, the blink partner page, and the boxes of
// wrong windows, numbers and call orders.
#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
using boxtest::Rect;

class Stream : public boxtest::BoxFixture {
 protected:
  // Only page 0 gets the pattern here; a test that watches another page has to call pattern() for
  // it after this.
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile()) {
    start(p, keys);
    pattern(0);
  }
  // Rows z .. z+n-1 of the window columns s .. s+w-1 on page p, right blanks trimmed.
  std::vector<std::string> window(int p, int z, int s, int n, int w) const {
    std::vector<std::string> out;
    const Picture b = now();
    for (int r = z; r < z + n; ++r) {
      std::string t = b.text(p, r, s, w);
      // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
      // string is erased and the row comes back empty.
      t.erase(t.find_last_not_of(' ') + 1);
      out.push_back(t);
    }
    return out;
  }
  // The second 32 KiB of the video segment: no stream may write there.
  std::vector<uint8_t> beyond() const {
    // Returns a copy, so one taken before the writes can be compared with another taken after
    // them.
    const uint8_t* v = pc_->mem.base() + pc_->video.buffer_linear() + 0x8000;
    return std::vector<uint8_t>(v, v + 0x8000);
  }
};

TEST_F(Stream, HelpScreenCallClearsRowsOneTo24AndStartsInRowTwo) {
  ready();
  // The arguments are write column and row, left column, top row, right column, bottom row,
  // background, foreground, page and text. Background 15 with foreground 0 gives the 0xF0 checked
  // below.
  anzstreamkomp(1, 2, 1, 1, 80, 24, 15, 0, 255, "Hilfe zu XMSKAPPE\n\n/max=512");
  const Picture b = now();
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {1, 1, 24, 80}, 0xF0));
  EXPECT_EQ(b.row_text(0, 1), "");
  EXPECT_EQ(b.text(0, 2, 1, 17), "Hilfe zu XMSKAPPE");
  // Row 3, not 4: the first break leads to the start of row 3, and a second one at the left edge
  // has no effect.
  EXPECT_EQ(b.row_text(0, 3), "/max=512");
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {25, 1, 1, 80})) << "row 25 is not touched";
  // The composite call opens, writes and closes, so no stream may remain counted and bit 0 of the
  // record must be clear.
  EXPECT_EQ(basis.bStreamAnz, 0);
  EXPECT_EQ(sAnzStream[0].bStatus & 1, 0);
  EXPECT_TRUE(pictures_.empty());
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// The rule behind the table: a break moves on only if the write position is not at the left edge.
// A filled row moves the position on at once, so a break directly after ten characters does
// nothing more. CR and LF both count as breaks, and CR LF acts as one because the LF already finds
// the left edge. A blank is a character, so a break after it counts again. Tab and code 1 are
// written as ordinary characters.
TEST_F(Stream, LineBreaksAndWrapping) {
  const struct {
    const char* text;
    std::vector<std::string> rows;
    int spalte, zeile;  // write position afterwards, 1-based
  } cases[] = {
      {"abc\n\nd", {"abc", "d", "", ""}, 12, 7},
      {"abc\n \nd", {"abc", "", "d", ""}, 12, 8},
      {"0123456789\nx", {"0123456789", "x", "", ""}, 12, 7},
      {"0123456789x", {"0123456789", "x", "", ""}, 12, 7},
      {"0123456789\n", {"0123456789", "", "", ""}, 11, 7},
      {"ab\r\ncd", {"ab", "cd", "", ""}, 13, 7},
      {"ab\rcd", {"ab", "cd", "", ""}, 13, 7},
      {"\n\r\nab", {"ab", "", "", ""}, 13, 6},
      {"a\tb\x01", {"a\tb\x01", "", "", ""}, 15, 6},
      {"abc", {"abc", "", "", ""}, 14, 6},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.text);
    ready();
    // window columns 11-20, rows 6-9
    const uint8_t nr = anzstreamstart(11, 6, 11, 6, 20, 9, 1, 14, 255);
    ASSERT_EQ(nr, 1);
    anzstream(f.text, nr);
    EXPECT_EQ(window(0, 6, 11, 4, 10), f.rows);
    EXPECT_TRUE(boxtest::rect_attr(now(), 0, {6, 11, 4, 10}, 0x1E));
    // The four strips around the window must keep the pattern: right, above and below here; the
    // cells inside are covered by the colour check.
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {6, 21, 4, 60}));
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 5, 80}));
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {10, 1, 16, 80}));
    // The record counts from 0, the table from 1.
    EXPECT_EQ(sAnzStream[0].bSpalte, f.spalte - 1);
    EXPECT_EQ(sAnzStream[0].bZeile, f.zeile - 1);
    EXPECT_EQ(sAnzStream[0].bRollAnz, 0);
    anzstreamende(nr);
    TearDown();
  }
}

// Positions go in counted from 1 and are stored counted from 0, so column 12 becomes 11 and row 7
// becomes 6.
TEST_F(Stream, RecordOfANewStream) {
  ready();
  const uint8_t nr = anzstreamstart(12, 7, 11, 6, 20, 9, 1, 0x8E, 2);
  ASSERT_EQ(nr, 1);
  const ANZ_STREAM& s = sAnzStream[0];
  EXPECT_EQ(s.bStatus, 1);
  EXPECT_EQ(s.bSpalte, 11);
  EXPECT_EQ(s.bZeile, 6);
  EXPECT_EQ(s.bSpVon, 10);
  EXPECT_EQ(s.bZeiVon, 5);
  EXPECT_EQ(s.bSpBis, 19);
  EXPECT_EQ(s.bZeiBis, 8);
  EXPECT_EQ(s.bZeilenAnz, 4);
  // 0x8E is foreground 14 with the blink mark 0x80. The mark is dropped for the stream's own page,
  // which leaves 0x1E.
  EXPECT_EQ(s.bAttr, 0x1E);
  EXPECT_EQ(s.bAttrBli, 0x11);  // a blinking foreground takes the background
  EXPECT_EQ(s.bSeite, 2);
  // With eight pages the partner lies four pages higher: 2 + 4 = 6.
  EXPECT_EQ(s.bSeiteBli, 6);
  // Bytes, not columns: ten columns of character and attribute are 20, and the jump from the end
  // of one window row to the start of the next is 160 - 20 = 140.
  EXPECT_EQ(s.wBreite, 20);
  EXPECT_EQ(s.wSprung, 140);
  // Segment B800 in the high word, offset in the low word: page 2 starts at 8192, row 5 and column
  // 10 add 2 * 410 = 820, together 9012.
  EXPECT_EQ(s.lFenster, 0xB8000000u + 2 * 4096 + 2 * (5 * 80 + 10));
  EXPECT_EQ(s.lSchreib, 0xB8000000u + 2 * 4096 + 2 * (6 * 80 + 11));
  // Distance in bytes from a cell to the same cell on the partner page.
  EXPECT_EQ(s.wBliAbstand, 4 * 4096);
  EXPECT_EQ(basis.bStreamAnz, 1);
}

// A break after the last row only sets bit 1 of bStatus. The scroll waits for the next character,
// so the bottom line of a finished text is not pushed up for an empty row.
TEST_F(Stream, ThreeRowWindowScrollsOnlyWhenAFurtherCharacterComes) {
  ready();
  const uint8_t nr = anzstreamstart(11, 6, 11, 6, 20, 8, 1, 14, 255);
  anzstream("1\n2\n3\n", nr);
  EXPECT_EQ(window(0, 6, 11, 3, 10), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(sAnzStream[0].bStatus & 2, 2) << "scroll pending";
  EXPECT_EQ(sAnzStream[0].bRollAnz, 0);
  anzstream("\n\n", nr);  // breaks at the left edge change nothing
  // This character triggers the single scroll that was pending, however many breaks came before
  // it.
  anzstream("4", nr);
  EXPECT_EQ(window(0, 6, 11, 3, 10), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(sAnzStream[0].bRollAnz, 1);
  EXPECT_EQ(sAnzStream[0].bStatus & 2, 0);
  EXPECT_TRUE(boxtest::rect_attr(now(), 0, {6, 11, 3, 10}, 0x1E));
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {9, 1, 17, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {6, 1, 3, 10}));
}

// Ten characters fill both rows of five and leave the scroll pending. The break then stands at the
// left edge and is ignored, so k causes one scroll, not two.
TEST_F(Stream, FullBottomRowThenBreakScrollsOnce) {
  ready();
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 5, 2, 0, 7, 255);
  anzstream("abcdefghij\nk", nr);
  EXPECT_EQ(window(0, 1, 1, 2, 5), (std::vector<std::string>{"fghij", "k"}));
  EXPECT_EQ(sAnzStream[0].bRollAnz, 1);
}

TEST_F(Stream, LongTextScrollsManyTimesWithinItsWindow) {
  ready();
  const uint8_t nr = anzstreamstart(31, 11, 31, 11, 40, 13, 2, 15, 255);
  std::string t;
  // The letters repeat after 26 places, so neighbouring rows of ten differ and a row scrolled once
  // too often or too seldom is noticed.
  for (int i = 0; i < 300; ++i) t += static_cast<char>('a' + i % 26);
  anzstream(t.c_str(), nr);
  // 300 characters in rows of 10: the last three rows of the text
  EXPECT_EQ(window(0, 11, 31, 3, 10),
            (std::vector<std::string>{t.substr(270, 10), t.substr(280, 10), t.substr(290, 10)}));
  // 300 characters make 30 rows; three fit in the window and the other 27 need a scroll each. The
  // last row is full as well, so one more scroll is pending.
  EXPECT_EQ(sAnzStream[0].bRollAnz, 27);
  EXPECT_EQ(sAnzStream[0].bStatus & 2, 2);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 10, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {14, 1, 12, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {11, 1, 3, 30}));
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {11, 41, 3, 40}));
}

// Opening the window fills it with 0x1E. After the change, cd and ef are written in 0x4F, and g
// scrolls: row 2 with ef moves up together with its old blanks, and the new row 2 is cleared in
// 0x4F.
TEST_F(Stream, NewColoursApplyToLaterCharactersAndToRowsClearedByScrolling) {
  ready();
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 5, 2, 1, 14, 255);
  anzstream("ab", nr);
  anzstreamfarbe(nr, 4, 15);
  anzstream("cd\nef\ng", nr);
  const Picture b = now();
  EXPECT_EQ(b.text(0, 1, 1, 5), "ef   ");
  EXPECT_EQ(b.text(0, 2, 1, 5), "g    ");
  EXPECT_EQ(b.attr(0, 1, 1), 0x4F);
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {2, 1, 1, 5}, 0x4F)) << "the row cleared by the scroll";
  EXPECT_EQ(b.attr(0, 1, 3), 0x1E) << "the blanks of the first window fill scrolled up";
  TearDown();
  // A second run without a scroll, since in the first one the row with the old and new colours
  // side by side has left the window.
  ready();
  const uint8_t n2 = anzstreamstart(1, 1, 1, 1, 5, 2, 1, 14, 255);
  anzstream("ab", n2);
  anzstreamfarbe(n2, 4, 15);
  anzstream("cd", n2);
  EXPECT_EQ(now().attr(0, 1, 1), 0x1E);
  EXPECT_EQ(now().attr(0, 1, 3), 0x4F);
}

TEST_F(Stream, FortyColumns) {
  sim::Profile p;
  p.video.start_mode = 1;
  ready({}, p);
  // Writing starts in column 35 of the last row, away from the window's corner: six characters fit
  // up to column 40, then the window scrolls and the other four go to row 25.
  const uint8_t nr = anzstreamstart(35, 25, 1, 24, 40, 25, 0, 7, 255);
  ASSERT_EQ(nr, 1);
  anzstream("abcdefghij", nr);
  EXPECT_EQ(now().text(0, 24, 35, 6), "abcdef") << "the window scrolled once";
  EXPECT_EQ(now().text(0, 25, 1, 5), "ghij ");
  // The window is as wide as the screen, so nothing is skipped between its rows.
  EXPECT_EQ(sAnzStream[0].wSprung, 0);
  EXPECT_EQ(sAnzStream[0].bRollAnz, 1);
}

// The number returned is the position in the stack, counted from 1. Closing number 2 frees it, and
// the next start gets it again with a new window: the x lands in row 9, not in row 5.
TEST_F(Stream, StreamsFormAStack) {
  ready();
  EXPECT_EQ(anzstreamstart(1, 1, 1, 1, 10, 2, 0, 7, 255), 1);
  EXPECT_EQ(anzstreamstart(1, 5, 1, 5, 10, 6, 0, 7, 255), 2);
  anzstreamende(2);
  EXPECT_EQ(basis.bStreamAnz, 1);
  EXPECT_EQ(anzstreamstart(1, 9, 1, 9, 10, 10, 0, 7, 255), 2);
  anzstream("x", 2);
  EXPECT_EQ(now().char_at(0, 9, 1), 'x');
  EXPECT_TRUE(pictures_.empty());
}

TEST_F(Stream, SeventhStreamIsRefused) {
  ready({sim::key::enter});
  for (uint8_t i = 1; i <= 6; ++i) {
    ASSERT_EQ(anzstreamstart(1, i, 1, i, 10, i, 0, 7, 255), i);
  }
  // Drawn over the six windows, so that anything the refused call changes on the page can be seen.
  pattern(0);
  // 0 is the answer for a refusal; it is no valid stream number.
  EXPECT_EQ(anzstreamstart(1, 10, 1, 10, 10, 10, 0, 7, 255), 0);
  ASSERT_EQ(pictures_.size(), 1u);
  const std::string text = boxtest::rect_text(pictures_[0], 0, {8, 10, 9, 60});
  EXPECT_NE(text.find("\"anzstreamstart\" meldet:"), std::string::npos) << text;
  EXPECT_NE(text.find("Leider kein Bildschirmstream mehr frei !"), std::string::npos);
  EXPECT_NE(text.find("- eventuell MAX_ANZ_STREAM anpassen"), std::string::npos);
  EXPECT_TRUE(boxtest::rect_attr(pictures_[0], 0, {8, 10, 9, 60}, 0x4B));
  EXPECT_EQ(basis.bStreamAnz, 6);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80})) << "nothing drawn, box removed";
}

// The table covers limits of 0, limits beyond 80 x 25, a left or top limit behind the right or
// bottom one, and a write position outside the window on either side.
TEST_F(Stream, BadWindowIsReportedWithItsEightValues) {
  const struct {
    // Same order as the call: column, row, left, top, right, bottom. The box lists left and right
    // before top and bottom, so {5, 3, 1, 4, 10, 3} is shown as 5, 3, 1, 10, 4, 3, followed by the
    // size of the screen.
    uint8_t a[6];
    const char* values;
  } cases[] = {
      {{1, 1, 0, 1, 10, 5}, "1   |   1   |   0   |   10   |   1   |   5   |   80   |   25"},
      {{1, 1, 1, 1, 10, 26}, "1   |   1   |   1   |   10   |   1   |   26   |   80   |   25"},
      {{1, 1, 1, 1, 81, 5}, "1   |   1   |   1   |   81   |   1   |   5   |   80   |   25"},
      {{2, 1, 5, 1, 10, 5}, "2   |   1   |   5   |   10   |   1   |   5   |   80   |   25"},
      {{5, 6, 1, 1, 10, 5}, "5   |   6   |   1   |   10   |   1   |   5   |   80   |   25"},
      {{5, 1, 10, 1, 5, 5}, "5   |   1   |   10   |   5   |   1   |   5   |   80   |   25"},
      {{5, 3, 1, 4, 10, 3}, "5   |   3   |   1   |   10   |   4   |   3   |   80   |   25"},
      {{11, 1, 1, 1, 10, 5}, "11   |   1   |   1   |   10   |   1   |   5   |   80   |   25"},
      {{1, 1, 1, 0, 10, 5}, "1   |   1   |   1   |   10   |   0   |   5   |   80   |   25"},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.values);
    // Two keys, because a page box with several values waits twice.
    ready({sim::key::enter, sim::key::enter});
    EXPECT_EQ(anzstreamstart(f.a[0], f.a[1], f.a[2], f.a[3], f.a[4], f.a[5], 1, 14, 255), 0);
    ASSERT_EQ(pictures_.size(), 2u);
    const Picture& b = pictures_[0];
    EXPECT_EQ(b.seite, 7);
    EXPECT_EQ(boxtest::rect_text(b, 7, {1, 2, 3, 78}), std::string("|") + f.values + "|");
    EXPECT_EQ(b.row_text(7, 4),
              "Sp. | Zeile | Sp.Von | Sp.Bis | Zeile Von | Zeile Bis | max.Sp. | max.Zeilen");
    const std::string text = boxtest::rect_text(b, 7, {5, 2, 18, 78});
    EXPECT_NE(text.find("anzstreamstart meldet:"), std::string::npos);
    EXPECT_NE(text.find("Und nun bemuehe Zahlenfee"), std::string::npos);
    EXPECT_NE(text.find("0 nicht erlaubt"), std::string::npos);
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80})) << "nothing drawn";
    EXPECT_EQ(basis.bStreamAnz, 0);
    // The record must not be marked as open, or its number would count as valid later.
    EXPECT_EQ(sAnzStream[0].bStatus, 0);
    TearDown();
  }
}

// Covers numbers outside 1 to 6 as well as numbers within it whose record is not open: with one
// stream started, 2 and 3 are wrong too.
TEST_F(Stream, WrongNumbersAreReportedAndChangeNothing) {
  const struct {
    const char* who;
    std::function<void()> call;
  } cases[] = {
      {"anzstreamende", [] { anzstreamende(0); }},
      {"anzstream", [] { anzstream("x", 7); }},
      {"anzstream", [] { anzstream("x", 2); }},
      {"anzstreamfarbe", [] { anzstreamfarbe(255, 4, 15); }},
      {"anzstreamfarbe", [] { anzstreamfarbe(3, 4, 15); }},
      {"anzstreamende", [] { anzstreamende(2); }},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.who);
    ready({sim::key::enter});
    ASSERT_EQ(anzstreamstart(1, 20, 1, 20, 10, 21, 1, 14, 255), 1);
    pattern(0);
    // A copy, since the call could change the record in place; the comparison covers all its
    // bytes, among them the write position and colours.
    const ANZ_STREAM before = sAnzStream[0];
    f.call();
    ASSERT_EQ(pictures_.size(), 1u);
    const std::string text = boxtest::rect_text(pictures_[0], 0, {8, 10, 9, 60});
    EXPECT_NE(text.find(std::string("\"") + f.who + "\" meldet:"), std::string::npos) << text;
    EXPECT_NE(text.find("Falsche Stream - Nr. uebergeben"), std::string::npos);
    EXPECT_EQ(memcmp(&before, &sAnzStream[0], sizeof before), 0);
    EXPECT_EQ(basis.bStreamAnz, 1);
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
    TearDown();
  }
}

TEST_F(Stream, ClosedStreamIsAWrongNumber) {
  ready({sim::key::enter, sim::key::enter});
  const uint8_t nr = anzstreamstart(1, 20, 1, 20, 10, 21, 1, 14, 255);
  anzstream("ab", nr);
  anzstreamende(nr);
  EXPECT_EQ(basis.bStreamAnz, 0);
  // Both calls now use a number whose record is closed, and each shows its own box. The second
  // close must not count down again, which the last line checks.
  anzstream("cd", nr);
  anzstreamende(nr);
  EXPECT_EQ(pictures_.size(), 2u);
  EXPECT_EQ(now().text(0, 20, 1, 3), "ab ") << "the closed window stays on the screen";
  EXPECT_EQ(basis.bStreamAnz, 0);
}

TEST_F(Stream, ClosingWithNoStreamCountedReportsTheCallOrder) {
  ready({sim::key::enter});
  const uint8_t nr = anzstreamstart(1, 20, 1, 20, 10, 21, 1, 14, 255);
  // Brings about a state in which record and count disagree: the number passes as open, so the
  // close goes on to the test of the count.
  basis.bStreamAnz = 0;  // the count lost, the record still open
  anzstreamende(nr);
  ASSERT_EQ(pictures_.size(), 1u);
  const std::string text = boxtest::rect_text(pictures_[0], 0, {8, 10, 9, 60});
  EXPECT_NE(text.find("\"anzstreamende\" meldet:"), std::string::npos) << text;
  EXPECT_NE(text.find("Aufrufordnung ???"), std::string::npos);
  EXPECT_NE(text.find("basis.bStreamAnz <= 0  - hm."), std::string::npos);
  // The record is closed in spite of the report, and the count stays at 0; as an unsigned byte it
  // would become 255 if it were lowered.
  EXPECT_EQ(sAnzStream[0].bStatus & 1, 0);
  EXPECT_EQ(basis.bStreamAnz, 0);
}

TEST_F(Stream, CompositeCallWithABadWindowShowsAllThreeBoxes) {
  // Alt+End at the step wait of the page box, so that the boxes after it
  // wait only for their own key
  ready({sim::key::alt_end, sim::key::enter, sim::key::enter, sim::key::enter});
  // The left column 0 makes the start fail with number 0, and the composite call still goes on to
  // write and close with it. That gives two waits for the page box and one for each of the other
  // two.
  anzstreamkomp(1, 1, 0, 1, 80, 24, 15, 0, 255, "Text");
  ASSERT_EQ(pictures_.size(), 4u);
  EXPECT_EQ(pictures_[0].seite, 7);
  EXPECT_NE(boxtest::rect_text(pictures_[2], 0, {8, 10, 9, 60}).find("\"anzstream\" meldet:"),
            std::string::npos);
  EXPECT_NE(boxtest::rect_text(pictures_[3], 0, {8, 10, 9, 60}).find("\"anzstreamende\" meldet:"),
            std::string::npos);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
}

TEST_F(Stream, PageIsCheckedWorkingPageFor255) {
  ready({sim::key::alt_end, sim::key::enter});
  // Makes 3 the working page, so that a stream that took a fixed page 0 would be noticed.
  setbsseite(3, "test", 1);
  EXPECT_EQ(anzstreamstart(1, 1, 1, 1, 10, 2, 0, 7, 255), 1);
  EXPECT_EQ(sAnzStream[0].bSeite, 3);
  EXPECT_TRUE(pictures_.empty());
  // page 9 does not exist: reported, then the working page
  EXPECT_EQ(anzstreamstart(1, 5, 1, 5, 10, 6, 0, 7, 9), 2);
  EXPECT_EQ(pictures_.size(), 2u);
  EXPECT_EQ(sAnzStream[1].bSeite, 3);
  anzstream("x", 2);
  EXPECT_EQ(now().char_at(3, 5, 1), 'x');
}

// Outside blink mode the characters go to the stream's page only, but every
// scroll also scrolls the window's region on the partner page.
TEST_F(Stream, OutsideBlinkModeScrollingMovesThePartnerRegionToo) {
  ready();
  // Page 4 is the partner of page 0 and needs its own pattern to show what moves there.
  pattern(4);
  const uint8_t nr = anzstreamstart(11, 6, 11, 6, 20, 8, 1, 14, 0);
  // Three lines fill the three rows without a scroll, so page 4 must still be complete.
  anzstream("1\n2\n3", nr);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 4, {1, 1, 25, 80})) << "no character on page 4";
  anzstream("\n4", nr);
  const Picture b = now();
  for (int z = 6; z <= 7; ++z) {
    for (int s = 11; s <= 20; ++s) {
      // After one scroll rows 6 and 7 hold what the pattern had in rows 7 and 8, which is why the
      // expected character is taken from z + 1.
      EXPECT_EQ(b.char_at(4, z, s), boxtest::pattern_char(4, z + 1, s)) << z << "/" << s;
      EXPECT_EQ(b.attr(4, z, s), boxtest::kPatternAttr);
    }
  }
  EXPECT_EQ(b.text(4, 8, 11, 10), std::string(10, ' '));
  // The freed row is cleared on the partner too, here in 0x1E, because the foreground does not
  // blink and both pages use the same colours.
  EXPECT_TRUE(boxtest::rect_attr(b, 4, {8, 11, 1, 10}, 0x1E));
  EXPECT_TRUE(boxtest::rect_pattern(b, 4, {1, 1, 5, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 4, {9, 1, 17, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 4, {6, 1, 3, 10}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 4, {6, 21, 3, 60}));
  EXPECT_EQ(window(0, 6, 11, 3, 10), (std::vector<std::string>{"2", "3", "4"}));
}

TEST_F(Stream, InBlinkModeCharactersGoToThePartnerInItsColours) {
  ready();
  blinkein();
  // foreground marked as blinking: on the partner it takes the background
  const uint8_t nr = anzstreamstart(11, 6, 11, 6, 20, 8, 1, 0x8E, 255);
  ASSERT_EQ(sAnzStream[0].bSeiteBli, 4);
  anzstream("ab\ncd", nr);
  const Picture b = now();
  EXPECT_EQ(b.text(0, 6, 11, 2), "ab");
  EXPECT_EQ(b.text(4, 6, 11, 2), "ab");
  EXPECT_EQ(b.text(4, 7, 11, 2), "cd");
  EXPECT_EQ(b.attr(0, 6, 11), 0x1E);
  // Foreground 1 on background 1: the characters are there but cannot be seen, so switching
  // between the two pages makes them blink.
  EXPECT_EQ(b.attr(4, 6, 11), 0x11);
  anzstream("\nef\ng", nr);
  EXPECT_EQ(window(4, 6, 11, 3, 10), (std::vector<std::string>{"cd", "ef", "g"}));
  EXPECT_EQ(window(0, 6, 11, 3, 10), (std::vector<std::string>{"cd", "ef", "g"}));
  // The cells behind the g were cleared by the scroll and must carry the partner's colours, not
  // 0x1E.
  EXPECT_TRUE(boxtest::rect_attr(now(), 4, {8, 12, 1, 9}, 0x11));
}

TEST_F(Stream, MonochromeAdapterWritesAtB000) {
  sim::Profile p;
  p.video.adapter = sim::VideoAdapter::kVgaMono;
  ready({}, p);
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 10, 2, 0, 7, 255);
  // The upper word of the stored address is the segment; the monochrome text buffer lies at B000,
  // not at B800.
  EXPECT_EQ(sAnzStream[0].lFenster >> 16, 0xB000u);
  anzstream("mono", nr);
  EXPECT_EQ(now().text(0, 1, 1, 4), "mono");
  EXPECT_EQ(now().attr(0, 1, 1), 0x07);
}

// 80 x 50 with 8192-byte pages: four pages, partners two apart; the
// partner of the highest page in the lower half still lies in the buffer.
TEST_F(Stream, FiftyRowsPairPagesTwoApart) {
  ready();
  platform::video_load_rom_font(0x12);
  init_dprint();
  ASSERT_EQ(vga.bZeilen, 50);
  ASSERT_EQ(vga.bMaxSeite, 3);
  blinkein();
  // Taken after the font change and blinkein(), so that only the stream's own writes can make a
  // difference.
  const std::vector<uint8_t> before = beyond();
  // The two lowest rows of page 1 are the worst case: their partner is at the end of page 3, and 4
  // * 8192 bytes end exactly where beyond() starts.
  const uint8_t nr = anzstreamstart(1, 49, 1, 49, 80, 50, 1, 14, 1);
  ASSERT_EQ(nr, 1);
  EXPECT_EQ(sAnzStream[0].bSeiteBli, 3);
  EXPECT_EQ(sAnzStream[0].wBliAbstand, 2 * vga.wSeitenLaenge);
  anzstream("a\nb\nc", nr);
  const Picture b = now();
  // Three lines in two rows need one scroll, and both pages must show the same result.
  for (int s : {1, 3}) {
    EXPECT_EQ(b.text(s, 49, 1, 1), "b") << s;
    EXPECT_EQ(b.text(s, 50, 1, 1), "c") << s;
  }
  EXPECT_EQ(beyond(), before);
}

// A stream opened on a page of the upper half has no partner page: blink
// mode switched on later writes nothing beyond the pages, and its scrolls
// move the window once.
TEST_F(Stream, StreamOnAnUpperPageHasNoPartner) {
  ready();
  // ready() has already filled page 0, so now all eight pages carry the pattern.
  for (int p = 1; p <= 7; ++p) pattern(p);
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 80, 25, 1, 14, 6);
  ASSERT_EQ(nr, 1);
  EXPECT_EQ(sAnzStream[0].bSeiteBli, 6);
  // The record names the stream's own page as partner, at distance 0. With the usual four pages
  // more, page 6 would lead to a page 10 that does not exist.
  EXPECT_EQ(sAnzStream[0].wBliAbstand, 0);
  blinkein();
  const std::vector<uint8_t> before = beyond();
  std::string t;
  for (int i = 0; i < 27; ++i) t += std::to_string(i) + "\n";
  anzstream(t.c_str(), nr);
  EXPECT_EQ(beyond(), before);
  // 27 lines in 25 rows need two scrolls; the break after the last line leaves a third one
  // pending. If the partner were scrolled as well, the same window would move twice each time.
  EXPECT_EQ(sAnzStream[0].bRollAnz, 2);
  const Picture b = now();
  EXPECT_EQ(b.row_text(6, 1), "2");
  EXPECT_EQ(b.row_text(6, 24), "25");
  EXPECT_EQ(b.row_text(6, 25), "26");
  // Page 6 is left out because it is the one written on.
  for (int p : {0, 1, 2, 3, 4, 5, 7}) EXPECT_TRUE(boxtest::rect_pattern(b, p, {1, 1, 25, 80})) << p;
}

TEST_F(Stream, WithOnePageAScrollMovesTheWindowOnce) {
  sim::Profile p;
  p.video.regen = sim::RegenRule::kKeep;  // DOSBox 0.74: 4096 bytes per page at 50 rows
  ready({}, p);
  platform::video_load_rom_font(0x12);
  init_dprint();
  ASSERT_EQ(vga.bMaxSeite, 0);
  const std::vector<uint8_t> before = beyond();
  const uint8_t nr = anzstreamstart(1, 48, 1, 48, 80, 50, 0, 7, 255);
  ASSERT_EQ(nr, 1);
  EXPECT_EQ(sAnzStream[0].wBliAbstand, 0);
  // Four lines in three rows need one scroll, so 2, 3 and 4 remain; a second movement at distance
  // 0 would lose a line.
  anzstream("1\n2\n3\n4", nr);
  const Picture b = now();
  EXPECT_EQ(b.row_text(0, 48), "2");
  EXPECT_EQ(b.row_text(0, 49), "3");
  EXPECT_EQ(b.row_text(0, 50), "4");
  EXPECT_EQ(beyond(), before);
}

TEST_F(Stream, MousePointerIsHiddenAroundTheWrites) {
  sim::Profile p;
  p.mouse = true;
  ready({}, p);
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 10, 2, 0, 7, 255);
  // The flag tells the stream that a pointer is in use; the pointer itself has to be shown
  // separately.
  vga.bMaus = 1;
  platform::mouse_show();
  const int hides = pc().mouse.hide_calls(), shows = pc().mouse.show_calls();
  anzstream("abc", nr);
  // One hide and one show for the whole text, not for each of its three characters. Otherwise the
  // pointer would be drawn into cells that change beneath it.
  EXPECT_EQ(pc().mouse.hide_calls(), hides + 1);
  EXPECT_EQ(pc().mouse.show_calls(), shows + 1);
  EXPECT_TRUE(pc().mouse.visible());
  // With the flag at 0 the driver must not be called, even though the pointer is still visible.
  vga.bMaus = 0;
  anzstream("d", nr);
  EXPECT_EQ(pc().mouse.hide_calls(), hides + 1);
}

}  // namespace

namespace {

// A mode change moves the pages under an open stream: its stored
// addresses (page 7 of 80 x 25 lies at 7000h) would then be outside the
// eight 800h pages of 40 x 25. The stream writes nothing until closed.
TEST_F(Stream, StreamOpenAcrossAModeChangeWritesNothing) {
  ready();
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 80, 25, 15, 0, 7);
  ASSERT_EQ(nr, 1);
  // Switches to 40 x 25 while the stream is open. Eight pages of 800h end at 4000h, well below the
  // stored 7000h.
  setvideomode(4025, 0);
  ASSERT_EQ(vga.bMaxSeite, 7);
  ASSERT_EQ(vga.wSeitenLaenge, 0x800);
  const uint8_t* v = pc_->mem.base() + pc_->video.buffer_linear();
  // Copies the full 64 KiB, as the old address lies outside the new pages and a look at the pages
  // alone would miss a write there.
  const std::vector<uint8_t> before(v, v + 0x10000);
  anzstream("x\ny", nr);
  EXPECT_EQ(std::vector<uint8_t>(v, v + 0x10000), before);
  // Closing must still work for such a stream, so that its number becomes free again.
  anzstreamende(nr);
  EXPECT_EQ(basis.bStreamAnz, 0);
  // A stream opened on the new screen writes as usual.
  const uint8_t neu = anzstreamstart(1, 1, 1, 1, 40, 25, 15, 0, 7);
  anzstream("z", neu);
  EXPECT_EQ(now().text(7, 1, 1, 1), "z");
  anzstreamende(neu);
}

// A text without a terminator in its 64 KiB ends at the segment's end.
TEST_F(Stream, TextWithoutTerminatorEndsAtItsSegment) {
  ready();
  // A whole segment of 'x' in simulated memory, no zero byte in it.
  memset(pc_->mem.base() + 0x20000, 'x', 0x10000);
  const uint8_t nr = anzstreamstart(1, 1, 1, 1, 80, 25, 15, 0, 255);
  anzstream(platform::FarPtr::at(0x2000, 0), nr);
  // 65536 characters in rows of 80 are 819 full rows and 16 more, so the bottom row begins with x.
  // Reaching this line at all shows that the text came to an end.
  EXPECT_EQ(now().text(0, 25, 1, 3), "xxx");
  anzstreamende(nr);
}

}  // namespace
