// The runner's outputs: the text form of a screen, the recorder's dump,
// the PNG of a screen and the summary line.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "host/png.h"
#include "host/run.h"
#include "host/screens.h"
#include "platform/sim/pc.h"

namespace {

using runner::Screen;
using runner::ScreenKind;

// A 4 x 2 screen: "A\xDB\x01\xFF" over "x\xB0\x00 " with given attributes.
Screen small_screen() {
  Screen s;
  s.kind = ScreenKind::kWait;
  s.page = 1;
  s.mode = 3;
  s.cols = 4;
  s.rows = 2;
  const uint8_t chars[8] = {'A', 0xDB, 0x01, 0xFF, 'x', 0xB0, 0x00, ' '};
  const uint8_t attrs[8] = {0x07, 0x1E, 0xF0, 0x4F, 0x70, 0x00, 0x8F, 0x0F};
  for (int i = 0; i < 8; ++i) {
    s.cells.push_back(chars[i]);
    s.cells.push_back(attrs[i]);
  }
  s.cursor_start = 0x20;  // hidden
  s.cursor_end = 0x07;
  return s;
}

TEST(RunnerScreens, TextFormWithAndWithoutAttributes) {
  Screen s = small_screen();
  EXPECT_EQ(runner::screen_text(s, 3, false),
            "=== screen 3: wait for key (page 1, 4x2) ===\n"
            "A█☺\u00A0\n"
            "x░  \n");
  s.kind = ScreenKind::kFinal;
  EXPECT_EQ(runner::screen_text(s, 0, true),
            "=== screen 0: final (page 1, 4x2) ===\n"
            "A█☺\u00A0\n"
            "x░  \n"
            "--- attributes ---\n"
            "071EF04F\n"
            "70008F0F\n");
  s.kind = ScreenKind::kDelay;
  s.delay_ms = 1000;
  EXPECT_EQ(runner::screen_text(s, 12, false).substr(0, 50),
            "=== screen 12: delay of 1000 ms (page 1, 4x2) ===\n");
}

TEST(RunnerScreens, EveryCodePage437CharacterIsOneUtf8Character) {
  for (int c = 0; c < 256; ++c) {
    const std::string u = runner::cp437_utf8(static_cast<uint8_t>(c));
    ASSERT_FALSE(u.empty()) << c;
    // One code point: a lead byte and only continuation bytes after it.
    EXPECT_NE(static_cast<uint8_t>(u[0]) & 0xC0, 0x80) << c;
    for (size_t i = 1; i < u.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(u[i]) & 0xC0, 0x80) << c;
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(u, std::string(1, static_cast<char>(c)));
    }
  }
  EXPECT_EQ(runner::cp437_utf8(0xC9), "╔");
  EXPECT_EQ(runner::cp437_utf8(0x81), "ü");
  EXPECT_EQ(runner::cp437_utf8(0x7F), "⌂");
}

