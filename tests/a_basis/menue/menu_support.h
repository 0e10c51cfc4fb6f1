// Test support for the menus: the machine of the box tests with two pages
// of the pattern, menu tables built from strings, and a menu's cells read
// back as rows of text and of attributes.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace menuetest {

constexpr int16_t O = OHNE_ANGABE;

// A menu table that owns its texts: pairs of item and selection text,
// then the empty text and the name.
class Tabelle {
 public:
  Tabelle(const std::vector<std::pair<std::string, std::string>>& punkte, const std::string& name) {
    for (const auto& p : punkte) {
      texte_.push_back(p.first);
      texte_.push_back(p.second);
    }
    texte_.push_back("");
    texte_.push_back(name);
    for (const std::string& t : texte_) zeiger_.push_back(t.c_str());
  }
  Tabelle(const Tabelle&) = delete;
  const platform::FarPtr* menu() const { return zeiger_.data(); }
  size_t punkte() const { return texte_.size() / 2 - 1; }

 private:
  std::vector<std::string> texte_;
  std::vector<platform::FarPtr> zeiger_;
};

// Keys for a page box with one wait (anzerrt, anzerrtz, anzerrv) and for
// one with two (anzerrvv); Alt+End ends the step mode the box starts.
inline std::vector<sim::ScriptKey> einmal() { return {sim::key::alt_end}; }
inline std::vector<sim::ScriptKey> zweimal() { return {sim::key::alt_end, sim::key::enter}; }

class MenueFixture : public boxtest::BoxFixture {
 protected:
  void bereit(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile()) {
    start(p, keys);
    init_dprint();
    muster(0);
    muster(vga.bMaxSeite);
  }
  static sim::Profile spalten40() {
    sim::Profile p;
    p.video.start_mode = 1;
    return p;
  }
};

// The characters of rows z .. z+h-1, columns s .. s+w-1 of page p, one
// string per row.
inline std::vector<std::string> zeichen(const boxtest::Bild& b, int p, int z, int s, int h,
                                        int w) {
  std::vector<std::string> v;
  for (int i = 0; i < h; ++i) v.push_back(b.text(p, z + i, s, w));
  return v;
}
// The attributes of the same cells as letters of `namen` (attribute ->
// letter), '?' for any other, one string per row.
inline std::vector<std::string> farben(const boxtest::Bild& b, int p, int z, int s, int h, int w,
                                       const std::vector<std::pair<uint8_t, char>>& namen) {
  std::vector<std::string> v;
  for (int i = 0; i < h; ++i) {
    std::string t;
    for (int j = 0; j < w; ++j) {
      char c = '?';
      for (const auto& n : namen)
        if (n.first == b.attr(p, z + i, s + j)) c = n.second;
      t += c;
    }
    v.push_back(t);
  }
  return v;
}

}  // namespace menuetest
