// The screen state: initialisation, the refresh from the video BIOS with
// its page limits, colours and the border.
#include <string.h>

#include <ostream>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using screentest::profile_of;
using sim::RegenRule;
using sim::VideoAdapter;

// Checks that the records in vga follow what the video BIOS reports, and that no page the library
// accepts reaches beyond the 32 KiB buffer. start_logged builds the machine, then init_dprint or
// the first library call reads the BIOS state. Tests of unusual figures change that state through
// block_ before it is read. Tests of the limits fill the buffer with 0xAA, clear the highest page
// and look for the first byte changed behind it. Only the colour test runs without a machine.
class ScreenState : public screentest::Screen {};

TEST_F(ScreenState, InitialisationFillsTheRecordsFromTheBios) {
  start_logged(profile_of());
  init_dprint();
  EXPECT_EQ(vga.bInitDprint, 1);
  EXPECT_EQ(wBsSegment, 0xB800);
  EXPECT_EQ(wBsOffset, 0);
  // The BIOS wrote the first 64 bytes of vga itself: byte 0 holds the
  // address of its static functionality table.
  uint8_t table[4] = {0x00, 0xF1, 0x00, 0xF0};
  EXPECT_EQ(memcmp(vga.res00, table, 4), 0);
  EXPECT_EQ(vga.bVgaDa, 1);
  EXPECT_EQ(vga.bModus, 3);
  EXPECT_EQ(vga.wSpalten, 80);
  EXPECT_EQ(vga.bZeilen, 25);
  // 80 x 25 cells of two bytes are 4000 bytes; the simulated BIOS rounds the page up to 2 KiB
  // steps, giving 4096.
  EXPECT_EQ(vga.wSeitenLaenge, 4096);
  EXPECT_EQ(vga.bMaxSeite, 7);
  EXPECT_EQ(vga.bArbeitsSeite, 0);
  EXPECT_EQ(vga.bFarbeHg, 0);
  EXPECT_EQ(vga.bFarbeVg, 15);
  EXPECT_EQ(vga.bFarbeRahmen, 7);
  EXPECT_EQ(pc().video.border(), 7);
  EXPECT_FALSE(pc().video.blink());
  // The interrupt numbers in the order of sAdr; the two must stay in step. A vector lies at number
  // * 4, offset first and segment two bytes on: 0x10 is read from 0:0x40 and 0:0x42.
  const uint8_t kNumber[ADR_ANZ] = {0x10, 0x13, 0x16, 0x21, 0x2F, 0x33};
  for (int i = 0; i < ADR_ANZ; ++i) {
    const uint16_t o = static_cast<uint16_t>(kNumber[i] * 4);
    EXPECT_EQ(sAdr[i], platform::far_proc(pc().mem.rd16(0, static_cast<uint16_t>(o + 2)),
                                          pc().mem.rd16(0, o)))
        << "entry " << i;
  }
  EXPECT_EQ(sAdr[ADR_INT10], sim::addr::kInt10);
  // One initialisation asks for the state block once.
  EXPECT_EQ(calls(0x1B).size(), 1u);
}

// One adapter with its start mode, and the buffer segment, mode, geometry and highest page that
// initialisation must find there.
struct Adapter {
  const char* name;
  VideoAdapter adapter;
  uint8_t mode;  // start mode, 0xFF the adapter's default
  uint16_t segment;
  uint8_t vga_present, bios_mode_now;
  uint16_t columns, length;
  uint8_t max;
};

std::ostream& operator<<(std::ostream& o, const Adapter& a) { return o << a.name; }

class ScreenAdapter : public screentest::Screen, public ::testing::WithParamInterface<Adapter> {};

