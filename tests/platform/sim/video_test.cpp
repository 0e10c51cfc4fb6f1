/*
 * Checks the simulated video BIOS by making INT 10h calls and comparing the 64-byte state block of
 * AH=1Bh, the cursor services and the screen memory with expected values. The library's text modes
 * run as parameterised tests from one table: a mode set, a font load, then a reading of the block.
 * Plain mode sets, other adapters, pages and attributes follow, and the last part writes text
 * through the BIOS teletype and through DOS's console, which treat TAB and LF differently. No
 * machine is installed here; each test hands its own Pc to the helpers or calls it directly.
 */
#include "platform/sim/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/pc.h"
#include "tests/support/bios_calls.h"
#include "tests/support/screen.h"
#include "tests/support/test_host.h"

namespace sim {
namespace {

using platform::CpuRegs;

// This is linear 20100h, well below the screen buffers at B0000h and B8000h, so text output and
// mode sets do not reach the block.
constexpr uint16_t kBufSeg = 0x2000, kBufOff = 0x0100;  // where the tests put the 64-byte block

using abtest::int10;

// AH=1Bh into 2000:0100; returns AL.
uint8_t state_block(Pc& pc, std::vector<uint8_t>* block) {
  // The caller should check for AL = 1Bh before it uses the block: the 64 bytes are copied out of
  // memory whether or not the service filled them.
  CpuRegs r;
  r.set_ax(0x1B00);
  r.es = kBufSeg;
  r.edi = kBufOff;
  pc.interrupt(0x10, r);
  block->resize(64);
  for (uint16_t i = 0; i < 64; ++i)
    (*block)[i] = pc.mem.rd8(kBufSeg, static_cast<uint16_t>(kBufOff + i));
  return r.al();
}

// Reads a little-endian word from the block: the bytes D4h 03h at offset 1Eh give 3D4h.
uint16_t w(const std::vector<uint8_t>& b, int off) {
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

Profile with_adapter(VideoAdapter a, RegenRule rule = RegenRule::kRound2K) {
  Profile p;
  p.video.adapter = a;
  p.video.regen = rule;
  return p;
}

// ---- the six text modes of the library: AH=00h then AH=11h ----------------

struct ModeCase {
  // Columns and rows in one number, 8028 being 80x28. It is used for test names and messages, not
  // for calls.
  int code;
  // bios_mode is the AL of the mode set and font the AL of the AH=11h call that follows it.
  uint8_t bios_mode, font;
  uint16_t cols;
  // height is the lines of a character, and with 400 scan lines it gives the rows: 400 / 14 = 28
  // with the remainder dropped.
  uint8_t rows, height;
  // The page length in bytes under each RegenRule. For 40x28 the text takes 40 * 28 * 2 = 2240
  // bytes: rounded up to a multiple of 2048 that is 4096, plus 256 it is 2496, and kept from the
  // mode set it is 2048.
  uint16_t regen_2k, regen_plus256, regen_keep;
  uint8_t cur_start, cur_end;
};

const ModeCase kModes[] = {
    {4025, 0x01, 0x14, 40, 25, 16, 2048, 2000 + 256, 2048, 13, 14},
    {4028, 0x01, 0x11, 40, 28, 14, 4096, 2240 + 256, 2048, 11, 12},
    {4050, 0x01, 0x12, 40, 50, 8, 4096, 4000 + 256, 2048, 6, 7},
    {8025, 0x03, 0x14, 80, 25, 16, 4096, 4000 + 256, 4096, 13, 14},
    {8028, 0x03, 0x11, 80, 28, 14, 6144, 4480 + 256, 4096, 11, 12},
    {8050, 0x03, 0x12, 80, 50, 8, 8192, 8000 + 256, 4096, 6, 7},
};

class ModeStateTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeStateTest, StateBlockDescribesTheMode) {
  const ModeCase& m = GetParam();
  Pc pc;
  int10(pc, m.bios_mode);
  // The font load has to come second: a mode set gives 25 rows of 16 lines, and the font then
  // changes rows, page length and cursor.
  int10(pc, static_cast<uint16_t>(0x1100 | m.font), 0);
  std::vector<uint8_t> b;
  ASSERT_EQ(state_block(pc, &b), 0x1B) << m.code;

