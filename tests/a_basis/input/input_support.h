// Test support for the line editor and the number fields: a machine whose
// every wait for a key records the screen and the cursor record of the
// working page, and keys named as the editor reads them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace inputtest {

namespace key = sim::key;

// The cursor record of a page at a wait.
struct Cursor {
  int spalte = 0, zeile = 0;
  bool visible = false;
  bool block = false;  // block cursor (start line 0), else the two lines
};

struct WaitShot {
  boxtest::Picture picture;
  Cursor cursor;
};

class InputFixture : public boxtest::BoxFixture {
 protected:
  void ready(const std::vector<sim::ScriptKey>& keys = {}, const sim::Profile& p = sim::Profile()) {
    start(p, keys);
    init_dprint();
    waits_at_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool waiting = r.ah() == 0x00 || r.ah() == 0x10;
      if (waiting) waits_at_.push_back({now(), cursor(vga.bArbeitsSeite)});
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (waiting) waits_at_.back().picture.key = r.ax();
    });
  }
  static Cursor cursor(int seite) {
    Cursor c;
    c.spalte = bCurspos[seite][0];
    c.zeile = bCurspos[seite][1];
    c.visible = (bCurspos[seite][2] & 0x20) == 0;
    c.block = (bCurspos[seite][2] & 0x1F) == 0;
    return c;
  }
  std::vector<WaitShot> waits_at_;
};

// The keys of a text, then more keys.
inline std::vector<sim::ScriptKey> keys_for(const std::string& text,
                                            const std::vector<sim::ScriptKey>& then = {}) {
  std::vector<sim::ScriptKey> k = key::text(text);
  k.insert(k.end(), then.begin(), then.end());
  return k;
}

}  // namespace inputtest
