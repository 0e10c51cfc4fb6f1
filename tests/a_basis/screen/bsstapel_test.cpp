// The screen save stack: what a push keeps, what a pop gives back, and
// what never reaches the screen (parts of a block that were not written,
// cells of another geometry).
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::feld_muster;
using boxtest::muster_zeichen;
using scrtest::profil;

// Fixture for cases that compare the screen with a known pattern: bereit paints it on the pages,
// bs saves, uebermalen spoils a page, and the pop has to bring the pattern back. A cell that shows
// its pattern was either restored or never touched, so a case must spoil whatever it wants to see
// restored.
class ScreenStack : public scrtest::Screen {
 protected:
  // The simulated BIOS has to run before init_dprint, and the painting comes last because its
  // limit, bMaxSeite, is read from the library's state. The keys answer later waits in the order
  // given.
  void bereit(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = profil()) {
    start_bios(p, keys);
    init_dprint();
    for (int s = 0; s <= vga.bMaxSeite; ++s) muster(s);
  }
  // Draws over page p and moves its cursor.
  void uebermalen(int16_t p) {
    cls(4, 15, p);
    anzt("uebermalt", 3, 3, OHNE_ANGABE, OHNE_ANGABE, 4, 14, p, OHNE_ANGABE, OHNE_ANGABE);
    // Switches the cursor on, so a case that pushed with it off can only end with it hidden if the
    // pop restores that state.
    cursein(p);
  }
  // Reads the owner's name of heap entry i. Entries are 8 bytes long with a far pointer to the
  // name at offset 4, segment in the high word: entry 1 is read at offset 12, and 0x12340010 would
  // mean segment 0x1234, offset 0x0010. The caller checks wSpeiAnz first, so that i names a block
  // in use.
  std::string besitzer(int i) const {
    const uint32_t n = speiptr.get32(static_cast<uint16_t>(i * 8 + 4));
    platform::FarPtr t = platform::FarPtr::at(static_cast<uint16_t>(n >> 16), static_cast<uint16_t>(n));
    std::string s;
    for (uint16_t k = 0; t.get8(k) != 0; ++k) s += static_cast<char>(t.get8(k));
    return s;
  }
};

// The parameter is true when the cursor is switched off before the push.
class ScreenStackCursor : public ScreenStack, public ::testing::WithParamInterface<bool> {};

TEST_P(ScreenStackCursor, PushDrawPopGivesBackCellsAndCursor) {
  const bool aus = GetParam();
  bereit();
  scurs(17, 9, 0);
  if (aus) cursaus(0);
  bs(BSPUSH, OHNE_ANGABE);
  EXPECT_EQ(vga.bBsPushAnz, 1);
  uebermalen(0);
  // Moves the cursor away from 17,9; otherwise the position checks after the pop would hold even
  // if nothing had been restored.
  scurs(2, 2, 0);
  bs(BSPOP, OHNE_ANGABE);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(feld_muster(jetzt(), 0, {1, 1, 25, 80}));
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, 17);
  EXPECT_EQ(ze, 9);
  // The library counts columns and rows from 1, the BIOS from 0, so 17,9 must arrive in the
  // hardware as 16,8.
  EXPECT_EQ(pc().video.cursor_col(0), 16);
  EXPECT_EQ(pc().video.cursor_row(0), 8);
  EXPECT_EQ(lcursein(0), aus ? 0 : 1);
  EXPECT_EQ(pc().video.cursor_hidden(), aus);
  // The pop also releases the block and clears its slot.
  EXPECT_EQ(basis.wSpeiAnz, 0u);
  EXPECT_TRUE(sBsStapel[0].is_null());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, ScreenStackCursor, ::testing::Bool());

TEST_F(ScreenStack, EachScreenIsOneBlockOwnedByBsPush) {
  bereit();
  bs(BSPUSH, OHNE_ANGABE);
  bs(BSPUSH, OHNE_ANGABE);
  ASSERT_EQ(basis.wSpeiAnz, 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(besitzer(i), "bs - BSPUSH");
    EXPECT_EQ(sBsStapel[i].off(), 0);
    // A block has 6 bytes in front and room for two pages of 4000 bytes, 8006 in all, even when
    // only one page is saved. DOS counts in paragraphs of 16 bytes, rounded up: 8021 / 16 gives
    // 501.
    EXPECT_EQ(platform::dos_mcb_size(sBsStapel[i].seg()), (8006 + 15) / 16);
  }
  bs(BSPOP, OHNE_ANGABE);
  bs(BSPOP, OHNE_ANGABE);
  EXPECT_EQ(basis.wSpeiAnz, 0u);
}

