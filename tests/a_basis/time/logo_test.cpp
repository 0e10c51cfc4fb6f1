// The start logo on the simulated PC, on the virtual clock: the screen at
// the end of every pass (each cell painted once along the spiral, the text
// running on from pass to pass), the waits between the characters, Alt+End
// during moves down, left and up while other keys are dropped, the two
// farewell pages, the state afterwards, and screens as wide as high.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;

const uint8_t kPassAttr[9] = {0x0A, 0xF1, 0xEC, 0x3F, 0xE0, 0x1A, 0xA6, 0x0B, 0xD1};
const char kText[] = "Murkelix!";

// The cells of a screen in the order the logo paints them: ring by ring
// from the outside, each ring clockwise from its top-left cell.
std::vector<std::pair<int, int>> ring_order(int columns, int rows) {
  std::vector<std::pair<int, int>> f;
  int l = 1, o = 1, r = columns, u = rows;
  while (l <= r && o <= u) {
    for (int x = l; x <= r; ++x) f.push_back({x, o});
    for (int y = o + 1; y <= u; ++y) f.push_back({r, y});
    if (o < u)
      for (int x = r - 1; x >= l; --x) f.push_back({x, u});
    if (l < r)
      for (int y = u - 1; y > o; --y) f.push_back({l, y});
    ++l, ++o, --r, --u;
  }
  return f;
}

struct DelayShot {
  uint32_t ms;
  size_t tests;     // key tests since the delay before
  Picture picture;  // only for waits of 5000 ms
};

class Logo : public boxtest::BoxFixture {
 protected:
  static constexpr platform::FarProc kDelayWatcher = 0xD0000300;

  void ready(uint16_t mode = 8025, const std::vector<sim::ScriptKey>& keys = {}) {
    start(keys);
    waits_.clear();
    ends_.clear();
    keys_.clear();
    tests_ = 0;
    if (mode != 8025) setvideomode(mode, 0);
    init_dprint();
    // Key tests and reads: a read records the screen (BoxFixture); both
    // look for a pass that has just painted every cell.
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool read_it = r.ah() == 0x10;
      if (r.ah() == 0x11) ++tests_;
      if (r.ah() == 0x11 || read_it) pass_to_end();
      if (read_it) pictures_.push_back(now());
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (read_it) pictures_.back().key = r.ax();
    });
    // The millisecond delays (INT 15h AH=86h) of the run time.
    pc().set_handler(kDelayWatcher, [this](platform::CpuRegs& r) {
      if (r.ah() == 0x86) {
        const uint32_t us = static_cast<uint32_t>(r.cx()) << 16 | r.dx();
        DelayShot w{us / 1000, tests_, Picture()};
        tests_ = 0;
        if (w.ms >= 5000) w.picture = now();
        waits_.push_back(w);
        pass_to_end();
        if (waits_.size() > 40000) throw std::runtime_error("the logo does not end");
        auto it = keys_.find(waits_.size());
        if (it != keys_.end()) pc().keyboard.push(it->second);
      }
      pc().call(sim::addr::kInt15, r);
    });
    pc().mem.wr16(0, 0x15 * 4, platform::far_proc_off(kDelayWatcher));
    pc().mem.wr16(0, 0x15 * 4 + 2, platform::far_proc_seg(kDelayWatcher));
  }

  // Attribute of a cell of page 0 as the library lays the page out (its
  // own record of columns and rows, also where it differs from the BIOS's).
  uint8_t cell(int x, int y, int teil) const {
    const uint32_t o =
        pc_->video.buffer_linear() + 2u * static_cast<uint32_t>((y - 1) * vga.wSpalten + (x - 1));
    return pc_->mem.base()[o + static_cast<uint32_t>(teil)];
  }

  void pass_to_end() {
    if (ends_.size() >= 9 || vga.wSpalten == 0) return;
    const uint8_t a = kPassAttr[ends_.size()];
    for (int y = 1; y <= vga.bZeilen; ++y)
      for (int x = 1; x <= vga.wSpalten; ++x)
        if (cell(x, y, 1) != a) return;
    std::vector<uint8_t> z;
    for (const auto& c : ring_order(vga.wSpalten, vga.bZeilen))
      z.push_back(cell(c.first, c.second, 0));
    ends_.push_back(z);
  }

  // Pass k's screen: cell i of the spiral holds character k * n + i of the
  // endless "Murkelix!".
  static ::testing::AssertionResult pass_text(const std::vector<uint8_t>& z, size_t k) {
    for (size_t i = 0; i < z.size(); ++i) {
      const char wanted = kText[(k * z.size() + i) % 9];
      if (z[i] != static_cast<uint8_t>(wanted))
        return ::testing::AssertionFailure()
               << "pass " << k + 1 << ", cell " << i << " of the spiral: '" << char(z[i])
               << "', expected '" << wanted << "'";
    }
    return ::testing::AssertionSuccess();
  }

  // The two farewell waits and the pages shown there.
  void check_farewell() {
    ASSERT_GE(waits_.size(), 2u);
    const DelayShot& w0 = waits_[waits_.size() - 2];
    const DelayShot& w1 = waits_.back();
    EXPECT_EQ(w0.ms, 5000u);
    EXPECT_EQ(w1.ms, 5000u);
    for (const DelayShot* w : {&w0, &w1}) {
      const Picture& b = w->picture;
      EXPECT_EQ(b.columns, 40);
      EXPECT_EQ(b.rows, 25);
      // Page 0: red, "Hallo alles gute !!!" centred in 24 x 5 at (8, 10) in
      // yellow on blue; page 1: light green, the other text light cyan on red.
      for (int p = 0; p < 2; ++p) {
        const uint8_t seite = p == 0 ? 0x4F : 0xAF, window = p == 0 ? 0x1E : 0x4B;
        const std::string text = p == 0 ? "Hallo alles gute !!!" : "Und Tschuessss !!!";
        for (int z = 1; z <= 25; ++z) {
          for (int s = 1; s <= 40; ++s) {
            const bool inside_it = z >= 10 && z <= 14 && s >= 8 && s <= 31;
            ASSERT_EQ(b.attr(p, z, s), inside_it ? window : seite)
                << "page " << p << " " << z << "/" << s;
          }
        }
        const int left_side = 8 + static_cast<int>(24 - text.size()) / 2;
        EXPECT_EQ(b.text(p, 12, left_side, static_cast<int>(text.size())), text) << "page " << p;
        EXPECT_EQ(b.row_text(p, 11), "");
        EXPECT_EQ(b.row_text(p, 13), "");
      }
    }
    EXPECT_EQ(w0.picture.seite, 0) << "first page 0";
    EXPECT_EQ(w1.picture.seite, 1) << "then page 1";
  }

  void state_after() {
    EXPECT_EQ(pc().video.mode(), 3);
    EXPECT_EQ(pc().video.columns(), 80);
    EXPECT_EQ(pc().video.rows(), 25);
    EXPECT_EQ(pc().video.active_page(), 0);
    EXPECT_EQ(vga.wSpalten, 80);
    EXPECT_EQ(vga.bZeilen, 25);
    EXPECT_EQ(vga.bFarbeHg, 4);
    EXPECT_EQ(vga.bFarbeVg, 11);
    EXPECT_EQ(vga.bBsPushAnz, 0);
    for (int p = 0; p < MAX_SEITEN; ++p) {
      EXPECT_EQ(bCurspos[p][0], 1) << "page " << p;
      EXPECT_EQ(bCurspos[p][1], 1) << "page " << p;
    }
    const Picture b = now();
    EXPECT_TRUE(boxtest::page_cleared(b, 0, 0x07)) << "a cleared screen";
    EXPECT_EQ(basis.wSpeiAnz, 0) << "every block released";
  }

  std::vector<DelayShot> waits_;
  std::vector<std::vector<uint8_t>> ends_;  // characters at each pass end, in spiral order
  std::map<size_t, uint16_t> keys_;         // key pushed during the n-th delay
  size_t tests_ = 0;                        // key tests since the last delay
};

