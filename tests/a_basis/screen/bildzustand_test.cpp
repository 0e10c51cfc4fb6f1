// The video state display, as cells at its wait for a key.
#include <ostream>
#include <string>
#include <vector>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::Rect;
using screentest::profile_of;
using sim::VideoAdapter;

// One window of the display: its text (rows trimmed, joined by '|') and
// the attribute of all its cells.
struct Fenster {
  int zeile, spalte, height, width;
  const char* text;
  uint8_t attr;
};

// Fixture for the video state display. The display is checked in the picture recorded while it
// waits for its key, since it clears the page afterwards.
class ScreenDisplay : public screentest::Screen {
 protected:
  // The display drawn once, recorded at its key wait.
  const boxtest::Picture& show_on(const sim::Profile& p, uint16_t mode = 0) {
    start_logged(p, {sim::key::ch('x')});
    init_dprint();
    if (mode != 0) setvideomode(mode, 0);
    // Drawn before the display, so that a cell the display leaves out would still show the pattern
    // and fail a window or frame check.
    pattern(0);
    bildzustandanzeige();
    EXPECT_EQ(pictures_.size(), 1u);
    // The reference points into pictures_, so it holds as long as no further picture is recorded.
    // With no picture at all, at() throws instead of reading past the end.
    return pictures_.at(0);
  }
  void pruefen(const boxtest::Picture& b, const std::vector<Fenster>& window) {
    for (const Fenster& f : window) {
      // The same rectangle serves both checks, so blanks in a window must have its attribute as
      // well as the text.
      const Rect field{f.zeile, f.spalte, f.height, f.width};
      EXPECT_EQ(boxtest::rect_text(b, 0, field), f.text)
          << "window at row " << f.zeile << " col " << f.spalte;
      EXPECT_TRUE(boxtest::rect_attr(b, 0, field, f.attr))
          << "window at row " << f.zeile << " col " << f.spalte;
    }
  }
  // A frame of the characters of its type (double line, or 01h all round).
  void check_frame(const boxtest::Picture& b, int zeile, int spalte, int height, int width,
                   bool twice, uint8_t attr) {
    // Last row and column belong to the frame: a box at row 9 with height 5 ends at row 13.
    const int bottom = zeile + height - 1, right_side = spalte + width - 1;
    auto ist = [&](int z, int s, uint8_t c) {
      EXPECT_EQ(b.char_at(0, z, s), c) << "frame cell " << z << "," << s;
      EXPECT_EQ(b.attr(0, z, s), attr) << "frame cell " << z << "," << s;
    };
    // The edges leave out the corners, which have characters of their own and follow at the end.
    // In the PC character set 0xCD and 0xBA are the double horizontal and vertical lines.
    for (int s = spalte + 1; s < right_side; ++s) {
      ist(zeile, s, twice ? 0xCD : 0x01);
      ist(bottom, s, twice ? 0xCD : 0x01);
    }
    for (int z = zeile + 1; z < bottom; ++z) {
      ist(z, spalte, twice ? 0xBA : 0x01);
      ist(z, right_side, twice ? 0xBA : 0x01);
    }
    ist(zeile, spalte, twice ? 0xC9 : 0x01);
    ist(bottom, spalte, twice ? 0xC8 : 0x01);
    ist(zeile, right_side, twice ? 0xBB : 0x01);
    ist(bottom, right_side, twice ? 0xBC : 0x01);
  }
};

