// Boundaries of the page pairs and of relative positions: in blink mode
// with 8 pages the upper page that stands exactly at the half (page 4,
// whose partner is page 0) and the lower page whose partner is that half;
// a start position of exactly 8192, which counts forward 0 from the cursor,
// in the checks and in the operations that resolve positions through them.
#include <ostream>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using screentest::profile_of;

class ScreenBounds : public screentest::Screen {
 protected:
  void ready(const std::vector<sim::ScriptKey>& keys = {}) {
    start_logged(profile_of(), keys);
    init_dprint();
    for (int p = 0; p < 8; ++p) pattern(p);
    int10_.clear();
  }
};

// Page 4 is the half of 8 pages: its partner is page 0, not page 8.
TEST_F(ScreenBounds, BlinkPairAtTheHalfCursor) {
  ready();
  ASSERT_EQ(vga.bMaxSeite, 7);
  blinkein();
  scurs(10, 5, 4);
  for (int p : {4, 0}) {
    EXPECT_EQ(bCurspos[p][0], 10) << p;
    EXPECT_EQ(bCurspos[p][1], 5) << p;
    EXPECT_EQ(pc().video.cursor_col(static_cast<uint8_t>(p)), 9) << p;
    EXPECT_EQ(pc().video.cursor_row(static_cast<uint8_t>(p)), 4) << p;
  }
  for (int p : {1, 3, 5, 7}) EXPECT_EQ(bCurspos[p][0], 1) << "page " << p << " untouched";
  cursaus(4);
  EXPECT_EQ(bCurspos[4][2] & 0x20, 0x20);
  EXPECT_EQ(bCurspos[0][2] & 0x20, 0x20) << "the partner at the half's distance";
  for (int p : {1, 3, 5, 7}) EXPECT_EQ(bCurspos[p][2] & 0x20, 0) << p;
  cursein(4);
  EXPECT_EQ(bCurspos[0][2] & 0x20, 0);
  scursgross(4);
  EXPECT_EQ(bCurspos[0][2], 0);
}

// The lower page 0 clears its partner page 4 with it (in the exchanged
// colours) and leaves the pages next to the pair alone; the screen saved
// from page 4 holds page 0 too and brings both back.
TEST_F(ScreenBounds, BlinkPairAtTheHalfClearedAndSavedOnBoth) {
  ready();
  blinkein();
  cls(0x81, 14, 0);
  boxtest::Picture b = now();
  EXPECT_TRUE(boxtest::page_cleared(b, 0, 0x1E));
  EXPECT_TRUE(boxtest::page_cleared(b, 4, 0xEE));
  for (int p : {1, 3, 5, 7}) EXPECT_TRUE(rect_pattern(b, p, {1, 1, 25, 80})) << p;
  EXPECT_EQ(bCurspos[4][0], 1);

  pattern(0);
  pattern(4);
  bs(BSPUSH, 4);
  blinkaus();
  cls(2, 15, 0);
  cls(2, 15, 4);
  blinkein();
  bs(BSPOP, 4);
  b = now();
  EXPECT_TRUE(rect_pattern(b, 4, {1, 1, 25, 80}));
  EXPECT_TRUE(rect_pattern(b, 0, {1, 1, 25, 80})) << "the partner restored";
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// A relative position of exactly 8192: forward 0, the cursor's own cell,
// without a message; 8191 is an absolute column far off the screen.
struct Relative {
  const char* name;
  void (*pruefen)(int16_t*, int16_t*, int16_t*, platform::FarPtr);
};

std::ostream& operator<<(std::ostream& o, const Relative& r) { return o << r.name; }

class ScreenBoundsRelative : public ScreenBounds, public ::testing::WithParamInterface<Relative> {};

TEST_P(ScreenBoundsRelative, ExactlyForwardZero) {
  ready(screentest::one_wait());
  scurs(10, 5, 0);
  int16_t sp = 0x2000, ze = 0x2000, s = 0;
  GetParam().pruefen(&sp, &ze, &s, "probe");
  EXPECT_EQ(sp, 10);
  EXPECT_EQ(ze, 5);
  EXPECT_TRUE(pictures_.empty()) << "no message";
  sp = 0x1FFF;
  ze = 0x2000 + 1;
  GetParam().pruefen(&sp, &ze, &s, "probe");
  EXPECT_EQ(sp, 10) << "8191 is absolute: reported, the cursor's column";
  EXPECT_EQ(ze, 6);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_NE(pictures_[0].text(7, 2, 1, 80).find(" 8191 "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Checks, ScreenBoundsRelative,
                         ::testing::Values(Relative{"korrstart", korrstart},
                                           Relative{"korrstartohnebli", korrstartohnebli}));

// The operations that take a start position: scurs moves nowhere, anzt
// writes at the cursor, rahmen puts its corner there.
TEST_F(ScreenBounds, OperationsAtExactlyForwardZero) {
  ready();
  scurs(10, 5, 0);
  scurs(0x2000, 0x2000, 0);
  EXPECT_EQ(bCurspos[0][0], 10);
  EXPECT_EQ(bCurspos[0][1], 5);
  anzt("Xy", 0x2000, 0x2000, OHNE_ANGABE, OHNE_ANGABE, 1, 14, 0, OHNE_ANGABE, OHNE_ANGABE);
  boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 5, 10, 2), "Xy");
  EXPECT_EQ(b.attr(0, 5, 10), 0x1E);
  EXPECT_TRUE(rect_pattern(b, 0, {5, 9, 1, 1}));
  EXPECT_EQ(bCurspos[0][0], 12) << "behind the text";
  rahmen(0, 0x2000, 0x2000, 4, 3, 1, 15, 0, OHNE_ANGABE);
  b = now();
  EXPECT_EQ(b.char_at(0, 5, 12), 0xDA) << "the corner at the cursor";
  EXPECT_EQ(b.char_at(0, 7, 15), 0xD9);
  EXPECT_TRUE(pictures_.empty());
}

}  // namespace
