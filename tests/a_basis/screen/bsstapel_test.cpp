// The screen save stack: what a push keeps, what a pop gives back, and
// what never reaches the screen (parts of a block that were not written,
// cells of another geometry).
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::pattern_char;
using boxtest::rect_pattern;
using screentest::profile_of;

// Exercises the stack of saved screens behind bs: BSPUSH copies a page and its cursor into a heap
// block held in sBsStapel, BSPOP writes the newest block back and frees it, and BSRESET drops
// whatever is left. The tests fill pages with a known pattern, push, draw over them and pop, then
// compare cells, cursor records and the counters vga.bBsPushAnz and basis.wSpeiAnz. Tests that use
// ready must call it before the first bs. The geometry tests set their own modes instead, so that
// a block meets a page of another size.
class ScreenStack : public screentest::Screen {
 protected:
  // The patterns come after init_dprint because the loop takes its limit from vga.bMaxSeite, which
  // the library's start has to fill first. The pattern depends on the page, so cells restored from
  // a wrong page are noticed.
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = profile_of()) {
    start_logged(p, keys);
    init_dprint();
    for (int s = 0; s <= vga.bMaxSeite; ++s) pattern(s);
  }
  // Draws over page p and moves its cursor.
  void overdraw(int16_t p) {
    // The nine letters written from column 3 leave the cursor at column 12, row 3, away from the
    // positions the tests save, so a pop that forgot the cursor would fail.
    cls(4, 15, p);
    anzt("uebermalt", 3, 3, OHNE_ANGABE, OHNE_ANGABE, 4, 14, p, OHNE_ANGABE, OHNE_ANGABE);
    cursein(p);
  }
  // Entry i of speiptr takes 8 bytes and has the far pointer to the owner's name at offset 4,
  // segment in the high word: entry 1 is read at 1 * 8 + 4 = 12. Nothing checks i here, so it has
  // to be below basis.wSpeiAnz.
  std::string owner_name(int i) const {
    const uint32_t n = speiptr.get32(static_cast<uint16_t>(i * 8 + 4));
    platform::FarPtr t =
        platform::FarPtr::at(static_cast<uint16_t>(n >> 16), static_cast<uint16_t>(n));
    std::string s;
    for (uint16_t k = 0; t.get8(k) != 0; ++k) s += static_cast<char>(t.get8(k));
    return s;
  }
};

class ScreenStackCursor : public ScreenStack, public ::testing::WithParamInterface<bool> {};

TEST_P(ScreenStackCursor, PushDrawPopGivesBackCellsAndCursor) {
  const bool aus = GetParam();
  ready();
  scurs(17, 9, 0);
  if (aus) cursaus(0);
  bs(BSPUSH, OHNE_ANGABE);
  EXPECT_EQ(vga.bBsPushAnz, 1);
  overdraw(0);
  scurs(2, 2, 0);
  bs(BSPOP, OHNE_ANGABE);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, 17);
  EXPECT_EQ(ze, 9);
  // The hardware counts from 0 and the records from 1: column 17 and row 9 are 16 and 8 here.
  EXPECT_EQ(pc().video.cursor_col(0), 16);
  EXPECT_EQ(pc().video.cursor_row(0), 8);
  // overdraw has switched the cursor on, so with aus true the pop itself must hide it again.
  EXPECT_EQ(lcursein(0), aus ? 0 : 1);
  EXPECT_EQ(pc().video.cursor_hidden(), aus);
  // The pop has to free the block and null its slot; lowering the push count alone would leak the
  // memory.
  EXPECT_EQ(basis.wSpeiAnz, 0u);
  EXPECT_TRUE(sBsStapel[0].is_null());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, ScreenStackCursor, ::testing::Bool());

