// Screen helpers for tests on the simulated PC: a readable dump of a video
// page (characters in UTF-8 for code page 437, attributes as letters with a
// legend) and a comparison of expected rows that prints both screens when
// they differ.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/pc.h"

namespace screen {

// The page as text: a header, one line per row ("NN|characters|attribute
// codes"), and the legend of the attribute codes ('.' is 07h).
std::string dump_page(const sim::Pc& pc, int page);

// The characters of one row (0-based) as bytes, trailing blanks removed.
std::string row_text(const sim::Pc& pc, int page, int row);

// One code page 437 character as UTF-8 (control codes as their glyphs).
std::string cp437_utf8(uint8_t c);

// Expected contents of a rectangle of a page. Each text row is compared
// byte by byte over its own length, starting at (row, col); rows not
// listed and cells beyond a string's end are not compared. `attrs`, when
// given, holds one code per cell, decoded through `legend` (a space in
// `attrs` means: do not compare this cell).
struct Expected {
  int page = 0;
  int row = 0;
  int col = 0;
  std::vector<std::string> text;
  std::vector<std::string> attrs;
  std::map<char, uint8_t> legend;
};

::testing::AssertionResult screen_matches(const sim::Pc& pc, const Expected& want);

// Rows of text from the top left of a page, the rest of each row blank.
::testing::AssertionResult screen_starts_with(const sim::Pc& pc, int page,
                                              const std::vector<std::string>& rows);

}  // namespace screen
