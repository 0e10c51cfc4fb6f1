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
    uint32_t free_kb;
    size_t keys_for;
  } const cases[] = {
      {{"/?"}, 2048 * kMb, 1},
      {{"/a"}, 2048 * kMb, 1},
      {{"/ra"}, 3072 * kMb, 1},
      {{}, 64512, 1},               // the warning and its countdown, then the state
      {{"/max=5"}, 2048 * kMb, 1},  // an option message
      {{"/max=1000"}, 2048 * kMb, 1},
  };
  for (const Fall& f : cases) {
    std::string name;
    for (const std::string& a : f.args) name += a + " ";
    SCOPED_TRACE("xmskappe " + name);
    std::vector<std::vector<uint8_t>> pictures[2];
    for (int minus_one = 0; minus_one < 2; ++minus_one) {
      sim::Profile p = machine_with(f.free_kb);
      p.video.state_rows_minus_one = minus_one != 0;
      ASSERT_EQ(run(p, f.args, keys_for(f.keys_for)), 0);
      for (const boxtest::Picture& b : delays_) pictures[minus_one].push_back(b.buffer);
      for (const boxtest::Picture& b : pictures_) pictures[minus_one].push_back(b.buffer);
      pictures[minus_one].push_back(end_.buffer);
      TearDown();
    }
    ASSERT_EQ(pictures[1].size(), pictures[0].size());
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      EXPECT_TRUE(pictures[1][i] == pictures[0][i]) << "screen " << i;
    }
  }
}

}  // namespace
}  // namespace tooltest