TEST_F(ScreenDisplay, VgaOn80x25) {
  const boxtest::Picture& b = show_on(profile_of());
  // The windows are the insides of the boxes framed below. A half box has 38 inner columns: three
  // windows of 12 take columns 2 to 37, and the two left over, 38 and 39, keep the background of
  // the box.
  pruefen(b, {
                 {2, 2, 2, 78, "Sie sind stolzer Besitzer einer|V  G  A  -  K a r t e", 0xA0},
                 {6, 2, 1, 78, "aktueller Videomodus", 0x9F},
                 {7, 2, 1, 78, "3", 0x9F},
                 {10, 2, 1, 38, "Bilschirmseite", 0x2F},
                 {11, 2, 1, 12, "aktuell", 0x21},
                 {12, 2, 1, 12, "0", 0x21},
                 {11, 14, 1, 12, "minimal", 0x20},
                 {12, 14, 1, 12, "0", 0x20},
                 {11, 26, 1, 12, "maximal", 0x2E},
                 {12, 26, 1, 12, "7", 0x2E},
                 {11, 38, 2, 2, "|", 0x2F},  // the background of box C
                 {10, 42, 1, 38, "Z e i c h e n", 0x1F},
                 {11, 42, 1, 12, "Hoehe", 0x1A},
                 {12, 42, 1, 12, "16", 0x1A},
                 {11, 54, 1, 12, "Spalten", 0x1B},
                 {12, 54, 1, 12, "80", 0x1B},
                 {11, 66, 1, 12, "Zeilen", 0x1E},
                 {12, 66, 1, 12, "25", 0x1E},
                 {15, 2, 1, 38, "Anzahl Farben", 0xFD},
                 {16, 2, 1, 38, "16", 0xFD},
                 {15, 42, 1, 38, "Anzahl Punktzeilen", 0xE1},
                 {16, 42, 1, 38, "400", 0xE1},
                 {19, 2, 1, 38, "R A M", 0xB1},
                 {20, 2, 1, 19, "Start", 0xB1},
                 {21, 2, 1, 19, "0", 0xB1},
                 {20, 21, 1, 19, "Laenge", 0xB0},
                 {21, 21, 1, 19, "4096", 0xB0},
                 {19, 42, 1, 38, "Zeichentabelle bei Attribut", 0xDA},
                 {20, 42, 1, 19, "Bit3=0", 0xDA},
                 {21, 42, 1, 19, "0", 0xDA},
                 {20, 61, 1, 19, "Bit3=1", 0xDB},
                 {21, 61, 1, 19, "0", 0xDB},
                 {23, 1, 2, 80, "|", 0x0F},
                 {25, 1, 1, 80, "beliebige Taste druecken", 0xA0},
             });
  // The boxes stand without gaps: rows 1 to 4, 5 to 8, 9 to 13, 14 to 17 and 18 to 22. Rows 23 and
  // 24 stay blank, and the prompt takes the last row.
  check_frame(b, 1, 1, 4, 80, false, 0xA0);
  check_frame(b, 5, 1, 4, 80, true, 0x9F);
  check_frame(b, 9, 1, 5, 40, true, 0x2F);
  check_frame(b, 9, 41, 5, 40, true, 0x1F);
  check_frame(b, 14, 1, 4, 40, true, 0xFD);
  check_frame(b, 14, 41, 4, 40, true, 0xE1);
  check_frame(b, 18, 1, 5, 40, true, 0xB1);
  check_frame(b, 18, 41, 5, 40, true, 0xDA);
  EXPECT_EQ(keys_left(), 0u);
  // Afterwards: the page black, white the current foreground, the cursor
  // of the page off.
  EXPECT_TRUE(boxtest::page_cleared(now(), 0, 0x0F));
  EXPECT_EQ(vga.bFarbeHg, 0);
  EXPECT_EQ(vga.bFarbeVg, 15);
  EXPECT_EQ(lcursein(0), 0);
}

TEST_F(ScreenDisplay, WithoutVgaTheNoteIsRedAndEveryBoxOneRowLower) {
  const boxtest::Picture& b = show_on(profile_of(VideoAdapter::kEga));
  // The note has three rows instead of two, so its box ends at row 5 and what follows moves down
  // by one: the mode, for example, stands in row 8 instead of 7.
  pruefen(b, {
                 {2, 2, 3, 78,
                  "Sie besitzen keine  V G A - Karte|V O R S I C H T   ! ! !|keine Garantie bei "
                  "Benutzung dieses Programmes",
                  0x4F},
                 {7, 2, 1, 78, "aktueller Videomodus", 0x9F},
                 {8, 2, 1, 78, "3", 0x9F},
                 {12, 14, 1, 12, "minimal", 0x20},
                 {13, 54, 1, 12, "80", 0x1B},
                 {17, 2, 1, 38, "0", 0xFD},  // no colour count without the state block
                 {17, 42, 1, 38, "400", 0xE1},
                 {22, 21, 1, 19, "4096", 0xB0},
             });
  check_frame(b, 1, 1, 5, 80, false, 0x4F);
  check_frame(b, 19, 41, 5, 40, true, 0xDA);
}

