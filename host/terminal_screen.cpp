#include "host/terminal_screen.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string>

#include "host/terminal_map.h"

namespace runner {

bool Shot::operator==(const Shot& o) const {
  return rows == o.rows && cols == o.cols && blink == o.blink && mono == o.mono &&
         cursor == o.cursor && cursor_row == o.cursor_row && cursor_col == o.cursor_col &&
         cells == o.cells;
}

int cursor_form(uint8_t start, uint8_t end, uint8_t height) {
  if ((start & 0x20) != 0) return 0;
  const int s = start & 0x1F, e = end & 0x1F;
  if (s > e) return 0;  // a VGA shows no cursor then
  const int h = height == 0 ? 16 : height;
  if (s >= h) return 0;
  const int bottom = e < h ? e : h - 1;
  return (bottom - s + 1) * 2 >= h ? 2 : 1;
}

Shot take_shot(const sim::Pc& pc) {
  // Bounds against a data area a program has scribbled over.
  constexpr int kMaxRows = 100, kMaxCols = 160;
  const sim::Video& v = pc.video;
  Shot s;
  s.rows = v.rows();
  s.cols = v.columns();
  if (s.rows > kMaxRows) s.rows = kMaxRows;
  if (s.cols > kMaxCols) s.cols = kMaxCols;
  s.blink = v.blink();
  s.mono = v.mono();
  s.cells.resize(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols));
  const uint32_t start = v.page_start();
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.cols; ++c) {
      const uint32_t off = start + (static_cast<uint32_t>(r) * s.cols + c) * 2u;
      uint16_t cell = 0x0020;  // beyond the buffer: nothing shows
      if (off + 1 < sim::Video::kBufferBytes) {
        cell = static_cast<uint16_t>(pc.mem.rd8(v.buffer_linear() + off) |
                                     (pc.mem.rd8(v.buffer_linear() + off + 1) << 8));
      }
      s.cells[static_cast<size_t>(r) * s.cols + c] = cell;
    }
  }
  const uint8_t page = v.active_page();
  s.cursor_row = v.cursor_row(page);
  s.cursor_col = v.cursor_col(page);
  s.cursor = cursor_form(v.cursor_start(), v.cursor_end(), v.char_height());
  if (s.cursor_row >= s.rows || s.cursor_col >= s.cols) s.cursor = 0;
  return s;
}

char32_t glyph(uint8_t c, bool utf8) {
  if (utf8) return term::cp437_to_unicode(c);
  if (c >= 0x20 && c < 0x7F) return c;
  // The nearest ASCII: lines, corners and junctions, shades and blocks.
  if (c == 0xB3 || c == 0xBA) return '|';
  if (c == 0xC4 || c == 0xCD) return '-';
  if (c >= 0xB4 && c <= 0xDA) return '+';
  if ((c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF)) return '#';
  if (c == 0x00 || c == 0xFF) return ' ';
  const char32_t u = term::cp437_to_unicode(c);
  return u < 0x80 ? u : '?';
}

namespace {

void put_utf8(char32_t u, std::string* out) {
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xC0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

const char* cap(const char* name) {
  const char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? nullptr : s;
}

void put_cap(const char* s, std::string* out) {
  if (s != nullptr) *out += s;
}

bool same(const term::Rendition& a, const term::Rendition& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink &&
         a.underline == b.underline && a.reverse == b.reverse;
}

}  // namespace

void print_shot(const Shot& s, int colours, bool utf8, FILE* out) {
  const char* sgr0 = colours > 0 ? cap("sgr0") : nullptr;
  const char* setaf = colours > 0 ? cap("setaf") : nullptr;
  const char* setab = colours > 0 ? cap("setab") : nullptr;
  const char* bold = colours > 0 ? cap("bold") : nullptr;
  const char* blink = colours > 0 ? cap("blink") : nullptr;
  const char* smul = colours > 0 ? cap("smul") : nullptr;
  const char* rev = colours > 0 ? cap("rev") : nullptr;
  const bool styled = sgr0 != nullptr;
  for (int r = 0; r < s.rows; ++r) {
    const uint16_t* row = &s.cells[static_cast<size_t>(r) * s.cols];
    std::vector<term::Rendition> rd(static_cast<size_t>(s.cols));
    std::vector<bool> hidden(static_cast<size_t>(s.cols));  // nothing of the glyph shows
    // The last cell that shows anything: a glyph, or a background of colour.
    int end = 0;
    for (int c = 0; c < s.cols; ++c) {
      const term::Look look = term::look_of(static_cast<uint8_t>(row[c] >> 8), s.blink, s.mono);
      rd[c] = term::rendition_of(look, colours);
      const uint8_t ch = static_cast<uint8_t>(row[c]);
      hidden[c] = ch == 0x00 || ch == 0x20 || ch == 0xFF || look.fg == look.bg;
      const bool plain = !styled || (look.bg == 0 && !rd[c].underline);
      if (!(hidden[c] && plain)) end = c + 1;
    }
    std::string line;
    term::Rendition now;
    bool fresh = true;
    for (int c = 0; c < end; ++c) {
      if (styled && (fresh || !same(rd[c], now))) {
        put_cap(sgr0, &line);
        if (setaf != nullptr) line += tiparm(setaf, rd[c].fg);
        if (setab != nullptr) line += tiparm(setab, rd[c].bg);
        if (rd[c].bold) put_cap(bold, &line);
        if (rd[c].blink) put_cap(blink, &line);
        if (rd[c].underline) put_cap(smul, &line);
        if (rd[c].reverse) put_cap(rev, &line);
        now = rd[c];
        fresh = false;
      }
      put_utf8(hidden[c] ? U' ' : glyph(static_cast<uint8_t>(row[c]), utf8), &line);
    }
    if (styled && !fresh) put_cap(sgr0, &line);
    line += '\n';
    fputs(line.c_str(), out);
  }
}

namespace term {

int Palette::pair(int fg, int bg) const {
  if (colours == 0) return 0;
  const int idx = fg * colours + bg;
  if (!shared0) return idx + 1;
  const int white_on_black = COLOR_WHITE * colours + COLOR_BLACK;
  if (idx == white_on_black) return 0;
  return idx == 0 ? white_on_black : idx;
}

Palette Palette::make() {
  Palette p;
  if (!has_colors() || start_color() == ERR) return p;
  int n = COLORS >= 16 ? 16 : (COLORS >= 8 ? 8 : 0);
  if (n == 16 && COLOR_PAIRS < 16 * 16) n = 8;
  if (n == 8 && COLOR_PAIRS < 8 * 8) n = 0;
  if (n == 0) return p;
  p.colours = n;
  p.shared0 = COLOR_PAIRS <= n * n;
  if (p.shared0) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int fg = 0; fg < n; ++fg) {
    for (int bg = 0; bg < n; ++bg) {
      const int pr = p.pair(fg, bg);
      if (pr != 0)
        init_pair(static_cast<short>(pr), static_cast<short>(fg), static_cast<short>(bg));
    }
  }
  return p;
}

}  // namespace term
}  // namespace runner