  EXPECT_EQ(w(b, 0x00), Video::kStaticTableOff);
  EXPECT_EQ(w(b, 0x02), Video::kStaticTableSeg);
  EXPECT_EQ(b[0x04], m.bios_mode);
  EXPECT_EQ(w(b, 0x05), m.cols);
  EXPECT_EQ(w(b, 0x07), m.regen_2k);
  EXPECT_EQ(w(b, 0x09), 0);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(w(b, 0x0B + 2 * p), 0) << "cursor of page " << p;
  // The end line comes before the start line, because the shape is stored as the word CX with its
  // low byte first.
  EXPECT_EQ(b[0x1B], m.cur_end);
  EXPECT_EQ(b[0x1C], m.cur_start);
  EXPECT_EQ(b[0x1D], 0);
  EXPECT_EQ(w(b, 0x1E), 0x3D4);
  EXPECT_EQ(b[0x22], m.rows);
  EXPECT_EQ(w(b, 0x23), m.height);
  EXPECT_EQ(b[0x25], 0x08);
  EXPECT_EQ(b[0x26], 0x00);
  EXPECT_EQ(w(b, 0x27), 16);
  EXPECT_EQ(b[0x29], 8);
  EXPECT_EQ(b[0x2A], 2);  // 400 scan lines
  EXPECT_EQ(b[0x2B], 0);
  EXPECT_EQ(b[0x2C], 0);
  // Bit 5 (20h) in this byte is the blink setting, which is on after a mode set.
  EXPECT_EQ(b[0x2D], 0x21);
  EXPECT_EQ(b[0x31], 3);

