// anzt on the simulated PC: the three output cases as cells of the video
// buffer, the cursor behind the text, the range-check boxes on the highest
// page with their values and the screen after their keys, the overflow
// cuts, step mode, blink partner pages and the screen formats.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
using boxtest::Rect;
namespace key = sim::key;

// Stands for an argument that is left out. The cases below show what replaces it: the cursor
// record for the position, the colours held in vga, and a window size worked out from the text or
// the screen.
constexpr int16_t O = OHNE_ANGABE;

class Anzt : public boxtest::BoxFixture {
 protected:
  // A machine with the library initialised; pages 0 and 7 (or the given
  // ones) hold the pattern.
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile(),
             std::vector<int> seiten = {0, 7}) {
    start(p, keys);
    init_dprint();
    for (int s : seiten) pattern(s);
  }
  std::pair<int, int> cursor(int seite) const { return {bCurspos[seite][0], bCurspos[seite][1]}; }
};

// Cells of a rectangle: the rows' characters and one attribute.
::testing::AssertionResult field(const Picture& b, int p, int zeile, int spalte,
                                 const std::vector<std::string>& rows, uint8_t attr) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const int z = zeile + static_cast<int>(i);
    const std::string ist = b.text(p, z, spalte, static_cast<int>(rows[i].size()));
    if (ist != rows[i]) {
      return ::testing::AssertionFailure()
             << "page " << p << " row " << z << " from column " << spalte << ": '" << ist
             << "', expected '" << rows[i] << "'";
    }
  }
  if (rows.empty()) return ::testing::AssertionSuccess();
  return boxtest::rect_attr(
      b, p, {zeile, spalte, static_cast<int>(rows.size()), static_cast<int>(rows[0].size())}, attr);
}

// ---- case A: no window -------------------------------------------------------

TEST_F(Anzt, AllDefaultsWriteAtTheCursorAndContinueTheLine) {
  ready();
  scurs(10, 5, 0);
  vga.bFarbeHg = 1;
  vga.bFarbeVg = 14;
  anzt("abc", O, O, O, O, O, O, O, O, O);
  anzt("de", O, O, O, O, O, O, O, O, O);
  const Picture b = now();
  EXPECT_TRUE(field(b, 0, 5, 10, {"abcde"}, 0x1E));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {5, 9, 1, 1}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {5, 15, 1, 1}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {4, 1, 1, 80}));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {6, 1, 1, 80}));
  EXPECT_EQ(cursor(0), std::make_pair(15, 5));
  EXPECT_EQ(pc().video.cursor_col(0), 14);
  EXPECT_EQ(pc().video.cursor_row(0), 4);
  EXPECT_EQ(basis.wSpeiAnz, 0) << "the layout buffer is released";
  EXPECT_TRUE(boxtest::rect_pattern(b, 7, {1, 1, 25, 80}));
}

struct FlowCase {
  const char* name;
  std::string text;
  int16_t spalte, zeile;
  std::vector<std::pair<std::pair<int, int>, std::string>> cells;  // (row, col): text
  std::pair<int, int> then;                                        // cursor column, row
  Rect untouched;                                                  // pattern stays
};

TEST_F(Anzt, FlowOverWholeRowsAndTheCursorBehindTheText) {
  // One case a row, as written.
  // clang-format off
  const std::vector<FlowCase> cases = {
      {"line break fills the row", "ab\n", 5, 3, {{{3, 5}, "ab" + std::string(74, ' ')}}, {1, 4},
       {4, 1, 1, 80}},
      {"last cell of the screen", "xyz", 78, 25, {{{25, 78}, "xyz"}}, {1, 1}, {24, 1, 1, 80}},
      {"runs on into the next row", std::string(100, 'x'), 1, 1,
       {{{1, 1}, std::string(80, 'x')}, {{2, 1}, std::string(20, 'x')}}, {21, 2}, {2, 21, 1, 60}},
      {"break after a full row adds no blanks", "ab\ncd", 79, 2, {{{2, 79}, "ab"}, {{3, 1}, "cd"}},
       {3, 3}, {3, 3, 1, 78}},
      {"two line breaks", "a\n\nb", 1, 10,
       {{{10, 1}, "a" + std::string(79, ' ')}, {{11, 1}, std::string(80, ' ')}, {{12, 1}, "b"}},
       {2, 12}, {12, 2, 1, 79}},
  };
  // clang-format on
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready();
    anzt(f.text.c_str(), f.spalte, f.zeile, O, O, 2, 15, O, O, O);
    const Picture b = now();
    for (const auto& [wo, text] : f.cells)
      EXPECT_TRUE(field(b, 0, wo.first, wo.second, {text}, 0x2F));
    EXPECT_TRUE(boxtest::rect_pattern(b, 0, f.untouched));
    EXPECT_EQ(cursor(0), f.then);
    EXPECT_EQ(vga.bFarbeHg, 2);
    EXPECT_EQ(vga.bFarbeVg, 15);
    TearDown();
  }
}

