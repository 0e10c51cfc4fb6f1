// Test support for the menus: the machine of the box tests with two pages
// of the pattern, menu tables built from strings, and a menu's cells read
// back as rows of text and of attributes.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace menutest {

constexpr int16_t O = OHNE_ANGABE;

// A menu table that owns its texts: pairs of item and selection text,
// then the empty text and the name.
class Table {
 public:
  Table(const std::vector<std::pair<std::string, std::string>>& items, const std::string& name) {
    for (const auto& p : items) {
      texts_.push_back(p.first);
      texts_.push_back(p.second);
    }
    texts_.push_back("");
    texts_.push_back(name);
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
  }
  Table(const Table&) = delete;
  const platform::FarPtr* menu() const { return pointers_.data(); }
  size_t items() const { return texts_.size() / 2 - 1; }

 private:
  std::vector<std::string> texts_;
  std::vector<platform::FarPtr> pointers_;
};

// Keys for a page box with one wait (anzerrt, anzerrtz, anzerrv) and for
// one with two (anzerrvv); Alt+End ends the step mode the box starts.
inline std::vector<sim::ScriptKey> one_wait() { return {sim::key::alt_end}; }
inline std::vector<sim::ScriptKey> two_waits() { return {sim::key::alt_end, sim::key::enter}; }

class MenuFixture : public boxtest::BoxFixture {
 protected:
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile()) {
    start(p, keys);
    init_dprint();
    pattern(0);
    pattern(vga.bMaxSeite);
  }
  static sim::Profile columns40() {
    sim::Profile p;
    p.video.start_mode = 1;
    return p;
  }
};

// The characters of rows z .. z+h-1, columns s .. s+w-1 of page p, one
// string per row.
inline std::vector<std::string> char_at(const boxtest::Picture& b, int p, int z, int s, int h,
                                        int w) {
  std::vector<std::string> v;
  for (int i = 0; i < h; ++i) v.push_back(b.text(p, z + i, s, w));
  return v;
}
// The attributes of the same cells as letters of `names` (attribute ->
// letter), '?' for any other, one string per row.
inline std::vector<std::string> colours_of(const boxtest::Picture& b, int p, int z, int s, int h,
                                           int w,
                                           const std::vector<std::pair<uint8_t, char>>& names) {
  std::vector<std::string> v;
  for (int i = 0; i < h; ++i) {
    std::string t;
    for (int j = 0; j < w; ++j) {
      char c = '?';
      for (const auto& n : names)
        if (n.first == b.attr(p, z + i, s + j)) c = n.second;
      t += c;
    }
    v.push_back(t);
  }
  return v;
}

}  // namespace menutest