  // The page length is the distance between page starts.
  int10(pc, 0x0502);
  // Page 2 begins two page lengths into the buffer: for 80x28 that is 2 * 6144 = 12288.
  EXPECT_EQ(pc.video.page_start(), 2 * m.regen_2k);
  // Cursor services see the font's cursor.
  CpuRegs c = int10(pc, 0x0300, 0);
  EXPECT_EQ(c.ch(), m.cur_start);
  EXPECT_EQ(c.cl(), m.cur_end);
}

TEST_P(ModeStateTest, OtherBiosRulesForThePageLength) {
  const ModeCase& m = GetParam();
  struct Rule {
    RegenRule rule;
    uint16_t regen;
  } const rules[] = {{RegenRule::kPlus256, m.regen_plus256}, {RegenRule::kKeep, m.regen_keep}};
  // Each rule gets a fresh machine, so nothing of the previous rule's mode or font carries over.
  for (const Rule& r : rules) {
    Pc pc(with_adapter(VideoAdapter::kVgaColour, r.rule));
    int10(pc, m.bios_mode);
    int10(pc, static_cast<uint16_t>(0x1100 | m.font), 0);
    std::vector<uint8_t> b;
    ASSERT_EQ(state_block(pc, &b), 0x1B);
    // For 80x50 these are 8256 and 4096 bytes. With kKeep the length stays that of the 25-row mode
    // although the rows below are 50.
    EXPECT_EQ(w(b, 0x07), r.regen) << m.code;
    EXPECT_EQ(b[0x22], m.rows);
    // DOSBox 0.74 (kKeep) leaves the mode's cursor shape after a font load.
    CpuRegs c = int10(pc, 0x0300, 0);
    EXPECT_EQ(c.ch(), r.rule == RegenRule::kKeep ? 6 : m.cur_start) << m.code;
    EXPECT_EQ(c.cl(), r.rule == RegenRule::kKeep ? 7 : m.cur_end) << m.code;
  }
}

// SeaVGABIOS and the LGPL VGABIOS: byte 22h is the data area's rows - 1;
// everything else, the data area and the screen itself as without it.
TEST_P(ModeStateTest, StateBlockWithRowsMinusOne) {
  const ModeCase& m = GetParam();
  Profile p;
  p.video.state_rows_minus_one = true;
  Pc pc(p);
  // The reference machine gets the same calls and differs from pc in the profile's one switch.
  Pc plain;
  for (Pc* x : {&pc, &plain}) {
    int10(*x, m.bios_mode);
    int10(*x, static_cast<uint16_t>(0x1100 | m.font), 0);
  }
  std::vector<uint8_t> b, ref;
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  ASSERT_EQ(state_block(plain, &ref), 0x1B);
  EXPECT_EQ(b[0x22], m.rows - 1) << m.code;
  EXPECT_EQ(b[0x22], pc.mem.bda(platform::bda::kVideoRowsMinus1));
  // Byte 22h was checked above; making it equal here lets one comparison cover the other 63 bytes.
  b[0x22] = ref[0x22];
  EXPECT_EQ(b, ref) << "only byte 22h differs";
  EXPECT_EQ(pc.video.rows(), m.rows);
}

INSTANTIATE_TEST_SUITE_P(LibraryModes, ModeStateTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                           // The name must be unique and made of letters and digits, which the
                           // mode code provides: mode8028.
                           return "mode" + std::to_string(i.param.code);
                         });

TEST(VideoTest, StaticFunctionalityTableIsWhereTheBlockPoints) {
  Pc pc;
  std::vector<uint8_t> b;
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  // The table is found through the far pointer in the block's first two words, as a program would
  // do it, not through the constants.
  uint16_t off = w(b, 0), seg = w(b, 2);
  EXPECT_EQ(pc.mem.rd8(seg, off), 0xFF);                             // modes 00h..07h
  EXPECT_EQ(pc.mem.rd8(seg, static_cast<uint16_t>(off + 7)), 0x07);  // 200/350/400 lines
}

// ---- plain mode sets ------------------------------------------------------

struct PlainCase {
  uint8_t mode;
  uint16_t cols, regen;
};

TEST(VideoTest, ModeSetGivesTheBiosDefaults) {
  const PlainCase cases[] = {
      {0x01, 40, 0x0800}, {0x03, 80, 0x1000}, {0x00, 40, 0x0800}, {0x02, 80, 0x1000}};
  for (const PlainCase& c : cases) {
    Pc pc;
    int10(pc, 0x0105);  // scribble: shape, page, cursor
    // Puts the cursor of page 1 at row 10, column 11. That page is not the one shown after the
    // mode set, and its cursor must still return to 0.
    int10(pc, 0x0200, 0x0100, 0, 0x0A0B);
    int10(pc, 0x0501);
    int10(pc, c.mode);
    std::vector<uint8_t> b;
    ASSERT_EQ(state_block(pc, &b), 0x1B);
    EXPECT_EQ(b[0x04], c.mode);
    EXPECT_EQ(w(b, 0x05), c.cols);
    EXPECT_EQ(w(b, 0x07), c.regen) << "mode " << int(c.mode);
    EXPECT_EQ(b[0x1C], 6);
    EXPECT_EQ(b[0x1B], 7);
    EXPECT_EQ(b[0x1D], 0);
    EXPECT_EQ(w(b, 0x0B + 2), 0) << "cursor of page 1";
    EXPECT_EQ(b[0x22], 25);
    EXPECT_EQ(w(b, 0x23), 16);
    CpuRegs r = int10(pc, 0x0F00);
    EXPECT_EQ(r.al(), c.mode);
    // AH=0Fh returns the columns in AH beside the mode in AL and the page in BH.
    EXPECT_EQ(r.ah(), c.cols);
    EXPECT_EQ(r.bh(), 0);
  }
}

TEST(VideoTest, ModeSetClearsTheWholeBuffer) {
  Pc pc;
  // Fills character and attribute bytes alike, over all pages, so a mode set that cleared just the
  // visible page would leave 4141h words behind.
  for (uint32_t i = 0; i < Video::kBufferBytes; ++i) pc.mem.wr8(0xB8000 + i, 0x41);
  int10(pc, 0x0003);
  for (uint32_t i = 0; i < Video::kBufferBytes; i += 2) {
    // A cleared cell is the word 0720h: the blank 20h in the low byte and attribute 07h in the
    // high byte.
    ASSERT_EQ(pc.mem.rd16(0xB8000 + i), 0x0720) << "offset " << i;
  }
  // Bit 7 of AL keeps the contents.
  pc.mem.wr8(0xB8000, 'X');
  int10(pc, 0x0083);
  EXPECT_EQ(pc.mem.rd8(0xB8000), 'X');
}

TEST(VideoTest, UnsupportedModeChangesNothing) {
  Pc pc;
  int10(pc, 0x0012);  // graphics
  int10(pc, 0x0007);  // monochrome mode on a colour display
  // Both requests are ignored, so the machine is still in the mode 3 it started with.
  EXPECT_EQ(pc.video.mode(), 3);
  EXPECT_EQ(pc.mem.bda(bda::kCrtcAddress), 0x3D4);
}

// ---- other adapters ------------------------------------------------------------

TEST(VideoTest, AdapterWithoutStateServiceLeavesAlAndBuffer) {
  Pc pc(with_adapter(VideoAdapter::kEga));
  for (uint16_t i = 0; i < 64; ++i) pc.mem.wr8(kBufSeg, static_cast<uint16_t>(kBufOff + i), 0xAA);
  CpuRegs r;
  r.set_ax(0x1B00);
  r.es = kBufSeg;
  r.edi = kBufOff;
  pc.interrupt(0x10, r);
  // AX comes back as it went in. AL is 00h and not 1Bh, which is how a caller learns that the
  // service is absent.
  EXPECT_EQ(r.ax(), 0x1B00);
  for (uint16_t i = 0; i < 64; ++i) {
    ASSERT_EQ(pc.mem.rd8(kBufSeg, static_cast<uint16_t>(kBufOff + i)), 0xAA) << i;
  }
  // What the library falls back on still works.
  CpuRegs m = int10(pc, 0x0F00);
  EXPECT_EQ(m.al(), 3);
  EXPECT_EQ(m.ah(), 80);
  EXPECT_EQ(int10(pc, 0x1A00).al(), 0x00);  // no display combination service either
  // The EGA has 350 lines: 8x8 gives 43 rows, the 8x16 VGA font is not there.
  int10(pc, 0x1114, 0);
  // The 8x16 load is ignored. Had it been done, 350 lines would hold 21 rows, not 25.
  EXPECT_EQ(pc.video.rows(), 25);
  int10(pc, 0x1112, 0);
  // 350 / 8 = 43.75, and the part of a row is dropped.
  EXPECT_EQ(pc.video.rows(), 43);
}

TEST(VideoTest, MonochromeDisplayRunsModeSeven) {
  Pc pc(with_adapter(VideoAdapter::kVgaMono));
  EXPECT_EQ(pc.mem.bda(bda::kCrtcAddress), 0x3B4);
  EXPECT_EQ(pc.video.segment(), 0xB000);
  int10(pc, 0x0003);  // a colour mode becomes mode 7
  std::vector<uint8_t> b;
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  EXPECT_EQ(b[0x04], 7);
  EXPECT_EQ(w(b, 0x05), 80);
  EXPECT_EQ(w(b, 0x07), 0x1000);
  EXPECT_EQ(w(b, 0x1E), 0x3B4);
  EXPECT_EQ(b[0x25], 0x07);
  EXPECT_EQ(w(b, 0x27), 1);  // DOSBox's colour count for mode 7
  EXPECT_EQ(b[0x29], 8);
  int10(pc, 0x1112, 0);
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  EXPECT_EQ(b[0x22], 50);
  // Output lands in the monochrome buffer.
  pc.stdout_write('M');
  EXPECT_EQ(pc.mem.rd8(0xB0000), 'M');
  // The byte is 0 and not a blank 20h, so the mode sets have left the colour buffer alone as well.
  EXPECT_EQ(pc.mem.rd8(0xB8000), 0);
}

// ---- cursor, pages, attributes -----------------------------------------------

TEST(VideoTest, CursorPositionIsPerPageAndShapeIsShared) {
  Pc pc;
  for (uint8_t p = 0; p < 8; ++p) {
    // The page goes in BH, the row in DH and the column in DL. Each page gets its own position,
    // such as row 9, column 21 for page 7, so a mix-up of pages would show.
    int10(pc, 0x0200, static_cast<uint16_t>(p << 8), 0,
          static_cast<uint16_t>(((p + 2) << 8) | (p * 3)));
  }
  int10(pc, 0x0100, 0, 0x0C0D);
  std::vector<uint8_t> b;
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  for (uint8_t p = 0; p < 8; ++p) {
    CpuRegs r = int10(pc, 0x0300, static_cast<uint16_t>(p << 8));
    EXPECT_EQ(r.dh(), p + 2) << "page " << int(p);
    EXPECT_EQ(r.dl(), p * 3) << "page " << int(p);
    EXPECT_EQ(r.cx(), 0x0C0D) << "page " << int(p);
    // The positions are words from offset 0Bh, column in the low byte and row in the high byte:
    // page 7 has 0915h at 19h.
    EXPECT_EQ(w(b, 0x0B + 2 * p), ((p + 2) << 8) | (p * 3)) << "block, page " << int(p);
  }
}

TEST(VideoTest, CursorOffBitHidesWhateverTheEndLine) {
  Pc pc;
  int10(pc, 0x0100, 0, 0x2607);
  EXPECT_TRUE(pc.video.cursor_hidden());
  CpuRegs r = int10(pc, 0x0300, 0);
  EXPECT_EQ(r.ch(), 0x26);
  EXPECT_EQ(r.cl(), 0x07);
  int10(pc, 0x0100, 0, 0x0607);
  EXPECT_FALSE(pc.video.cursor_hidden());
}

TEST(VideoTest, PageSelectMovesTheStartAddress) {
  Pc pc;
  // Page 0 comes last, so the refused call for page 8 below is checked against a known page.
  for (uint8_t p : {uint8_t{3}, uint8_t{7}, uint8_t{0}}) {
    int10(pc, static_cast<uint16_t>(0x0500 | p));
    std::vector<uint8_t> b;
    ASSERT_EQ(state_block(pc, &b), 0x1B);
    EXPECT_EQ(b[0x1D], p);
    // With 4096 bytes to a page, page 7 starts at 7000h.
    EXPECT_EQ(w(b, 0x09), p * 0x1000);
    EXPECT_EQ(int10(pc, 0x0F00).bh(), p);
  }
  int10(pc, 0x0508);  // there is no page 8
  EXPECT_EQ(pc.video.active_page(), 0);
}

TEST(VideoTest, BlinkBitBorderAndFlags) {
  Pc pc;
  std::vector<uint8_t> b;
  int10(pc, 0x1003, 0x0000);
  EXPECT_FALSE(pc.video.blink());
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  EXPECT_EQ(b[0x2D] & 0x20, 0);
  EXPECT_EQ(b[0x20] & 0x20, 0);  // mode control register copy
  int10(pc, 0x1003, 0x0001);
  EXPECT_TRUE(pc.video.blink());
  ASSERT_EQ(state_block(pc, &b), 0x1B);
  EXPECT_EQ(b[0x2D] & 0x20, 0x20);

  int10(pc, 0x1001, 0x0700);
  EXPECT_EQ(pc.video.border(), 7);
  EXPECT_EQ(int10(pc, 0x1008).bh(), 7);
  int10(pc, 0x0003);
  EXPECT_EQ(pc.video.border(), 0);
  EXPECT_TRUE(pc.video.blink());
}

// ---- teletype (INT 10h AH=0Eh) and DOS's console (standard output) ----------

class TeletypeTest : public ::testing::Test {
 protected:
  explicit TeletypeTest(TeletypeRule rule = TeletypeRule::kDosBox) : pc(with_rule(rule), host) {}
  // Static, because it is called while pc is still being initialised.
  static Profile with_rule(TeletypeRule rule) {
    Profile p;
    p.video.teletype = rule;
    return p;
  }
  // Through the BIOS.
  void tty(const std::string& s) {
    // The cast to uint8_t keeps AH intact: where char is signed, a character such as E4h would
    // widen to FFE4h and overwrite the function number 0Eh.
    for (char c : s) int10(pc, static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)));
  }
  // Through DOS's standard output.
  void out(const std::string& s) {
    for (char c : s) pc.stdout_write(c);
  }
  TestHost host;
  Pc pc;
};