TEST_P(ScreenAdapter, SegmentGeometryAndPages) {
  const Adapter& a = GetParam();
  start_logged(profile_of(a.adapter, RegenRule::kRound2K, a.mode));
  init_dprint();
  EXPECT_EQ(wBsSegment, a.segment);
  EXPECT_EQ(vga.bVgaDa, a.vga_present);
  EXPECT_EQ(vga.bModus, a.bios_mode_now);
  EXPECT_EQ(vga.wSpalten, a.columns);
  EXPECT_EQ(vga.bZeilen, 25);
  EXPECT_EQ(vga.wSeitenLaenge, a.length);
  EXPECT_EQ(vga.bMaxSeite, a.max);
  EXPECT_EQ(vga.wZeichenHoehe, 16);
  EXPECT_EQ(vga.bPunktZeilen, 2);
  // The library writes where the adapter shows: a blank page in 1/14 on
  // page 1 is page 1 of the BIOS.
  cls(1, 14, 1);
  // First and last cell of page 1 are checked, 0x1E being background 1 and foreground 14. Pages 0
  // and 2 must keep 0x07: a page distance other than the BIOS's would put the blank page partly
  // elsewhere.
  EXPECT_EQ(attr(1, 1, 1), 0x1E);
  EXPECT_EQ(attr(1, 25, a.columns), 0x1E);
  EXPECT_EQ(attr(0, 1, 1), 0x07);
  EXPECT_EQ(attr(2, 1, 1), 0x07);
}

// The name of each entry becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Adapters, ScreenAdapter,
    ::testing::Values(
        Adapter{"VgaColour", VideoAdapter::kVgaColour, 0xFF, 0xB800, 1, 3, 80, 4096, 7},
        Adapter{"VgaColour40", VideoAdapter::kVgaColour, 1, 0xB800, 1, 1, 40, 2048, 7},
        Adapter{"VgaMono", VideoAdapter::kVgaMono, 0xFF, 0xB000, 1, 7, 80, 4096, 7},
        Adapter{"Ega", VideoAdapter::kEga, 0xFF, 0xB800, 0, 3, 80, 4096, 7},
        Adapter{"Ega40", VideoAdapter::kEga, 1, 0xB800, 0, 1, 40, 2048, 7}),
    [](const ::testing::TestParamInfo<Adapter>& i) { return std::string(i.param.name); });

TEST_F(ScreenState, WithoutTheStateServiceTheModeChangeKeepsTheBiosPageDistance) {
  // setvideomode records the addends; the page length stays the distance
  // the BIOS keeps, so page 1 of the library is page 1 on the screen.
  start_logged(profile_of(VideoAdapter::kEga));
  // No init_dprint before it: setvideomode has to initialise the library itself.
  setvideomode(8025, 0);
  EXPECT_EQ(vga.bLaengeKorr40, 0xD0);
  EXPECT_EQ(vga.bLaengeKorr80, 0xA0);
  // Neither addend is in this length; the 4000 bytes of the screen plus 0xA0 would be 4160, and
  // page 1 would begin 64 bytes too far on.
  EXPECT_EQ(vga.wSeitenLaenge, 4096);
  // Written to page 1 while page 0 is displayed, then read back where the BIOS keeps page 1.
  anzt("Seite eins", 1, 1, OHNE_ANGABE, OHNE_ANGABE, 0, 14, 1, OHNE_ANGABE, OHNE_ANGABE);
  EXPECT_EQ(row_text(1, 1), "Seite eins");
  setbsseite(1, "test", 1);
  EXPECT_EQ(pc().video.active_page(), 1);
  EXPECT_EQ(vga.wSeitenStart, 4096);
}

// One page length rule and mode code, with the rows, page length and highest page they must lead
// to.
struct Modus {
  RegenRule rule_of;
  uint16_t code;
  uint8_t rows;
  uint16_t length;
  uint8_t max;
};

std::ostream& operator<<(std::ostream& o, const Modus& m) {
  return o << "rule " << static_cast<int>(m.rule_of) << " mode " << m.code;
}

class ScreenPages : public screentest::Screen, public ::testing::WithParamInterface<Modus> {};

// Builds names such as Round2K_8025. The rule's number is the index into kRule, so the strings
// must keep the order of the enumerators, and a new rule needs a string here.
std::string mode_name(const ::testing::TestParamInfo<Modus>& i) {
  static const char* const kRule[] = {"Round2K", "Plus256", "Keep"};
  return std::string(kRule[static_cast<int>(i.param.rule_of)]) + "_" + std::to_string(i.param.code);
}

