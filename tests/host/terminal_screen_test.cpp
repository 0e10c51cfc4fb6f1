/*
 * Checks how the simulated PC's text screen is turned into what the host terminal shows. The
 * snapshot tests write cells straight into video memory, set mode, font, page and cursor through
 * int10, and then look at the result of take_shot; each builds its own machine, so no mode or
 * cursor change carries over. The remaining tests call one step by itself: cursor shape, character
 * for a code, screen printed as text, and colour pair for curses.
 */
#include "host/terminal_screen.h"

#include <gtest/gtest.h>

// Has to stand before curses.h: it keeps that header from defining function-like macros such as
// clear() and erase(), which could rewrite members of the same name in the standard headers below.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <stdio.h>

#include <set>
#include <string>

#include "platform/machine.h"
#include "platform/sim/pc.h"
#include "tests/support/bios_calls.h"

namespace runner {
namespace {

using platform::CpuRegs;

using abtest::int10;

// The offset counts bytes from the start of the video buffer, not of the displayed page. A cell
// takes two bytes, character first, so row 24, column 79 of 80 lies at (24 * 80 + 79) * 2 = 3998.
void put(sim::Pc& pc, uint32_t offset, uint8_t ch, uint8_t attr) {
  pc.mem.wr8(pc.video.buffer_linear() + offset, ch);
  pc.mem.wr8(pc.video.buffer_linear() + offset + 1, attr);
}

// The attribute is the high byte and the character the low one: 'A' (41h) with attribute 1Fh reads
// 0x1F41.
uint16_t cell(const Shot& s, int row, int col) {
  return s.cells[static_cast<size_t>(row) * s.cols + col];
}

TEST(TerminalShotTest, DisplayedPageWithItsGeometryCursorAndBlinking) {
  sim::Pc pc;
  put(pc, 0, 'A', 0x1F);
  put(pc, (24 * 80 + 79) * 2, 'Z', 0x4E);
  int10(pc, 0x0200, 0x0000, 0, 0x0C05);  // cursor of page 0: row 12, column 5
  Shot s = take_shot(pc);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(s.cols, 80);
  EXPECT_EQ(cell(s, 0, 0), 0x1F41);
  EXPECT_EQ(cell(s, 24, 79), 0x4E5A);
  EXPECT_EQ(cell(s, 1, 0), 0x0720) << "as the mode set cleared it";
  EXPECT_TRUE(s.blink);
  EXPECT_FALSE(s.mono);
  EXPECT_EQ(s.cursor_row, 12);
  EXPECT_EQ(s.cursor_col, 5);
  EXPECT_EQ(s.cursor, 1) << "6/7 in a 16-line font: the underline";

  int10(pc, 0x1003, 0x0000);     // bit 7: bright backgrounds
  int10(pc, 0x0100, 0, 0x000F);  // cursor 0..15: a block
  Shot t = take_shot(pc);
  EXPECT_FALSE(t.blink);
  EXPECT_EQ(t.cursor, 2);
  EXPECT_NE(s, t);
  EXPECT_EQ(t, take_shot(pc)) << "nothing changed: the same picture";

  int10(pc, 0x0100, 0, 0x2000);  // hidden
  EXPECT_EQ(take_shot(pc).cursor, 0);
}

TEST(TerminalShotTest, FollowsTheDisplayedPageAndItsCursor) {
  sim::Pc pc;
  put(pc, 0x1000, 'P', 0x2F);  // page 1 of mode 3 starts at 4096
  // BH names page 1 while page 0 is still displayed. Each page has its own cursor position, so
  // this one shows only after the switch below.
  int10(pc, 0x0200, 0x0100, 0, 0x0304);
  int10(pc, 0x0501);
  Shot s = take_shot(pc);
  EXPECT_EQ(cell(s, 0, 0), 0x2F50);
  EXPECT_EQ(s.cursor_row, 3);
  EXPECT_EQ(s.cursor_col, 4);
}

TEST(TerminalShotTest, FortyColumnsAndFiftyRows) {
  sim::Pc pc;
  int10(pc, 0x0001);  // 40 x 25
  put(pc, 39 * 2, 'E', 0x07);
  Shot s = take_shot(pc);
  EXPECT_EQ(s.cols, 40);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(cell(s, 0, 39), 0x0745);

  int10(pc, 0x0003);
  int10(pc, 0x1112);  // 8x8 font: 50 rows
  put(pc, (49 * 80) * 2, 'L', 0x07);
  s = take_shot(pc);
  EXPECT_EQ(s.rows, 50);
  EXPECT_EQ(cell(s, 49, 0), 0x074C);
}

TEST(TerminalShotTest, RowsBeyondTheBufferShowBlank) {
  // DOSBox 0.74 keeps the page length of 4096 at 50 rows: page 7 runs past
  // the 32 KiB window.
  sim::Profile p;
  p.video.regen = sim::RegenRule::kKeep;
  sim::Pc pc(p);
  int10(pc, 0x1112);
  int10(pc, 0x0507);
  // The cells checked below depend on this start: 32768 - 28672 leaves 4096 bytes, while 50 rows
  // of 80 cells need 8000.
  ASSERT_EQ(pc.video.page_start(), 7 * 4096);
  put(pc, 7 * 4096, 'S', 0x1F);
  Shot s = take_shot(pc);
  ASSERT_EQ(s.rows, 50);
  EXPECT_EQ(cell(s, 0, 0), 0x1F53);
  // 4096 bytes are left: 2048 cells, the last one row 25, column 47.
  EXPECT_EQ(cell(s, 25, 47), 0x0720);
  // Attribute 0 tells a cell outside the buffer from a cleared one, which holds 0x0720.
  EXPECT_EQ(cell(s, 25, 48), 0x0020);
  EXPECT_EQ(cell(s, 49, 79), 0x0020);
}

TEST(TerminalShotTest, MonochromeDisplay) {
  sim::Profile p;
  p.video.adapter = sim::VideoAdapter::kVgaMono;
  sim::Pc pc(p);
  put(pc, 0, 'M', 0x70);
  Shot s = take_shot(pc);
  EXPECT_TRUE(s.mono);
  EXPECT_EQ(cell(s, 0, 0), 0x704D) << "read at B000h";
}

TEST(TerminalShotTest, CursorForms) {
  const struct {
    uint8_t start, end, height;
    int want;
  } kCases[] = {
      {6, 7, 16, 1},    {14, 15, 16, 1}, {0, 15, 16, 2}, {8, 15, 16, 2},  {9, 15, 16, 1},
      {0x26, 7, 16, 0},  // bit 5: off
      {8, 7, 16, 0},     // start below the end: a VGA shows none
      {0, 7, 8, 2},     {6, 7, 8, 1},    {0, 31, 16, 2}, {20, 25, 16, 0}, {0, 0, 16, 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(cursor_form(c.start, c.end, c.height), c.want)
        << int(c.start) << "/" << int(c.end) << " in " << int(c.height);
  }
}

TEST(TerminalShotTest, GlyphsWithoutUtf8AreAscii) {
  EXPECT_EQ(glyph(0xC9, true), U'\u2554');
  EXPECT_EQ(glyph('x', false), U'x');
  EXPECT_EQ(glyph(0xBA, false), U'|');
  EXPECT_EQ(glyph(0xCD, false), U'-');
  EXPECT_EQ(glyph(0xC9, false), U'+');
  EXPECT_EQ(glyph(0xDB, false), U'#');
  EXPECT_EQ(glyph(0x00, false), U' ');
  EXPECT_EQ(glyph(0x84, false), U'?');
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int c = 0; c < 256; ++c) EXPECT_LT(glyph(static_cast<uint8_t>(c), false), 0x80u) << c;
}

std::string printed(const Shot& s, bool utf8) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  print_shot(s, 0, utf8, f);
  // Closing comes first, since it brings buf and len up to date; the buffer then belongs to the
  // caller, who copies and frees it.
  fclose(f);
  std::string out(buf, len);
  free(buf);
  return out;
}

TEST(TerminalShotTest, LastScreenAsText) {
  Shot s;
  s.rows = 3;
  s.cols = 6;
  s.cells.assign(18, 0x0720);
  s.cells[0] = 0x1FC9;  // frame corner
  s.cells[1] = 0x1FCD;
  s.cells[2] = 0x0784;      // a umlaut
  s.cells[6 + 3] = 0x1111;  // text in its background colour: nothing shows
  s.cells[6 + 4] = 0x0778;
  s.cells[12 + 5] = 0x0700;  // blanks up to the end of a row are left out
  EXPECT_EQ(printed(s, true), "\u2554\u2550\u00E4\n    x\n\n");
  EXPECT_EQ(printed(s, false), "+-?\n    x\n\n");
}

TEST(TerminalPaletteTest, OnePairForEachColourCombination) {
  for (int n : {16, 8}) {
    for (bool shared : {false, true}) {
      term::Palette p;
      p.colours = n;
      p.shared0 = shared;
      std::set<int> pairs;
      for (int fg = 0; fg < n; ++fg) {
        for (int bg = 0; bg < n; ++bg) {
          const int pr = p.pair(fg, bg);
          EXPECT_GE(pr, shared ? 0 : 1);
          EXPECT_LE(pr, shared ? n * n - 1 : n * n);
          pairs.insert(pr);
        }
      }
      // The set drops duplicates, so n * n entries mean that no two combinations share a pair.
      EXPECT_EQ(pairs.size(), static_cast<size_t>(n * n)) << n << (shared ? " shared" : "");
      if (shared) {
        EXPECT_EQ(p.pair(COLOR_WHITE, COLOR_BLACK), 0) << "pair 0: white on black";
      }
    }
  }
  term::Palette none;
  EXPECT_EQ(none.pair(COLOR_RED, COLOR_BLUE), 0);
}

}  // namespace
}  // namespace runner
