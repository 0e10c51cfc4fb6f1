// The page and start position checks: what passes, what is reported in
// which box on which page, and what the value becomes.
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using screentest::profile_of;

// Tests how kontseite and kontseiteohnebli treat page numbers, and how korrstart and
// korrstartohnebli treat start positions. The checks take their values by pointer: a good one
// stays or is resolved, a bad one is reported in a box and corrected, so that the caller can go
// on. A test scripts the keys the boxes wait for, calls a check directly or through cls, and
// compares the resulting value and the pictures recorded at the waits. page_box holds what the
// page reports have in common; the start position tests look at their pictures themselves.
class ScreenCheck : public screentest::Screen {
 protected:
  // The page box of a page check as recorded at its first wait: on the
  // highest page, values, value names, the caller's name in quotes and the
  // closing line; afterwards that page is cleared black on white and the
  // former page is shown again.
  void page_box(const std::string& values, const std::string& names, const std::string& name,
                const std::string& closing, int before = 0) {
    ASSERT_EQ(pictures_.size(), 2u);  // the step wait and the box's own
    const boxtest::Picture& b = pictures_[0];
    const int p = vga.bMaxSeite;
    EXPECT_EQ(b.seite, p);
    // The values may stand in any of the first three rows, but the names belong in row 4 and the
    // caller's name and the closing line below it, in that order.
    const int w = row_with(b, p, values);
    EXPECT_TRUE(w >= 1 && w <= 3) << boxtest::rect_text(b, p, {1, 1, 4, 80});
    EXPECT_EQ(b.row_text(p, 4), names);
    const int n = row_with(b, p, "\"" + name + "\"");
    const int s = row_with(b, p, "Durch diese Funktion wurde der Fehler " + closing + " !");
    EXPECT_GE(n, 5);
    EXPECT_GT(s, n);
    // The rectangle is row, column, height and width: rows 5 to 22, columns 2 to 79.
    EXPECT_TRUE(boxtest::rect_attr(b, p, {5, 2, 18, 78}, 0xC0));
    EXPECT_TRUE(boxtest::page_cleared(now(), p, 0x0F));
    EXPECT_EQ(pc().video.active_page(), before);
    EXPECT_EQ(basis.wSpeiAnz, 0u);  // the message text's block is released
  }
};

TEST_F(ScreenCheck, PagesInRangePassSilently) {
  start(profile_of());
  for (int16_t p = 0; p <= 7; ++p) {
    // Each check gets its own copy, so a change made by the first cannot hide one made by the
    // second.
    int16_t a = p, b = p;
    kontseite(&a, "probe");
    kontseiteohnebli(&b, "probe");
    EXPECT_EQ(a, p);
    EXPECT_EQ(b, p);
  }
  EXPECT_TRUE(pictures_.empty());
}

TEST_F(ScreenCheck, NotGivenIsTheWorkingPageAlsoBeforeInitialisation) {
  start(profile_of());
  platform::video_select_page(3);  // shown before the library starts
  int16_t s = OHNE_ANGABE;
  // The check starts the library itself when nobody has, and the page shown at that moment becomes
  // the working page.
  kontseite(&s, "probe");
  EXPECT_EQ(vga.bInitDprint, 1);
  EXPECT_EQ(s, 3);
  EXPECT_TRUE(pictures_.empty());
}

struct BadValue {
  bool with_blink;
  int16_t seite;
  // The value as given, then the highest page, as the box prints them.
  const char* values;
};

std::ostream& operator<<(std::ostream& o, const BadValue& f) {
  return o << (f.with_blink ? "kontseite" : "kontseiteohnebli") << " page " << f.seite;
}

class ScreenCheckRange : public ScreenCheck, public ::testing::WithParamInterface<BadValue> {};

TEST_P(ScreenCheckRange, ReportedOnTheHighestPageAndTheWorkingPageTaken) {
  const BadValue& f = GetParam();
  start(profile_of(), screentest::two_waits());
  // With working page 2 the replacement can be told from a plain fallback to page 0, and page_box
  // can check that page 2 is shown again.
  setbsseite(2, "test", 1);
  int16_t s = f.seite;
  if (f.with_blink)
    kontseite(&s, "probe");
  else
    kontseiteohnebli(&s, "probe");
  EXPECT_EQ(s, 2);
  page_box(f.values, "Ihre ausgewaehlte Seite | Hoechste Bildschirmseite", "probe", "ausgeloest",
           2);
}