class IbmTeletypeTest : public TeletypeTest {
 protected:
  IbmTeletypeTest() : TeletypeTest(TeletypeRule::kIbm) {}
};

TEST_F(TeletypeTest, ControlCharactersActLikeTheBios) {
  tty("AB\r\nC");
  EXPECT_EQ(screen::row_text(pc, 0, 0), "AB");
  EXPECT_EQ(screen::row_text(pc, 0, 1), "C");
  EXPECT_EQ(pc.video.cursor_row(0), 1);
  EXPECT_EQ(pc.video.cursor_col(0), 1);
  // From column 1 the first BS goes to column 0 and the second stays there, so the x replaces the
  // C.
  tty("\b\bx\a");  // BS stops at column 0, BEL neither writes nor moves
  EXPECT_EQ(screen::row_text(pc, 0, 1), "x");
  EXPECT_EQ(pc.video.cursor_col(0), 1);
  tty("\n");  // LF keeps the column
  EXPECT_EQ(pc.video.cursor_row(0), 2);
  EXPECT_EQ(pc.video.cursor_col(0), 1);
  tty("\t|");  // DOSBox's BIOS: blanks up to column 8
  // The TAB starts at column 1, because the LF kept the column. Seven blanks fill columns 1 to 7,
  // and column 0 still has the blank of the mode set.
  EXPECT_EQ(screen::row_text(pc, 0, 2), " " + std::string(7, ' ') + "|");
  EXPECT_EQ(pc.video.attr_at(0, 2, 8), 0x07);
}

