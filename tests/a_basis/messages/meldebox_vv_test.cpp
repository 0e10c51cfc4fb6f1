// The multi-value boxes on the simulated PC: the value line in the boxes'
// value rows, the key waits, the count of 0, the line at the cursor, and a
// line longer than its block.
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
using boxtest::Rect;

// The longest value an int32_t can give, 11 characters with its sign; the overflow tests are built
// from it.
constexpr int32_t kMin = INT32_MIN;

class MeldeboxVv : public boxtest::BoxFixture {
 protected:
  // Like the fixture for the single-value boxes: starts the PC first, then marks pages 0 and 7 so
  // that stray writes can be found.
  void ready(const std::vector<sim::ScriptKey>& keys, int columns = 80) {
    sim::Profile p;
    if (columns == 40) p.video.start_mode = 1;
    start(p, keys);
    pattern(0);
    pattern(7);
  }
  // Walks the chain of DOS memory blocks. Each block is preceded by its header, so a write past
  // the end of one block damages the header of the next and the walk fails.
  bool chain_ok() const {
    std::vector<sim::McbInfo> chain;
    return pc_->dos.walk(&chain);
  }
};

// The values are joined with three blanks, a bar and three blanks. The count given to the box says
// how many values follow it, and the last row of the table covers both ends of the int32_t range.
TEST_F(MeldeboxVv, PageBoxShowsTheValueLineAndWaitsForTwoKeys) {
  const struct {
    std::function<void()> call;
    const char* zeile;
  } cases[] = {
      {[] { anzerrvv("Meldung", "asp  | azei", 2, int32_t{100}, int32_t{30}); }, "100   |   30"},
      {[] { anzerrvv("Meldung", "asp  | azei", 2, int32_t{-1}, int32_t{5}); }, "-1   |   5"},
      {[] { anzerrvv("Meldung", "asp", 1, int32_t{7}); }, "7"},
      {[] { anzerrvv("Meldung", "min | max", 2, kMin, INT32_MAX); },
       "-2147483648   |   2147483647"},
  };
  for (int columns : {80, 40}) {
    for (const auto& f : cases) {
      SCOPED_TRACE(std::string(f.zeile) + " on " + std::to_string(columns) + " columns");
      ready({sim::key::enter, sim::key::enter}, columns);
      f.call();
      // The single-value page boxes wait once; these wait a second time, and both pictures must
      // show the same complete box.
      ASSERT_EQ(pictures_.size(), 2u) << "the prompt's step wait and one more key";
      const int b = columns - 2;
      for (const Picture& picture : pictures_) {
        EXPECT_EQ(picture.seite, 7);
        // rect_text puts a bar between rows and drops the blanks at their edges. The bars added
        // here therefore stand for a blank row 1 and a blank row 3, with the values in row 2.
        EXPECT_EQ(boxtest::rect_text(picture, 7, {1, 2, 3, b}), std::string("|") + f.zeile + "|");
        // The value window is 0x1F here, unlike the 0x90 of the single-value page boxes; the other
        // colours are the same.
        EXPECT_TRUE(boxtest::rect_attr(picture, 7, {1, 2, 3, b}, 0x1F));
        EXPECT_TRUE(boxtest::rect_attr(picture, 7, {4, 2, 1, b}, 0x4F));
        EXPECT_TRUE(boxtest::rect_attr(picture, 7, {5, 2, 18, b}, 0xC0));
        EXPECT_TRUE(boxtest::rect_attr(picture, 7, {24, 2, 1, b}, 0xC0));
        EXPECT_TRUE(boxtest::rect_attr(picture, 7, {23, 2, 1, b}, 0xA0));
        EXPECT_EQ(boxtest::rect_text(picture, 7, {23, 2, 1, b}), "Zum Weiterlauf beliebige Taste");
        EXPECT_NE(boxtest::rect_text(picture, 7, {5, 2, 20, b}).find("Meldung"), std::string::npos);
        EXPECT_TRUE(boxtest::rect_pattern(picture, 7, {1, 1, 25, 1}));
        EXPECT_TRUE(boxtest::rect_pattern(picture, 0, {1, 1, 25, columns}));
      }
      const Picture n = now();
      EXPECT_EQ(n.seite, 0);
      EXPECT_TRUE(boxtest::page_cleared(n, 7, 0x0F));
      EXPECT_TRUE(boxtest::rect_pattern(n, 0, {1, 1, 25, columns}));
      EXPECT_EQ(basis.wSpeiAnz, 0);
      TearDown();
    }
  }
}

TEST_F(MeldeboxVv, AltEndAtTheFirstWaitEndsStepMode) {
  const struct {
    uint16_t first_one;
    bool step;
  } cases[] = {{sim::key::alt_end, false}, {sim::key::enter, true}};
  for (const auto& f : cases) {
    SCOPED_TRACE(f.first_one);
    // The second key is Alt+End in both cases. If the second wait were a step wait too, step mode
    // would end even after Enter at the first.
    ready({f.first_one, sim::key::alt_end});
    anzerrvv("Meldung", "a | b", 2, int32_t{1}, int32_t{2});
    EXPECT_EQ(pictures_.size(), 2u);
    EXPECT_EQ((besy.wDebugFlags & 1) != 0, f.step) << "the second key is no step wait";
    TearDown();
  }
}

