// The simulated XMS driver's placements (DOSBox's best fit, HIMEM's first
// fit) and its injected failures and call log.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/sim/xms.h"

namespace sim {
namespace {

using platform::CpuRegs;
using Extents = std::vector<std::pair<uint32_t, uint32_t>>;

// Runs one driver call on fresh registers and returns them as the driver left them, so a test can
// read AX for success, BL for the error code and DX for a new handle. EBX goes in as zero; a call
// that takes a size there has to load its own registers.
CpuRegs xcall(XmsDriver& x, uint8_t ah, uint32_t edx = 0) {
  CpuRegs r;
  r.edx = edx;
  r.set_ah(ah);
  x.call(r);
  return r;
}

// Free 500 KB, a block of another program, free 2000 KB, a block, free 1100 KB.
XmsProfile three_gaps(XmsPlacement placement) {
  XmsProfile p;
  // Offsets are running sums of the sizes: the free extents start at 0, 500 + 64 = 564 and 564 +
  // 2000 + 64 = 2628.
  p.layout = {{500}, {64, true}, {2000}, {64, true}, {1100}};
  p.placement = placement;
  return p;
}

struct PlacementCase {
  XmsPlacement placement;
  uint32_t kb;
  uint32_t offset;  // where the block lands
};

class XmsPlacementCase : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(XmsPlacementCase, BlockLandsAtTheBottomOfTheChosenExtent) {
  const PlacementCase& f = GetParam();
  Memory mem;
  XmsDriver x(mem, three_gaps(f.placement));
  const CpuRegs r = xcall(x, 0x89, f.kb);
  ASSERT_EQ(r.ax(), 1);
  // Without this flag, a handle missing from the list would skip the offset check and the test
  // would still pass.
  bool found = false;
  for (const XmsHandleInfo& h : x.handle_list()) {
    if (h.handle == r.dx()) {
      EXPECT_EQ(h.offset_kb, f.offset) << "size " << f.kb;
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// 1000 KB tells the two policies apart: best fit takes the 1100 KB extent at 2628, first fit the
// lower one at 564. First fit stays at 564 for 1100 KB too, although the top extent matches
// exactly.
INSTANTIATE_TEST_SUITE_P(Cases, XmsPlacementCase,
                         ::testing::Values(PlacementCase{XmsPlacement::kBestFit, 400, 0},
                                           PlacementCase{XmsPlacement::kBestFit, 1000, 2628},
                                           PlacementCase{XmsPlacement::kBestFit, 1500, 564},
                                           PlacementCase{XmsPlacement::kFirstFit, 400, 0},
                                           PlacementCase{XmsPlacement::kFirstFit, 1000, 564},
                                           PlacementCase{XmsPlacement::kFirstFit, 1100, 564},
                                           PlacementCase{XmsPlacement::kFirstFit, 2000, 564}));

TEST(XmsPlacementFree, FirstFitCutsFromTheBottomAndLeavesTheRestAbove) {
  Memory mem;
  XmsDriver x(mem, three_gaps(XmsPlacement::kFirstFit));
  ASSERT_EQ(xcall(x, 0x89, 300).ax(), 1);
  // The 200 KB left at 300 is too small, so this block goes to 564 and leaves 2000 - 1200 = 800 KB
  // from 1764.
  ASSERT_EQ(xcall(x, 0x89, 1200).ax(), 1);
  EXPECT_EQ(x.free_list(), (Extents{{300, 200}, {1764, 800}, {2628, 1100}}));
}

TEST(XmsPlacementFree, ResizeThatMustMoveFollowsThePlacement) {
  Memory mem;
  XmsProfile p;
  p.layout = {{100}, {64, true}, {3000}, {64, true}, {2100}};  // best fit: 3228
  p.placement = XmsPlacement::kFirstFit;
  XmsDriver x(mem, p);
  const uint16_t h = xcall(x, 0x89, 50).dx();  // at 0
  // This block sits directly above the first, so growing that one to 2000 KB forces a move.
  ASSERT_EQ(xcall(x, 0x89, 40).ax(), 1);       // at 50
  CpuRegs r;
  r.edx = h;
  r.ebx = 2000;
  r.set_ah(0x8F);
  x.call(r);
  ASSERT_EQ(r.ax(), 1);
  for (const XmsHandleInfo& i : x.handle_list()) {
    if (i.handle == h) {
      EXPECT_EQ(i.offset_kb, 164u);
    }
  }
}

TEST(XmsPlacementFaults, TheChosenCallFailsWithoutChangingAnything) {
  Memory mem;
  XmsProfile p;
  p.free_kb = 10000;
  // Each entry gives a function, which of its calls fails, counted per function, and the BL code.
  // With code 0 the driver picks one to suit the function, as the checks below show.
  p.faults = {{0x89, 2, 0}, {0x0C, 1, 0}, {0x0A, 1, 0xA2}};
  XmsDriver x(mem, p);

  const CpuRegs a = xcall(x, 0x89, 1000);
  ASSERT_EQ(a.ax(), 1);
  const CpuRegs b = xcall(x, 0x89, 0x12345);
  EXPECT_EQ(b.ax(), 0);
  EXPECT_EQ(b.bl(), code_of(XmsResult::kOutOfMemory));
  EXPECT_EQ(b.edx, 0x12345u) << "DX holds no handle";
  EXPECT_EQ(x.handle_list().size(), 1u);
  EXPECT_EQ(xcall(x, 0x89, 1000).ax(), 1) << "only the second call fails";

  const CpuRegs l = xcall(x, 0x0C, a.dx());
  EXPECT_EQ(l.ax(), 0);
  EXPECT_EQ(l.bl(), code_of(XmsResult::kLockOverflow));
  EXPECT_EQ(x.handle_list()[0].locks, 0);
  EXPECT_EQ(xcall(x, 0x0C, a.dx()).ax(), 1);
  // The lock must be undone here, since a locked block cannot be freed further down.
  EXPECT_EQ(xcall(x, 0x0D, a.dx()).ax(), 1);

  const CpuRegs f = xcall(x, 0x0A, a.dx());
  EXPECT_EQ(f.ax(), 0);
  EXPECT_EQ(f.bl(), code_of(XmsResult::kInvalidHandle));
  EXPECT_EQ(x.handle_list().size(), 2u);
  EXPECT_EQ(xcall(x, 0x0A, a.dx()).ax(), 1);
  EXPECT_EQ(x.handle_list().size(), 1u);

  EXPECT_EQ(x.calls_of(0x89), 3u);
  EXPECT_EQ(x.calls_of(0x0C), 2u);
  EXPECT_EQ(x.calls_of(0x0A), 2u);
  ASSERT_EQ(x.log().size(), 8u);
  EXPECT_EQ(x.log()[1].function, 0x89);
  // 0x12345 is 74565 KB, more than the 10000 free, so this flag is what marks the failure as
  // injected.
  EXPECT_TRUE(x.log()[1].injected);
  EXPECT_EQ(x.log()[1].edx_in, 0x12345u);
  EXPECT_FALSE(x.log()[0].injected);
  EXPECT_EQ(x.log()[0].ax_out, 1);
  EXPECT_EQ(x.log()[0].edx_out & 0xFFFF, a.dx());
}

TEST(XmsPlacementFaults, AQueryCanFailToo) {
  Memory mem;
  XmsProfile p;
  p.faults = {{0x88, 1, 0xA0}};
  XmsDriver x(mem, p);
  const CpuRegs q = xcall(x, 0x88);
  EXPECT_EQ(q.ax(), 0);
  EXPECT_EQ(q.bl(), 0xA0);
  // The fault is used up, so the second query reports the default profile's free memory.
  EXPECT_EQ(xcall(x, 0x88).eax, 64512u);
}

}  // namespace
}  // namespace sim