TEST_F(IbmTeletypeTest, TabIsAGlyphForTheBiosAndBlanksForDos) {
  tty("a\tb");
  EXPECT_EQ(screen::row_text(pc, 0, 0), "a\tb");
  // As a glyph the TAB takes one cell, so three characters leave the cursor in column 3.
  EXPECT_EQ(pc.video.cursor_col(0), 3);
  out("\r\n1\t2");
  EXPECT_EQ(screen::row_text(pc, 0, 1), "1       2") << "DOS expands TAB itself";
}

TEST_F(TeletypeTest, WrapsAtTheRightEdge) {
  tty(std::string(80, '-') + "w");
  EXPECT_EQ(screen::row_text(pc, 0, 0), std::string(80, '-'));
  EXPECT_EQ(screen::row_text(pc, 0, 1), "w");
}

// A line scrolled in at the bottom: DOSBox blanks it with 07h, the IBM BIOS
// with the attribute of the cell under the cursor.
void scroll_with_coloured_cursor_cell(Pc& pc) {
  for (int i = 0; i < 25; ++i) {
    // The last line ends in CR alone. The cursor then waits at column 0 of row 24, and nothing has
    // scrolled yet.
    std::string s = "line " + std::to_string(i) + (i < 24 ? "\r\n" : "\r");
    for (char c : s) int10(pc, static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)));
  }
  // AH=09h leaves the cursor where it is and writes the 'l' that is already there, so just the
  // attribute changes, to 1Eh.
  int10(pc, 0x0900 | 'l', 0x001E, 1);  // colour the cell under the cursor
  for (char c : std::string("\nlast")) int10(pc, static_cast<uint16_t>(0x0E00 | c));
}