// ---- cases B and C: windows --------------------------------------------------

struct WindowCase {
  const char* name;
  std::string text;
  int16_t spalte, zeile, asp, azei, flags;
  int width;                      // window columns shown
  std::vector<std::string> rows;  // rows of the window from (zeile, spalte)
  std::pair<int, int> then;
};

TEST_F(Anzt, WindowsCentreBreakAndClear) {
  const std::string b69(69, ' ');
  auto middle = [](const std::string& s, int w) {
    const int l = (w - static_cast<int>(s.size())) / 2;
    return std::string(l, ' ') + s + std::string(w - l - s.size(), ' ');
  };
  // One case a row, as written.
  // clang-format off
  const std::vector<WindowCase> cases = {
      {"five lines in a 69 x 7 window", "Kein Treiber\nda\n\nbitte\nHIMEM.SYS laden", 2, 4, 69, 7,
       O, 69,
       {b69, middle("Kein Treiber", 69), middle("da", 69), b69, middle("bitte", 69),
        middle("HIMEM.SYS laden", 69), b69},
       {2, 11}},
      {"only azei: width of the widest line", "ab\ncdef", 10, 5, O, 3, O, 4, {" ab ", "cdef", "    "},
       {10, 8}},
      {"only azei, blanks only: rest of the row", "   ", 75, 2, O, 2, O, 6, {"      ", "      "},
       {75, 4}},
      {"columns only: lines from the top", "Hallo Welt und mehr", 5, 3, 12, O, O, 12,
       {" Hallo Welt ", "  und mehr  "}, {5, 5}},
      {"left-aligned", "ab\ncde", 10, 10, 6, 2, 4, 6, {"ab    ", "cde   "}, {10, 12}},
      {"0x400: cleared, no centring", "x", 30, 10, 20, 3, 0x400, 20,
       {"x" + std::string(19, ' '), std::string(20, ' '), std::string(20, ' ')}, {30, 13}},
      {"flags 1 cuts silently", "a b c d e f g h", 1, 1, 3, 3, 1, 3, {"a b", "c d", "e f"}, {1, 4}},
      {"window on the last rows: cursor to row 1", "x", 1, 23, 80, 3, O, 80,
       {std::string(80, ' '), middle("x", 80), std::string(80, ' ')}, {1, 1}},
      {"window as wide as the screen", "abc", 1, 1, 80, 1, O, 80, {middle("abc", 80)}, {1, 2}},
  };
  // clang-format on
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready();  // no keys: neither a box nor a wait
    anzt(f.text.c_str(), f.spalte, f.zeile, f.asp, f.azei, 4, 15, O, O, f.flags);
    const Picture b = now();
    EXPECT_TRUE(field(b, 0, f.zeile, f.spalte, f.rows, 0x4F));
    const int height = static_cast<int>(f.rows.size());
    // the cells around the window keep the pattern
    if (f.spalte > 1) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.zeile, f.spalte - 1, height, 1}));
    }
    if (f.spalte + f.width <= 80) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.zeile, f.spalte + f.width, height, 1}));
    }
    if (f.zeile > 1) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.zeile - 1, 1, 1, 80}));
    }
    if (f.zeile + height <= 25) {
      EXPECT_TRUE(boxtest::rect_pattern(b, 0, {f.zeile + height, 1, 1, 80}));
    }
    EXPECT_EQ(cursor(0), f.then);
    EXPECT_EQ(basis.wSpeiAnz, 0) << "every block released";
    TearDown();
  }
}

// ---- range checks and overflows: boxes on the highest page ---------------------

struct BoxCase {
  const char* name;
  std::function<void()> call;
  std::string meldung;  // in the text window (rows 5 to 24)
  std::string names;    // row 4
  std::string values;   // rows 1 to 3
  bool vv;              // multi-value box: one more key
  // the output afterwards on page 0 (rows from (zeile, spalte))
  int zeile, spalte;
  std::vector<std::string> output;
  std::pair<int, int> then;
};

