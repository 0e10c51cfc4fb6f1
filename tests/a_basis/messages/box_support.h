// Test support for the message boxes and streams: the video buffer recorded
// at every wait for a key (a watcher in front of the keyboard BIOS, as a
// resident program would hook INT 16h), a recognisable pattern for pages,
// and rectangles of cells checked for their attribute and their text.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/abasis.h"

namespace boxtest {

// The video buffer as it was at one moment.
struct Bild {
  std::vector<uint8_t> puffer;  // the first 32 KiB of the video buffer
  uint16_t laenge = 0;          // page length
  uint16_t spalten = 0;
  uint8_t zeilen = 0;
  uint8_t seite = 0;            // displayed page
  uint16_t taste = 0;           // at a wait: the key that answered it

  uint16_t off(int p, int z, int s) const {
    return static_cast<uint16_t>(p * laenge + 2 * ((z - 1) * spalten + (s - 1)));
  }
  // Cells 1-based as the library counts.
  uint8_t zeichen(int p, int z, int s) const { return puffer[off(p, z, s)]; }
  uint8_t attr(int p, int z, int s) const { return puffer[off(p, z, s) + 1]; }
  // Characters of columns s .. s+n-1 of a row.
  std::string text(int p, int z, int s, int n) const {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(zeichen(p, z, s + i));
    return t;
  }
  // A whole row without leading and trailing blanks.
  std::string zeile(int p, int z) const {
    std::string t = text(p, z, 1, spalten);
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
};

// A rectangle of cells, 1-based.
struct Feld {
  int zeile, spalte, hoehe, breite;
};

// The cell character of the test pattern: it differs from cell to cell
// and from page to page and is never a blank.
inline uint8_t muster_zeichen(int p, int z, int s) {
  return static_cast<uint8_t>('A' + (p * 7 + z * 3 + s) % 26);
}
constexpr uint8_t kMusterAttr = 0x17;

class BoxFixture : public abtest::Fixture {
 protected:
  // A machine whose every wait for a key (INT 16h AH=00h/10h) records the
  // video buffer first.
  void start(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys = {}) {
    machine(p, keys);
    bilder_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool wartet = r.ah() == 0x00 || r.ah() == 0x10;
      if (wartet) bilder_.push_back(jetzt());
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (wartet) bilder_.back().taste = r.ax();
    });
  }
  void start(const std::vector<sim::ScriptKey>& keys = {}) { start(sim::Profile(), keys); }

  Bild jetzt() const {
    Bild b;
    const uint8_t* v = pc_->mem.base() + pc_->video.buffer_linear();
    b.puffer.assign(v, v + 0x8000);
    b.laenge = pc_->video.page_length();
    b.spalten = pc_->video.columns();
    b.zeilen = pc_->video.rows();
    b.seite = pc_->video.active_page();
    return b;
  }

  // Fills page p with the pattern, directly in the video buffer.
  void muster(int p) {
    for (int z = 1; z <= pc().video.rows(); ++z) {
      for (int s = 1; s <= pc().video.columns(); ++s) {
        uint16_t o = 0;
        ASSERT_TRUE(pc().video.cell_offset(static_cast<uint8_t>(p), static_cast<uint16_t>(z - 1),
                                           static_cast<uint16_t>(s - 1), &o));
        pc().mem.wr8(pc().video.buffer_linear() + o, muster_zeichen(p, z, s));
        pc().mem.wr8(pc().video.buffer_linear() + o + 1, kMusterAttr);
      }
    }
  }

  std::vector<Bild> bilder_;
};

// Every cell of `f` on page p has attribute `attr`.
inline ::testing::AssertionResult feld_attr(const Bild& b, int p, const Feld& f, uint8_t attr) {
  for (int z = f.zeile; z < f.zeile + f.hoehe; ++z) {
    for (int s = f.spalte; s < f.spalte + f.breite; ++s) {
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
inline ::testing::AssertionResult feld_muster(const Bild& b, int p, const Feld& f) {
  for (int z = f.zeile; z < f.zeile + f.hoehe; ++z) {
    for (int s = f.spalte; s < f.spalte + f.breite; ++s) {
      if (b.zeichen(p, z, s) != muster_zeichen(p, z, s) || b.attr(p, z, s) != kMusterAttr) {
        return ::testing::AssertionFailure()
               << "page " << p << " row " << z << " col " << s << " is no longer the pattern";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The rows of `f` on page p, trimmed, joined by '|'.
inline std::string feld_text(const Bild& b, int p, const Feld& f) {
  std::string t;
  for (int z = f.zeile; z < f.zeile + f.hoehe; ++z) {
    std::string r = b.text(p, z, f.spalte, f.breite);
    size_t a = r.find_first_not_of(' ');
    r = a == std::string::npos ? "" : r.substr(a, r.find_last_not_of(' ') - a + 1);
    if (z != f.zeile) t += '|';
    t += r;
  }
  return t;
}

// Every cell of page p is a blank in `attr` (a cleared page).
inline ::testing::AssertionResult seite_leer(const Bild& b, int p, uint8_t attr) {
  for (int z = 1; z <= b.zeilen; ++z) {
    for (int s = 1; s <= b.spalten; ++s) {
      if (b.zeichen(p, z, s) != ' ' || b.attr(p, z, s) != attr) {
        return ::testing::AssertionFailure()
               << "page " << p << " row " << z << " col " << s << " is not cleared";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace boxtest