// Both boxes get the same three values and differ only in their colours and in the result, so one
// set of checks serves for both.
TEST_F(MeldeboxVv, BoxesWithTheDigitOneShowTheLineAndRestoreTheScreen) {
  const struct {
    const char* name;
    std::function<uint16_t()> call;
    uint8_t text, names, values;
  } cases[] = {
      {"anzerrvv1",
       [] {
         anzerrvv1("Meldung", "a | b | c", 3, int32_t{1}, int32_t{-22}, int32_t{333});
         return 0;
       },
       0x4B, 0xC0, 0x1A},
      {"anzvv1",
       [] { return anzvv1("Meldung", "a | b | c", 3, int32_t{1}, int32_t{-22}, int32_t{333}); },
       0xBC, 0x3B, 0x71},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready({sim::key::esc});
    const uint16_t key = f.call();
    ASSERT_EQ(pictures_.size(), 1u);
    const Picture& b = pictures_[0];
    EXPECT_EQ(b.seite, 0);
    // Rows 4-6 joined: blank, values, blank. The names in row 7 keep the caller's own spacing and
    // are not stretched to match the values.
    EXPECT_EQ(boxtest::rect_text(b, 0, {4, 10, 3, 60}), "|1   |   -22   |   333|");
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {4, 10, 3, 60}, f.values));
    EXPECT_EQ(boxtest::rect_text(b, 0, {7, 10, 1, 60}), "a | b | c");
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {7, 10, 1, 60}, f.names));
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {8, 10, 9, 60}, f.text));
    // Nine rows from row 17 to the bottom stay untouched, although the box waits for a key.
    EXPECT_TRUE(boxtest::rect_pattern(b, 0, {17, 1, 9, 80})) << "no prompt";
    EXPECT_TRUE(boxtest::rect_pattern(b, 0, {1, 1, 3, 80}));
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
    EXPECT_TRUE(boxtest::rect_pattern(now(), 7, {1, 1, 25, 80}));
    // The lambda for anzerrvv1 returns a fixed 0, so the key code can be compared only for anzvv1.
    if (std::string(f.name) == "anzvv1") {
      EXPECT_EQ(key, 0x1B);
    }
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(MeldeboxVv, CountZeroIsReportedInAPageBox) {
  const struct {
    const char* name;
    std::function<void()> call;
    // One wait for the report plus the box's own: two for the page box make 3, one for a box with
    // the digit 1 makes 2.
    size_t waits;
    int page_after;  // the box's page while its own last wait runs
  } cases[] = {
      {"enzerrvv", [] { anzerrvv("Meldung", "Namen", 0); }, 3, 7},
      {"anzerrvv1", [] { anzerrvv1("Meldung", "Namen", 0); }, 2, 0},
      {"anzvv1", [] { anzvv1("Meldung", "Namen", 0); }, 2, 0},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    ready(std::vector<sim::ScriptKey>(f.waits, sim::key::enter));
    f.call();
    ASSERT_EQ(pictures_.size(), f.waits);
    // The report comes first, on page 7; the box that was asked for follows in the later pictures.
    const Picture& a = pictures_[0];
    EXPECT_EQ(a.seite, 7);
    const std::string text = boxtest::rect_text(a, 7, {5, 2, 20, 78});
    EXPECT_NE(text.find("\"0\""), std::string::npos) << text;
    EXPECT_NE(text.find("Dies ist die Anzahl ihrer auszugebenden Variablen"), std::string::npos);
    EXPECT_NE(text.find("wollen sie nun eine ausgeben oder nicht !!! ???"), std::string::npos);
    EXPECT_NE(text.find(std::string("Fehler in Funktion ") + f.name), std::string::npos);
    EXPECT_EQ(boxtest::rect_text(a, 7, {23, 2, 1, 78}), "beliebige Taste druecken");
    const Picture& z = pictures_.back();
    EXPECT_EQ(z.seite, f.page_after);
    // Rows 1-3 hold the values of a page box and rows 4-6 those of the others, so one loop covers
    // both; a digit or a bar there would be a value line.
    for (int r = 1; r <= 6; ++r) {
      EXPECT_EQ(z.row_text(f.page_after, r).find_first_of("0123456789|"), std::string::npos)
          << "no value line, row " << r;
    }
    EXPECT_EQ(pc().video.active_page(), 0);
    EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
    TearDown();
  }
}

