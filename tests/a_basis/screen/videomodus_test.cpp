// Video modes, the displayed page and blink mode.
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using screentest::profile_of;
using sim::RegenRule;
using sim::VideoAdapter;

// Checks mode changes, page switches and blink mode against three witnesses: the video BIOS calls
// logged in int10_, the simulated adapter, and the library's own records in vga, besy and
// bCurspos. Each test calls ready() first, because it builds the machine and initialises the
// library. Keys scripted there answer the boxes the library opens. Every wait for a key leaves a
// picture in pictures_, so an empty list means that nothing was awaited.
class ScreenMode : public screentest::Screen {
 protected:
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = profile_of()) {
    start_logged(p, keys);
    init_dprint();
    // init_dprint itself calls the video BIOS; without this second clear those calls would be
    // counted with the ones a test provokes.
    int10_.clear();
  }
};

// One request to setvideomode and what must follow from it. The code reads as columns, then rows:
// 4028 is 40 columns by 28 rows. `schrift` is the AL expected in the AH=11h font call, `max` the
// highest page counted from 0.
struct Code {
  uint16_t code;
  uint8_t bios_mode_now, schrift;
  uint16_t columns;
  uint8_t rows, height, max;
};

std::ostream& operator<<(std::ostream& o, const Code& c) { return o << c.code; }

class ScreenModeCode : public ScreenMode, public ::testing::WithParamInterface<Code> {};

TEST_P(ScreenModeCode, ModeFontAndState) {
  const Code& c = GetParam();
  ready();
  // The cursors of pages 0 and 3 are moved away first, so that 1/1 in the loop below comes from
  // the mode change and not from the start.
  scurs(20, 20, 0);
  scurs(5, 5, 3);
  setvideomode(c.code, 0);
  ASSERT_EQ(calls(0x00).size(), 1u);
  EXPECT_EQ(calls(0x00)[0].al(), c.bios_mode_now);
  // The font makes the row count: of 400 scan lines a 16-line font gives 25 rows, 14 lines give 28
  // and 8 lines give 50. The BIOS mode alone is the same for all three.
  ASSERT_EQ(calls(0x11).size(), 1u);
  EXPECT_EQ(calls(0x11)[0].al(), c.schrift);
  EXPECT_EQ(calls(0x11)[0].bl(), 0);
  EXPECT_EQ(pc().video.columns(), c.columns);
  EXPECT_EQ(pc().video.rows(), c.rows);
  EXPECT_EQ(vga.wSpalten, c.columns);
  EXPECT_EQ(vga.bZeilen, c.rows);
  EXPECT_EQ(vga.wZeichenHoehe, c.height);
  EXPECT_EQ(vga.bMaxSeite, c.max);
  for (int p = 0; p < MAX_SEITEN; ++p) {
    EXPECT_EQ(bCurspos[p][0], 1);
    EXPECT_EQ(bCurspos[p][1], 1);
  }
  EXPECT_EQ(bCendNachIni, pc().video.cursor_end());
  EXPECT_FALSE(pc().video.blink());
  EXPECT_TRUE(pictures_.empty());  // no state display
}

// The highest page follows from the page length, rounded up to 2 KiB. 80 x 28 needs 4480 bytes, so
// 6144 a page; 32768 / 6144 is 5 pages, highest 4. 40 x 25 would fit 16 times, but the limit is 8
// pages, highest 7.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScreenModeCode,
    ::testing::Values(Code{4025, 1, 0x14, 40, 25, 16, 7}, Code{4028, 1, 0x11, 40, 28, 14, 7},
                      Code{4050, 1, 0x12, 40, 50, 8, 7}, Code{8025, 3, 0x14, 80, 25, 16, 7},
                      Code{8028, 3, 0x11, 80, 28, 14, 4}, Code{8050, 3, 0x12, 80, 50, 8, 3}));

TEST_F(ScreenMode, AWrongCodeIsReportedAndTheModeStays) {
  ready(screentest::one_wait());
  scurs(20, 20, 0);
  setvideomode(8024, 0);
  EXPECT_TRUE(calls(0x00).empty());
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].row_text(7, 2), "8024");
  EXPECT_EQ(pictures_[0].row_text(7, 4), "VideoMode");
  EXPECT_GT(row_with(pictures_[0], 7, "Dieser VideoMode ist falsch."), 0);
  EXPECT_EQ(bCurspos[0][0], 1);  // the records are reset all the same
  EXPECT_EQ(bCurspos[0][1], 1);
  EXPECT_EQ(vga.bZeilen, 25);
}