// The displayed page as the BIOS data area describes it, with the recorder's
// header, at 80 x 50 on page 2 of a machine whose page start is the BIOS's.
TEST(RunnerScreens, CaptureTakesTheDisplayedPageAsTheDataAreaDescribesIt) {
  sim::Pc pc;
  platform::CpuRegs r;
  r.set_ax(0x1112);  // 8x8 font: 50 rows
  r.set_bl(0);
  pc.interrupt(0x10, r);
  r.set_ax(0x0502);  // page 2
  pc.interrupt(0x10, r);
  r.set_ax(0x0200);  // cursor of page 2 to row 7, column 9
  r.set_bx(0x0200);
  r.set_dx(0x0709);
  pc.interrupt(0x10, r);
  uint16_t off = 0;
  ASSERT_TRUE(pc.video.cell_offset(2, 49, 79, &off));
  pc.mem.wr8(pc.video.buffer_linear() + off, 'Z');
  pc.mem.wr8(pc.video.buffer_linear() + off + 1, 0x2E);

  Screen s;
  std::string why;
  ASSERT_TRUE(runner::capture(pc, ScreenKind::kFinal, &s, &why)) << why;
  EXPECT_EQ(s.cols, 80);
  EXPECT_EQ(s.rows, 50);
  EXPECT_EQ(s.page, 2);
  EXPECT_EQ(s.cursor_row, 7);
  EXPECT_EQ(s.cursor_col, 9);
  EXPECT_EQ(s.char_height, 8);
  ASSERT_EQ(s.cells.size(), 2u * 80 * 50);
  EXPECT_EQ(s.cells[2 * (49 * 80 + 79)], 'Z');
  EXPECT_EQ(s.cells[2 * (49 * 80 + 79) + 1], 0x2E);

  const std::vector<uint8_t> dump = runner::record_bytes(s);
  ASSERT_EQ(dump.size(), 8u + 2 * 80 * 50);
  EXPECT_EQ(std::vector<uint8_t>(dump.begin(), dump.begin() + 8),
            std::vector<uint8_t>({'S', 'C', 80, 50, 2, 3, 9, 7}));
  EXPECT_EQ(dump[8 + 2 * (49 * 80 + 79)], 'Z');

  // A data area that describes no screen the recorder can hold.
  pc.mem.set_bda(platform::bda::kVideoColumns, 200);
  EXPECT_FALSE(runner::capture(pc, ScreenKind::kFinal, &s, &why));
  EXPECT_EQ(why, "the BIOS data area describes a screen of 200 x 50 cells");
}

// The PNG's image data, inflated, without the filter bytes.
std::vector<uint8_t> png_pixels(const std::vector<uint8_t>& png, uint32_t* w, uint32_t* h) {
  auto be32 = [&png](size_t at) {
    return (static_cast<uint32_t>(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) |
           png[at + 3];
  };
  std::vector<uint8_t> z;
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const uint32_t len = be32(pos);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(pos + 8));
    if (type == "IHDR") {
      *w = be32(pos + 8);
      *h = be32(pos + 12);
    }
    if (type == "IDAT")
      z.insert(z.end(), png.begin() + static_cast<std::ptrdiff_t>(pos + 8),
               png.begin() + static_cast<std::ptrdiff_t>(pos + 8 + len));
    const uLong crc = crc32(0, png.data() + pos + 4, len + 4);
    EXPECT_EQ(be32(pos + 8 + len), crc) << type;
    pos += 12 + len;
  }
  std::vector<uint8_t> raw(static_cast<size_t>(*w + 1) * *h);
  uLongf n = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &n, z.data(), z.size()), Z_OK);
  std::vector<uint8_t> px;
  for (uint32_t y = 0; y < *h; ++y) {
    EXPECT_EQ(raw[y * (*w + 1)], 0) << "filter of row " << y;
    px.insert(px.end(), raw.begin() + y * (*w + 1) + 1, raw.begin() + (y + 1) * (*w + 1));
  }
  return px;
}

TEST(RunnerScreens, PngDrawsTheCellsInTheVgaColours) {
  ASSERT_TRUE(runner::font_available()) << "the runner was built without a console font";
  Screen s = small_screen();
  const std::vector<uint8_t> px = runner::render(s);
  ASSERT_EQ(px.size(), 32u * 32);
  auto at = [&px](int x, int y) { return px[y * 32 + x]; };
  // Full block in yellow on blue: every pixel of the cell yellow.
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) ASSERT_EQ(at(x, y), 14) << x << "," << y;
  }
  // 'A' in light grey on black: both colours, nothing else.
  int fg = 0, bg = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t p = at(x, y);
      ASSERT_TRUE(p == 7 || p == 0) << int(p);
      (p == 7 ? fg : bg)++;
    }
  }
  EXPECT_GT(fg, 10);
  EXPECT_GT(bg, 60);
  // F0h without blink mode: a white background (bright), black smiley.
  EXPECT_EQ(at(16, 0), 15);
  // Blank (FFh) in white on red: all red.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(at(24 + 3, y), 4);
  // NUL in white on dark grey (8Fh without blink): all dark grey.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(at(16 + 3, 16 + y), 8);
  // In blink mode bit 7 blinks: the background of 8Fh is black.
  s.blink = true;
  EXPECT_EQ(runner::render(s)[(16 + 5) * 32 + 16 + 3], 0);

  // A cursor of lines 6..7 (the BIOS's CGA-compatible shape) at row 0,
  // column 0: the cell's lines 12..15 in the foreground colour.
  s.blink = false;
  s.cursor_start = 6;
  s.cursor_end = 7;
  const std::vector<uint8_t> c = runner::render(s);
  for (int y = 12; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c[y * 32 + x], 7) << x << "," << y;
  }

  const std::vector<uint8_t> png = runner::png_bytes(px, 32, 32);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            std::vector<uint8_t>({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  uint32_t w = 0, h = 0;
  EXPECT_EQ(png_pixels(png, &w, &h), px);
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 32u);
}