TEST_F(ScreenStack, TheSeventeenthPushIsRefused) {
  bereit(scrtest::zweimal());
  for (int i = 0; i < 16; ++i) {
    // Marks each screen with its own number before it is saved, so the pops can be told apart.
    murprint(std::to_string(i).c_str(), 0, 0, 80, 0x70, 0);
    bs(BSPUSH, OHNE_ANGABE);
  }
  EXPECT_TRUE(bilder_.empty());
  // The refusal box waits twice, which uses up both keys and records two pictures.
  bs(BSPUSH, OHNE_ANGABE);
  ASSERT_EQ(bilder_.size(), 2u);
  EXPECT_EQ(bilder_[0].seite, 7);
  EXPECT_EQ(boxtest::feld_text(bilder_[0], 7, {2, 2, 1, 78}), "16   |   16");
  EXPECT_EQ(boxtest::feld_text(bilder_[0], 7, {4, 2, 1, 78}),
            "momentane BSPUSH's || maximale BSPUSH's");
  EXPECT_GT(zeile_mit(bilder_[0], 7, "Die restlichen Bildschirme werden nicht so sehr gelingen"), 0);
  // The refused push changes neither the count nor the heap, so the sixteen saved screens stay
  // reachable.
  EXPECT_EQ(vga.bBsPushAnz, 16);
  EXPECT_EQ(basis.wSpeiAnz, 16u);
  // The pops give back the screens from the last saved on.
  for (int i = 15; i >= 0; --i) {
    bs(BSPOP, OHNE_ANGABE);
    const std::string t = std::to_string(i);
    // Compares one character more than the number. Without it a screen still showing "15" would
    // pass for "1"; after the right pop, column 2 holds the pattern again.
    EXPECT_EQ(zeile(0, 1).substr(0, t.size() + 1),
              t + static_cast<char>(muster_zeichen(0, 1, static_cast<int>(t.size()) + 1)))
        << "pop " << i;
  }
  EXPECT_EQ(basis.wSpeiAnz, 0u);
}

TEST_F(ScreenStack, APopIntoAnotherPage) {
  bereit();
  bs(BSPUSH, 0);
  // The page given to the pop decides where the screen goes, not the page it was saved from: page
  // 1 must now show the pattern of page 0.
  bs(BSPOP, 1);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(zeichen(1, r, c), muster_zeichen(0, r, c)) << r << "," << c;
    }
  }
  EXPECT_TRUE(feld_muster(jetzt(), 0, {1, 1, 25, 80}));
}

TEST_F(ScreenStack, ResetWarnsWaitsAndReleases) {
  bereit({sim::key::enter});
  bs(BSRESET, OHNE_ANGABE);  // nothing saved: nothing happens
  EXPECT_TRUE(stdout_.empty());
  // The key is still there, so the reset of an empty stack did not wait; the later reset takes it.
  EXPECT_EQ(keys_left(), 1u);
  bs(BSPUSH, OHNE_ANGABE);
  bs(BSPUSH, OHNE_ANGABE);
  uebermalen(0);
  // Taken after the overpainting, so equality at the end means that the reset left the spoiled
  // screen alone.
  const boxtest::Bild vorher = jetzt();
  bs(BSRESET, OHNE_ANGABE);
  std::string aus;
  // Carriage returns are dropped so that the expected text needs only newlines.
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
  EXPECT_EQ(jetzt().text(0, 10, 1, 80), vorher.text(0, 10, 1, 80));
}

