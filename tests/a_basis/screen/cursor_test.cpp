// The cursor records and the hardware cursor: shapes at initialisation,
// positions, on and off, blink pairs, and the BIOS reached through the
// vector captured at initialisation.
#include <ostream>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using screentest::profile_of;

class ScreenCursor : public screentest::Screen {
 protected:
  void ready(const std::vector<sim::ScriptKey>& keys = {}) {
    start_logged(profile_of(), keys);
    init_dprint();
    int10_.clear();
  }
};

struct Shape {
  uint8_t start, ende;  // the BIOS shape before initialisation
  uint8_t start2;       // shape byte of every page afterwards
  bool neu;             // the library set a new shape
};

std::ostream& operator<<(std::ostream& o, const Shape& f) {
  return o << "shape " << int(f.start) << "/" << int(f.ende);
}

class ScreenCursorInit : public ScreenCursor, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScreenCursorInit, TwoLinesAtTheFootShown) {
  const Shape& f = GetParam();
  start_logged(profile_of());
  platform::video_cursor_call(platform::interrupt_vector(0x10), 0x0100, 0,
                              static_cast<uint16_t>((f.start << 8) | f.ende), 0);  // AH=01h
  int10_.clear();
  init_dprint();
  EXPECT_EQ(bCendNachIni, f.ende);
  for (int p = 0; p < MAX_SEITEN; ++p) {
    EXPECT_EQ(bCurspos[p][0], 1);
    EXPECT_EQ(bCurspos[p][1], 1);
    EXPECT_EQ(bCurspos[p][2], f.start2);
    EXPECT_EQ(lcursein(static_cast<int16_t>(p)), 1);
  }
  EXPECT_EQ(calls(0x01).size(), f.neu ? 1u : 0u);
  EXPECT_EQ(pc().video.cursor_start(), f.start2);
  EXPECT_EQ(pc().video.cursor_end(), f.ende);
  EXPECT_TRUE(calls(0x02).empty());  // the hardware position is not set
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenCursorInit,
                         ::testing::Values(Shape{13, 14, 13, false}, Shape{6, 7, 6, false},
                                           Shape{0x20, 14, 13, true}, Shape{0, 15, 14, true}));

TEST_F(ScreenCursor, PositionsPerPage) {
  ready();
  int16_t sp = 0, ze = 0;
  lcurs(&sp, &ze, 5);
  EXPECT_EQ(sp, 1);
  EXPECT_EQ(ze, 1);
  scurs(10, 5, 2);
  lcurs(&sp, &ze, 2);
  EXPECT_EQ(sp, 10);
  EXPECT_EQ(ze, 5);
  EXPECT_EQ(pc().video.cursor_col(2), 9);
  EXPECT_EQ(pc().video.cursor_row(2), 4);
  lcurs(&sp, &ze, 0);  // other pages keep theirs
  EXPECT_EQ(sp, 1);
  // Not given: the working page's position is sent again.
  setbsseite(2, "test", 1);
  int10_.clear();
  scurs(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  ASSERT_EQ(calls(0x02).size(), 1u);
  EXPECT_EQ(calls(0x02)[0].bh(), 2);
  EXPECT_EQ(calls(0x02)[0].dx(), 0x0409);
  scurs(0, 8193, OHNE_ANGABE);  // one row down in its column
  lcurs(&sp, &ze, OHNE_ANGABE);
  EXPECT_EQ(sp, 10);
  EXPECT_EQ(ze, 6);
  EXPECT_TRUE(pictures_.empty());
}

TEST_F(ScreenCursor, APositionOffTheScreenIsReportedAndTheRecordKept) {
  ready(screentest::one_wait());
  scurs(30, 4, 0);
  scurs(81, 1, 0);
  ASSERT_EQ(pictures_.size(), 1u);
  const boxtest::Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 7);
  EXPECT_EQ(b.row_text(7, 2), "81");
  EXPECT_EQ(b.row_text(7, 4), "scurs");
  EXPECT_GT(row_with(b, 7, "Was soll diese Startspalte ?"), 0);
  EXPECT_GT(row_with(b, 7, "Meldung aus \"korrstartohnebli\""), 0);
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, 30);
  EXPECT_EQ(ze, 1);
}

TEST_F(ScreenCursor, ShapesEndOnTheLineFoundAtInitialisation) {
  ready();
  int16_t s, e;
  scursgross(0);
  lgrcurs(&s, &e, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, bCendNachIni);
  EXPECT_EQ(bCurspos[0][2], 0);
  scursklein(0);
  lgrcurs(&s, &e, 0);
  EXPECT_EQ(s, bCendNachIni - 1);
  EXPECT_EQ(e, bCendNachIni);
  // The shape belongs to the page named: page 3 is still two lines high.
  scursgross(3);
  EXPECT_EQ(bCurspos[0][2], bCendNachIni - 1);
  EXPECT_EQ(bCurspos[3][2], 0);
}