TEST_F(TeletypeTest, ScrollsAtTheBottomWithGreyOnBlack) {
  scroll_with_coloured_cursor_cell(pc);
  EXPECT_TRUE(screen::screen_matches(pc, {0, 0, 0, {"line 1"}, {}, {}}));
  // The coloured cell has moved up with its line, and the new line is 07h even in the two blanks
  // behind "last".
  EXPECT_TRUE(screen::screen_matches(
      pc, {0, 23, 0, {"line 24", "last  "}, {"a", "gggggg"}, {{'a', 0x1E}, {'g', 0x07}}}));
  EXPECT_EQ(pc.video.cursor_row(0), 24);
}

TEST_F(IbmTeletypeTest, ScrollsAtTheBottomWithTheAttributeUnderTheCursor) {
  // The two blanks behind "last" carry 1Eh too, so the attribute was given to the scrolled-in line
  // and not just to the characters written on it.
  scroll_with_coloured_cursor_cell(pc);
  EXPECT_TRUE(
      screen::screen_matches(pc, {0, 23, 0, {"line 24", "last  "}, {"", "aaaaaa"}, {{'a', 0x1E}}}));
}

// DOS's console (INT 21h output): TAB as blanks to the next multiple of 8
// of the cursor column, also where the line wraps; a lone LF returns the
// carriage first, as DOSBox's console device does; the program's bytes
// reach standard output's listeners unchanged.
TEST_F(TeletypeTest, DosConsoleExpandsTabsAndStartsNewLines) {
  std::string seen;
  host.on_output = [&](char c) { seen += c; };
  // The lone LF returns to column 0, so the TAB behind it gives eight blanks. In the third line
  // the TAB starts at column 7 and gives just one.
  out("a\tb\n\tc\r\n1234567\t|");
  EXPECT_EQ(screen::row_text(pc, 0, 0), "a       b");
  EXPECT_EQ(screen::row_text(pc, 0, 1), "        c");
  EXPECT_EQ(screen::row_text(pc, 0, 2), "1234567 |");
  EXPECT_EQ(seen, "a\tb\n\tc\r\n1234567\t|");
  // From column 76 the next stop is column 80, the right edge. Four blanks fill the row, the
  // cursor wraps, and the '!' starts the next row without further blanks.
  out("\r\n" + std::string(76, 'x') + "\t!");
  EXPECT_EQ(screen::row_text(pc, 0, 3), std::string(76, 'x'));
  EXPECT_EQ(screen::row_text(pc, 0, 4), "!") << "the blanks end at the right edge";

  CpuRegs r;
  r.set_ax(0x0200);
  r.set_dl('\t');
  pc.interrupt(0x21, r);
  EXPECT_EQ(r.al(), ' ') << "AH=02h reports the blank a TAB became";
  r.set_ax(0x0200);
  r.set_dl('q');
  pc.interrupt(0x21, r);
  EXPECT_EQ(r.al(), 'q');
}