TEST_F(Logo, NinePassesOn80x25) {
  ready();
  EXPECT_EQ(murlogo(), 1);
  ASSERT_EQ(ends_.size(), 9u) << "every pass painted every cell in its colours";
  for (size_t k = 0; k < 9; ++k) EXPECT_TRUE(pass_text(ends_[k], k));
  check_farewell();
  state_after();
  EXPECT_TRUE(pictures_.empty()) << "no key read";
}

TEST_F(Logo, NinePassesOn40x25) {
  ready(4025);
  EXPECT_EQ(murlogo(), 1);
  ASSERT_EQ(ends_.size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(ends_[k].size(), 1000u);
    EXPECT_TRUE(pass_text(ends_[k], k));
  }
  check_farewell();
  state_after();
}

// The delays: first 1500, 749, 562, 457, 387, 337, 299 ms, shrinking to
// 1 ms; then thousands of characters without one; then rising to about
// 125 ms and shrinking again, twice on 80 x 25; then the farewell's 5000
// ms twice. A stretch without delays shows as many key tests between two.
TEST_F(Logo, PaceOfTheCharacters) {
  ready();
  murlogo();
  ASSERT_GT(waits_.size(), 1500u);
  const std::vector<uint32_t> first_one = {1500, 749, 562, 457, 387, 337, 299};
  for (size_t i = 0; i < first_one.size(); ++i)
    EXPECT_EQ(waits_[i].ms, first_one[i]) << "wait " << i;
  std::vector<std::vector<uint32_t>> pieces(1);
  for (size_t i = 0; i + 2 < waits_.size(); ++i) {
    if (waits_[i].tests > 1000) pieces.emplace_back();
    pieces.back().push_back(waits_[i].ms);
  }
  ASSERT_EQ(pieces.size(), 3u) << "three stretches with delays";
  const std::vector<uint32_t>& ab = pieces[0];
  EXPECT_GT(ab.size(), 1300u);
  EXPECT_LT(ab.size(), 1600u);
  for (size_t i = 1; i < ab.size(); ++i) ASSERT_LE(ab[i], ab[i - 1]) << "wait " << i;
  EXPECT_EQ(ab.back(), 1u);
  for (size_t k = 1; k < 3; ++k) {
    const std::vector<uint32_t>& s = pieces[k];
    size_t i = 1;
    while (i < s.size() && s[i] >= s[i - 1]) ++i;
    EXPECT_LE(s.front(), 2u) << "stretch " << k;
    EXPECT_GE(s[i - 1], 125u) << "peak of stretch " << k;
    EXPECT_LE(s[i - 1], 131u) << "peak of stretch " << k;
    for (; i < s.size(); ++i) ASSERT_LE(s[i], s[i - 1]) << "stretch " << k << ", wait " << i;
    EXPECT_EQ(s.back(), 1u) << "stretch " << k;
  }
  EXPECT_EQ(waits_[waits_.size() - 2].ms, 5000u);
  EXPECT_EQ(waits_.back().ms, 5000u);
}