TEST_F(ScreenCursor, OffAndOnCallTheBiosOnlyWhenTheyChangeSomething) {
  ready();
  cursaus(0);
  cursaus(0);
  ASSERT_EQ(calls(0x01).size(), 1u);
  EXPECT_EQ(calls(0x01)[0].ch(), 0x20 | (bCendNachIni - 1));
  EXPECT_EQ(calls(0x01)[0].cl(), bCendNachIni);
  EXPECT_TRUE(pc().video.cursor_hidden());
  EXPECT_EQ(lcursein(0), 0);
  EXPECT_EQ(lcursein(1), 1);
  scursgross(0);  // reshaped while off: stays off
  EXPECT_EQ(bCurspos[0][2], 0x20);
  EXPECT_TRUE(pc().video.cursor_hidden());
  cursein(0);
  cursein(0);
  EXPECT_EQ(calls(0x01).size(), 3u);
  EXPECT_FALSE(pc().video.cursor_hidden());
  EXPECT_EQ(pc().video.cursor_start(), 0);
  EXPECT_EQ(lcursein(0), 1);
}

TEST_F(ScreenCursor, BlinkModeKeepsThePartnerRecordAlike) {
  ready();
  blinkein();
  int10_.clear();
  scurs(10, 5, 1);
  for (int p : {1, 5}) {
    EXPECT_EQ(bCurspos[p][0], 10) << p;
    EXPECT_EQ(bCurspos[p][1], 5) << p;
    EXPECT_EQ(pc().video.cursor_col(static_cast<uint8_t>(p)), 9) << p;
    EXPECT_EQ(pc().video.cursor_row(static_cast<uint8_t>(p)), 4) << p;
  }
  EXPECT_EQ(calls(0x02).size(), 2u);
  cursaus(1);
  EXPECT_EQ(bCurspos[1][2] & 0x20, 0x20);
  EXPECT_EQ(bCurspos[5][2] & 0x20, 0x20);
  EXPECT_EQ(bCurspos[0][2] & 0x20, 0);
  // A partner switched on alone: cursaus switches the pair off again.
  bCurspos[5][2] &= ~0x20;
  cursaus(1);
  EXPECT_EQ(bCurspos[5][2] & 0x20, 0x20);
  cursein(1);
  EXPECT_EQ(bCurspos[1][2] & 0x20, 0);
  EXPECT_EQ(bCurspos[5][2] & 0x20, 0);
  scursgross(1);
  EXPECT_EQ(bCurspos[5][2], 0);
  scursklein(5);  // an upper page names its lower partner
  EXPECT_EQ(bCurspos[1][2], bCendNachIni - 1);
}

TEST_F(ScreenCursor, TheCursorServicesUseTheVectorCapturedAtInitialisation) {
  ready();
  // A program hooks INT 10h after the library started.
  constexpr platform::FarProc kHook10 = 0xD0000400;
  std::vector<uint8_t> hooked;
  pc().set_handler(kHook10, [&](platform::CpuRegs& r) {
    hooked.push_back(r.ah());
    pc().call(sim::addr::kInt10, r);
  });
  pc().mem.wr16(0, 0x40, platform::far_proc_off(kHook10));
  pc().mem.wr16(0, 0x42, platform::far_proc_seg(kHook10));
  int16_t s, e;
  scurs(3, 3, 0);
  cursaus(0);
  lgrcurs(&s, &e, 0);
  sgrcurs(6, 7);
  for (uint8_t ah : hooked) EXPECT_TRUE(ah != 0x01 && ah != 0x02 && ah != 0x03) << int(ah);
  EXPECT_EQ(calls(0x02).size(), 1u);
  EXPECT_EQ(calls(0x01).size(), 2u);
  EXPECT_EQ(calls(0x03).size(), 1u);
  setbsseite(1, "test", 0);  // the other services go through the table
  ASSERT_FALSE(hooked.empty());
  EXPECT_EQ(hooked.back(), 0x05);
}

TEST_F(ScreenCursor, SgrcursBeforeInitialisationReachesTheBios) {
  start_logged(profile_of());
  sgrcurs(2, 5);
  EXPECT_EQ(vga.bInitDprint, 0);
  EXPECT_EQ(pc().video.cursor_start(), 2);
  EXPECT_EQ(pc().video.cursor_end(), 5);
}

TEST_F(ScreenCursor, PageErrorsAreReportedUnderTheOperationsName) {
  ready({sim::key::alt_end, sim::key::enter, sim::key::alt_end, sim::key::enter});
  int16_t sp, ze;
  lcurs(&sp, &ze, 8);
  cursaus(-3);
  ASSERT_EQ(pictures_.size(), 4u);
  EXPECT_GT(row_with(pictures_[0], 7, "\"lcurs\""), 0);
  EXPECT_GT(row_with(pictures_[2], 7, "\"cursaus\""), 0);
  EXPECT_EQ(bCurspos[0][2] & 0x20, 0x20);  // the working page's cursor
}

}  // namespace
