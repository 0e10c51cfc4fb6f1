// Fixture for library tests on the simulated PC: a fresh machine from a
// profile, the library's records as at program start, keys from a script,
// and the screen as cells.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "a_basis/a_basis.h"
#include "platform/sim/pc.h"
#include "tests/support/screen.h"

namespace abtest {

// Every record and static of the library back to its state at program
// start (all zero, memtest 1, minmemfrei 0x7FFFFFFF). A subsystem with a
// static of its own adds it here.
void library_reset();

// Standard output of the run (what the heap monitor's reports print).
struct Output {
  std::string text;
};

class Fixture : public ::testing::Test {
 protected:
  // Makes and installs a machine; `keys` are typed in order. A wait for a
  // key beyond the script fails the test (the machine throws).
  void machine(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys = {});
  void machine(const std::vector<sim::ScriptKey>& keys = {}) { machine(sim::Profile(), keys); }
  void TearDown() override;

  sim::Pc& pc() { return *pc_; }
  // Cell of page `seite`, row and column 1-based as the library counts.
  uint8_t char_at(int seite, int zeile, int spalte) const;
  uint8_t attr(int seite, int zeile, int spalte) const;
  // Characters of a row (1-based), trailing blanks removed.
  std::string row_text(int seite, int zeile) const;
  std::string dump(int seite) const { return screen::dump_page(*pc_, seite); }
  // Keys still in the script (to see that a box took its key).
  size_t keys_left() const;

  std::unique_ptr<sim::Pc> pc_;
  std::string stdout_;  // everything written to standard output
};

}  // namespace abtest