TEST(RunnerScreens, MonochromeCellsFollowTheMdaRules) {
  ASSERT_TRUE(runner::font_available());
  Screen s;
  s.cols = 4;
  s.rows = 1;
  s.mono = true;
  s.cursor_start = 0x20;
  // Reverse, underline, intense, invisible.
  s.cells = {0xDB, 0x70, '_', 0x01, 0xDB, 0x0F, 0xDB, 0x00};
  const std::vector<uint8_t> px = runner::render(s);
  EXPECT_EQ(px[0 * 32 + 0], 0);   // reverse: black block on light grey
  EXPECT_EQ(px[14 * 32 + 8], 7);  // the underline
  EXPECT_EQ(px[0 * 32 + 8], 0);
  EXPECT_EQ(px[5 * 32 + 16], 15);  // intense
  EXPECT_EQ(px[5 * 32 + 24], 0);   // invisible
}

TEST(RunnerScreens, SummaryLine) {
  runner::Summary s;
  s.program = "xmskappe";
  // A run that ended before the machine started has no figures.
  EXPECT_EQ(runner::summary_line(s), "xmskappe: exit code none (the program did not start)");
  s.started = true;
  s.xms_shown = true;
  s.heap_blocks = 2;
  s.exited = true;
  s.exit_code = 0;
  s.xms = true;
  s.free_before_kb = 2097152;
  s.largest_before_kb = 2097152;
  s.free_after_kb = 1044480;
  s.largest_after_kb = 1044480;
  s.blocks = {sim::XmsHandleInfo{3, 64, 1052672, 1, 0}};
  s.blocks_before = {sim::XmsHandleInfo{1, 0, 64, 0, 0}, sim::XmsHandleInfo{2, 1052736, 64, 0, 0}};
  s.program_paragraphs = 0xD81;
  s.peak_paragraphs = 0xD81 + 290;
  EXPECT_EQ(runner::summary_line(s),
            "xmskappe: exit code 0 | XMS before: free 2097152 KB, largest 2097152 KB | after: "
            "free 1044480 KB, largest 1044480 KB | left allocated: handle 3 1052672 KB locks 1 | "
            "allocated "
            "before the run: handle 1 64 KB locks 0, handle 2 64 KB locks 0 | heap blocks still "
            "registered: "
            "2 | conventional memory "
            "peak: 59952 bytes (59 KB) = program block 55312 + heap 4640");
  s.exited = false;
  s.xms = false;
  s.heap_blocks = 0;
  s.peak_paragraphs = s.program_paragraphs;
  EXPECT_EQ(runner::summary_line(s),
            "xmskappe: exit code none (the run was cut short) | XMS: no driver | heap blocks still "
            "registered: 0 | conventional memory peak: 55312 bytes (55 KB) = program block 55312 + "
            "heap 0");
  s.xms = true;
  s.blocks.clear();
  s.blocks_before.clear();
  EXPECT_NE(runner::summary_line(s).find("| left allocated: none | heap"), std::string::npos);
  // A program that made no XMS call: no XMS part, whatever the machine has.
  s.program = "abmenu";
  s.xms_shown = false;
  s.exited = true;
  s.exit_code = 7;
  EXPECT_EQ(runner::summary_line(s),
            "abmenu: exit code 7 | heap blocks still registered: 0 | conventional memory peak: "
            "55312 bytes (55 KB) = program block 55312 + heap 0");
}

}  // namespace
