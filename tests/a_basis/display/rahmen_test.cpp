// Frames on the simulated PC: the ten types cell by cell, parts left out by
// the mask, the size and type boxes with the screen after their keys, the
// cursor below the frame, blink mode and the screen formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
namespace key = sim::key;

// Stands in for an argument left open. For a width or height, `rahmen` then runs to the screen
// edge; for `ohne`, no part is left out.
constexpr int16_t O = OHNE_ANGABE;

// Each test starts a simulated PC, fills pages with a known pattern, calls `rahmen` and compares
// the picture from `now()` with that pattern. A stray write therefore shows up as well as a
// missing one.
class Rahmen : public boxtest::BoxFixture {
 protected:
  // The pattern goes down last, over whatever start-up left on the pages. Page 7 is filled too
  // because the error boxes appear there: an untouched page 7 proves that nothing was reported.
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile()) {
    start(p, keys);
    init_dprint();
    pattern(0);
    pattern(7);
  }
  // Column first, then row, the order in which `bCurspos` holds them.
  std::pair<int, int> cursor(int seite) const { return {bCurspos[seite][0], bCurspos[seite][1]}; }
};

// Checks a frame from (s, z), asp x azei, of type `typ` without the parts
// in `ohne` on page p: its cells in `attr`, the parts left out and the
// inside still the pattern.
::testing::AssertionResult frame_is(const Picture& b, int p, int typ, int s, int z, int asp,
                                    int azei, int ohne, uint8_t attr) {
  // Six characters per type: horizontal, vertical, then the corners top left, bottom left, top
  // right, bottom right. Type 1 starts at index 6.
  const uint8_t* zei = reinterpret_cast<const uint8_t*>(rahmenzei) + typ * 6;
  for (int zz = z; zz < z + azei; ++zz) {
    for (int ss = s; ss < s + asp; ++ss) {
      const bool left_side = ss == s, right_side = ss == s + asp - 1;
      const bool top = zz == z, bottom = zz == z + azei - 1;
      // Bits 0 to 3 are the top, bottom, left and right edges, bits 4 to 7 the corners in the
      // order of `rahmenzei`. It stays -1 for a cell inside the frame.
      int teil = -1;  // bit of `ohne`
      uint8_t c = 0;
      // Corners have to be tested before edges, since a corner cell also lies on the top or bottom
      // row but has its own bit and character. The bottom right corner gives 4 + 1 + 2 = 7, so
      // mask 0x80 and `zei[5]`.
      if ((top || bottom) && (left_side || right_side)) {
        teil = 4 + (bottom ? 1 : 0) + (right_side ? 2 : 0);
        c = zei[2 + (bottom ? 1 : 0) + (right_side ? 2 : 0)];
      } else if (top || bottom) {
        teil = bottom ? 1 : 0;
        c = zei[0];
      } else if (left_side || right_side) {
        teil = right_side ? 3 : 2;
        c = zei[1];
      }
      // The test for a negative `teil` comes first, so an inside cell never reaches the shift.
      const bool pattern = teil < 0 || (ohne & (1 << teil));
      const uint8_t is_c = b.char_at(p, zz, ss), is_a = b.attr(p, zz, ss);
      const bool ok =
          pattern ? is_c == boxtest::pattern_char(p, zz, ss) && is_a == boxtest::kPatternAttr
                  : is_c == c && is_a == attr;
      if (!ok) {
        char m[128];
        snprintf(m, sizeof m, "page %d row %d col %d: %02X/%02X, expected %s %02X/%02X", p, zz, ss,
                 is_c, is_a, pattern ? "the pattern" : "the frame", pattern ? 0 : c,
                 pattern ? boxtest::kPatternAttr : attr);
        return ::testing::AssertionFailure() << m;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The cells around a frame keep the pattern.
::testing::AssertionResult env_intact(const Picture& b, int p, int s, int z, int asp, int azei) {
  for (int zz = z - 1; zz <= z + azei; ++zz) {
    for (int ss = s - 1; ss <= s + asp; ++ss) {
      // A frame along the border has neighbours off the screen, which are skipped. Around a frame
      // that fills the screen nothing remains to compare.
      if (zz < 1 || ss < 1 || zz > b.rows || ss > b.columns) continue;
      if (zz >= z && zz < z + azei && ss >= s && ss < s + asp) continue;
      if (b.char_at(p, zz, ss) != boxtest::pattern_char(p, zz, ss))
        return ::testing::AssertionFailure() << "row " << zz << " col " << ss << " was written";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Rahmen, CharactersOfTheTenTypes) {
  EXPECT_EQ(strlen(rahmenzei), 60u);
  EXPECT_EQ(std::string(rahmenzei, 12), "\xC4\xB3\xDA\xC0\xBF\xD9\xCD\xBA\xC9\xC8\xBB\xBC");
  const char alle[8] = {'\xB0', '\xB1', '\xB2', '\x03', '\xDB', '\x01', '\x02', '\x04'};
  // From type 2 on, one character serves all six parts, so edges and corners look alike.
  for (int t = 2; t < 10; ++t)
    EXPECT_EQ(std::string(rahmenzei + t * 6, 6), std::string(6, alle[t - 2]));
}

TEST_F(Rahmen, EveryTypeDrawnAroundAnUntouchedInside) {
  for (int typ = 0; typ < 10; ++typ) {
    SCOPED_TRACE("type " + std::to_string(typ));
    // Every type gets a fresh machine, which the `TearDown` at the end of the pass puts away. The
    // framework calls `TearDown` once more after the test, so it has to bear a second call.
    ready();
    rahmen(static_cast<int16_t>(typ), 10, 5, 20, 6, 1, 15, O, 0);
    const Picture b = now();
    // The attribute is background times 16 plus foreground: 1 and 15 give 0x1F.
    EXPECT_TRUE(frame_is(b, 0, typ, 10, 5, 20, 6, 0, 0x1F));
    EXPECT_TRUE(env_intact(b, 0, 10, 5, 20, 6));
    EXPECT_EQ(vga.bFarbeHg, 1);
    EXPECT_EQ(vga.bFarbeVg, 15);
    // The column stays that of the frame; the row is 5 + 6 = 11, the first one under it.
    EXPECT_EQ(cursor(0), std::make_pair(10, 11)) << "below the frame";
    EXPECT_EQ(basis.wSpeiAnz, 0);
    EXPECT_TRUE(boxtest::rect_pattern(b, 7, {1, 1, 25, 80}));
    TearDown();
  }
}

TEST_F(Rahmen, PartsLeftOut) {
  // Nothing left out, each part alone, all edges, all corners, everything, and a mixture: 0x5A has
  // bits 1, 3, 4 and 6 and drops the bottom and right edges and both top corners.
  const int16_t masks[] = {O,    0x01, 0x02, 0x04, 0x08, 0x10, 0x20,
                           0x40, 0x80, 0x0F, 0xF0, 0xFF, 0x5A};
  for (int16_t ohne : masks) {
    SCOPED_TRACE("ohne " + std::to_string(ohne));
    ready();
    rahmen(1, 3, 2, 7, 4, 4, 14, O, ohne);
    const Picture b = now();
    // `frame_is` reads `ohne` as plain bits, so the open value has to become 0 first.
    EXPECT_TRUE(frame_is(b, 0, 1, 3, 2, 7, 4, ohne == O ? 0 : ohne, 0x4E));
    EXPECT_TRUE(env_intact(b, 0, 3, 2, 7, 4));
    EXPECT_EQ(cursor(0), std::make_pair(3, 6)) << "the cursor moves also when nothing is drawn";
    TearDown();
  }
}

// `start_mode` is the BIOS text mode at power-on, 3 for 80 columns and 1 for 40; `mode` is what
// `setvideomode` gets afterwards. `columns` and `rows` are the size expected from both together.
struct Format {
  const char* name;
  uint8_t start_mode;
  uint16_t mode;  // 0: as started
  int columns, rows;
};

TEST_F(Rahmen, FrameAlongTheScreenBorderInEachFormat) {
  const Format formats[] = {{"80 x 25", 3, 0, 80, 25},
                            {"40 x 25", 1, 0, 40, 25},
                            {"80 x 50", 3, 8050, 80, 50},
                            {"40 x 50", 1, 4050, 40, 50}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    sim::Profile p;
    p.video.start_mode = f.start_mode;
    start(p);
    init_dprint();
    // The switch comes before the pattern, so that the pattern is laid out in the format under
    // test.
    if (f.mode != 0) setvideomode(f.mode, 0);
    // Stops the test at a wrong format, because all the positions below are worked out from these
    // sizes.
    ASSERT_EQ(vga.wSpalten, f.columns);
    ASSERT_EQ(vga.bZeilen, f.rows);
    pattern(0);
    rahmen(0, 1, 1, O, O, 0, 7, O, O);
    const Picture b = now();
    EXPECT_TRUE(frame_is(b, 0, 0, 1, 1, f.columns, f.rows, 0, 0x07));
    EXPECT_EQ(cursor(0), std::make_pair(1, 1)) << "no row below the frame: row 1";
    // the same with the sizes given, and a frame to the right edge
    pattern(0);
    rahmen(1, 1, 1, static_cast<int16_t>(f.columns), static_cast<int16_t>(f.rows), 0, 7, O, O);
    EXPECT_TRUE(frame_is(now(), 0, 1, 1, 1, f.columns, f.rows, 0, 0x07));
    pattern(0);
    // Six columns are left up to the edge: at 80 columns the frame starts in column 75 and covers
    // 75 to 80. The open width must therefore come out as 6.
    const int s = f.columns - 5;
    rahmen(0, static_cast<int16_t>(s), 3, O, 4, 0, 7, O, O);
    EXPECT_TRUE(frame_is(now(), 0, 0, s, 3, 6, 4, 0, 0x07));
    EXPECT_TRUE(env_intact(now(), 0, s, 3, 6, 4));
    TearDown();
  }
}

// One faulty call, the box it must raise and the frame drawn after the correction. `vv` marks the
// cases that need a second key, Enter, after Alt+End.
struct BoxCase {
  const char* name;
  int16_t typ, spalte, zeile, asp, azei;
  std::string meldung, names, values;
  bool vv;
  int type_after, s, z, b, h;  // the frame drawn afterwards
};

// Each check reports in a page box and goes on with the corrected value;
// Alt+End at the box's prompt ends the step mode, so the frame's own
// outputs do not wait.
TEST_F(Rahmen, SizeAndTypeBoxesThenTheCorrectedFrame) {
  // A width or height out of range becomes 2, and an unknown type becomes 0. A frame that runs off
  // the screen keeps its start and is cut at the edge: 70 + 20 - 1 = 89 lies past column 80, so 11
  // columns remain; 20 + 10 - 1 = 29 lies past row 25, so 6 rows remain.
  const BoxCase cases[] = {
      {"asp 1", 0, 10, 5, 1, 4, "Falsche Anzahlspalten in Funktion \"rahmen\"", "asp", "1", false,
       0, 10, 5, 2, 4},
      {"asp 81", 0, 10, 5, 81, 4, "Falsche Anzahlspalten in Funktion \"rahmen\"", "asp", "81",
       false, 0, 10, 5, 2, 4},
      {"azei 0", 0, 10, 5, 6, 0, "Falsche Anzahlzeilen in Funktion \"rahmen\"", "azei", "0", false,
       0, 10, 5, 6, 2},
      {"beyond the right edge", 1, 70, 5, 20, 4, "Falscher Wert [Startspalte + Anzahlspalten -1]",
       "Startspalte  | Anzahlspalten", "70   |   20", true, 1, 70, 5, 11, 4},
      {"beyond the bottom", 1, 10, 20, 6, 10, "Falscher Wert [Startzeile + Anzahlzeilen -1]",
       "Startzeile  | Anzahlzeilen", "20   |   10", true, 1, 10, 20, 6, 6},
      {"type 10", 10, 10, 5, 6, 4, "Falscher Rahmentyp in Funktion \"rahmen\"",
       "angegebener Typ  |  maximaler  Typ", "10   |   9", true, 0, 10, 5, 6, 4},
      {"type -1", -1, 10, 5, 6, 4, "Falscher Rahmentyp in Funktion \"rahmen\"",
       "angegebener Typ  |  maximaler  Typ", "-1   |   9", true, 0, 10, 5, 6, 4},
      // a frame one column wide at the right edge: both vertical edges and
      // corners fall on column 80
      {"two wide from the last column", 0, 80, 5, 2, 4,
       "Falscher Wert [Startspalte + Anzahlspalten -1]", "Startspalte  | Anzahlspalten",
       "80   |   2", true, 0, 80, 5, 1, 4},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    std::vector<sim::ScriptKey> keys = {key::alt_end};
    if (f.vv) keys.push_back(key::enter);
    ready(keys);
    rahmen(f.typ, f.spalte, f.zeile, f.asp, f.azei, 2, 14, O, O);
    EXPECT_EQ(keys_left(), 0u);
    // One picture is expected per key. The check must stop the test on failure, as the first
    // picture is read next.
    ASSERT_EQ(pictures_.size(), keys.size());
    const Picture& box = pictures_[0];
    EXPECT_EQ(box.seite, 7);
    EXPECT_NE(boxtest::rect_text(box, 7, {5, 2, 20, 78}).find(f.meldung), std::string::npos)
        << boxtest::rect_text(box, 7, {5, 2, 20, 78});
    EXPECT_EQ(boxtest::rect_text(box, 7, {4, 2, 1, 78}), f.names);
    EXPECT_EQ(boxtest::rect_text(box, 7, {1, 2, 3, 78}), "|" + f.values + "|");
    const Picture n = now();
    // The box must leave no trace: page 0 is shown again and page 7 is blank.
    EXPECT_EQ(n.seite, 0);
    EXPECT_TRUE(boxtest::page_cleared(n, 7, 0x0F));
    // With a width of 1 each cell is both left and right, so the character left in a corner
    // depends on the drawing order. Only the colour is compared, 0x2E from 2 and 14.
    if (f.b == 1) {  // the right corners and edge fall on the left ones
      for (int z = f.z; z < f.z + f.h; ++z) EXPECT_EQ(n.attr(0, z, 80), 0x2E) << "row " << z;
    } else {
      EXPECT_TRUE(frame_is(n, 0, f.type_after, f.s, f.z, f.b, f.h, 0, 0x2E))
          << "in the colours given";
    }
    EXPECT_TRUE(env_intact(n, 0, f.s, f.z, f.b, f.h));
    // Bit 0 is clear once Alt+End has ended the step mode.
    EXPECT_EQ(besy.wDebugFlags & 1, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(Rahmen, BlinkModeDrawsThePartnerPage) {
  ready();
  // `ready` does not fill page 4, yet `frame_is` needs the pattern there for the inside of the
  // second frame.
  pattern(4);
  blinkein();
  rahmen(0, 2, 2, 5, 3, 0x81, 14, O, 0);
  const Picture b = now();
  // Of background 0x81 only the 1 reaches page 0, giving 0x1E. Page 4 gets the foreground in both
  // halves, 14 * 16 + 14 = 0xEE, so its lines do not stand out from their background.
  EXPECT_TRUE(frame_is(b, 0, 0, 2, 2, 5, 3, 0, 0x1E));
  EXPECT_TRUE(frame_is(b, 4, 0, 2, 2, 5, 3, 0, 0xEE));
  EXPECT_EQ(cursor(0), std::make_pair(2, 5));
  EXPECT_EQ(cursor(4), std::make_pair(2, 5));
}

TEST_F(Rahmen, WithoutABlockNothingIsDrawn) {
  sim::Profile p;
  p.dos.refusal.at = 1;
  p.dos.refusal.count = 1000;
  // Twenty keys are in stock so that prompts can be answered; how many are used is not checked.
  ready(std::vector<sim::ScriptKey>(20, key::enter), p);
  rahmen(0, 10, 5, 20, 6, 1, 15, O, 0);
  const Picture b = now();
  const std::string frame_chars(rahmenzei, 6);
  // Reports may write on any page, so all of them are searched. A cell counts as part of the frame
  // only if it has both the colour 0x1F and one of the six characters of type 0.
  for (int pg = 0; pg <= vga.bMaxSeite; ++pg)
    for (int z = 1; z <= 25; ++z)
      for (int s = 1; s <= 80; ++s)
        EXPECT_FALSE(b.attr(pg, z, s) == 0x1F &&
                     frame_chars.find(static_cast<char>(b.char_at(pg, z, s))) != std::string::npos)
            << "page " << pg << " row " << z << " col " << s;
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

}  // namespace