// Alt+End typed while a character waits: the next move down, left or up
// reads it and the passes end there; during moves right it waits in the
// buffer. Other keys are read and dropped.
TEST_F(Logo, AltEndEndsThePassesAtAMoveDownLeftOrUp) {
  struct Fall {
    const char* was;
    std::map<size_t, uint16_t> keys_for;  // during the n-th delay
    size_t drawn;                         // cells painted when the passes end
    size_t read_back;                     // keys read
  };
  const uint16_t alt_end_at = sim::key::alt_end;
  const Fall cases[] = {
      {"during the first row (moves right)", {{60, alt_end_at}}, 80, 1},
      {"moving down the last column", {{100, alt_end_at}}, 100, 1},
      {"moving left along the last row", {{150, alt_end_at}}, 150, 1},
      {"moving up the first column", {{190, alt_end_at}}, 190, 1},
      {"moving down in the second ring", {{300, alt_end_at}}, 300, 1},
      {"after other keys",
       {{90, sim::key::enter},
        {95, 0x2D78},
        {120, sim::key::esc},
        {130, sim::key::end},
        {140, alt_end_at}},
       140,
       5},
      {"the grey End with Alt is the same key", {{110, 0x9F00}}, 110, 1},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.was);
    ready();
    keys_ = f.keys_for;
    EXPECT_EQ(murlogo(), 1);
    ASSERT_EQ(pictures_.size(), f.read_back);
    EXPECT_EQ(pictures_.back().key, 0x9F00);
    // At the read of Alt+End: the first cells of the spiral painted, the
    // rest still the red page.
    const Picture& b = pictures_.back();
    const auto sequence = ring_order(80, 25);
    for (size_t i = 0; i < sequence.size(); ++i) {
      const int x = sequence[i].first, y = sequence[i].second;
      if (i < f.drawn) {
        ASSERT_EQ(b.char_at(0, y, x), static_cast<uint8_t>(kText[i % 9])) << "cell " << i;
        ASSERT_EQ(b.attr(0, y, x), 0x0A) << "cell " << i;
      } else {
        ASSERT_EQ(b.char_at(0, y, x), ' ') << "cell " << i;
        ASSERT_EQ(b.attr(0, y, x), 0x4F) << "cell " << i;
      }
    }
    EXPECT_EQ(waits_.size(), f.drawn + 2) << "a delay per character, then the farewell";
    EXPECT_TRUE(ends_.empty());
    check_farewell();
    state_after();
  }
}

// A key is only tested before a cell reached by a move down, left or up:
// in the first row nothing is read even with keys waiting.
TEST_F(Logo, NoKeyTestDuringMovesRight) {
  ready(8025, {sim::key::enter});
  size_t tests_before_81 = 0;
  pc().set_handler(sim::addr::kInt16, [&](platform::CpuRegs& r) {
    if (r.ah() == 0x11 && waits_.size() < 80) ++tests_before_81;
    if (r.ah() == 0x11 && waits_.size() == 80) {
      r.set_ax(0x9F00);
      r.zero = false;
      return;
    }
    if (r.ah() == 0x10) {
      r.set_ax(0x9F00);
      return;
    }
    if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted");
  });
  murlogo();
  EXPECT_EQ(tests_before_81, 0u);
  EXPECT_EQ(waits_.size(), 82u);
  EXPECT_EQ(keys_left(), 1u) << "the typed key stayed in the buffer";
}

// Screens as wide as high, or one column narrower: the spiral has no cell
// left after the last one and never meets its own trail; the pass ends
// there, with every cell painted, and the next begins.
TEST_F(Logo, ScreenAsWideAsHighEndsEachPass) {
  for (uint16_t columns : {25, 24}) {
    SCOPED_TRACE(std::to_string(columns) + " x 25");
    ready();
    vga.wSpalten = columns;  // the library's record: as a screen of that shape
    EXPECT_EQ(murlogo(), 1);
    // Passes 1 and 2 end while the characters still wait (the first 1441).
    ASSERT_GE(ends_.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(ends_[k].size(), columns * 25u);
      EXPECT_TRUE(pass_text(ends_[k], k));
    }
    check_farewell();
    state_after();
  }
}

}  // namespace