TEST_F(ScreenStack, EachScreenIsOneBlockOwnedByBsPush) {
  ready();
  bs(BSPUSH, OHNE_ANGABE);
  bs(BSPUSH, OHNE_ANGABE);
  ASSERT_EQ(basis.wSpeiAnz, 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(owner_name(i), "bs - BSPUSH");
    EXPECT_EQ(sBsStapel[i].off(), 0);
    // A block is 6 bytes of header and room for two pages of 80 * 25 * 2 = 4000 bytes, 8006 in
    // all, which DOS rounds up to 501 paragraphs of 16 bytes. The second page is reserved even
    // outside blink mode.
    EXPECT_EQ(platform::dos_mcb_size(sBsStapel[i].seg()), (8006 + 15) / 16);
  }
  bs(BSPOP, OHNE_ANGABE);
  bs(BSPOP, OHNE_ANGABE);
  EXPECT_EQ(basis.wSpeiAnz, 0u);
}

TEST_F(ScreenStack, TheSeventeenthPushIsRefused) {
  ready(screentest::two_waits());
  for (int i = 0; i < 16; ++i) {
    // The number in the top row tells the sixteen screens apart when they are popped.
    murprint(std::to_string(i).c_str(), 0, 0, 80, 0x70, 0);
    bs(BSPUSH, OHNE_ANGABE);
  }
  EXPECT_TRUE(pictures_.empty());
  bs(BSPUSH, OHNE_ANGABE);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_EQ(pictures_[0].seite, 7);
  EXPECT_EQ(boxtest::rect_text(pictures_[0], 7, {2, 2, 1, 78}), "16   |   16");
  EXPECT_EQ(boxtest::rect_text(pictures_[0], 7, {4, 2, 1, 78}),
            "momentane BSPUSH's || maximale BSPUSH's");
  EXPECT_GT(row_with(pictures_[0], 7, "Die restlichen Bildschirme werden nicht so sehr gelingen"),
            0);
  // The refused push leaves the stack at 16 and holds no block, so the pops below still match.
  EXPECT_EQ(vga.bBsPushAnz, 16);
  EXPECT_EQ(basis.wSpeiAnz, 16u);
  // The pops give back the screens from the last saved on.
  for (int i = 15; i >= 0; --i) {
    bs(BSPOP, OHNE_ANGABE);
    const std::string t = std::to_string(i);
    // One cell more than the number is compared: it must still show the pattern, otherwise screen
    // 15 would pass for screen 1.
    EXPECT_EQ(row_text(0, 1).substr(0, t.size() + 1),
              t + static_cast<char>(pattern_char(0, 1, static_cast<int>(t.size()) + 1)))
        << "pop " << i;
  }
  EXPECT_EQ(basis.wSpeiAnz, 0u);
}

TEST_F(ScreenStack, APopIntoAnotherPage) {
  ready();
  bs(BSPUSH, 0);
  // A block is not tied to the page it was saved from; the page given to the pop decides where it
  // goes.
  bs(BSPOP, 1);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(char_at(1, r, c), pattern_char(0, r, c)) << r << "," << c;
    }
  }
  EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
}

TEST_F(ScreenStack, ResetWarnsWaitsAndReleases) {
  // The single key is meant for the warning of the second reset. The reset on an empty stack must
  // not wait, or it would use the key up.
  ready({sim::key::enter});
  bs(BSRESET, OHNE_ANGABE);  // nothing saved: nothing happens
  EXPECT_TRUE(stdout_.empty());
  EXPECT_EQ(keys_left(), 1u);
  bs(BSPUSH, OHNE_ANGABE);
  bs(BSPUSH, OHNE_ANGABE);
  overdraw(0);
  const boxtest::Picture before = now();
  bs(BSRESET, OHNE_ANGABE);
  std::string aus;
  for (char c : stdout_) {
    if (c != '\r') aus += c;
  }
  EXPECT_EQ(aus,
            "\nSie haben nicht alle Bildschirm - PUSH's  wieder  ge'POP't\n\nDiese Kontrolle wird "
            "auch von \"setvideomod\" aufgerufen.");
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0u);
  EXPECT_TRUE(sBsStapel[0].is_null());
  EXPECT_TRUE(sBsStapel[1].is_null());
  // The screen is not restored (the warning went to standard output, on
  // the displayed page 0: compare only below it).
  EXPECT_EQ(now().text(0, 10, 1, 80), before.text(0, 10, 1, 80));
}