// Every usable page ends within 32 KiB and no two overlap.
TEST_P(ScreenPages, HighestPageKeepsEveryPageInside32K) {
  const Modus& m = GetParam();
  start_logged(profile_of(VideoAdapter::kVgaColour, m.rule_of));
  setvideomode(m.code, 0);
  // Two bytes a cell, character and attribute: 80 x 50 takes 8000 bytes.
  const uint32_t bytes = 2u * vga.bZeilen * vga.wSpalten;
  EXPECT_EQ(vga.bZeilen, m.rows);
  EXPECT_EQ(vga.wSeitenLaenge, m.length);
  EXPECT_EQ(vga.bMaxSeite, m.max);
  // The last page counts with its screen, not its full length: at 80 x 50, 3 * 8192 + 8000 =
  // 32576, within 32768.
  EXPECT_LE(vga.bMaxSeite * vga.wSeitenLaenge + bytes, 0x8000u);
  // With page 0 alone there is nothing to overlap, so the page length may be shorter than the
  // screen, as 4096 for 8000 bytes under kKeep.
  if (vga.bMaxSeite > 0) {
    EXPECT_GE(vga.wSeitenLaenge, bytes);
  }
  // The highest page cleared: nothing beyond its end changes.
  fill_raw(0xAA);
  cls(0, 15, vga.bMaxSeite);
  const uint32_t ende = vga.bMaxSeite * vga.wSeitenLaenge + bytes;
  EXPECT_EQ(raw_differs(ende, 0xAA), 0x8000u);
  // The last byte of the page is an attribute, here background 0 and foreground 15. It shows that
  // clearing reaches the end, where the check above shows that it goes no further.
  EXPECT_EQ(raw(ende - 1), 0x0F);
}

// The highest page is 32768 / length, at most 8, less one, and 0 if a page is shorter than its
// screen. Under kPlus256, 80 x 28 takes 4480 + 256 = 4736 bytes; that fits 6 times, so the highest
// page is 5. 40 x 25 takes 2256 and fits 14 times, which the limit of 8 cuts to highest page 7.
INSTANTIATE_TEST_SUITE_P(Rules, ScreenPages,
                         ::testing::Values(Modus{RegenRule::kRound2K, 8025, 25, 4096, 7},
                                           Modus{RegenRule::kRound2K, 8028, 28, 6144, 4},
                                           Modus{RegenRule::kRound2K, 8050, 50, 8192, 3},
                                           Modus{RegenRule::kRound2K, 4025, 25, 2048, 7},
                                           Modus{RegenRule::kRound2K, 4028, 28, 4096, 7},
                                           Modus{RegenRule::kRound2K, 4050, 50, 4096, 7},
                                           Modus{RegenRule::kPlus256, 8025, 25, 4256, 6},
                                           Modus{RegenRule::kPlus256, 8028, 28, 4736, 5},
                                           // 32768 / 8256 = 3 pages; a fourth would still end
                                           // within 32 KiB (at 32768), but 32 KiB hold only three
                                           // page lengths.
                                           Modus{RegenRule::kPlus256, 8050, 50, 8256, 2},
                                           Modus{RegenRule::kPlus256, 4025, 25, 2256, 7},
                                           Modus{RegenRule::kPlus256, 4050, 50, 4256, 6},
                                           // DOSBox 0.74: the page length stays as mode 3 or 1
                                           // set it, shorter than a screen: only page 0.
                                           Modus{RegenRule::kKeep, 8025, 25, 4096, 7},
                                           Modus{RegenRule::kKeep, 8028, 28, 4096, 0},
                                           Modus{RegenRule::kKeep, 8050, 50, 4096, 0},
                                           Modus{RegenRule::kKeep, 4028, 28, 2048, 0},
                                           Modus{RegenRule::kKeep, 4050, 50, 2048, 0}),
                         mode_name);