TEST_F(MeldeboxVv, AnzvvWritesTheValuesAtTheCursorInTheCurrentColours) {
  ready({});
  // Sets background 1 and foreground 14, the 0x1E expected below; anzvv takes no colours of its
  // own.
  cls(1, 14, OHNE_ANGABE);
  scurs(10, 5, OHNE_ANGABE);
  anzvv(3, int32_t{1}, int32_t{-2}, int32_t{3});
  const Picture b = now();
  EXPECT_EQ(b.row_text(0, 5), "1 -2 3");
  EXPECT_EQ(b.text(0, 5, 10, 6), "1 -2 3");
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {5, 10, 1, 6}, 0x1E));
  int16_t sp = 0, ze = 0;
  lcurs(&sp, &ze, OHNE_ANGABE);
  // Six characters from column 10 end in column 15, and the cursor stands behind them.
  EXPECT_EQ(sp, 16);
  EXPECT_EQ(ze, 5);
  EXPECT_TRUE(pictures_.empty());
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// anzvv has no box of its own, so the count is reported in a single-value page box: one wait, the
// name "avar" in row 4 and the 0 in row 2.
TEST_F(MeldeboxVv, AnzvvWithCountZeroShowsTheValueBox) {
  ready({sim::key::enter});
  anzvv(0);
  ASSERT_EQ(pictures_.size(), 1u);
  const Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 7);
  EXPECT_EQ(boxtest::rect_text(b, 7, {4, 2, 1, 78}), "\"avar\"");
  EXPECT_EQ(boxtest::rect_text(b, 7, {1, 2, 3, 78}), "|0|");
  EXPECT_NE(boxtest::rect_text(b, 7, {5, 2, 20, 78}).find("Fehler in Funktion anzvv"),
            std::string::npos);
  EXPECT_NE(
      boxtest::rect_text(b, 7, {5, 2, 20, 78}).find("Wollen sie nun eine ausgeben oder nicht ???"),
      std::string::npos);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// Ten arguments from one macro; the count passed beside it must agree with the number of values it
// expands to.
#define V10 kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin
#define V130 V10, V10, V10, V10, V10, V10, V10, V10, V10, V10, V10, V10, V10

// 130 values of 11 characters with their separators need 2337 bytes, more
// than the 2243 of a screen-sized block on 80 x 25: the line is cut at the
// block's end, and the block's neighbours in DOS memory stay intact.
TEST_F(MeldeboxVv, AValueLineLongerThanItsBlockIsCut) {
  // Four keys: one each for anzerrvv1 and anzvv1, two for the page box.
  ready({sim::key::enter, sim::key::enter, sim::key::enter, sim::key::enter});
  anzerrvv1("Meldung", "viele", 130, V130);
  ASSERT_EQ(pictures_.size(), 1u);
  // Only the first row of the value window is read, because a line this long fills the window from
  // its top instead of standing centred in row 5.
  EXPECT_NE(
      boxtest::rect_text(pictures_[0], 0, {4, 10, 1, 60}).find("-2147483648   |   -2147483648"),
      std::string::npos);
  // Checked after each box separately, so that a failure points to the box that wrote too far.
  EXPECT_TRUE(chain_ok());
  anzvv1("Meldung", "viele", 130, V130);
  EXPECT_TRUE(chain_ok());
  anzerrvv("Meldung", "viele", 130, V130);
  EXPECT_TRUE(chain_ok());
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
}

TEST_F(MeldeboxVv, AnzvvLineIsCutAtItsBlockToo) {
  // 40 x 25: a block of 1123 bytes; 100 values of 12 characters. The
  // line overflows the screen: Esc ends the diagnostic view.
  std::vector<sim::ScriptKey> keys(4, sim::key::enter);
  // Esc goes in front of the four Enter keys, since the diagnostic view is the first to ask for a
  // key.
  keys.insert(keys.begin(), sim::key::esc);
  ready(keys, 40);
  scurs(1, 1, OHNE_ANGABE);
  // Ten times V10 is 100 values, 1200 characters with their blanks: more than the block of 1123
  // bytes, and what is kept is still more than the 1000 cells of the screen.
  anzvv(100, V10, V10, V10, V10, V10, V10, V10, V10, V10, V10);
  EXPECT_TRUE(chain_ok());
  EXPECT_EQ(now().text(0, 1, 1, 24), "-2147483648 -2147483648 ");
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// Without a block for the line both the line and the test of the count are
// left out; the box is shown and awaited as usual.
TEST_F(MeldeboxVv, NoBlockForTheLineLeavesLineAndCountTestOut) {
  // The count of 0 is chosen because it would normally bring up the report; if that text is
  // missing, the test of the count was skipped together with the line.
  EXPECT_TRUE(first_refusal_for(
      "anzerrvv1", [] { anzerrvv1("Meldung", "Namen", 0); },
      [this] {
        ASSERT_FALSE(pictures_.empty());
        for (const Picture& b : pictures_) {
          // Looks through all eight pages, as the report would appear on page 7 and not where the
          // box itself is drawn.
          for (int s = 0; s < 8; ++s) {
            for (int r = 1; r <= 25; ++r)
              EXPECT_EQ(b.row_text(s, r).find("Fehler in Funktion"), std::string::npos);
          }
        }
        EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
        EXPECT_EQ(basis.wSpeiAnz, 0);
      }))
      << "no refusal reached the line's block";
}

}  // namespace