TEST_F(ScreenStack, WrongUsesAreReported) {
  ready({sim::key::alt_end, sim::key::alt_end});
  bs(BSPOP, OHNE_ANGABE);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].seite, 7);
  EXPECT_GT(row_with(pictures_[0], 7, "Sie haben gar keinen Bildschirme  ge'PUSH't"), 0);
  EXPECT_GT(row_with(pictures_[0], 7, "Welchen wollen sie  'POP'en"), 0);
  EXPECT_GT(
      row_with(pictures_[0], 7, "dass der Bildschirmpuffer durch einen vollen HEAP verloren ging."),
      0);
  // A pop from an empty stack must leave the page as it was.
  EXPECT_TRUE(rect_pattern(now(), 0, {1, 1, 25, 80}));
  bs(0x62, OHNE_ANGABE);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_GT(row_with(pictures_[1], 7, "falsche Art in bs"), 0);
  EXPECT_GT(row_with(pictures_[1], 7, "nur \"BSPUSH\", \"BSRESET\"  und \"BSPOP\"erlaubt !!!"), 0);
  EXPECT_EQ(vga.bBsPushAnz, 0);
}

TEST_F(ScreenStack, WithoutAHeapBlockNothingIsSaved) {
  sim::Profile p = profile_of();
  // Refusals start with the first request and go on long enough that a repeated attempt fails too.
  p.dos.refusal.at = 1;
  p.dos.refusal.count = 1000;
  ready(std::vector<sim::ScriptKey>(12, sim::key::enter), p);
  bs(BSPUSH, OHNE_ANGABE);
  // Neither the count nor the slot may change on failure, as a later pop would read through a null
  // pointer.
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(sBsStapel[0].is_null());
}

TEST_F(ScreenStack, TheSaveHidesTheMouse) {
  sim::Profile p = profile_of();
  p.mouse = true;
  ready({}, p);
  vga.bMaus = 1;
  bs(BSPUSH, OHNE_ANGABE);
  // The counts are taken before the pop, which may hide and show the mouse on its own account.
  EXPECT_EQ(pc().mouse.hide_calls(), 1);
  EXPECT_EQ(pc().mouse.show_calls(), 1);
  bs(BSPOP, OHNE_ANGABE);
}

TEST_F(ScreenStack, BlinkModeSavesAndRestoresThePair) {
  ready();
  blinkein();
  scurs(12, 7, 2);
  bs(BSPUSH, 2);
  overdraw(2);  // page 2 and its partner 6
  // Makes sure the drawing reached page 6 as well; otherwise its intact pattern after the pop
  // would prove nothing.
  ASSERT_FALSE(rect_pattern(now(), 6, {3, 3, 1, 1}));
  scurs(1, 1, 2);
  bs(BSPOP, 2);
  EXPECT_TRUE(rect_pattern(now(), 2, {1, 1, 25, 80}));
  EXPECT_TRUE(rect_pattern(now(), 6, {1, 1, 25, 80}));
  EXPECT_EQ(bCurspos[6][0], 12);
  EXPECT_EQ(bCurspos[6][1], 7);
  EXPECT_EQ(pc().video.cursor_col(6), 11);
}

// Saved outside blink mode, restored in it: the block holds no partner
// page (its bytes are garbage here); the partner gets the saved page.
TEST_F(ScreenStack, APageSavedWithoutPartnerFillsBothPagesOfThePair) {
  ready();
  bs(BSPUSH, 1);
  const uint16_t n = 80 * 25;
  // The partner's half starts at 6 + 4000 = 4006 and ends with the block at 8005. If the pop
  // copied it, page 5 would show 0xEE.
  for (uint16_t i = 0; i < 2 * n; ++i)
    sBsStapel[0].put8(static_cast<uint16_t>(6 + 2 * n + i), 0xEE);
  blinkein();
  overdraw(1);
  bs(BSPOP, 1);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(char_at(1, r, c), pattern_char(1, r, c)) << r << "," << c;
      // Page 5 has to show the pattern of page 1, not its own from ready.
      ASSERT_EQ(char_at(5, r, c), pattern_char(1, r, c)) << r << "," << c;
      ASSERT_EQ(attr(5, r, c), boxtest::kPatternAttr) << r << "," << c;
    }
  }
}

