// The XMS 2 query's total (DX of function 08h) on the state screen when the
// free extended memory lies in several blocks below 64 MB, so that the
// total differs from the largest block and neither is capped; beside it a
// total above 64 MB whose largest block is below, capped in the XMS 2
// figures only. The whole tool with /a, as the driver answers.
#include <gtest/gtest.h>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

class Xms2Total : public Tool {};

TEST_F(Xms2Total, TotalOfSplitFreeMemoryOnTheStateScreen) {
  struct Fall {
    std::vector<uint32_t> free_mb;  // free blocks, another program's 64 KB between each two
    uint32_t largest_kb_now, total_kb;
    const char* largest2;  // the amounts of rows 10 and 11 (XMS 2), columns 26-69
    const char* total2;
  };
  const Fall cases[] = {
      {{10, 20, 5},
       20480,
       35840,
       "   20971520      20480         20          0",
       "   36700160      35840         35          0"},
      {{5, 1},
       5120,
       6144,
       "    5242880       5120          5          0",
       "    6291456       6144          6          0"},
      // 80 MB in two blocks: the 16-bit total is capped, the block is not.
      {{40, 40},
       40960,
       81920,
       "   41943040      40960         40          0",
       "   67107840      65535         63          0"},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(std::to_string(f.total_kb) + " KB in " + std::to_string(f.free_mb.size()) +
                 " blocks");
    sim::Profile p = machine_with(0);
    for (size_t i = 0; i < f.free_mb.size(); ++i) {
      if (i > 0) p.xms.layout.push_back(sim::XmsExtent{64, true, 0});
      p.xms.layout.push_back(sim::XmsExtent{f.free_mb[i] * kMb, false, 0});
    }
    EXPECT_EQ(run(p, {"/a"}, keys_for(1)), 0);
    ASSERT_EQ(pictures_.size(), 1u);
    const boxtest::Picture& b = pictures_[0];
    EXPECT_EQ(b.text(0, 10, 2, 24), "Groesster freier Block: ");
    EXPECT_EQ(b.text(0, 10, 26, 44), f.largest2);
    EXPECT_EQ(b.text(0, 11, 2, 24), "Gesamter Speicher:      ");
    EXPECT_EQ(b.text(0, 11, 26, 44), f.total2) << "DX of function 08h";
    StateFigures z = state_free(f.largest_kb_now, f.total_kb);
    EXPECT_TRUE(same(b, 0, state_page(z))) << "the XMS 3 rows: the same amounts uncapped";
    EXPECT_EQ(pc().xms.free_kb(), f.total_kb) << "nothing reserved by /a";
    TearDown();
  }
}

}  // namespace
}  // namespace tooltest
