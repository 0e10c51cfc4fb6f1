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
#include "tests/support/test_host.h"

namespace abtest {

// The library's and the tool's records back to their state at program
// start: library_reset and xmskappe_reset.
void library_reset();

// Standard output of the run (what the heap monitor's reports print).
struct Output {
  std::string text;
};

class Fixture : public ::testing::Test {
 protected:
  // Makes and installs a machine; its host types `keys` in order. A wait
  // for a key beyond them fails the test (the machine throws).
  void machine(const sim::Profile& p, const std::vector<sim::ScriptKey>& keys = {});
  void machine(const std::vector<sim::ScriptKey>& keys = {}) { machine(sim::Profile(), keys); }
  void TearDown() override;

  sim::Pc& pc() { return *pc_; }
  // The machine's host (a test adds its own answers to the events).
  sim::TestHost& host() { return *host_; }
  // Cell of page `seite`, row and column 1-based as the library counts.
  uint8_t char_at(int seite, int zeile, int spalte) const;
  uint8_t attr(int seite, int zeile, int spalte) const;
  // Characters of a row (1-based), trailing blanks removed.
  std::string row_text(int seite, int zeile) const;
  std::string dump(int seite) const { return screen::dump_page(*pc_, seite); }
  // Keys not yet read: not yet typed or in the ring (to see that a box
  // took its key).
  size_t keys_left() const;

  std::unique_ptr<sim::TestHost> host_;  // outlives the machine
  std::unique_ptr<sim::Pc> pc_;
  std::string stdout_;  // everything written to standard output
};

}  // namespace abtest