TEST_F(ScreenStack, APairSavedInBlinkModeRestoresOnlyThePageWithoutIt) {
  ready();
  blinkein();
  bs(BSPUSH, 1);
  blinkaus();
  // Outside blink mode drawing on page 1 no longer reaches page 5, so each is drawn over by
  // itself.
  overdraw(1);
  overdraw(5);
  bs(BSPOP, 1);
  EXPECT_TRUE(rect_pattern(now(), 1, {1, 1, 25, 80}));
  EXPECT_EQ(now().text(5, 3, 3, 9), "uebermalt");
}

// The geometry changed without BSRESET: the rows and columns both screens
// have come back, the rest of the page stays as it is, nothing is read
// beyond the block.
struct Geometry {
  // A code is columns * 100 + rows: 8050 means 80 columns and 50 rows.
  uint16_t before, after;                // mode codes
  uint8_t rows, columns;                 // overlap restored
  // The saved position is limited to the new screen: 60, 30 from mode 8050 comes back as 40, 25 in
  // mode 4025.
  int16_t cursor_col_at, cursor_row_at;  // saved cursor, and where it comes back
  int16_t sp2, ze2;
};

std::ostream& operator<<(std::ostream& o, const Geometry& g) {
  return o << g.before << " -> " << g.after;
}

class ScreenStackGeometry : public ScreenStack, public ::testing::WithParamInterface<Geometry> {};

TEST_P(ScreenStackGeometry, OnlyTheOverlapComesBack) {
  const Geometry& g = GetParam();
  start_logged(profile_of());
  setvideomode(g.before, 0);
  pattern(0);
  scurs(g.cursor_col_at, g.cursor_row_at, 0);
  bs(BSPUSH, 0);
  // A mode set behind the library's back, then the state refreshed.
  Set_Int00h(g.after / 100 == 40 ? 1 : 3);
  // The font height sets the rows on 400 scan lines: 16 lines give 25 rows, 14 give 28 and 8 give
  // 50.
  Set_Int11h(g.after % 100 == 25 ? 0x14 : g.after % 100 == 28 ? 0x11 : 0x12);
  getvideokomp(platform::FarPtr::of(&vga));
  // Stops here if the mode did not take, since the loops below run to vga.bZeilen.
  ASSERT_EQ(vga.bZeilen, g.after % 100);
  // Blanks in 0x2E mark the cells the pop must leave alone.
  cls(2, 14, 0);
  bs(BSPOP, 0);
  for (int r = 1; r <= vga.bZeilen; ++r) {
    for (int c = 1; c <= vga.wSpalten; ++c) {
      if (r <= g.rows && c <= g.columns) {
        ASSERT_EQ(char_at(0, r, c), pattern_char(0, r, c)) << r << "," << c;
        ASSERT_EQ(attr(0, r, c), boxtest::kPatternAttr) << r << "," << c;
      } else {
        ASSERT_EQ(char_at(0, r, c), ' ') << r << "," << c;
        ASSERT_EQ(attr(0, r, c), 0x2E) << r << "," << c;
      }
    }
  }
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, g.sp2);
  EXPECT_EQ(ze, g.ze2);
  EXPECT_TRUE(pictures_.empty());
}

// The pairs grow and shrink rows and columns separately and in opposite directions: from 4025 to
// 8028 the overlap is the whole old screen, from 8028 to 4050 it is 28 rows of 40 columns.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenStackGeometry,
                         ::testing::Values(Geometry{8025, 8050, 25, 80, 70, 20, 70, 20},
                                           Geometry{8050, 8025, 25, 80, 10, 40, 10, 25},
                                           Geometry{8050, 4025, 25, 40, 60, 30, 40, 25},
                                           Geometry{4025, 8028, 25, 40, 40, 25, 40, 25},
                                           Geometry{8028, 4050, 28, 40, 79, 3, 40, 3}));

}  // namespace