// On an EGA a code that is valid on a VGA is refused before any mode call, and the box shows 1111
// where the wrong-code box shows the code asked for.
TEST_F(ScreenMode, WithoutVgaOnlyThe25RowModes) {
  ready(screentest::one_wait(), profile_of(VideoAdapter::kEga));
  setvideomode(8050, 0);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].row_text(7, 2), "1111");
  EXPECT_TRUE(calls(0x00).empty());
  setvideomode(4025, 0);
  ASSERT_EQ(calls(0x00).size(), 1u);
  EXPECT_EQ(calls(0x00)[0].al(), 1);
  EXPECT_EQ(vga.wSpalten, 40);
  EXPECT_EQ(vga.wSeitenLaenge, 2048);
  setvideomode(8025, 0);
  // Index 1, because the log still holds the call for 4025.
  EXPECT_EQ(calls(0x00)[1].al(), 3);
  EXPECT_EQ(vga.wSpalten, 80);
  EXPECT_EQ(vga.bVgaDa, 0);
}

TEST_F(ScreenMode, AModeChangeDropsTheSavedScreens) {
  ready({sim::key::enter});
  // Leaves one saved screen open. It fits the old geometry only, so the mode change has to give it
  // up, with a message and a wait for the Enter key.
  bs(BSPUSH, OHNE_ANGABE);
  setvideomode(8028, 0);
  EXPECT_NE(stdout_.find("Diese Kontrolle wird auch von \"setvideomod\" aufgerufen."),
            std::string::npos);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0u);
  EXPECT_EQ(keys_left(), 0u);
}

// Pages are paired four apart, 0 with 4 and so on. blinken only swaps which of the two is
// displayed; the working page stays the lower one.
TEST_F(ScreenMode, BlinkModeShowsTheLowerPageAndBlinkenAlternates) {
  ready();
  EXPECT_EQ(blinkein(), 1);
  EXPECT_EQ(besy.bBlinkModus, 1);
  EXPECT_EQ(pc().video.active_page(), 0);
  EXPECT_EQ(vga.bArbeitsSeite, 0);
  EXPECT_EQ(vga.bBlinkSeite, 4);
  blinken();
  EXPECT_EQ(pc().video.active_page(), 4);
  EXPECT_EQ(vga.bArbeitsSeite, 0);
  blinken();
  EXPECT_EQ(pc().video.active_page(), 0);
  int10_.clear();
  EXPECT_EQ(blinkein(), 1);  // already on: nothing
  EXPECT_TRUE(calls(0x05).empty());
  EXPECT_TRUE(pictures_.empty());
}

TEST_F(ScreenMode, BlinkOnAndOffFromAnUpperPage) {
  ready();
  setbsseite(5, "test", 1);
  // Page 5 is the upper page of the pair 1/5, so blink mode starts by showing page 1.
  blinkein();
  EXPECT_EQ(pc().video.active_page(), 1);
  EXPECT_EQ(vga.bArbeitsSeite, 1);
  blinken();
  ASSERT_EQ(pc().video.active_page(), 5);
  // Called while page 5 is displayed: leaving blink mode must return to the working page, not stay
  // on the upper one.
  EXPECT_EQ(blinkaus(), 1);
  EXPECT_EQ(pc().video.active_page(), 1);
  EXPECT_EQ(besy.bBlinkModus, 0);
  int10_.clear();
  blinkaus();
  blinken();  // outside blink mode nothing
  EXPECT_TRUE(calls(0x05).empty());
  EXPECT_EQ(blinkmodesetzen(), 1);
  EXPECT_EQ(besy.bBlinkModus, 1);
  EXPECT_EQ(blinkmodesetzen(), 1);
  EXPECT_EQ(besy.bBlinkModus, 0);
}

TEST_F(ScreenMode, SetbsseiteChecksThePageUnderTheCallersName) {
  ready(screentest::two_waits());
  blinkein();
  // In blink mode only the lower pages 0 to 3 may be chosen. Page 5 is reported, ends blink mode
  // and is then shown all the same.
  setbsseite(5, "aufrufer", 1);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_GT(row_with(pictures_[0], 7, "\"aufrufer\""), 0);
  EXPECT_GT(row_with(pictures_[0], 7, "Im Blinkmodus hoechste Seite"), 0);
  EXPECT_EQ(besy.bBlinkModus, 0);
  EXPECT_EQ(pc().video.active_page(), 5);
  EXPECT_EQ(vga.bArbeitsSeite, 5);
  // Without a refresh the state keeps the page shown before.
  setbsseiteohnebli(2, "aufrufer", 0);
  EXPECT_EQ(pc().video.active_page(), 2);
  EXPECT_EQ(vga.bAktSeite, 5);
}