// 8 is the first page past the end and -1 the last before the start; 200 must be printed as 200,
// not wrapped to a negative number.
INSTANTIATE_TEST_SUITE_P(Pages, ScreenCheckRange,
                         ::testing::Values(BadValue{true, 8, "8   |   7"},
                                           BadValue{true, -1, "-1   |   7"},
                                           BadValue{false, 8, "8   |   7"},
                                           BadValue{false, -1, "-1   |   7"},
                                           BadValue{true, 200, "200   |   7"}));

TEST_F(ScreenCheck, AnOperationGoesOnWithTheWorkingPage) {
  start(profile_of(), screentest::two_waits());
  cls(1, 14, 9);
  page_box("9   |   7", "Ihre ausgewaehlte Seite | Hoechste Bildschirmseite", "cls", "ausgeloest");
  // cls then cleared the working page in its colours.
  EXPECT_TRUE(boxtest::page_cleared(now(), 0, 0x1E));
  EXPECT_EQ(vga.bFarbeHg, 1);
  EXPECT_EQ(vga.bFarbeVg, 14);
}

TEST_F(ScreenCheck, BlinkModeLimitSwitchesBlinkModeOffAndKeepsThePage) {
  start(profile_of(), screentest::two_waits());
  blinkein();
  // Eight pages make four pairs in blink mode, so 3 is the highest page that passes and 4 the
  // first that does not.
  int16_t s = 3;
  kontseite(&s, "probe");
  EXPECT_TRUE(pictures_.empty());
  s = 4;
  kontseite(&s, "probe");
  // Page 4 exists once blink mode is off, so it is kept and not replaced by the working page.
  EXPECT_EQ(s, 4);
  EXPECT_EQ(besy.bBlinkModus, 0);
  page_box("4   |   3", "Ausgewaehlte Bildschirmseite   |   Im Blinkmodus hoechste Seite", "probe",
           "augeloest");
  // Without blink mode the page check lets upper pages through.
  kontseiteohnebli(&s, "probe");
  // Still the two pictures of the box above: this call added none.
  EXPECT_EQ(pictures_.size(), 2u);
}

TEST_F(ScreenCheck, BlinkModeLimitAndRangeBothReported) {
  start(profile_of(), {sim::key::alt_end, sim::key::enter, sim::key::alt_end, sim::key::enter});
  blinkein();
  int16_t s = 9;
  kontseite(&s, "probe");
  // Two waits for each box, so pictures 0 and 2 are the first of each. The blink limit comes first
  // and switches the mode off; 9 is still above 7, so the range box follows and the working page 0
  // is taken.
  ASSERT_EQ(pictures_.size(), 4u);
  EXPECT_GT(row_with(pictures_[0], 7, "Im Blinkmodus hoechste Seite"), 0);
  EXPECT_GT(row_with(pictures_[2], 7, "Hoechste Bildschirmseite"), 0);
  EXPECT_EQ(s, 0);
}

TEST_F(ScreenCheck, ALongNameIsCutToTheMessageBlock) {
  start(profile_of(), screentest::two_waits());
  // The name is far longer than a box can show, so only its start is looked for; the block must be
  // released all the same.
  const std::string long_one(5000, 'n');
  int16_t s = 8;
  kontseite(&s, long_one.c_str());
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_GT(row_with(pictures_[0], 7, "\"nnnn"), 0);
  EXPECT_EQ(basis.wSpeiAnz, 0u);
}

TEST_F(ScreenCheck, HighestPageZeroShowsTheBoxOnTheVisiblePage) {
  start(profile_of(sim::VideoAdapter::kVgaColour, sim::RegenRule::kKeep), screentest::two_waits());
  setvideomode(8050, 0);
  // With a single page the highest page is also the visible one, so the box has no spare page to
  // appear on.
  ASSERT_EQ(vga.bMaxSeite, 0);
  int16_t s = 1;
  kontseite(&s, "probe");
  page_box("1   |   0", "Ihre ausgewaehlte Seite | Hoechste Bildschirmseite", "probe",
           "ausgeloest");
  EXPECT_EQ(s, 0);
}