// A BIOS block with unusual figures (the simulated BIOS writes 80 x 25 and
// then the test changes the block).
struct Block {
  const char* name;
  uint8_t seiten;   // 29h page count
  uint16_t length;  // 07h page length
  uint8_t rows;     // 22h rows
  uint8_t akt;      // 1Dh displayed page
  uint8_t max;      // expected highest page
  // Rows the library must work with; differs from `rows` where the screen would not fit the
  // buffer.
  uint8_t rows_after;
};

std::ostream& operator<<(std::ostream& o, const Block& b) { return o << b.name; }

class ScreenBlock : public screentest::Screen, public ::testing::WithParamInterface<Block> {};

TEST_P(ScreenBlock, PageLimitsHold) {
  const Block& b = GetParam();
  start_logged(profile_of());
  // Set before init_dprint, which reads the block. The reference to the parameter stays good,
  // since it outlives the test.
  block_ = [&b](uint8_t* p) {
    p[0x29] = b.seiten;
    // A word in the block has its low byte first: 40000 is 0x9C40, so 0x40 goes to 07h and 0x9C to
    // 08h.
    p[0x07] = static_cast<uint8_t>(b.length);
    p[0x08] = static_cast<uint8_t>(b.length >> 8);
    p[0x22] = b.rows;
    p[0x1D] = b.akt;
  };
  init_dprint();
  EXPECT_EQ(vga.bMaxSeite, b.max);
  EXPECT_EQ(vga.bZeilen, b.rows_after);
  EXPECT_LE(vga.bMaxSeite, 7);
  EXPECT_LE(vga.bArbeitsSeite, vga.bMaxSeite);
  EXPECT_LE(vga.bAktSeite, vga.bMaxSeite);
  if (b.akt > b.max) {
    // A displayed page the library cannot use: page 0 is shown.
    ASSERT_FALSE(calls(0x05).empty());
    // The last page call counts, as earlier ones may have been made on the way.
    EXPECT_EQ(calls(0x05).back().al(), 0);
    EXPECT_EQ(vga.bAktSeite, 0);
    EXPECT_EQ(vga.wSeitenStart, 0);
  }
  fill_raw(0xAA);
  cls(0, 15, vga.bMaxSeite);
  // murprint counts rows from 0, so this is the last row of the highest page, the place nearest to
  // the limit.
  murprint("Ende", 0, static_cast<uint16_t>(vga.bZeilen - 1), 4, 0x70, vga.bMaxSeite);
  EXPECT_EQ(raw_differs(vga.bMaxSeite * vga.wSeitenLaenge + 2u * vga.bZeilen * 80, 0xAA), 0x8000u);
}

// Too many pages are cut to 8. A length below the 4000 bytes of the screen, zero, or above 32 KiB
// leaves page 0 only, as does a page count of 0. 8192 bytes fit four times, so displayed page 7
// lies beyond highest page 3. 255 rows of 160 bytes would be 40800 bytes; 32768 / 160 leaves 204
// whole rows.
INSTANTIATE_TEST_SUITE_P(
    Figures, ScreenBlock,
    ::testing::Values(Block{"SixteenShortPages", 16, 2048, 25, 0, 0, 25},
                      Block{"SixteenPages", 16, 4096, 25, 0, 7, 25},
                      Block{"NoPageCount", 0, 4096, 25, 0, 0, 25},
                      Block{"PageLengthZero", 8, 0, 25, 0, 0, 25},
                      Block{"PageLengthAbove32K", 8, 40000, 25, 0, 0, 25},
                      Block{"LongPagesDisplayedBeyondThem", 8, 8192, 25, 7, 3, 25},
                      Block{"MoreRowsThan32K", 1, 0xFFFF, 255, 0, 0, 204}),
    [](const ::testing::TestParamInfo<Block>& i) { return std::string(i.param.name); });

TEST_F(ScreenState, MoreThan80ColumnsIsReportedOnStandardOutputAndAwaited) {
  start_logged(profile_of(), {sim::key::enter});
  // Only the low byte of the column count is changed; the high byte is already 0 for 80 columns.
  block_ = [](uint8_t* p) { p[0x05] = 132; };
  init_dprint();
  EXPECT_NE(stdout_.find("Achtung bessere Videokarte\n\"MAX_SPALTEN_BS\"neu festlegen"),
            std::string::npos);
  EXPECT_EQ(keys_left(), 0u);
  // The width is reported but not cut back: the records keep what the BIOS gave.
  EXPECT_EQ(vga.wSpalten, 132);
}

