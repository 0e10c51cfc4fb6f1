// The tool's screens on a VGA BIOS whose state block gives rows - 1
// (SeaVGABIOS, the LGPL VGABIOS) equal those on one that gives the rows,
// cell for cell: the help, the state screen, the warning with its
// countdown and the option messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

class BiosRows : public Tool {};

TEST_F(BiosRows, ScreensEqualThoseOfABiosThatGivesTheRows) {
  struct Fall {
    std::vector<std::string> args;
    uint32_t frei_kb;
    size_t tasten;
  } const faelle[] = {
      {{"/?"}, 2048 * kMb, 1},
      {{"/a"}, 2048 * kMb, 1},
      {{"/ra"}, 3072 * kMb, 1},
      {{}, 64512, 1},             // the warning and its countdown, then the state
      {{"/max=5"}, 2048 * kMb, 1},  // an option message
      {{"/max=1000"}, 2048 * kMb, 1},
  };
  for (const Fall& f : faelle) {
    std::string name;
    for (const std::string& a : f.args) name += a + " ";
    SCOPED_TRACE("xmskappe " + name);
    std::vector<std::vector<uint8_t>> bilder[2];
    for (int minus_eins = 0; minus_eins < 2; ++minus_eins) {
      sim::Profile p = rechner(f.frei_kb);
      p.video.state_rows_minus_one = minus_eins != 0;
      ASSERT_EQ(lauf(p, f.args, tasten(f.tasten)), 0);
      for (const boxtest::Bild& b : pausen_) bilder[minus_eins].push_back(b.puffer);
      for (const boxtest::Bild& b : bilder_) bilder[minus_eins].push_back(b.puffer);
      bilder[minus_eins].push_back(ende_.puffer);
      TearDown();
    }
    ASSERT_EQ(bilder[1].size(), bilder[0].size());
    for (size_t i = 0; i < bilder[0].size(); ++i) {
      EXPECT_TRUE(bilder[1][i] == bilder[0][i]) << "screen " << i;
    }
  }
}

}  // namespace
}  // namespace tooltest
