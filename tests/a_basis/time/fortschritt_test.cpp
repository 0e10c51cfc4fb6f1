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

using boxtest::Bild;
using boxtest::Feld;

constexpr uint8_t kRahmenAttr = 0x9E;  // light blue, yellow
constexpr uint8_t kBalkenAttr = 0x0A;  // black, light green
const char kTitel[] = "Kopieren";

class Fortschritt : public boxtest::BoxFixture {
 protected:
  // 80 x 25 unless a mode is given; the pattern on the working page, the
  // cursor at a place of its own.
  void bereit(uint16_t modus = 8025, const std::vector<sim::ScriptKey>& keys = {}) {
    start(keys);
    // Every wait for a key records the screen (as BoxFixture) and may run
    // a call of the test first (a call from within a call).
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool wartet = r.ah() == 0x00 || r.ah() == 0x10;
      if (wartet) {
        bilder_.push_back(jetzt());
        if (beim_warten_) {
          auto f = beim_warten_;
          beim_warten_ = nullptr;
          f();
        }
      }
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
    });
    if (modus != 8025) setvideomode(modus, 0);
    init_dprint();
    muster(0);
    scurs(7, 3, 0);
    vorher_ = jetzt();
  }

  // The frame with the title in its top row and the bar in its middle row
  // from column 2 to `bis`; the rest of the screen and of the middle row as
  // before the first call.
  ::testing::AssertionResult balken(const Bild& b, int bis) const {
    const int C = b.spalten, r = b.zeilen / 2 - 3;
    std::string titel(static_cast<size_t>(C - 2), ' ');
    const size_t n = strlen(kTitel);
    titel.replace((titel.size() - n) / 2, n, kTitel);
    for (int z = 1; z <= b.zeilen; ++z) {
      for (int s = 1; s <= C; ++s) {
        uint8_t c = vorher_.zeichen(0, z, s), a = vorher_.attr(0, z, s);
        if (z == r && (s == 1 || s == C)) {
          c = s == 1 ? 0xC9 : 0xBB;
          a = kRahmenAttr;
        } else if (z == r) {
          c = static_cast<uint8_t>(titel[static_cast<size_t>(s - 2)]);
          a = kRahmenAttr;
        } else if (z == r + 2) {
          c = s == 1 ? 0xC8 : s == C ? 0xBC : 0xCD;
          a = kRahmenAttr;
        } else if (z == r + 1 && (s == 1 || s == C) && !(s == C && bis == C)) {
          c = 0xBA;
          a = kRahmenAttr;
        } else if (z == r + 1 && s >= 2 && s <= bis) {
          c = 0xDB;
          a = kBalkenAttr;
        }
        if (b.zeichen(0, z, s) != c || b.attr(0, z, s) != a) {
          char m[120];
          snprintf(m, sizeof m, "row %d col %d: %02X/%02X, expected %02X/%02X (bar to col %d)", z,
                   s, b.zeichen(0, z, s), b.attr(0, z, s), c, a, bis);
          return ::testing::AssertionFailure() << m;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The screen and the cursor as before the first call.
  ::testing::AssertionResult wie_vorher() const {
    const Bild b = jetzt();
    if (b.puffer != vorher_.puffer) return ::testing::AssertionFailure() << "screen not restored";
    if (bCurspos[0][0] != 7 || bCurspos[0][1] != 3 || (bCurspos[0][2] & 0x20))
      return ::testing::AssertionFailure() << "cursor not restored";
    return ::testing::AssertionSuccess();
  }

  Bild vorher_;
  std::function<void()> beim_warten_;
};

TEST_F(Fortschritt, RunOn80x25) {
  bereit();
  EXPECT_EQ(anzfortschritt(kTitel, 100, 0), 1);
  EXPECT_TRUE(balken(jetzt(), 2)) << "one block at akt 0";
  EXPECT_TRUE(bCurspos[0][2] & 0x20) << "cursor hidden during the run";
  EXPECT_EQ(wFortZeile, 10);
  EXPECT_EQ(wFortBreite, 78);
  EXPECT_EQ(anzfortschritt(kTitel, 100, 50), 1);
  EXPECT_TRUE(balken(jetzt(), 41)) << "trunc(0.5 * 78) + 2";
  EXPECT_EQ(anzfortschritt(kTitel, 100, 99.9L), 1);
  EXPECT_TRUE(balken(jetzt(), 79));
  EXPECT_EQ(anzfortschritt(kTitel, 100, 100), 0);
  EXPECT_TRUE(wie_vorher());
  EXPECT_EQ(bFortAktiv, 0);
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_TRUE(bilder_.empty()) << "no key awaited";
}

// The last block lands on the frame's right edge, in the call that
// restores the screen: seen at the step-mode waits of its blocks.
TEST_F(Fortschritt, LastBlockOnTheRightEdge) {
  bereit(8025, std::vector<sim::ScriptKey>(52, sim::key::enter));
  anzfortschritt(kTitel, 3, 1);  // to column trunc(78 / 3) + 2 = 28
  besy.wDebugFlags |= 1;         // every anzt waits for a key
  EXPECT_EQ(anzfortschritt(kTitel, 3, 3), 0);
  besy.wDebugFlags &= ~1;
  ASSERT_EQ(bilder_.size(), 52u) << "one wait per block, columns 29 to 80";
  EXPECT_TRUE(balken(bilder_.back(), 80));
  EXPECT_TRUE(wie_vorher());
}

TEST_F(Fortschritt, FortyColumnsAndFiftyRows) {
  struct Fall {
    uint16_t modus;
    int zeile;  // of the bar
    long double akt;
    int bis;
  };
  const Fall faelle[] = {
      {4025, 10, 50, 21},   // trunc(0.5 * 38) + 2
      {4025, 10, 1, 2},
      {8050, 23, 50, 41},   // frame rows 22..24
      {4050, 23, 75, 30},   // trunc(0.75 * 38) + 2
      {8028, 12, 33.4L, 28},  // 28 rows: frame rows 11..13
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE("mode " + std::to_string(f.modus) + ", akt " + std::to_string(double(f.akt)));
    bereit(f.modus);
    EXPECT_EQ(anzfortschritt(kTitel, 100, f.akt), 1);
    EXPECT_EQ(wFortZeile, f.zeile);
    EXPECT_TRUE(balken(jetzt(), f.bis));
    EXPECT_EQ(anzfortschritt(kTitel, 100, 100), 0);
    EXPECT_TRUE(wie_vorher());
  }
}

// Refused calls: the box over the drawn frame, one key, then the run ends
// and the screen is as before (also on a run's first call).
TEST_F(Fortschritt, RefusedCalls) {
  const long double nan = NAN, inf = INFINITY;
  struct Fall {
    long double max, akt;
    bool erst_laufend;  // a run with 50 of 100 is under way first
    const char* meldung;
  };
  const char* kNull = "\"anzfortschritt\" meldet:||max darf nicht 0 sein";
  const char* kKleiner = "\"anzfortschritt\" meldet:||max darf nicht kleiner akt sein";
  const char* kZahlen = "\"anzfortschritt\" meldet:||max und akt muessen Zahlen ab 0 sein";
  const Fall faelle[] = {
      {0, 0, false, kNull},       {0, 0, true, kNull},         {10, 11, false, kKleiner},
      {10, 11, true, kKleiner},   {0, nan, false, kNull},      {-5, -3, false, kKleiner},
      {nan, 1, false, kZahlen},   {1, nan, true, kZahlen},     {inf, 1, false, kZahlen},
      {inf, inf, false, kZahlen}, {-5, -10, false, kZahlen},   {100, -1, true, kZahlen},
      {100, -1e300L, false, kZahlen}, {LDBL_MAX, -inf, false, kZahlen},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE("max " + std::to_string(double(f.max)) + ", akt " +
                 std::to_string(double(f.akt)) + (f.erst_laufend ? ", run under way" : ""));
    bereit(8025, {sim::key::enter});
    if (f.erst_laufend) {
      ASSERT_EQ(anzfortschritt(kTitel, 100, 50), 1);
    }
    EXPECT_EQ(anzfortschritt(kTitel, f.max, f.akt), 0);
    ASSERT_EQ(bilder_.size(), 1u) << "one box, one key";
    const Bild& box = bilder_[0];
    EXPECT_EQ(boxtest::feld_text(box, 0, Feld{8, 10, 9, 60}), std::string("|||") + f.meldung + "|||")
        << "the error box's window";
    EXPECT_TRUE(boxtest::feld_attr(box, 0, Feld{8, 10, 9, 60}, 0x4B));
    // Around the box: the frame and the bar as drawn.
    EXPECT_EQ(box.zeichen(0, 9, 1), 0xC9);
    EXPECT_EQ(box.zeichen(0, 10, 2), f.erst_laufend ? 0xDB : boxtest::muster_zeichen(0, 10, 2))
        << "a refused first call draws no block";
    EXPECT_TRUE(wie_vorher());
    EXPECT_EQ(bFortAktiv, 0);
    EXPECT_EQ(bFortLaeuft, 0);
    EXPECT_EQ(keys_left(), 0u);
    // The next call starts a new run with an empty bar.
    EXPECT_EQ(anzfortschritt(kTitel, 10, 0), 1);
    EXPECT_TRUE(balken(jetzt(), 2));
  }
}

// A call made while a call executes (here from the key wait of its box) is
// refused with its own box and changes nothing; the outer call goes on.
TEST_F(Fortschritt, CallFromWithinACall) {
  bereit(8025, {sim::key::enter, sim::key::enter});
  ASSERT_EQ(anzfortschritt(kTitel, 100, 20), 1);
  uint8_t innen = 0xEE;
  int16_t pos = 0;
  beim_warten_ = [&] {
    pos = wFortPos;
    innen = anzfortschritt(kTitel, 100, 90);
    EXPECT_EQ(wFortPos, pos) << "state unchanged";
    EXPECT_EQ(bFortAktiv, 1);
    EXPECT_EQ(bFortLaeuft, 1);
  };
  EXPECT_EQ(anzfortschritt(kTitel, 10, 11), 0);  // its box waits for a key
  EXPECT_EQ(innen, 0);
  ASSERT_EQ(bilder_.size(), 2u);
  // The inner box over the outer one: text and its second text.
  EXPECT_EQ(boxtest::feld_text(bilder_[1], 0, Feld{8, 10, 9, 60}),
            "||||meldet: wurde aufgerufen waehrend eigener Laufzeit||||");
  EXPECT_EQ(boxtest::feld_text(bilder_[1], 0, Feld{7, 10, 1, 60}), "anzfortschritt");
  EXPECT_EQ(boxtest::feld_text(bilder_[1], 0, Feld{17, 10, 1, 60}), bTextBelTast);
  EXPECT_TRUE(wie_vorher()) << "the outer call ended its run";
  EXPECT_EQ(bFortLaeuft, 0);
}

// A long run: akt goes up and back down and up again; the bar only grows,
// to the furthest akt so far, and the run ends exactly at akt = max.
TEST_F(Fortschritt, ManyCallsWithShrinkingAndGrowingAkt) {
  bereit(4025);
  const long double max = 1234.5L;
  long double weitest = 0;
  uint32_t x = 12345;
  for (int i = 0; i < 600; ++i) {
    x = x * 1103515245u + 12345u;
    long double akt = (x >> 8) % 1000 / 1000.0L * max;
    if (i % 7 == 3) akt = weitest / 2;  // back down
    if (akt > weitest) weitest = akt;
    ASSERT_EQ(anzfortschritt(kTitel, max, akt), 1) << "call " << i;
    const int bis = static_cast<int>(weitest / max * 38) + 2;
    ASSERT_TRUE(balken(jetzt(), bis)) << "call " << i << ", akt " << double(akt);
  }
  EXPECT_EQ(anzfortschritt(kTitel, max, max), 0);
  EXPECT_TRUE(wie_vorher());
  EXPECT_EQ(vga.bBsPushAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0) << "every block released";
}

// Extended precision: a share just below one half, which double would
// round to one half (one column further), stays in its column.
TEST_F(Fortschritt, ShareInExtendedPrecision) {
  bereit();
  const long double akt = 0.5L - 1.0L / (1ULL << 62);
  ASSERT_EQ(static_cast<double>(akt), 0.5) << "double cannot hold the share";
  EXPECT_EQ(anzfortschritt(kTitel, 1, akt), 1);
  EXPECT_EQ(wFortZiel, 40) << "trunc(38.99...) + 2";
  EXPECT_TRUE(balken(jetzt(), 40));
}

}  // namespace