TEST_F(ScreenState, BlinkModeWorkingPageIsTheLowerPageOfThePair) {
  start_logged(profile_of());
  blinkein();
  struct {
    uint8_t shown, working, blink;
  } cases[] = {{0, 0, 4}, {6, 2, 6}, {3, 3, 7}, {4, 0, 4}};
  for (const auto& f : cases) {
    // Unlike setbsseite, this call takes an upper page without ending blink mode. Showing page 6
    // then gives the pair 2/6, with 2 as the working page.
    setbsseiteohnebli(f.shown, "test", 1);
    EXPECT_EQ(vga.bArbeitsSeite, f.working) << "page " << int(f.shown);
    EXPECT_EQ(vga.bBlinkSeite, f.blink) << "page " << int(f.shown);
  }
  blinkaus();
  EXPECT_EQ(vga.bArbeitsSeite, vga.bAktSeite);
}

TEST_F(ScreenState, ColoursAndBlinkExchange) {
  EXPECT_EQ(farbe(1, 14), 0x1E);
  // Only the low four bits of each colour count: 17 is 0x11 and gives 1, 30 is 0x1E and gives 14.
  // The blink bit 0x80 is dropped in the same way.
  EXPECT_EQ(farbe(17, 30), 0x1E);
  EXPECT_EQ(farbe(0x81, 0x8E), 0x1E);
  // The colours for the second page of a blink pair. A blinking background takes the text colour,
  // a blinking text takes the background colour, and if both blink they change places with their
  // blink bits. Without a blink bit nothing changes.
  struct {
    int16_t hg, vg, hg2, vg2;
  } cases[] = {{0x81, 14, 14, 14}, {1, 0x8E, 1, 1}, {0x81, 0x8E, 0x8E, 0x81}, {1, 14, 1, 14}};
  for (const auto& f : cases) {
    // Copies, because farbebli writes its result over its arguments and the table is still needed
    // for the messages.
    int16_t hg = f.hg, vg = f.vg;
    farbebli(&hg, &vg);
    EXPECT_EQ(hg, f.hg2) << f.hg << "/" << f.vg;
    EXPECT_EQ(vg, f.vg2) << f.hg << "/" << f.vg;
  }
}

TEST_F(ScreenState, BorderAndAttributeBit7) {
  start_logged(profile_of());
  setrahmen(0x10C);  // the low byte is kept
  EXPECT_EQ(vga.bFarbeRahmen, 0x0C);
  EXPECT_EQ(pc().video.border(), 0x0C);
  setvideomode(8025, 0);  // the mode clears the border; it is set again
  EXPECT_EQ(pc().video.border(), 0x0C);
  setblinken_hg();
  // Attribute bit 7 now means blinking text; after setfarbe_hg it selects the bright background
  // colours again.
  EXPECT_TRUE(pc().video.blink());
  setfarbe_hg();
  EXPECT_FALSE(pc().video.blink());
  uint16_t mode, columns, seite;
  // Without a refresh bAktSeite keeps the old page, so the 2 that getvideomode returns must come
  // from the BIOS.
  setbsseite(2, "test", 0);
  getvideomode(&mode, &columns, &seite);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(seite, 2);
}

TEST_F(ScreenState, EveryOperationInitialisesFirst) {
  start_logged(profile_of());
  // The very first library call, with no colours given: it initialises and then uses the start
  // colours 0/15, hence 0x0F in the last cell.
  cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  EXPECT_EQ(vga.bInitDprint, 1);
  EXPECT_EQ(attr(0, 25, 80), 0x0F);
  EXPECT_EQ(nopnop(), 0);
  reset_dprint();
  // After reset_dprint the library is ready for use, not back in the state before initialisation.
  EXPECT_EQ(vga.bInitDprint, 1);
}

}  // namespace
