// Refusal on demand of the simulated DOS: which requests are counted, which
// are refused, and what a refusal looks like to the program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sim/dos_memory.h"

namespace sim {
namespace {

using platform::CpuRegs;

class DosRefusalTest : public ::testing::Test {
 protected:
  void make(const DosRefusal& r) {
    DosProfile p;
    p.refusal = r;
    mem = std::make_unique<Memory>();
    dos = std::make_unique<DosMemory>(*mem, p);
  }
  CpuRegs int21(uint8_t ah, uint16_t bx, uint16_t es = 0) {
    CpuRegs r;
    r.set_ah(ah);
    r.set_bx(bx);
    r.es = es;
    dos->int21(r);
    return r;
  }
  std::vector<McbInfo> chain() {
    std::vector<McbInfo> c;
    EXPECT_TRUE(dos->walk(&c));
    return c;
  }

  std::unique_ptr<Memory> mem;
  std::unique_ptr<DosMemory> dos;
};

TEST_F(DosRefusalTest, TheKthAllocationIsRefusedWithError8AndAShortSize) {
  DosRefusal r;
  r.at = 3;
  make(r);
  const uint16_t a = int21(0x48, 0x10).ax();
  EXPECT_FALSE(int21(0x48, 0x10).carry);
  const std::vector<McbInfo> before = chain();
  const uint16_t largest = dos->largest_free();
  CpuRegs third = int21(0x48, 0x10);
  EXPECT_TRUE(third.carry);
  EXPECT_EQ(third.ax(), DosMemory::kErrNoMemory);
  EXPECT_EQ(third.bx(), 0x0F) << "short of the request although more is free";
  EXPECT_EQ(chain().size(), before.size()) << "memory as it was";
  EXPECT_EQ(dos->largest_free(), largest);
  // A request for more than is free: BX is the largest free block.
  make(r);
  int21(0x48, 1);
  int21(0x48, 1);
  const uint16_t free_now = dos->largest_free();
  EXPECT_EQ(int21(0x48, 0xFFFF).bx(), free_now);
  // Requests for 0 paragraphs get BX 0.
  make(r);
  int21(0x48, 0);
  int21(0x48, 0);
  CpuRegs z = int21(0x48, 0);
  EXPECT_TRUE(z.carry);
  EXPECT_EQ(z.bx(), 0);
  // After the refused ones DOS serves again.
  EXPECT_FALSE(int21(0x48, 0x10).carry);
  EXPECT_EQ(dos->refused(), 1u);
  EXPECT_EQ(dos->counted(), 4u);
  (void)a;
}

TEST_F(DosRefusalTest, ARunOfRefusalsAndCountingFromARestart) {
  DosRefusal r;
  r.at = 2;
  r.count = 3;
  make(r);
  std::vector<bool> refused;
  for (int i = 0; i < 6; ++i) refused.push_back(int21(0x48, 1).carry);
  EXPECT_EQ(refused, (std::vector<bool>{false, true, true, true, false, false}));
  EXPECT_EQ(dos->refused(), 3u);

  dos->restart_count();
  EXPECT_EQ(dos->counted(), 0u);
  EXPECT_FALSE(int21(0x48, 1).carry);
  EXPECT_TRUE(int21(0x48, 1).carry) << "the second since the restart";

  // A new setting starts counting again.
  dos->set_refusal(DosRefusal{1, 1, true, false});
  EXPECT_TRUE(int21(0x48, 1).carry);
  EXPECT_FALSE(int21(0x48, 1).carry);
}

TEST_F(DosRefusalTest, ResizesAreCountedOnlyWhereAsked) {
  make(DosRefusal{2, 1, true, false});
  const uint16_t a = int21(0x48, 0x20).ax();
  EXPECT_FALSE(int21(0x4A, 0x30, a).carry) << "not counted";
  EXPECT_FALSE(int21(0x49, 0, a).carry) << "releases are never counted";
  EXPECT_TRUE(int21(0x48, 1).carry);

  make(DosRefusal{2, 1, true, true});
  const uint16_t b = int21(0x48, 0x20).ax();
  const uint16_t size = mem->rd16(static_cast<uint16_t>(b - 1), 3);
  CpuRegs g = int21(0x4A, 0x30, b);
  EXPECT_TRUE(g.carry);
  EXPECT_EQ(g.ax(), DosMemory::kErrNoMemory);
  EXPECT_EQ(g.bx(), size) << "the block's size: it cannot grow";
  EXPECT_EQ(mem->rd16(static_cast<uint16_t>(b - 1), 3), size) << "block unchanged";
  // A resize of what is no block is not counted and fails as always.
  EXPECT_EQ(int21(0x4A, 1, 0x1234).ax(), DosMemory::kErrBadBlock);
  EXPECT_EQ(dos->counted(), 2u);
  // Shrinking refused: BX short of the request.
  dos->set_refusal(DosRefusal{1, 1, false, true});
  CpuRegs s = int21(0x4A, 0x10, b);
  EXPECT_TRUE(s.carry);
  EXPECT_EQ(s.bx(), 0x0F);
}

TEST_F(DosRefusalTest, NeverWithoutASetting) {
  make(DosRefusal{});
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(int21(0x48, 1).carry);
  EXPECT_EQ(dos->counted(), 50u) << "counted all the same";
  EXPECT_EQ(dos->refused(), 0u);
}

}  // namespace
}  // namespace sim
