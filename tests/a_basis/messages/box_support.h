// Test support for the message boxes and streams: the video buffer recorded
// at every wait for a key (a watcher in front of the keyboard BIOS, as a
// resident program would hook INT 16h), a recognisable pattern for pages,
// and rectangles of cells checked for their attribute and their text.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/abasis.h"

namespace boxtest {

// The video buffer as it was at one moment.
struct Picture {
  std::vector<uint8_t> buffer;  // the first 32 KiB of the video buffer
  uint16_t length = 0;          // page length
  uint16_t columns = 0;
  uint8_t rows = 0;
  uint8_t seite = 0;  // displayed page
  uint16_t key = 0;   // at a wait: the key that answered it

  uint16_t off(int p, int z, int s) const {
    return static_cast<uint16_t>(p * length + 2 * ((z - 1) * columns + (s - 1)));
  }
  // Cells 1-based as the library counts.
  uint8_t char_at(int p, int z, int s) const { return buffer[off(p, z, s)]; }
  uint8_t attr(int p, int z, int s) const { return buffer[off(p, z, s) + 1]; }
  // Characters of columns s .. s+n-1 of a row.
  std::string text(int p, int z, int s, int n) const {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(char_at(p, z, s + i));
    return t;
  }
  // A whole row without leading and trailing blanks.
  std::string row_text(int p, int z) const {
    std::string t = text(p, z, 1, columns);
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
};

// A rectangle of cells, 1-based.
struct Rect {
  int zeile, spalte, height, width;
};

// The cell character of the test pattern: it differs from cell to cell
// and from page to page and is never a blank.
inline uint8_t pattern_char(int p, int z, int s) {
  return static_cast<uint8_t>('A' + (p * 7 + z * 3 + s) % 26);
}
constexpr uint8_t kPatternAttr = 0x17;

class BoxFixture : public abtest::Fixture {
 protected:
  // A machine whose every wait for a key (INT 16h AH=00h/10h) records the
  // video buffer first.
  void start(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys = {}) {
    machine(p, keys);
    pictures_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool waiting = r.ah() == 0x00 || r.ah() == 0x10;
      if (waiting) pictures_.push_back(now());
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (waiting) pictures_.back().key = r.ax();
    });
  }
  void start(const std::vector<sim::ScriptKey>& keys = {}) { start(sim::Profile(), keys); }

  Picture now() const {
    Picture b;
    const uint8_t* v = pc_->mem.base() + pc_->video.buffer_linear();
    b.buffer.assign(v, v + 0x8000);
    b.length = pc_->video.page_length();
    b.columns = pc_->video.columns();
    b.rows = pc_->video.rows();
    b.seite = pc_->video.active_page();
    return b;
  }

  // Fills page p with the pattern, directly in the video buffer.
  void pattern(int p) {
    for (int z = 1; z <= pc().video.rows(); ++z) {
      for (int s = 1; s <= pc().video.columns(); ++s) {
        uint16_t o = 0;
        ASSERT_TRUE(pc().video.cell_offset(static_cast<uint8_t>(p), static_cast<uint16_t>(z - 1),
                                           static_cast<uint16_t>(s - 1), &o));
        pc().mem.wr8(pc().video.buffer_linear() + o, pattern_char(p, z, s));
        pc().mem.wr8(pc().video.buffer_linear() + o + 1, kPatternAttr);
      }
    }
  }

  // Runs `call` on fresh machines (page 0 the pattern, keys enough) whose
  // DOS refuses its k-th request, k = 1, 2, ... up to 39, until the heap
  // monitor reports the refusal for `owner`; `check` then looks at that
  // run. False when no refusal reached the owner's block.
  bool first_refusal_for(const std::string& owner, const std::function<void()>& call,
                         const std::function<void()>& check) {
    const std::string report = owner + "\nnicht genug Speicher";
    for (uint32_t k = 1; k < 40; ++k) {
      sim::Profile p;
      p.dos.refusal.at = k;
      start(p, std::vector<sim::ScriptKey>(100, sim::key::enter));
      pattern(0);
      call();
      const bool reached = stdout_.find(report) != std::string::npos;
      if (reached) {
        SCOPED_TRACE("DOS refuses request " + std::to_string(k) + " for " + owner);
        check();
      }
      TearDown();
      if (reached) return true;
    }
    return false;
  }

  std::vector<Picture> pictures_;
};

// Every cell of `f` on page p has attribute `attr`.
inline ::testing::AssertionResult rect_attr(const Picture& b, int p, const Rect& f, uint8_t attr) {
  for (int z = f.zeile; z < f.zeile + f.height; ++z) {
    for (int s = f.spalte; s < f.spalte + f.width; ++s) {
      if (b.attr(p, z, s) != attr) {
        char m[96];
        snprintf(m, sizeof m, "page %d row %d col %d: attribute %02X, expected %02X", p, z, s,
                 b.attr(p, z, s), attr);
        return ::testing::AssertionFailure() << m;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of `f` on page p still holds the pattern.
inline ::testing::AssertionResult rect_pattern(const Picture& b, int p, const Rect& f) {
  for (int z = f.zeile; z < f.zeile + f.height; ++z) {
    for (int s = f.spalte; s < f.spalte + f.width; ++s) {
      if (b.char_at(p, z, s) != pattern_char(p, z, s) || b.attr(p, z, s) != kPatternAttr) {
        return ::testing::AssertionFailure()
               << "page " << p << " row " << z << " col " << s << " is no longer the pattern";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The rows of `f` on page p, trimmed, joined by '|'.
inline std::string rect_text(const Picture& b, int p, const Rect& f) {
  std::string t;
  for (int z = f.zeile; z < f.zeile + f.height; ++z) {
    std::string r = b.text(p, z, f.spalte, f.width);
    size_t a = r.find_first_not_of(' ');
    r = a == std::string::npos ? "" : r.substr(a, r.find_last_not_of(' ') - a + 1);
    if (z != f.zeile) t += '|';
    t += r;
  }
  return t;
}

// Every cell of page p is a blank in `attr` (a cleared page).
inline ::testing::AssertionResult page_cleared(const Picture& b, int p, uint8_t attr) {
  for (int z = 1; z <= b.rows; ++z) {
    for (int s = 1; s <= b.columns; ++s) {
      if (b.char_at(p, z, s) != ' ' || b.attr(p, z, s) != attr) {
        return ::testing::AssertionFailure()
               << "page " << p << " row " << z << " col " << s << " is not cleared";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace boxtest