TEST_F(ScreenMode, APageSwitchTellsTheMouseDriver) {
  sim::Profile p = profile_of();
  p.mouse = true;
  ready({}, p);
  vga.bMaus = 1;
  setbsseite(3, "test", 1);
  EXPECT_EQ(pc().mouse.page(), 3);
  // One hide and one show for the switch: the counts must balance, or the pointer would stay
  // hidden.
  EXPECT_EQ(pc().mouse.hide_calls(), 1);
  EXPECT_EQ(pc().mouse.show_calls(), 1);
}

TEST_F(ScreenMode, RowRequestsAreCarriedOutByTestneuvideo) {
  ready({sim::key::enter});
  testneuvideo();
  EXPECT_TRUE(calls(0x00).empty());
  EXPECT_EQ(bs_stell_50_zeilen(), 1);
  EXPECT_EQ(besy.wNeuVideo, 8050);
  // Requests only overwrite wNeuVideo, so of 50, 25 and 28 rows the last one wins; no mode changes
  // until testneuvideo runs.
  EXPECT_EQ(bs_stell_25_zeilen(), 1);
  EXPECT_EQ(bs_stell_28_zeilen(), 1);
  EXPECT_EQ(besy.wNeuVideo, 8028);
  EXPECT_EQ(besy.wSchalter & 4, 4);
  testneuvideo();
  EXPECT_EQ(vga.bZeilen, 28);
  ASSERT_EQ(pictures_.size(), 1u);  // the state display, answered by one key
  EXPECT_GT(row_with(pictures_[0], 0, "Sie sind stolzer Besitzer einer"), 0);
  EXPECT_EQ(besy.wNeuVideo, 0);
  EXPECT_EQ(besy.wSchalter & 4, 4);
}

// DOSBox 0.74 keeps 4096 bytes a page at 50 rows: only page 0 is usable,
// blink mode has no page pair, and nothing the library does writes beyond
// the 8000 bytes of page 0.
TEST_F(ScreenMode, ShortBiosPagesLeaveOnePageAndNoWriteBeyondIt) {
  // Esc answers the boxes and ends the diagnostic view of the long text
  // (on the one page).
  std::vector<sim::ScriptKey> keys(300, sim::key::esc);
  keys[0] = sim::key::alt_end;
  ready(keys, profile_of(VideoAdapter::kVgaColour, RegenRule::kKeep));
  blinkein();
  setvideomode(8050, 0);
  ASSERT_EQ(vga.wSeitenLaenge, 4096);
  ASSERT_EQ(vga.bMaxSeite, 0);
  EXPECT_EQ(besy.bBlinkModus, 0);  // no page pair
  fill_raw(0xAA);
  blinkein();
  EXPECT_EQ(besy.bBlinkModus, 0);
  blinken();
  cls(1, 14, OHNE_ANGABE);
  cls(1, 14, 3);  // reported; page 0
  // More than the 4000 cells of an 80 x 50 screen, so output that is not cut off would run past
  // byte 8000.
  const std::string long_one(9000, 'x');
  anzt(long_one.c_str(), 1, 1, OHNE_ANGABE, OHNE_ANGABE, 0, 7, OHNE_ANGABE, OHNE_ANGABE, 1);
  anzt("Fenster", 1, 40, 80, 11, 2, 15, 0, 0, OHNE_ANGABE);
  murprint(long_one.c_str(), 0, 0, 80, 0x70, OHNE_ANGABE);
  roll(1, 1, 80, 50, 1, 1, 0, 7);
  bs(BSPUSH, OHNE_ANGABE);
  bs(BSPOP, OHNE_ANGABE);
  rahmen(1, 1, 1, 80, 50, 4, 14, OHNE_ANGABE, 0);
  bildzustandanzeige();
  EXPECT_EQ(raw_differs(8000, 0xAA), 0x8000u);
  EXPECT_EQ(pc().video.active_page(), 0);
}

TEST_F(ScreenMode, EgaIn40ColumnsPairsItsPages) {
  ready({}, profile_of(VideoAdapter::kEga, RegenRule::kKeep, 1));
  EXPECT_EQ(vga.wSpalten, 40);
  EXPECT_EQ(vga.wSeitenLaenge, 2048);
  EXPECT_EQ(vga.bMaxSeite, 7);
  blinkein();
  // Background 0x81 asks for blinking. Page 3 gets 1/14, attribute 0x1E; its partner 7 gets the
  // colours from farbebli, 14/14, attribute 0xEE.
  cls(0x81, 14, 3);
  EXPECT_TRUE(boxtest::page_cleared(now(), 3, 0x1E));
  EXPECT_TRUE(boxtest::page_cleared(now(), 7, 0xEE));
}

}  // namespace