// korrstart with the cursor of page 0 at column 10, row 5.
struct Start {
  // Column and row as passed in; the next pair is what korrstart must leave in them.
  int16_t spalte, zeile;
  int16_t spalte2, zeile2;
  const char* meldung;  // value shown, or nullptr for none
  bool column_error;    // the column is reported, else the row
};

std::ostream& operator<<(std::ostream& o, const Start& f) {
  return o << "column " << f.spalte << " row " << f.zeile;
}

class ScreenStart : public ScreenCheck, public ::testing::WithParamInterface<Start> {};

TEST_P(ScreenStart, RelativeAndWrongPositions) {
  const Start& f = GetParam();
  start(profile_of(), screentest::one_wait());
  scurs(10, 5, 0);
  int16_t sp = f.spalte, ze = f.zeile, s = 0;
  korrstart(&sp, &ze, &s, "probe");
  EXPECT_EQ(sp, f.spalte2);
  EXPECT_EQ(ze, f.zeile2);
  // Without a message the scripted key stays unused and there is no picture to look at.
  if (f.meldung == nullptr) {
    EXPECT_TRUE(pictures_.empty());
    return;
  }
  ASSERT_EQ(pictures_.size(), 1u);
  const boxtest::Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 7);
  // The box shows the resolved value, not the one passed in.
  EXPECT_EQ(b.row_text(7, 2), f.meldung);
  EXPECT_EQ(b.row_text(7, 4), "probe");
  EXPECT_GT(
      row_with(b, 7,
               f.column_error ? "Was soll diese Startspalte ?" : "Was soll diese Startzeile ?"),
      0);
  EXPECT_GT(row_with(b, 7, "Meldung aus \"korrstart\""), 0);
  EXPECT_EQ(pc().video.active_page(), 0);
}

// Zero and negative values count back from the cursor, values from 8192 on count forward: -3 gives
// 10 - 3 = 7, and 8195 gives 10 + 3 = 13. The range is checked after that, so -20 is reported as
// -10 and 8192 + 71 as 81. Only the wrong coordinate falls back to the cursor's: 3, 26 becomes 3,
// 5.
INSTANTIATE_TEST_SUITE_P(
    Positions, ScreenStart,
    ::testing::Values(Start{0, 0, 10, 5, nullptr, false}, Start{-3, -2, 7, 3, nullptr, false},
                      Start{8195, 8192 + 20, 13, 25, nullptr, false},
                      Start{OHNE_ANGABE, OHNE_ANGABE, 10, 5, nullptr, false},
                      Start{1, 1, 1, 1, nullptr, false}, Start{80, 25, 80, 25, nullptr, false},
                      Start{-20, 5, 10, 5, "-10", true}, Start{81, 5, 10, 5, "81", true},
                      Start{8192 + 71, 5, 10, 5, "81", true}, Start{3, 26, 3, 5, "26", false},
                      Start{3, -5, 3, 5, "0", false}));

TEST_F(ScreenCheck, WithoutBlinkRulesTheirOwnTexts) {
  start(profile_of(), {sim::key::alt_end, sim::key::alt_end});
  int16_t sp = 81, ze = 30, s = 0;
  korrstartohnebli(&sp, &ze, &s, "probe");
  // Column and row are reported in separate boxes, the column first, and each takes one key.
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_GT(row_with(pictures_[0], 7, "Was soll diese Startspalte ?"), 0);
  EXPECT_GT(row_with(pictures_[1], 7, "Was soll diese Startzeile ?"), 0);
  EXPECT_GT(row_with(pictures_[1], 7, "Meldung aus \"korrstartohnebli\""), 0);
  // The cursor has not been moved, so both fall back to 1.
  EXPECT_EQ(sp, 1);
  EXPECT_EQ(ze, 1);
}

TEST_F(ScreenCheck, RelativePositionsUseTheNamedPagesCursor) {
  start(profile_of());
  scurs(10, 5, 0);
  scurs(30, 12, 3);
  int16_t sp = 8192 + 2, ze = -1, s = 3;
  korrstart(&sp, &ze, &s, "probe");
  // Page 3 gives 30 + 2 = 32 and 12 - 1 = 11; the cursor of page 0 would have given 12 and 4.
  EXPECT_EQ(sp, 32);
  EXPECT_EQ(ze, 11);
}

}  // namespace