TEST_F(Anzt, RangeChecksReportOnTheHighestPageAndGoOnCorrected) {
  auto middle = [](const std::string& s, int w) {
    const int l = (w - static_cast<int>(s.size())) / 2;
    return std::string(l, ' ') + s + std::string(w - l - s.size(), ' ');
  };
  const std::string wide_names =
      "aktuelle Startspalte   |    Anzahl Spalten    |    max. Bildschirmspalten";
  const std::string deep_names = "Startzeile  ||  Anzahl Zeilen  ||  max. Bildschirmzeilen";
  // One case a row, as written.
  // clang-format off
  const std::vector<BoxCase> cases = {
      {"asp 0", [] { anzt("abc", 1, 1, 0, O, 4, 15, O, O, O); }, "Was soll diese Anzahl Spalten ?",
       "asp", "0", false, 1, 1, {middle("abc", 80)}, {1, 2}},
      {"asp 81", [] { anzt("abc", 1, 1, 81, O, 4, 15, O, O, O); },
       "Was soll diese Anzahl Spalten ?", "asp", "81", false, 1, 1, {middle("abc", 80)}, {1, 2}},
      {"azei 0", [] { anzt("abc", 1, 1, 10, 0, 4, 15, O, O, O); }, "Was soll diese Anzahl Zeilen ?",
       "azei", "0", false, 13, 1, {"   abc    "}, {1, 1}},
      // the width comes from the text before 0x400 drops the centring
      {"azei -3, cleared window", [] { anzt("abc", 1, 1, O, -3, 4, 15, O, O, 0x400); },
       "Was soll diese Anzahl Zeilen ?", "azei", "-3", false, 1, 1,
       [] {
         std::vector<std::string> v(25, "   ");
         v[0] = "abc";
         return v;
       }(),
       {1, 1}},
      {"window beyond the right edge", [] { anzt("abc", 70, 2, 20, O, 4, 15, O, O, O); },
       "(Startzeile auch relativ Berechnung)", wide_names, "70   |   20   |   80", true, 2, 70,
       {"    abc    "}, {70, 3}},
      {"width from the text beyond the right edge",
       [] { anzt("123456789012345678901234567890", 60, 2, O, 2, 4, 15, O, O, O); },
       "Die Anzahl Spalten wurde aus der Textlaenge ermittelt", wide_names, "60   |   30   |   80",
       true, 2, 60, {"123456789012345678901", "      234567890      "}, {60, 4}},
      {"window below the bottom", [] { anzt("abc", 1, 20, 10, 10, 4, 15, O, O, O); },
       "(Startzeile auch relativ Berechnung)", deep_names, "20   |   10   |   25", true, 20, 1,
       {"          ", "          ", "   abc    ", "          ", "          ", "          "},
       {1, 1}},
      {"start column off the screen", [] { anzt("abc", 81, 1, O, O, 4, 15, O, O, O); },
       "Was soll diese Startspalte ?", "anzt", "81", false, 1, 4, {"abc"}, {7, 1}},
      {"text longer than the screen",
       [] { anzt(std::string(3000, 'x').c_str(), 1, 1, O, O, 4, 15, O, O, O); },
       "Ihr Text passt nicht auf den Bildschirm", "", "", false, 1, 1,
       std::vector<std::string>(25, std::string(80, 'x')), {1, 1}},
      {"lines beyond the bottom, columns only",
       [] {
         std::string t;
         for (int i = 0; i < 30; ++i) t += "zeile\n";
         anzt(t.c_str(), 1, 21, 5, O, 4, 15, O, O, O);
       },
       "Zeilenzentr.- NEIN  /  Spaltenzentr.- JA", "", "", false, 21, 1,
       std::vector<std::string>(5, "zeile"), {1, 1}},
      {"text longer than its window", [] { anzt("a b c d e f g h", 1, 1, 3, 3, 4, 15, O, O, O); },
       "Ihr Text passt nicht in ihr Fenster", "asp  | azei", "3   |   3", true, 1, 1,
       {"a b", "c d", "e f"}, {1, 4}},
  };
  // clang-format on
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    // box prompt (step wait), for a multi-value box one more key, then the
    // step wait of the anzt that reported: Alt+End ends step mode there
    // An overflow opens the diagnostic view first: Esc ends it.
    const bool view = f.meldung.find("passt nicht") != std::string::npos ||
                      f.meldung.find("Spaltenzentr") != std::string::npos;
    std::vector<sim::ScriptKey> keys = {key::enter};
    if (view) keys.insert(keys.begin(), key::esc);
    if (f.vv) keys.push_back(key::enter);
    keys.push_back(key::alt_end);
    ready(keys);
    scurs(4, 1, 0);
    try {
      f.call();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " after " << pictures_.size() << " waits";
      TearDown();
      continue;
    }
    EXPECT_EQ(keys_left(), 0u);
    ASSERT_EQ(pictures_.size(), keys.size());
    const Picture& box = pictures_[view ? 1 : 0];
    EXPECT_EQ(box.seite, 7) << "the box is on the highest page";
    EXPECT_NE(boxtest::rect_text(box, 7, {5, 2, 20, 78}).find(f.meldung), std::string::npos)
        << boxtest::rect_text(box, 7, {5, 2, 20, 78});
    if (f.names.empty()) {
      // The view left its page cleared.
      EXPECT_TRUE(view ? boxtest::rect_attr(box, 7, {1, 2, 4, 78}, 0x0F)
                       : boxtest::rect_pattern(box, 7, {1, 2, 4, 78}))
          << "a box without values";
    } else {
      EXPECT_EQ(boxtest::rect_text(box, 7, {4, 2, 1, 78}), f.names);
      EXPECT_EQ(boxtest::rect_text(box, 7, {1, 2, 3, 78}), "|" + f.values + "|");
    }
    EXPECT_TRUE(boxtest::rect_pattern(box, 0, {1, 1, 25, 80})) << "page 0 not yet written";
    // at the step wait of the reporting anzt: its output is on page 0
    const Picture& aus = pictures_.back();
    EXPECT_EQ(aus.seite, 0);
    EXPECT_TRUE(boxtest::page_cleared(aus, 7, 0x0F)) << "the box page is cleared";
    EXPECT_TRUE(field(aus, 0, f.zeile, f.spalte, f.output, 0x4F));
    EXPECT_EQ(besy.wDebugFlags & 1, 0);
    EXPECT_EQ(cursor(0), f.then);
    EXPECT_EQ(basis.wSpeiAnz, 0) << "every block released";
    TearDown();
  }
}