TEST_F(ScreenStack, WrongUsesAreReported) {
  bereit({sim::key::alt_end, sim::key::alt_end});
  bs(BSPOP, OHNE_ANGABE);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_EQ(bilder_[0].seite, 7);
  EXPECT_GT(zeile_mit(bilder_[0], 7, "Sie haben gar keinen Bildschirme  ge'PUSH't"), 0);
  EXPECT_GT(zeile_mit(bilder_[0], 7, "Welchen wollen sie  'POP'en"), 0);
  EXPECT_GT(zeile_mit(bilder_[0], 7, "dass der Bildschirmpuffer durch einen vollen HEAP verloren ging."),
            0);
  // The box was drawn on page 7, so the pop without a push leaves page 0 as it was.
  EXPECT_TRUE(feld_muster(jetzt(), 0, {1, 1, 25, 80}));
  bs(0x62, OHNE_ANGABE);
  ASSERT_EQ(bilder_.size(), 2u);
  EXPECT_GT(zeile_mit(bilder_[1], 7, "falsche Art in bs"), 0);
  EXPECT_GT(zeile_mit(bilder_[1], 7, "nur \"BSPUSH\", \"BSRESET\"  und \"BSPOP\"erlaubt !!!"), 0);
  // Neither the pop on an empty stack nor the unknown code moves the counter; it does not run
  // below 0.
  EXPECT_EQ(vga.bBsPushAnz, 0);
}

TEST_F(ScreenStack, WithoutAHeapBlockNothingIsSaved) {
  sim::Profile p = profil();
  p.dos.refusal.at = 1;
  p.dos.refusal.count = 1000;
  // The twelve keys are a supply for the waits of the heap messages; how many are used is not
  // checked.
  bereit(std::vector<sim::ScriptKey>(12, sim::key::enter), p);
  bs(BSPUSH, OHNE_ANGABE);
  // A push that gets no memory must not count, or a later pop would go through a null slot.
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(sBsStapel[0].is_null());
}

TEST_F(ScreenStack, TheSaveHidesTheMouse) {
  sim::Profile p = profil();
  p.mouse = true;
  bereit({}, p);
  vga.bMaus = 1;
  bs(BSPUSH, OHNE_ANGABE);
  // Read before the pop, so the one hide and the one show do not include the pop's own calls.
  EXPECT_EQ(pc().mouse.hide_calls(), 1);
  EXPECT_EQ(pc().mouse.show_calls(), 1);
  bs(BSPOP, OHNE_ANGABE);
}

TEST_F(ScreenStack, BlinkModeSavesAndRestoresThePair) {
  bereit();
  blinkein();
  scurs(12, 7, 2);
  bs(BSPUSH, 2);
  uebermalen(2);  // page 2 and its partner 6
  // Makes sure that page 6 was really spoiled; otherwise its check after the pop would prove
  // nothing.
  ASSERT_FALSE(feld_muster(jetzt(), 6, {3, 3, 1, 1}));
  scurs(1, 1, 2);
  bs(BSPOP, 2);
  EXPECT_TRUE(feld_muster(jetzt(), 2, {1, 1, 25, 80}));
  EXPECT_TRUE(feld_muster(jetzt(), 6, {1, 1, 25, 80}));
  // Saving page 2 in blink mode covers its partner 2 + 4 = 6, and the pop sets the partner's
  // cursor record and hardware position too.
  EXPECT_EQ(bCurspos[6][0], 12);
  EXPECT_EQ(bCurspos[6][1], 7);
  EXPECT_EQ(pc().video.cursor_col(6), 11);
}

// Saved outside blink mode, restored in it: the block holds no partner
// page (its bytes are garbage here); the partner gets the saved page.
TEST_F(ScreenStack, APageSavedWithoutPartnerFillsBothPagesOfThePair) {
  bereit();
  bs(BSPUSH, 1);
  const uint16_t n = 80 * 25;
  // The partner's half starts behind the 6 leading bytes and the 4000 bytes of the first page, so
  // this fills offsets 4006 to 8005. If the pop read that half, 0xEE would appear on page 5.
  for (uint16_t i = 0; i < 2 * n; ++i) sBsStapel[0].put8(static_cast<uint16_t>(6 + 2 * n + i), 0xEE);
  blinkein();
  uebermalen(1);
  bs(BSPOP, 1);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(zeichen(1, r, c), muster_zeichen(1, r, c)) << r << "," << c;
      ASSERT_EQ(zeichen(5, r, c), muster_zeichen(1, r, c)) << r << "," << c;
      ASSERT_EQ(attr(5, r, c), boxtest::kMusterAttr) << r << "," << c;
    }
  }
}

