// The progress bar on the simulated PC: frame, title and bar cell by cell
// on 80 x 25, 40 columns and 50 rows, the screen restored at the end, the
// refused calls with their boxes, a call from within a call, and a long run
// with akt shrinking and growing.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
using boxtest::Rect;

constexpr uint8_t kFrameAttr = 0x9E;  // light blue, yellow
constexpr uint8_t kBarAttr = 0x0A;    // black, light green
const char kTitleText[] = "Kopieren";

class Fortschritt : public boxtest::BoxFixture {
 protected:
  // 80 x 25 unless a mode is given; the pattern on the working page, the
  // cursor at a place of its own.
  void ready(uint16_t mode = 8025, const std::vector<sim::ScriptKey>& keys = {}) {
    start(keys);
    // Every wait for a key records the screen (as BoxFixture) and may run
    // a call of the test first (a call from within a call).
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool waiting = r.ah() == 0x00 || r.ah() == 0x10;
      if (waiting) {
        pictures_.push_back(now());
        if (at_waits_) {
          auto f = at_waits_;
          at_waits_ = nullptr;
          f();
        }
      }
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
    });
    if (mode != 8025) setvideomode(mode, 0);
    init_dprint();
    pattern(0);
    scurs(7, 3, 0);
    before_ = now();
  }

  // The frame with the title in its top row and the bar in its middle row
  // from column 2 to `bis`; the rest of the screen and of the middle row as
  // before the first call.
  ::testing::AssertionResult bar_shown(const Picture& b, int bis) const {
    const int C = b.columns, r = b.rows / 2 - 3;
    std::string titel(static_cast<size_t>(C - 2), ' ');
    const size_t n = strlen(kTitleText);
    titel.replace((titel.size() - n) / 2, n, kTitleText);
    for (int z = 1; z <= b.rows; ++z) {
      for (int s = 1; s <= C; ++s) {
        uint8_t c = before_.char_at(0, z, s), a = before_.attr(0, z, s);
        if (z == r && (s == 1 || s == C)) {
          c = s == 1 ? 0xC9 : 0xBB;
          a = kFrameAttr;
        } else if (z == r) {
          c = static_cast<uint8_t>(titel[static_cast<size_t>(s - 2)]);
          a = kFrameAttr;
        } else if (z == r + 2) {
          c = s == 1 ? 0xC8 : s == C ? 0xBC : 0xCD;
          a = kFrameAttr;
        } else if (z == r + 1 && (s == 1 || s == C) && !(s == C && bis == C)) {
          c = 0xBA;
          a = kFrameAttr;
        } else if (z == r + 1 && s >= 2 && s <= bis) {
          c = 0xDB;
          a = kBarAttr;
        }
        if (b.char_at(0, z, s) != c || b.attr(0, z, s) != a) {
          char m[120];
          snprintf(m, sizeof m, "row %d col %d: %02X/%02X, expected %02X/%02X (bar to col %d)", z,
                   s, b.char_at(0, z, s), b.attr(0, z, s), c, a, bis);
          return ::testing::AssertionFailure() << m;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The screen and the cursor as before the first call.
  ::testing::AssertionResult as_before() const {
    const Picture b = now();
    if (b.buffer != before_.buffer) return ::testing::AssertionFailure() << "screen not restored";
    if (bCurspos[0][0] != 7 || bCurspos[0][1] != 3 || (bCurspos[0][2] & 0x20))
      return ::testing::AssertionFailure() << "cursor not restored";
    return ::testing::AssertionSuccess();
  }

  Picture before_;
  std::function<void()> at_waits_;
};

TEST_F(Fortschritt, RunOn80x25) {
  ready();
  EXPECT_EQ(anzfortschritt(kTitleText, 100, 0), 1);
  EXPECT_TRUE(bar_shown(now(), 2)) << "one block at akt 0";
  EXPECT_TRUE(bCurspos[0][2] & 0x20) << "cursor hidden during the run";
  EXPECT_EQ(wFortZeile, 10);
  EXPECT_EQ(wFortBreite, 78);
  EXPECT_EQ(anzfortschritt(kTitleText, 100, 50), 1);
  EXPECT_TRUE(bar_shown(now(), 41)) << "trunc(0.5 * 78) + 2";
  EXPECT_EQ(anzfortschritt(kTitleText, 100, 99.9L), 1);
  EXPECT_TRUE(bar_shown(now(), 79));
  EXPECT_EQ(anzfortschritt(kTitleText, 100, 100), 0);
  EXPECT_TRUE(as_before());
  EXPECT_EQ(bFortAktiv, 0);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(pictures_.empty()) << "no key awaited";
}

// The last block lands on the frame's right edge, in the call that
// restores the screen: seen at the step-mode waits of its blocks.
TEST_F(Fortschritt, LastBlockOnTheRightEdge) {
  ready(8025, std::vector<sim::ScriptKey>(52, sim::key::enter));
  anzfortschritt(kTitleText, 3, 1);  // to column trunc(78 / 3) + 2 = 28
  besy.wDebugFlags |= 1;             // every anzt waits for a key
  EXPECT_EQ(anzfortschritt(kTitleText, 3, 3), 0);
  besy.wDebugFlags &= ~1;
  ASSERT_EQ(pictures_.size(), 52u) << "one wait per block, columns 29 to 80";
  EXPECT_TRUE(bar_shown(pictures_.back(), 80));
  EXPECT_TRUE(as_before());
}

TEST_F(Fortschritt, FortyColumnsAndFiftyRows) {
  struct Fall {
    uint16_t mode;
    int zeile;  // of the bar
    long double akt;
    int bis;
  };
  const Fall cases[] = {
      {4025, 10, 50, 21},                         // trunc(0.5 * 38) + 2
      {4025, 10, 1, 2},      {8050, 23, 50, 41},  // frame rows 22..24
      {4050, 23, 75, 30},                         // trunc(0.75 * 38) + 2
      {8028, 12, 33.4L, 28},                      // 28 rows: frame rows 11..13
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE("mode " + std::to_string(f.mode) + ", akt " + std::to_string(double(f.akt)));
    ready(f.mode);
    EXPECT_EQ(anzfortschritt(kTitleText, 100, f.akt), 1);
    EXPECT_EQ(wFortZeile, f.zeile);
    EXPECT_TRUE(bar_shown(now(), f.bis));
    EXPECT_EQ(anzfortschritt(kTitleText, 100, 100), 0);
    EXPECT_TRUE(as_before());
  }
}

// Refused calls: the box over the drawn frame, one key, then the run ends
// and the screen is as before (also on a run's first call).
TEST_F(Fortschritt, RefusedCalls) {
  const long double nan = NAN, inf = INFINITY;
  struct Fall {
    long double max, akt;
    bool first_running;  // a run with 50 of 100 is under way first
    const char* meldung;
  };
  const char* kZero = "\"anzfortschritt\" meldet:||max darf nicht 0 sein";
  const char* kSmaller = "\"anzfortschritt\" meldet:||max darf nicht kleiner akt sein";
  const char* kNumbers = "\"anzfortschritt\" meldet:||max und akt muessen Zahlen ab 0 sein";
  const Fall cases[] = {
      {0, 0, false, kZero},
      {0, 0, true, kZero},
      {10, 11, false, kSmaller},
      {10, 11, true, kSmaller},
      {0, nan, false, kZero},
      {-5, -3, false, kSmaller},
      {nan, 1, false, kNumbers},
      {1, nan, true, kNumbers},
      {inf, 1, false, kNumbers},
      {inf, inf, false, kNumbers},
      {-5, -10, false, kNumbers},
      {100, -1, true, kNumbers},
      {100, -1e300L, false, kNumbers},
      {LDBL_MAX, -inf, false, kNumbers},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE("max " + std::to_string(double(f.max)) + ", akt " + std::to_string(double(f.akt)) +
                 (f.first_running ? ", run under way" : ""));
    ready(8025, {sim::key::enter});
    if (f.first_running) {
      ASSERT_EQ(anzfortschritt(kTitleText, 100, 50), 1);
    }
    EXPECT_EQ(anzfortschritt(kTitleText, f.max, f.akt), 0);
    ASSERT_EQ(pictures_.size(), 1u) << "one box, one key";
    const Picture& box = pictures_[0];
    EXPECT_EQ(boxtest::rect_text(box, 0, Rect{8, 10, 9, 60}),
              std::string("|||") + f.meldung + "|||")
        << "the error box's window";
    EXPECT_TRUE(boxtest::rect_attr(box, 0, Rect{8, 10, 9, 60}, 0x4B));
    // Around the box: the frame and the bar as drawn.
    EXPECT_EQ(box.char_at(0, 9, 1), 0xC9);
    EXPECT_EQ(box.char_at(0, 10, 2), f.first_running ? 0xDB : boxtest::pattern_char(0, 10, 2))
        << "a refused first call draws no block";
    EXPECT_TRUE(as_before());
    EXPECT_EQ(bFortAktiv, 0);
    EXPECT_EQ(bFortLaeuft, 0);
    EXPECT_EQ(keys_left(), 0u);
    // The next call starts a new run with an empty bar.
    EXPECT_EQ(anzfortschritt(kTitleText, 10, 0), 1);
    EXPECT_TRUE(bar_shown(now(), 2));
  }
}

// A call made while a call executes (here from the key wait of its box) is
// refused with its own box and changes nothing; the outer call goes on.
TEST_F(Fortschritt, CallFromWithinACall) {
  ready(8025, {sim::key::enter, sim::key::enter});
  ASSERT_EQ(anzfortschritt(kTitleText, 100, 20), 1);
  uint8_t inside = 0xEE;
  int16_t pos = 0;
  at_waits_ = [&] {
    pos = wFortPos;
    inside = anzfortschritt(kTitleText, 100, 90);
    EXPECT_EQ(wFortPos, pos) << "state unchanged";
    EXPECT_EQ(bFortAktiv, 1);
    EXPECT_EQ(bFortLaeuft, 1);
  };
  EXPECT_EQ(anzfortschritt(kTitleText, 10, 11), 0);  // its box waits for a key
  EXPECT_EQ(inside, 0);
  ASSERT_EQ(pictures_.size(), 2u);
  // The inner box over the outer one: text and its second text.
  EXPECT_EQ(boxtest::rect_text(pictures_[1], 0, Rect{8, 10, 9, 60}),
            "||||meldet: wurde aufgerufen waehrend eigener Laufzeit||||");
  EXPECT_EQ(boxtest::rect_text(pictures_[1], 0, Rect{7, 10, 1, 60}), "anzfortschritt");
  EXPECT_EQ(boxtest::rect_text(pictures_[1], 0, Rect{17, 10, 1, 60}), bTextBelTast);
  EXPECT_TRUE(as_before()) << "the outer call ended its run";
  EXPECT_EQ(bFortLaeuft, 0);
}

// A long run: akt goes up and back down and up again; the bar only grows,
// to the furthest akt so far, and the run ends exactly at akt = max.
TEST_F(Fortschritt, ManyCallsWithShrinkingAndGrowingAkt) {
  ready(4025);
  const long double max = 1234.5L;
  long double widest = 0;
  uint32_t x = 12345;
  for (int i = 0; i < 600; ++i) {
    x = x * 1103515245u + 12345u;
    long double akt = (x >> 8) % 1000 / 1000.0L * max;
    if (i % 7 == 3) akt = widest / 2;  // back down
    if (akt > widest) widest = akt;
    ASSERT_EQ(anzfortschritt(kTitleText, max, akt), 1) << "call " << i;
    const int bis = static_cast<int>(widest / max * 38) + 2;
    ASSERT_TRUE(bar_shown(now(), bis)) << "call " << i << ", akt " << double(akt);
  }
  EXPECT_EQ(anzfortschritt(kTitleText, max, max), 0);
  EXPECT_TRUE(as_before());
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0) << "every block released";
}

// Extended precision: a share just below one half, which double would
// round to one half (one column further), stays in its column.
TEST_F(Fortschritt, ShareInExtendedPrecision) {
  ready();
  const long double akt = 0.5L - 1.0L / (1ULL << 62);
  ASSERT_EQ(static_cast<double>(akt), 0.5) << "double cannot hold the share";
  EXPECT_EQ(anzfortschritt(kTitleText, 1, akt), 1);
  EXPECT_EQ(wFortZiel, 40) << "trunc(38.99...) + 2";
  EXPECT_TRUE(bar_shown(now(), 40));
}

}  // namespace