TEST_F(Anzt, EmptyTextWithoutWindowShowsTheBoxAndWritesNothing) {
  ready({key::esc});
  anzt("", 30, 12, O, O, 4, 15, O, O, O);
  ASSERT_EQ(pictures_.size(), 1u);
  const Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 0) << "a box with the digit 1 on the working page";
  EXPECT_NE(boxtest::rect_text(b, 0, {8, 10, 9, 60}).find("Sie haben gerade nichts ausgegeben."),
            std::string::npos);
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {8, 10, 9, 60}, 0x4B));
  const Picture n = now();
  EXPECT_TRUE(boxtest::rect_pattern(n, 0, {1, 1, 25, 80})) << "restored, nothing written";
  EXPECT_EQ(cursor(0), std::make_pair(30, 12));
  EXPECT_EQ(besy.wDebugFlags & 1, 0);
}

TEST_F(Anzt, WithoutALayoutBufferNothingIsShown) {
  sim::Profile p;
  p.dos.refusal.at = 1;
  p.dos.refusal.count = 1000;
  ready(std::vector<sim::ScriptKey>(20, key::enter), p);
  scurs(10, 5, 0);
  anzt("abc", 1, 1, O, O, 4, 15, O, O, O);
  for (int pg = 0; pg <= vga.bMaxSeite; ++pg)
    for (int z = 1; z <= 25; ++z) EXPECT_EQ(row_text(pg, z).find("abc"), std::string::npos);
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_NE(stdout_.find("anzt"), std::string::npos) << "the heap monitor reports the refusal";
}

TEST_F(Anzt, CursorRecordOffTheScreenStartsAtTheTopLeft) {
  // two korrstart boxes; Alt+End at each prompt, so anzt itself does not wait
  ready({key::alt_end, key::alt_end});
  bCurspos[0][0] = 90;
  bCurspos[0][1] = 40;
  anzt("abc", O, O, O, O, 4, 15, O, O, O);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_NE(
      boxtest::rect_text(pictures_[0], 7, {5, 2, 20, 78}).find("Was soll diese Startspalte ?"),
      std::string::npos);
  EXPECT_NE(boxtest::rect_text(pictures_[1], 7, {5, 2, 20, 78}).find("Was soll diese Startzeile ?"),
            std::string::npos);
  EXPECT_TRUE(field(now(), 0, 1, 1, {"abc"}, 0x4F));
  EXPECT_EQ(cursor(0), std::make_pair(4, 1));
}