TEST_F(ScreenDisplay, FortyColumnsUseTheShortTexts) {
  // Mode 1 has 40 columns. A half box is then 20 wide with 18 inside, which three windows of 6 or
  // two of 9 fill exactly. The 40 * 25 * 2 = 2000 bytes of a page are rounded up to 2048.
  const boxtest::Picture& b =
      show_on(profile_of(VideoAdapter::kVgaColour, sim::RegenRule::kRound2K, 1));
  // H = 20, c = 6, d = 9
  pruefen(b, {
                 {11, 2, 1, 6, "akt.", 0x21},
                 {11, 8, 1, 6, "min.", 0x20},
                 {11, 14, 1, 6, "max.", 0x2E},
                 {12, 14, 1, 6, "7", 0x2E},
                 {11, 22, 1, 6, "Hoe.", 0x1A},
                 {11, 28, 1, 6, "Sp.", 0x1B},
                 {12, 28, 1, 6, "40", 0x1B},
                 {11, 34, 1, 6, "Zei.", 0x1E},
                 {19, 22, 1, 18, "Zeichentab.Attrib.", 0xDA},
                 {20, 2, 1, 9, "Start", 0xB1},
                 {20, 11, 1, 9, "Laenge", 0xB0},
                 {21, 11, 1, 9, "2048", 0xB0},
                 {20, 31, 1, 9, "Bit3=1", 0xDB},
                 {25, 1, 1, 40, "beliebige Taste druecken", 0xA0},
             });
  check_frame(b, 9, 21, 5, 20, true, 0x1F);
}

TEST_F(ScreenDisplay, FortyColumnsWithoutVgaWrapTheOneLineNote) {
  const boxtest::Picture& b = show_on(profile_of(VideoAdapter::kEga, sim::RegenRule::kRound2K, 1));
  // The three inner rows are read as one text. The first is compared exactly, up to the first '|',
  // while the warning is only searched for, wherever the wrapping puts it.
  const std::string t = boxtest::rect_text(b, 0, {2, 2, 3, 38});
  EXPECT_EQ(t.substr(0, t.find('|')), "Sie besitzen keine  V G A - Karte");
  EXPECT_NE(t.find("VORSICHT !!!"), std::string::npos);
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {2, 2, 3, 38}, 0x4F));
}

TEST_F(ScreenDisplay, AfterTheModeChangeTo50Rows) {
  start_logged(profile_of(), {sim::key::enter});
  // The display comes from setvideomode itself, without a call to bildzustandanzeige, and takes
  // the one key given above.
  setvideomode(8050, OHNE_ANGABE);
  ASSERT_EQ(pictures_.size(), 1u);
  const boxtest::Picture& b = pictures_[0];
  // The values depend on each other: 400 lines at character height 8 give 50 rows, and pages of
  // 8192 bytes leave four in 32 KiB, numbered 0 to 3. The prompt moves to row 50, the new last
  // row.
  pruefen(b, {
                 {11, 66, 1, 12, "Zeilen", 0x1E},
                 {12, 66, 1, 12, "50", 0x1E},
                 {11, 26, 1, 12, "maximal", 0x2E},
                 {12, 26, 1, 12, "3", 0x2E},
                 {12, 42, 1, 12, "8", 0x1A},
                 {21, 21, 1, 19, "8192", 0xB0},
                 {50, 1, 1, 80, "beliebige Taste druecken", 0xA0},
             });
}

TEST_F(ScreenDisplay, BlinkModeIsOnAgainAfterwards) {
  start_logged(profile_of(), {sim::key::esc});
  blinkein();
  blinken();
  // Starts from the partner page on purpose: the display has to change to page 0 to draw, and page
  // 0 is also the one shown after it.
  ASSERT_EQ(pc().video.active_page(), 4);
  bildzustandanzeige();
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].seite, 0);  // shown on the lower page
  EXPECT_EQ(row_with(pictures_[0], 0, "aktueller Videomodus"), 6);
  EXPECT_EQ(besy.bBlinkModus, 1);
  EXPECT_EQ(pc().video.active_page(), 0);
  // The partner was not drawn: blink mode was off while drawing.
  EXPECT_EQ(row_with(now(), 4, "aktueller Videomodus"), 0);
}

}  // namespace