TEST_F(TeletypeTest, FiftyRowsScrollAtRowFortyNine) {
  int10(pc, 0x0003);
  int10(pc, 0x1112, 0);
  for (int i = 0; i < 51; ++i) tty(std::to_string(i) + "\r\n");
  EXPECT_EQ(screen::row_text(pc, 0, 0), "2");
  EXPECT_EQ(screen::row_text(pc, 0, 48), "50");
  EXPECT_EQ(screen::row_text(pc, 0, 49), "");
}

TEST_F(TeletypeTest, WritesOnTheDisplayedPageOnly) {
  int10(pc, 0x0502);
  out("two");
  EXPECT_EQ(screen::row_text(pc, 2, 0), "two");
  EXPECT_EQ(screen::row_text(pc, 0, 0), "");
  // Page 2 of the 80x25 mode starts 2 * 1000h bytes into the buffer, at BA000h.
  EXPECT_EQ(pc.mem.rd8(0xB8000 + 2 * 0x1000), 't');
  EXPECT_EQ(pc.video.cursor_col(2), 3);
  EXPECT_EQ(pc.video.cursor_col(0), 0);
}

TEST_F(TeletypeTest, ScreenHelperReportsBothScreens) {
  out("hello");
  ::testing::AssertionResult r = screen::screen_starts_with(pc, 0, {"help"});
  ASSERT_FALSE(r);
  std::string msg = r.message();
  // A failed comparison must show the wanted rows and the actual ones, the latter with their row
  // numbers, so both parts are looked for in the message.
  EXPECT_NE(msg.find("want |help"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" 0|hello"), std::string::npos) << msg;
  EXPECT_TRUE(screen::screen_starts_with(pc, 0, {"hello"}));
}

}  // namespace
}  // namespace sim