// A program that switched to 50 rows through the BIOS itself: the state is
// refreshed only by the page switch of a box inside anzt, after the layout
// buffer was taken for 25 rows. The layout must not outgrow that buffer.
TEST_F(Anzt, GeometryGrownDuringTheCallKeepsTheLayoutInItsBuffer) {
  ready(std::vector<sim::ScriptKey>(40, key::alt_end));
  platform::video_set_mode(3);
  platform::video_load_rom_font(0x12);
  ASSERT_EQ(vga.bZeilen, 25);
  anzt(std::string(5000, 'x').c_str(), 81, 1, O, O, 4, 15, O, O, O);
  EXPECT_EQ(vga.bZeilen, 50) << "refreshed by the box";
  std::vector<sim::McbInfo> chain;
  EXPECT_TRUE(pc().dos.walk(&chain)) << "the MCB chain is intact";
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_EQ(stdout_, "") << "no report of the heap monitor";
  for (int z = 1; z <= 50; ++z)
    EXPECT_EQ(row_text(0, z).find('x'), std::string::npos) << "row " << z;
}

// ---- step mode ---------------------------------------------------------------

TEST_F(Anzt, StepModeWaitsAfterEachOutputUntilAltEnd) {
  ready({key::ch('a'), key::alt_end});
  besy.wDebugFlags = 1;
  anzt("eins", 1, 1, O, O, 0, 15, O, O, O);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].text(0, 1, 1, 4), "eins") << "the wait comes after the output";
  EXPECT_EQ(besy.wDebugFlags & 1, 1) << "any other key keeps it";
  anzt("zwei", 1, 2, O, O, 0, 15, O, O, O);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_EQ(besy.wDebugFlags & 1, 0);
  anzt("drei", 1, 3, O, O, 0, 15, O, O, O);  // no key left: a wait would throw
  EXPECT_EQ(pictures_.size(), 2u);
  EXPECT_EQ(row_text(0, 3).substr(0, 4), "drei");
}

// ---- blink mode: the partner page ----------------------------------------------

struct BlinkCase {
  const char* name;
  int16_t hg, vg, seite, blinkkontr, flags;
  int written;  // page of the text
  int partner;  // partner page written, -1 none
  uint8_t attr, attr_partner;
};

TEST_F(Anzt, BlinkModeWritesThePartnerPageWithExchangedColours) {
  // One case a row, as written.
  // clang-format off
  const BlinkCase cases[] = {
      {"blinking background", 0x81, 14, 0, O, O, 0, 4, 0x1E, 0xEE},
      {"blinking foreground", 1, 0x8E, 0, O, O, 0, 4, 0x1E, 0x11},
      {"both: inverse", 0x81, 0x8E, 0, O, O, 0, 4, 0x1E, 0xE1},
      {"no marker", 1, 14, 3, O, O, 3, 7, 0x1E, 0x1E},
      {"cleared window on both pages", 0x81, 14, 1, O, 0x400, 1, 5, 0x1E, 0xEE},
      {"blink control given, lower page", 0x81, 14, 2, 0, O, 2, 6, 0x1E, 0xEE},
      {"blink control given, upper page: no partner", 0x81, 14, 5, 0, O, 5, -1, 0x1E, 0},
      {"blink control given, highest page", 0x81, 14, 7, 0, O, 7, -1, 0x1E, 0},
  };
  // clang-format on
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready({}, sim::Profile(), {0, 1, 2, 3, 4, 5, 6, 7});
    blinkein();
    ASSERT_EQ(besy.bBlinkModus, 1);
    // outside the pages: the rest of the 64 KiB segment
    const uint32_t outside = pc().video.buffer_linear() + 0x8000;
    for (uint32_t i = 0; i < 0x8000; ++i) pc().mem.wr8(outside + i, 0xA5);
    anzt("abc", 5, 3, 5, 2, f.hg, f.vg, f.seite, f.blinkkontr, f.flags);
    const Picture b = now();
    const std::vector<std::string> window = {f.flags == 0x400 ? "abc  " : " abc ", "     "};
    EXPECT_TRUE(field(b, f.written, 3, 5, window, f.attr));
    if (f.partner >= 0) {
      EXPECT_TRUE(field(b, f.partner, 3, 5, window, f.attr_partner));
      EXPECT_EQ(cursor(f.partner), std::make_pair(5, 5));
    }
    for (int pg = 0; pg < 8; ++pg) {
      if (pg != f.written && pg != f.partner) {
        EXPECT_TRUE(boxtest::rect_pattern(b, pg, {1, 1, 25, 80})) << "page " << pg;
      }
    }
    EXPECT_EQ(cursor(f.written), std::make_pair(5, 5));
    bool intact = true;
    for (uint32_t i = 0; i < 0x8000; ++i) intact = intact && pc().mem.rd8(outside + i) == 0xA5;
    EXPECT_TRUE(intact) << "nothing beyond the first 32 KiB";
    TearDown();
  }
}

