/*
 * Turns a recorded text screen into an indexed-colour PNG. Each cell becomes an 8x16 block of
 * palette indexes, and the cursor is painted over the finished cells. The pixels are then packed
 * into PNG chunks in memory, and only a complete image is handed on to be written to disk. The
 * pixel buffer and the palette chunk share one colour order, so an index means the same colour in
 * both.
 */
#include "host/png.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include "host/new_file.h"
#include "host/terminal_map.h"

namespace runner {

// The generated font table (psf_font).
extern const bool kFontPresent;
extern const uint8_t kFont8x16[256][16];

// The position in this table is the pixel value, so reordering entries recolours every picture.
const uint8_t kVgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

namespace {

constexpr uint32_t kCellW = 8, kCellH = 16;

// Most significant byte first, as PNG stores its integers: 640 gives 00 00 02 80.
void put_be32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void chunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and data but not the
  // length. For the 48-byte palette it runs over 52 bytes.
  const size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  const uLong crc = crc32(0, out->data() + start, static_cast<uInt>(out->size() - start));
  put_be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool font_available() { return kFontPresent; }

std::vector<uint8_t> render(const Screen& s) {
  const uint32_t w = s.cols * kCellW, h = s.rows * kCellH;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
  for (uint32_t r = 0; r < s.rows; ++r) {
    for (uint32_t c = 0; c < s.cols; ++c) {
      // A cell is two bytes, character then attribute, hence the factor 2 and the + 1 below.
      const uint8_t ch = s.cells[2u * (r * s.cols + c)];
      // Drawn as the terminal shows it; a blinking cell in its visible phase.
      const term::Look l = term::look_of(s.cells[2u * (r * s.cols + c) + 1], s.blink, s.mono);
      for (uint32_t y = 0; y < kCellH; ++y) {
        uint8_t bits = kFont8x16[ch][y];
        // The underline replaces glyph row 14 across the full cell width, so adjacent underlined
        // cells join up.
        if (l.underline && y == kCellH - 2) bits = 0xFF;
        uint8_t* row = &px[(r * kCellH + y) * w + c * kCellW];
        // The high bit of a font byte is the leftmost pixel.
        for (uint32_t x = 0; x < kCellW; ++x) row[x] = (bits & (0x80 >> x)) ? l.fg : l.bg;
      }
    }
  }
  // The cursor, unless hidden (start bit 5) or off the screen. Shapes of
  // up to 8 lines are the BIOS's CGA-compatible ones, scaled to the cell.
  const uint8_t start = s.cursor_start & 0x1F, end = s.cursor_end & 0x1F;
  if (!(s.cursor_start & 0x20) && start <= end && s.cursor_col < s.cols && s.cursor_row < s.rows) {
    const uint32_t lines = end < 8 && s.char_height > 8 ? 8 : s.char_height;
    const uint32_t y0 = start * kCellH / lines;
    uint32_t y1 = (end + 1u) * kCellH / lines;
    // An end line past the character would otherwise paint beyond the cell, and on the last row
    // beyond the buffer.
    if (y1 > kCellH) y1 = kCellH;
    const uint8_t attr = s.cells[2u * (s.cursor_row * s.cols + s.cursor_col) + 1];
    const term::Look l = term::look_of(attr, s.blink, s.mono);
    for (uint32_t y = y0; y < y1; ++y) {
      uint8_t* row = &px[(s.cursor_row * kCellH + y) * w + s.cursor_col * kCellW];
      for (uint32_t x = 0; x < kCellW; ++x) row[x] = l.fg;
    }
  }
  return px;
}

std::vector<uint8_t> png_bytes(const std::vector<uint8_t>& pixels, uint32_t width,
                               uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_be32(&ihdr, width);
  put_be32(&ihdr, height);
  ihdr.insert(ihdr.end(),
              {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter set, no interlace
  chunk(&out, "IHDR", ihdr);
  std::vector<uint8_t> plte;
  for (const auto& c : kVgaPalette) plte.insert(plte.end(), c, c + 3);
  chunk(&out, "PLTE", plte);
  // Every row with filter type 0.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(width + 1) * height);
  // Each row gains a leading filter byte, so 640 pixels take 641 bytes.
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
               pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(size);
  // On entry size is the buffer's capacity, on return the compressed length, so the buffer is
  // trimmed afterwards. Failure returns an empty vector, which write_png tests for.
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  z.resize(size);
  chunk(&out, "IDAT", z);
  chunk(&out, "IEND", {});
  return out;
}

bool write_png(const std::string& path, const Screen& s, std::string* error) {
  if (!kFontPresent) {
    *error =
        "no console font was found when the runner was built (tools/ensure-deps installs "
        "console-data)";
    return false;
  }
  const std::vector<uint8_t> png = png_bytes(render(s), s.cols * kCellW, s.rows * kCellH);
  if (png.empty()) {
    *error = path + ": compression failed";
    return false;
  }
  // A new file: a link in its place is replaced, not written through.
  return write_new_file(path, png.data(), png.size(), error);
}

}  // namespace runner
