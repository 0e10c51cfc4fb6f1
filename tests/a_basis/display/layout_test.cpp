// Text layout: the cells textzentrier produces in both shapes, the line
// breaking of spzentrier, asplaenge and addbiszeimax, and the bound of the
// layout buffer for any argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/support/abasis.h"

namespace {

using platform::FarPtr;

class Layout : public abtest::Fixture {
 protected:
  // Screen geometry as init_dprint would leave it; the layout reads only
  // the columns and rows.
  void geometry(uint16_t columns, uint8_t rows) {
    if (!pc_) machine();
    vga.bInitDprint = 1;
    vga.wSpalten = columns;
    vga.bZeilen = rows;
  }
  // Lays the text out into a host buffer of exactly `groesse` bytes (ASan
  // sees a write past it); returns the buffer's text, *anz the count.
  std::string lay_out(const std::string& text, int16_t spalte, int16_t asp, int16_t azei,
                      uint16_t zentr, uint16_t* anz, size_t groesse = 0) {
    if (groesse == 0) groesse = (static_cast<size_t>(azei) + 1) * vga.wSpalten + 1;
    std::vector<char> buffer(groesse, '\x7F');
    *anz = textzentrier(FarPtr::of(buffer.data()), FarPtr(text.c_str()), spalte, asp, azei, zentr);
    size_t n = 0;
    while (n < groesse && buffer[n] != 0) ++n;
    EXPECT_LT(n, groesse) << "no terminator";
    return std::string(buffer.data(), n);
  }
};

std::string rows(const std::vector<std::string>& z) {
  std::string s;
  for (const auto& x : z) s += x;
  return s;
}

struct Fenster {
  const char* text;
  int16_t asp, azei;
  uint16_t zentr;
  std::vector<std::string> expected_value;  // rows of asp characters
  uint16_t anz;
};

TEST_F(Layout, WindowShapeBreaksAndCentresLines) {
  const std::string b12(12, ' ');
  const Fenster cases[] = {
      {"Hallo Welt und mehr", 12, 3, 3, {" Hallo Welt ", "  und mehr  ", b12}, 24},
      {"Hallo Welt und mehr", 12, 5, 3, {b12, " Hallo Welt ", "  und mehr  ", b12, b12}, 24},
      {"Hallo Welt und mehr", 12, 3, 1, {" Hallo Welt ", "  und mehr  "}, 24},
      {"Donaudampfschiff", 5, 4, 1, {"Donau", "dampf", "schif", "  f  "}, 20},
      {"ab\n\ncd", 6, 5, 3, {"      ", "  ab  ", "      ", "  cd  ", "      "}, 18},
      {"  zentriert  ", 10, 1, 3, {"zentriert "}, 10},
      {"abc", 6, 1, 9, {"abc   "}, 6},
      {"ab\ncde", 4, 2, 9, {"ab  ", "cde "}, 8},
      {"", 4, 2, 3, {"    ", "    "}, 8},
      {"a b c d e f g h", 3, 3, 3, {"a b", "c d", "e f", "g h"}, 12},
      {"ab\n", 4, 1, 1, {" ab "}, 4},
      {"ab   cdefg", 6, 2, 1, {"  ab  ", "cdefg "}, 12},
      {"abc def", 3, 2, 1, {"abc", "def"}, 6},
      {"  ab\n   c", 3, 2, 1, {"ab ", " c "}, 6},
      {"x", 3, 4, 3, {"   ", " x ", "   ", "   "}, 3},
      // at most azei + 1 lines are laid out
      {"a\nb\nc\nd\ne", 1, 2, 1, {"a", "b", "c"}, 3},
      // bit 2 alone selects the window shape
      {"ab", 4, 1, 4, {" ab "}, 4},
  };
  for (const auto& f : cases) {
    geometry(80, 25);
    uint16_t anz = 0;
    EXPECT_EQ(lay_out(f.text, 1, f.asp, f.azei, f.zentr, &anz), rows(f.expected_value))
        << "text '" << f.text << "' asp " << f.asp << " azei " << f.azei << " zentr " << f.zentr;
    EXPECT_EQ(anz, f.anz) << "text '" << f.text << "'";
  }
}

// The line's count reaches spzentrier as 8 bits: on a screen wider than
// 255 columns a longer line is laid out from where that count, taken back
// from the scan's end, starts.
TEST_F(Layout, WindowRowsWiderThan255TakeTheCountAs8Bits) {
  struct Fall {
    std::string text;
    std::vector<std::string> expected_value;
  };
  const Fall cases[] = {
      // 260 bytes up to the "\n": 4 of them from byte 256 on
      {std::string(260, 'x') + "\nab",
       {std::string(148, ' ') + "xxxx" + std::string(148, ' '),
        std::string(149, ' ') + "ab" + std::string(149, ' ')}},
      // cut at asp = 300 inside a word: 44 bytes from byte 256 on, then the rest
      {std::string(400, 'x'),
       {std::string(128, ' ') + std::string(44, 'x') + std::string(128, ' '),
        std::string(100, ' ') + std::string(100, 'x') + std::string(100, ' ')}},
  };
  for (const auto& f : cases) {
    geometry(300, 25);
    uint16_t anz = 0;
    EXPECT_EQ(lay_out(f.text, 1, 300, 2, 1, &anz), rows(f.expected_value))
        << "text of " << f.text.size() << " bytes";
    EXPECT_EQ(anz, 600) << "text of " << f.text.size() << " bytes";
  }
}

struct Flow {
  std::string text;
  int16_t spalte, azei;
  std::string expected_value;
  uint16_t anz;
};

TEST_F(Layout, FlowShapeFillsRowsToTheScreenEdge) {
  const std::string x80(80, 'x');
  const Flow cases[] = {
      {"abc\ndef", 5, 2, "abc" + std::string(73, ' ') + "def", 79},
      {"abc\n", 1, 2, "abc" + std::string(77, ' '), 80},
      {x80 + "\nabc", 1, 2, x80 + "abc", 83},
      {"\n\n", 1, 2, std::string(160, ' '), 160},
      {"\n", 80, 1, " ", 1},
      // azei + 1 rows at most: the row beyond shows the overflow
      {std::string(300, 'y'), 1, 1, std::string(160, 'y'), 160},
      {std::string(300, 'y'), 41, 1, std::string(120, 'y'), 120},
      {std::string(100, '\n'), 80, 2, std::string(1 + 2 * 80, ' '), 161},
  };
  for (const auto& f : cases) {
    geometry(80, 25);
    uint16_t anz = 0;
    EXPECT_EQ(lay_out(f.text, f.spalte, 1, f.azei, 0, &anz), f.expected_value)
        << "text of " << f.text.size() << " at column " << f.spalte;
    EXPECT_EQ(anz, f.anz) << "text of " << f.text.size() << " at column " << f.spalte;
  }
}

TEST_F(Layout, FlowShapeOnFortyColumns) {
  geometry(40, 25);
  uint16_t anz = 0;
  EXPECT_EQ(lay_out("ab\ncd", 38, 1, 2, 0, &anz), "ab cd");
  EXPECT_EQ(anz, 5);
  // a row filled to the edge takes the line break as its end
  EXPECT_EQ(lay_out("ab\ncd", 39, 1, 2, 0, &anz), "abcd");
  EXPECT_EQ(anz, 4);
}

// Whatever the arguments, the layout stays inside a holspei_BS-sized
// buffer, (R + 3) * C + 3 bytes, and inside (azei + 1) * C + 1 bytes for
// arguments in range.
TEST_F(Layout, NeverWritesPastTheScreenSizedBuffer) {
  const std::vector<std::string> texts = {std::string(5000, '\n'),
                                          std::string(5000, 'x'),
                                          std::string(5000, ' ') + "x",
                                          [] {
                                            std::string s;
                                            for (int i = 0; i < 2000; ++i) s += "a ";
                                            return s;
                                          }(),
                                          [] {
                                            std::string s;
                                            for (int i = 0; i < 500; ++i) s += "abcdefghij\n";
                                            return s;
                                          }(),
                                          ""};
  const int16_t columns[] = {OHNE_ANGABE, -1, 1, 41, 80, 81};
  const int16_t values[] = {OHNE_ANGABE, -1, 0, 1, 26, 41, 51, 80, 81, 32767};
  const uint16_t centres[] = {0, 1, 3, 4, 9, 16};
  const std::pair<uint16_t, uint8_t> formats[] = {{80, 25}, {80, 50}, {40, 25}, {40, 50}};
  for (auto [C, R] : formats) {
    for (const auto& text : texts) {
      if (text.empty()) continue;  // the empty flow text opens a box; its layout is trivial
      for (int16_t spalte : columns)
        for (int16_t asp : values)
          for (int16_t azei : values)
            for (uint16_t zentr : centres) {
              geometry(C, R);
              uint16_t anz = 0;
              const size_t groesse = (static_cast<size_t>(R) + 3) * C + 3;
              const std::string s = lay_out(text, spalte, asp, azei, zentr, &anz, groesse);
              ASSERT_LE(s.size(), (static_cast<size_t>(R) + 1) * C)
                  << C << "x" << int(R) << " spalte " << spalte << " asp " << asp << " azei "
                  << azei << " zentr " << zentr;
              if (spalte >= 1 && spalte <= C && asp >= 1 && asp <= C && azei >= 1 && azei <= R) {
                ASSERT_LE(s.size(), (static_cast<size_t>(azei) + 1) * C);
              }
            }
    }
  }
}

// A far text that runs past the end of its segment goes on at offset 0 (as
// the scans count it): laid out like the same text in one piece.
TEST_F(Layout, TextOverItsSegmentEndIsLaidOutAsInOnePiece) {
  const std::string text = "ABCD EFGHIJ KL\nMNOPQRS TUVWXYZ abcdefghij klmnop";
  const uint16_t starts[] = {0xFFF8, 0xFFFF, 0xFFE0};
  struct Shape {
    int16_t spalte, asp, azei;
    uint16_t zentr;
  } const shapes[] = {{75, 80, 3, 0}, {1, 8, 6, ZENTR_SP | ZENTR_ZEI}, {1, 12, 5, ZENTR_SP}};
  for (uint16_t off : starts) {
    for (const auto& f : shapes) {
      geometry(80, 25);
      for (uint16_t i = 0; i <= text.size(); ++i) {
        pc().mem.wr8(0xFFFF, static_cast<uint16_t>(off + i), i < text.size() ? text[i] : 0);
      }
      uint16_t count_whole = 0;
      const std::string whole = lay_out(text, f.spalte, f.asp, f.azei, f.zentr, &count_whole);
      std::vector<char> buffer((static_cast<size_t>(f.azei) + 1) * 80 + 1, '\x7F');
      const uint16_t anz = textzentrier(FarPtr::of(buffer.data()), FarPtr::at(0xFFFF, off),
                                        f.spalte, f.asp, f.azei, f.zentr);
      EXPECT_EQ(std::string(buffer.data()), whole) << "offset " << off << " zentr " << f.zentr;
      EXPECT_EQ(anz, count_whole) << "offset " << off << " zentr " << f.zentr;
    }
  }
}

// How far the layout looks for a text's terminator: what azei + 1 rows of
// C bytes and a "\n" each can take, never past the segment end.
TEST_F(Layout, ReachForTheTerminatorStopsAtTheSegmentEnd) {
  struct Fall {
    uint16_t off;
    int16_t azei, columns;
    uint16_t expected_value;
  } const cases[] = {
      {0x0100, 25, 80, 26 * 81 + 1}, {0x0000, 25, 80, 26 * 81 + 1}, {0x0000, 1, 80, 2 * 81 + 1},
      {0x0000, 0, 40, 42},           {0xFFF8, 25, 80, 8},           {0xFFFF, 25, 80, 1},
      {0xF7C4, 25, 80, 2107},        {0xF7C5, 25, 80, 2107},        {0xF7C6, 25, 80, 2106},
      {0x0000, 255, 255, 0xFFFF},  // more than a segment: the whole of it but its last byte
      {0x0001, 255, 255, 0xFFFF},
  };
  for (const auto& f : cases) {
    EXPECT_EQ(layout_reichweite(f.off, f.azei, f.columns), f.expected_value)
        << "offset " << std::hex << f.off << std::dec << ", azei " << f.azei << ", " << f.columns
        << " columns";
  }
}

// The same text laid out from a near copy and from the end of a far
// segment: ending on the segment's last byte (fast path: its terminator
// lies in reach), crossing the end by one or more bytes (general path: no
// terminator in front of the end), and longer than the reach (general).
TEST_F(Layout, FastAndGeneralPathGiveTheSameLayoutAtTheSegmentEnd) {
  const std::string short_one = "ABCD EFGHIJ KL\nMNOPQRS TUVWXYZ abcdefghij\n  klmnop  ";
  const std::string long_one = [] {
    std::string t;
    for (int i = 0; i < 600; ++i) t += "wort ";  // beyond any reach on 80 x 25
    return t;
  }();
  struct Shape {
    int16_t spalte, asp, azei;
    uint16_t zentr;
  } const shapes[] = {
      {75, 80, 3, 0}, {1, 8, 6, ZENTR_SP | ZENTR_ZEI},   {1, 12, 5, ZENTR_SP},
      {1, 80, 25, 0}, {1, 80, 25, ZENTR_SP | ZENTR_ZEI}, {3, 7, 4, ZENTR_SP | ZENTR_LINKS}};
  struct Place {
    const std::string* text;
    int32_t past_end;  // terminator's offset - FFFFh: <= 0 in the segment
    bool fast;
  } const layouts[] = {{&short_one, 0, true},   {&short_one, -1, true}, {&short_one, 1, false},
                       {&short_one, 20, false}, {&long_one, -1, false}, {&long_one, -3000, false}};
  for (const auto& l : layouts) {
    const std::string& text = *l.text;
    const uint16_t off = static_cast<uint16_t>(0xFFFF + l.past_end - text.size());
    for (const auto& f : shapes) {
      geometry(80, 25);
      for (uint16_t i = 0; i <= text.size(); ++i) {
        pc().mem.wr8(0x2000, static_cast<uint16_t>(off + i), i < text.size() ? text[i] : 0);
      }
      const FarPtr far = FarPtr::at(0x2000, off);
      const uint16_t reichweite = layout_reichweite(off, f.azei, 80);
      EXPECT_EQ(platform::far_find(far, 0, reichweite) != reichweite, l.fast)
          << "text of " << text.size() << " at 2000:" << std::hex << off;
      uint16_t count_near = 0;
      const std::string near = lay_out(text, f.spalte, f.asp, f.azei, f.zentr, &count_near);
      std::vector<char> buffer((static_cast<size_t>(f.azei) + 1) * 80 + 1, '\x7F');
      uint16_t length = 0;
      const uint16_t anz =
          textzentrier_n(FarPtr::of(buffer.data()), far, f.spalte, f.asp, f.azei, f.zentr, &length);
      EXPECT_EQ(std::string(buffer.data()), near)
          << "text of " << text.size() << " at 2000:" << std::hex << off << std::dec << " asp "
          << f.asp << " zentr " << f.zentr;
      EXPECT_EQ(anz, count_near) << "text of " << text.size() << " at 2000:" << std::hex << off;
      EXPECT_EQ(length, strlen(buffer.data())) << "the length handed to murprint";
    }
  }
}

// One-byte texts, the drawing unit of the editor, the progress bar and the
// logo, in every shape; also at a segment's last byte, where the text's
// second byte is the segment's first (as get8 and the scans count it).
TEST_F(Layout, OneByteTexts) {
  struct Fall {
    const char* text;
    uint16_t off;  // 0: a near copy; else at 2000:off
    int16_t spalte, asp, azei;
    uint16_t zentr;
    std::string expected_value;
    uint16_t anz;
  } const cases[] = {
      {"x", 0, 40, 1, 1, ZENTR_SP | ZENTR_ZEI, "x", 1},
      {"x", 0, 80, 1, 1, ZENTR_SP | ZENTR_ZEI | ZENTR_LINKS, "x", 1},
      {" ", 0, 1, 1, 1, ZENTR_SP | ZENTR_ZEI, " ", 1},
      {"\n", 0, 1, 1, 1, ZENTR_SP | ZENTR_ZEI, " ", 1},
      {"\xDB", 0, 2, 1, 1, ZENTR_SP, "\xDB", 1},
      {"x", 0, 5, 76, 21, 0, "x", 1},
      {"x", 0, 80, 1, 1, 0, "x", 1},
      {" ", 0, 5, 76, 21, 0, " ", 1},
      {"\n", 0, 5, 76, 21, 0, std::string(76, ' '), 76},
      {"x", 0, 1, 3, 1, ZENTR_SP, " x ", 3},
      {"x", 0, 1, 3, 1, ZENTR_SP | ZENTR_LINKS, "x  ", 3},
      {"x", 0, 1, 1, 3, ZENTR_SP | ZENTR_ZEI, " x ", 1},
      {"x", 0, 1, 0, 1, ZENTR_SP | ZENTR_ZEI, "x", 1},  // asp below 1 counts as 1
      {"xy", 0, 1, 1, 1, ZENTR_SP | ZENTR_ZEI, "xy", 2},
      {"xy", 0, 1, 80, 25, 0, "xy", 2},
      {"x", 0xFFFF, 1, 1, 1, ZENTR_SP | ZENTR_ZEI, "x", 1},
      {"x", 0xFFFF, 1, 80, 25, 0, "x", 1},
      {"xy", 0xFFFF, 1, 1, 1, ZENTR_SP | ZENTR_ZEI, "xy", 2},
  };
  for (const auto& f : cases) {
    geometry(80, 25);
    FarPtr text(f.text);
    if (f.off != 0) {
      const size_t n = strlen(f.text);
      for (size_t i = 0; i <= n; ++i) {
        pc().mem.wr8(0x2000, static_cast<uint16_t>(f.off + i), i < n ? f.text[i] : 0);
      }
      text = FarPtr::at(0x2000, f.off);
    }
    std::vector<char> buffer((static_cast<size_t>(f.azei) + 1) * 80 + 1, '\x7F');
    uint16_t length = 0;
    const uint16_t anz =
        textzentrier_n(FarPtr::of(buffer.data()), text, f.spalte, f.asp, f.azei, f.zentr, &length);
    EXPECT_EQ(std::string(buffer.data()), f.expected_value)
        << "'" << f.text << "' at offset " << f.off << ", spalte " << f.spalte << ", asp " << f.asp
        << ", azei " << f.azei << ", zentr " << f.zentr;
    EXPECT_EQ(anz, f.anz) << "'" << f.text << "' asp " << f.asp << " zentr " << f.zentr;
    EXPECT_EQ(length, strlen(buffer.data())) << "'" << f.text << "' zentr " << f.zentr;
  }
}

TEST_F(Layout, EmptyWindowWithArgumentsOutOfRange) {
  geometry(80, 25);
  uint16_t anz = 0;
  EXPECT_EQ(lay_out("", 1, 200, 100, 3, &anz, 28 * 80 + 3), std::string(80 * 25, ' '));
  EXPECT_EQ(anz, 2000);
  EXPECT_EQ(lay_out("", 1, 4, -3, 3, &anz, 28 * 80 + 3), "");
  EXPECT_EQ(anz, 0);
}

TEST_F(Layout, SpzentrierWritesExactlyOneRow) {
  geometry(80, 25);
  struct Fall {
    const char* text;
    uint8_t anz;  // counted by the caller's scan; the pointer stands behind them
    int16_t asp;
    uint16_t zentr;
    const char* zeile;
    const char* rest;  // where the text pointer ends
  } const cases[] = {
      {"ab cd", 4, 4, 1, " ab ", "cd"},
      {"ab  cdef", 4, 4, 1, " ab ", "cdef"},  // the blanks at the break are dropped
      {"ab   cd", 4, 4, 1, "ab  ", "cd"},     // blanks inside the stretch count
      {"abcdef", 4, 4, 1, "abcd", "ef"},
      {"ab\ncd", 2, 4, 1, " ab ", "cd"},
      {"ab  cd", 2, 4, 1, " ab ", " cd"},  // at most one blank after a whole stretch
      {"abc", 3, 6, 9, "abc   ", ""},
      {"abcdefgh", 8, 4, 1, "abcd", "efgh"},  // a count above asp still gives one row
  };
  for (const auto& f : cases) {
    char buffer[16];
    memset(buffer, 0, sizeof buffer);
    FarPtr o = FarPtr::of(buffer);
    FarPtr t = FarPtr(f.text) + f.anz;
    spzentrier(&o, &t, f.asp, f.anz, f.zentr);
    EXPECT_EQ(std::string(buffer), f.zeile) << f.text;
    EXPECT_EQ(o, FarPtr::of(buffer) + static_cast<uint16_t>(f.asp)) << f.text;
    EXPECT_EQ(t, FarPtr(f.text) + static_cast<uint16_t>(strlen(f.text) - strlen(f.rest))) << f.text;
  }
}

TEST_F(Layout, AsplaengeIsTheWidestLine) {
  geometry(80, 25);
  struct Fall {
    const char* text;
    uint16_t length;
  } const cases[] = {
      {"abc\nde\n", 3}, {"  ab\n  c", 3}, {"", 0}, {"   \n  \n", 0}, {"\n  x", 1}, {"ab \ncd", 3},
  };
  for (const auto& f : cases) EXPECT_EQ(asplaenge(f.text), f.length) << "'" << f.text << "'";
}

TEST_F(Layout, AddbiszeimaxAdvancesOnlyWhenTheBlockFits) {
  geometry(80, 25);
  struct Fall {
    int16_t zeile;
    uint8_t anz, height;
    int32_t result;
    int16_t then;
  } const cases[] = {
      {20, 3, 3, 0x7FFFFFFF, 23}, {20, 3, 4, NO_ERFOLG, 20},  {1, 0, 0, NO_ERFOLG, 1},
      {1, 0, 1, 0x7FFFFFFF, 1},   {-5, 2, 1, 0x7FFFFFFF, -3}, {25, 0, 1, 0x7FFFFFFF, 25},
  };
  for (const auto& f : cases) {
    int16_t z = f.zeile;
    EXPECT_EQ(addbiszeimax(&z, f.anz, f.height), f.result) << f.zeile << "+" << int(f.anz);
    EXPECT_EQ(z, f.then);
  }
}

}  // namespace