// ---- screen formats ------------------------------------------------------------

TEST_F(Anzt, FortyColumns) {
  sim::Profile p;
  p.video.start_mode = 1;
  ready({}, p);
  ASSERT_EQ(vga.wSpalten, 40);
  anzt(std::string(50, 'x').c_str(), 1, 1, O, O, 1, 14, O, O, O);
  Picture b = now();
  EXPECT_TRUE(field(b, 0, 1, 1, {std::string(40, 'x')}, 0x1E));
  EXPECT_TRUE(field(b, 0, 2, 1, {std::string(10, 'x')}, 0x1E));
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {2, 11, 1, 30}));
  EXPECT_EQ(cursor(0), std::make_pair(11, 2));
  anzt("abc", 1, 5, 40, 1, 1, 14, O, O, O);
  b = now();
  EXPECT_TRUE(field(b, 0, 5, 1, {std::string(18, ' ') + "abc" + std::string(19, ' ')}, 0x1E));
  EXPECT_EQ(cursor(0), std::make_pair(1, 6));
}

// A full screen of text on the highest page at 50 rows, on the rounding
// BIOS (8192-byte pages: page 3) and on DOSBox 0.74's (pages of 4096 bytes
// overlap: only page 0): every cell written, nothing outside the screen.
TEST_F(Anzt, FiftyRowsFullScreenOnTheHighestPage) {
  for (sim::RegenRule rule_of : {sim::RegenRule::kRound2K, sim::RegenRule::kKeep}) {
    SCOPED_TRACE(rule_of == sim::RegenRule::kKeep ? "kKeep" : "kRound2K");
    sim::Profile p;
    p.video.regen = rule_of;
    ready({}, p, {});
    setvideomode(8050, 0);
    ASSERT_EQ(vga.bZeilen, 50);
    const int hoechste = vga.bMaxSeite;
    const uint32_t base_linear = pc().video.buffer_linear();
    for (uint32_t i = 0; i < 0x10000; ++i) pc().mem.wr8(base_linear + i, 0xA5);
    std::string t;
    for (int i = 0; i < 4000; ++i) t += static_cast<char>('a' + i % 26);
    anzt(t.c_str(), 1, 1, O, O, 1, 14, static_cast<int16_t>(hoechste), O, O);
    const uint32_t begin_at = static_cast<uint32_t>(hoechste) * vga.wSeitenLaenge;
    bool right_one = true, intact = true;
    for (uint32_t i = 0; i < 0x10000; ++i) {
      const uint8_t v = pc().mem.rd8(base_linear + i);
      if (i >= begin_at && i < begin_at + 8000) {
        const uint32_t cell = (i - begin_at) / 2;
        right_one = right_one && v == ((i & 1) ? 0x1E : static_cast<uint8_t>('a' + cell % 26));
      } else {
        intact = intact && v == 0xA5;
      }
    }
    EXPECT_TRUE(right_one) << "all 4000 cells of page " << hoechste;
    EXPECT_TRUE(intact) << "no byte outside that page";
    EXPECT_EQ(cursor(hoechste), std::make_pair(1, 1));
    // a window on the last rows
    anzt("x", 1, 45, 80, 6, 4, 15, static_cast<int16_t>(hoechste), O, O);
    EXPECT_EQ(char_at(hoechste, 47, 40), 'x');
    EXPECT_EQ(attr(hoechste, 50, 80), 0x4F);
    EXPECT_EQ(cursor(hoechste), std::make_pair(1, 1));
    TearDown();
  }
}

}  // namespace