TEST_F(ScreenStack, APairSavedInBlinkModeRestoresOnlyThePageWithoutIt) {
  bereit();
  blinkein();
  bs(BSPUSH, 1);
  blinkaus();
  // Blink mode is off here, so each page needs its own call.
  uebermalen(1);
  uebermalen(5);
  bs(BSPOP, 1);
  EXPECT_TRUE(feld_muster(jetzt(), 1, {1, 1, 25, 80}));
  // Page 5 was saved too, but without blink mode the pop leaves it alone and the overpainted text
  // at column 3, row 3 stays.
  EXPECT_EQ(jetzt().text(5, 3, 3, 9), "uebermalt");
}

// The geometry changed without BSRESET: the rows and columns both screens
// have come back, the rest of the page stays as it is, nothing is read
// beyond the block.
struct Geometrie {
  // Columns times 100 plus rows: 8050 means 80 columns and 50 rows.
  uint16_t vorher, nachher;  // mode codes
  // The smaller value of each direction: 8050 to 4025 leaves 25 rows of 40 columns.
  uint8_t zeilen, spalten;  // overlap restored
  int16_t cursor_sp, cursor_ze;  // saved cursor, and where it comes back
  // A saved position outside the new screen is drawn in to its edge: 60,30 becomes 40,25 on a
  // screen of 40 by 25.
  int16_t sp2, ze2;
};

std::ostream& operator<<(std::ostream& o, const Geometrie& g) {
  return o << g.vorher << " -> " << g.nachher;
}

class ScreenStackGeometry : public ScreenStack, public ::testing::WithParamInterface<Geometrie> {};

TEST_P(ScreenStackGeometry, OnlyTheOverlapComesBack) {
  const Geometrie& g = GetParam();
  start_bios(profil());
  setvideomode(g.vorher, 0);
  muster(0);
  scurs(g.cursor_sp, g.cursor_ze, 0);
  bs(BSPUSH, 0);
  // A mode set behind the library's back, then the state refreshed.
  Set_Int00h(g.nachher / 100 == 40 ? 1 : 3);
  // The three values lead to 25, 28 and 50 rows; the assertion on bZeilen below confirms it.
  Set_Int11h(g.nachher % 100 == 25 ? 0x14 : g.nachher % 100 == 28 ? 0x11 : 0x12);
  // Without this the library would go on with the rows and columns of the old mode.
  getvideokomp(platform::FarPtr::of(&vga));
  ASSERT_EQ(vga.bZeilen, g.nachher % 100);
  cls(2, 14, 0);
  bs(BSPOP, 0);
  for (int r = 1; r <= vga.bZeilen; ++r) {
    for (int c = 1; c <= vga.wSpalten; ++c) {
      if (r <= g.zeilen && c <= g.spalten) {
        ASSERT_EQ(zeichen(0, r, c), muster_zeichen(0, r, c)) << r << "," << c;
        ASSERT_EQ(attr(0, r, c), boxtest::kMusterAttr) << r << "," << c;
      } else {
        ASSERT_EQ(zeichen(0, r, c), ' ') << r << "," << c;
        // The attribute left by the cls above: background 2 in the high half, foreground 14 in the
        // low half.
        ASSERT_EQ(attr(0, r, c), 0x2E) << r << "," << c;
      }
    }
  }
  int16_t sp, ze;
  lcurs(&sp, &ze, 0);
  EXPECT_EQ(sp, g.sp2);
  EXPECT_EQ(ze, g.ze2);
  EXPECT_TRUE(bilder_.empty());
}

// The cases let rows and columns grow and shrink, also in opposite directions: from 8028 to 4050
// the rows grow while the columns shrink, and the cursor goes from 79,3 to 40,3.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenStackGeometry,
                         ::testing::Values(Geometrie{8025, 8050, 25, 80, 70, 20, 70, 20},
                                           Geometrie{8050, 8025, 25, 80, 10, 40, 10, 25},
                                           Geometrie{8050, 4025, 25, 40, 60, 30, 40, 25},
                                           Geometrie{4025, 8028, 25, 40, 40, 25, 40, 25},
                                           Geometrie{8028, 4050, 28, 40, 79, 3, 40, 3}));

}  // namespace
