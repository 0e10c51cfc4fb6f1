#include "platform/sim/dos_memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sim {
namespace {

using platform::CpuRegs;

class DosMemoryTest : public ::testing::Test {
 protected:
  void make(const DosProfile& p) {
    mem = std::make_unique<Memory>();
    dos = std::make_unique<DosMemory>(*mem, p);
  }
  void SetUp() override { make(DosProfile()); }

  CpuRegs int21(uint8_t ah, uint16_t bx, uint16_t es = 0) {
    CpuRegs r;
    r.set_ah(ah);
    r.set_bx(bx);
    r.es = es;
    dos->int21(r);
    return r;
  }
  uint16_t alloc(uint16_t paragraphs) {
    CpuRegs r = int21(0x48, paragraphs);
    EXPECT_FALSE(r.carry) << "allocating " << paragraphs;
    return r.ax();
  }
  std::vector<McbInfo> chain() {
    std::vector<McbInfo> c;
    EXPECT_TRUE(dos->walk(&c));
    return c;
  }
  // The MCB in front of a block, as a program reads it.
  char sig(uint16_t seg) { return static_cast<char>(mem->rd8(static_cast<uint16_t>(seg - 1), 0)); }
  uint16_t owner(uint16_t seg) { return mem->rd16(static_cast<uint16_t>(seg - 1), 1); }
  uint16_t size(uint16_t seg) { return mem->rd16(static_cast<uint16_t>(seg - 1), 3); }

  std::unique_ptr<Memory> mem;
  std::unique_ptr<DosMemory> dos;
};

constexpr uint16_t kFree = 600 * 64;               // default free paragraphs
constexpr uint16_t kFreeMcb = 0xA000 - kFree - 1;  // its MCB
constexpr uint16_t kFreeSeg = kFreeMcb + 1;

TEST_F(DosMemoryTest, StartsAsDosLeavesAShrunkExe) {
  const std::vector<McbInfo> c = chain();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].mcb, 0x0158);
  EXPECT_EQ(c[0].type, 'M');
  EXPECT_EQ(c[0].owner, DosMemory::kOwnerDos);
  EXPECT_EQ(c[0].mcb + c[0].size + 1, c[1].mcb);
  EXPECT_EQ(c[1].owner, dos->psp());
  EXPECT_EQ(c[1].mcb + 1, dos->psp());
  EXPECT_EQ(c[1].size, 0x400);
  EXPECT_EQ(mem->rd8(c[1].mcb, 8), 'X');
  EXPECT_EQ(mem->rd8(c[1].mcb, 15), 'E');
  EXPECT_EQ(mem->rd8(dos->psp(), 0), 0xCD);  // INT 20h at PSP:0
  EXPECT_EQ(c[2].type, 'Z');
  EXPECT_EQ(c[2].owner, 0);
  EXPECT_EQ(c[2].mcb, kFreeMcb);
  EXPECT_EQ(c[2].size, kFree);
  EXPECT_EQ(c[2].mcb + c[2].size + 1, 0xA000);  // conventional memory ends at A000h
  EXPECT_EQ(dos->largest_free(), kFree);
}

TEST_F(DosMemoryTest, ProfileThatDoesNotFitStillEndsBelowA000) {
  struct Case {
    uint16_t free, program, first;
  };
  for (const Case& k : {Case{0xFFFF, 0x400, 0x158}, Case{0x9000, 0x2000, 0x158},
                        Case{100, 0x400, 0x9F00}, Case{0, 0x400, 0x158}}) {
    DosProfile p;
    p.free_paragraphs = k.free;
    p.program_paragraphs = k.program;
    p.first_mcb = k.first;
    make(p);
    const std::vector<McbInfo> c = chain();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back().type, 'Z');
    EXPECT_EQ(c.back().mcb + c.back().size + 1, 0xA000) << k.free << " " << k.first;
    for (size_t i = 0; i + 1 < c.size(); ++i) EXPECT_EQ(c[i].type, 'M');
    if (k.free == 0) {
      EXPECT_EQ(c.back().owner, dos->psp());
      CpuRegs r = int21(0x48, 1);
      EXPECT_TRUE(r.carry);
      EXPECT_EQ(r.ax(), 8);
      EXPECT_EQ(r.bx(), 0);
    }
  }
}

TEST_F(DosMemoryTest, AllocationSizes) {
  struct Case {
    uint16_t request;
    bool ok;
    char sig;            // of the new block
    uint16_t rest_size;  // of the free block behind it
  };
  const Case cases[] = {
      {0, true, 'M', kFree - 1},  // a zero-length block still costs its MCB
      {1, true, 'M', kFree - 2}, {0x100, true, 'M', kFree - 0x101},
      {kFree - 1, true, 'M', 0},                         // leaves an empty free block
      {kFree, true, 'Z', 0},                             // takes the block whole
      {kFree + 1, false, 0, 0},  {0xFFFF, false, 0, 0},  // the usual probe for the largest block
  };
  for (const Case& k : cases) {
    SetUp();
    CpuRegs r = int21(0x48, k.request);
    ASSERT_EQ(!r.carry, k.ok) << k.request;
    if (!k.ok) {
      EXPECT_EQ(r.ax(), 8);
      EXPECT_EQ(r.bx(), kFree);
      EXPECT_EQ(chain().size(), 3u);  // nothing changed
      continue;
    }
    const uint16_t seg = r.ax();
    EXPECT_EQ(seg, kFreeSeg);
    EXPECT_EQ(sig(seg), k.sig);
    EXPECT_EQ(owner(seg), dos->psp());
    EXPECT_EQ(size(seg), k.request);
    if (k.sig == 'M') {
      const uint16_t rest = static_cast<uint16_t>(seg + k.request);
      EXPECT_EQ(mem->rd8(rest, 0), 'Z');
      EXPECT_EQ(mem->rd16(rest, 1), 0);
      EXPECT_EQ(mem->rd16(rest, 3), k.rest_size);
    }
  }
}

TEST_F(DosMemoryTest, FirstFitTakesTheFirstHoleThatIsLargeEnough) {
  const uint16_t a = alloc(0x100);
  const uint16_t b = alloc(0x40);
  const uint16_t c = alloc(0x300);
  alloc(0x10);
  ASSERT_EQ(int21(0x49, 0, a).carry, false);
  ASSERT_EQ(int21(0x49, 0, c).carry, false);
  EXPECT_EQ(alloc(0x200), c);        // a is too small, c fits
  EXPECT_EQ(alloc(0x80), a);         // the first hole again
  EXPECT_EQ(alloc(0x7F), a + 0x81);  // the rest of hole a
  EXPECT_EQ(b, a + 0x101);
}

// DOSBox's chain: DOS's paragraph at 016Fh, a free block of 4 paragraphs
// at 0171h, the rest of DOS, the program, the free memory. Small requests
// fill the low block first and leave the largest free block as it was.
TEST_F(DosMemoryTest, LowFreeBlockTakesTheSmallRequestsFirst) {
  DosProfile p;
  p.first_mcb = 0x016F;
  p.low_free_paragraphs = 4;
  make(p);
  const std::vector<McbInfo> c = chain();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].mcb, 0x016F);
  EXPECT_EQ(c[0].owner, DosMemory::kOwnerDos);
  EXPECT_EQ(c[0].size, 1);
  EXPECT_EQ(c[1].mcb, 0x0171);
  EXPECT_EQ(c[1].owner, 0);
  EXPECT_EQ(c[1].size, 4);
  EXPECT_EQ(c[2].mcb, 0x0176);
  EXPECT_EQ(c[2].owner, DosMemory::kOwnerDos);
  EXPECT_EQ(c[2].mcb + c[2].size + 1, c[3].mcb);
  EXPECT_EQ(c[3].owner, dos->psp());
  EXPECT_EQ(c[4].mcb, kFreeMcb);
  EXPECT_EQ(c[4].size, kFree);
  EXPECT_EQ(dos->largest_free(), kFree);
  EXPECT_EQ(dos->total_free(), kFree + 4u);

  struct Case {
    uint16_t request, segment, largest_after;
  };
  const Case cases[] = {
      {1, 0x0172, kFree},        // the low block's first paragraph
      {2, 0x0174, kFree},        // what is left of it (one MCB, two paragraphs)
      {1, kFreeSeg, kFree - 2},  // the low block is full: behind the program
      {0x100, kFreeSeg + 2, kFree - 0x103},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(alloc(k.request), k.segment) << k.request;
    EXPECT_EQ(dos->largest_free(), k.largest_after) << k.request;
  }
  // Released, the low block serves again.
  ASSERT_FALSE(int21(0x49, 0, 0x0172).carry);
  EXPECT_EQ(alloc(1), 0x0172);
}

TEST_F(DosMemoryTest, LowFreeBlockLeftOutWhereTheDosRegionHasNoRoom) {
  struct Case {
    uint16_t first, low;
    size_t blocks;
  };
  // The DOS region below the default program ends at its MCB; a low block
  // that would leave no paragraph of DOS behind it is left out.
  const uint16_t program_mcb = kFreeMcb - 0x400 - 1;
  const Case cases[] = {
      {0x016F, 4, 5},
      {static_cast<uint16_t>(program_mcb - 9), 4, 5},  // 1 + MCB + 4 + MCB + 1 + MCB: just fits
      {static_cast<uint16_t>(program_mcb - 8), 4, 3},  // one paragraph short
      {0x016F, 0, 3},
  };
  for (const Case& k : cases) {
    DosProfile p;
    p.first_mcb = k.first;
    p.low_free_paragraphs = k.low;
    make(p);
    const std::vector<McbInfo> c = chain();
    EXPECT_EQ(c.size(), k.blocks) << std::hex << k.first << " " << k.low;
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[c.size() - 2].owner, dos->psp());
    EXPECT_EQ(c.back().size, kFree);
  }
}

TEST_F(DosMemoryTest, FreeDoesNotMergeButTheNextAllocationDoes) {
  const uint16_t a = alloc(0x100);
  const uint16_t b = alloc(0x100);
  alloc(0x100);
  ASSERT_FALSE(int21(0x49, 0, b).carry);
  ASSERT_FALSE(int21(0x49, 0, a).carry);  // a free block right behind it
  EXPECT_EQ(chain().size(), 6u);          // two free MCBs side by side
  EXPECT_EQ(owner(a), 0);
  EXPECT_EQ(size(a), 0x100);
  EXPECT_EQ(dos->largest_free(), kFree - 3 * 0x101);  // the big rest behind
  // 0x201 fits only into a and b joined (their two MCBs become one).
  EXPECT_EQ(alloc(0x201), a);
  EXPECT_EQ(size(a), 0x201);
  EXPECT_EQ(chain().size(), 5u);
}

TEST_F(DosMemoryTest, ReleaseErrors) {
  const uint16_t a = alloc(0x100);
  struct Case {
    uint16_t seg;
    uint16_t error;
  };
  for (const Case& k :
       {Case{static_cast<uint16_t>(a + 1), 9}, Case{static_cast<uint16_t>(a - 1), 9}, Case{0, 9},
        Case{0x0100, 9}, Case{0xA000, 9}, Case{0xB800, 9}}) {
    CpuRegs r = int21(0x49, 0, k.seg);
    EXPECT_TRUE(r.carry) << std::hex << k.seg;
    EXPECT_EQ(r.ax(), k.error) << std::hex << k.seg;
  }
  EXPECT_EQ(owner(a), dos->psp());
  EXPECT_FALSE(int21(0x49, 0, a).carry);
  EXPECT_EQ(owner(a), 0);
  // DOS checks only that ES-1 is an MCB of the chain: a second release of
  // the same block is no error.
  EXPECT_FALSE(int21(0x49, 0, a).carry);
}

TEST_F(DosMemoryTest, DestroyedChainGivesError7) {
  const uint16_t a = alloc(0x100);
  const uint16_t b = alloc(0x100);
  mem->wr8(static_cast<uint16_t>(a - 1), 0, 0x00);  // a program wrote over a's MCB
  for (uint8_t ah : {0x48, 0x4A}) {
    CpuRegs r = int21(ah, 0x10, b);
    EXPECT_TRUE(r.carry) << std::hex << int(ah);
    EXPECT_EQ(r.ax(), 7) << std::hex << int(ah);
  }
  CpuRegs r = int21(0x49, 0, b);
  EXPECT_EQ(r.ax(), 7);
  std::vector<McbInfo> c;
  EXPECT_FALSE(dos->walk(&c));
  EXPECT_EQ(dos->largest_free(), 0);
}

TEST_F(DosMemoryTest, BadMcbBehindTheFirstFitIsNotSeen) {
  const uint16_t a = alloc(0x100);
  alloc(0x100);
  ASSERT_FALSE(int21(0x49, 0, a).carry);
  mem->wr8(kFreeMcb + 0x202, 0, 'X');  // the free rest's MCB
  EXPECT_EQ(alloc(0x80), a);           // DOS stops at the first fit
  CpuRegs r = int21(0x48, 0x200);
  EXPECT_EQ(r.ax(), 7);
}

TEST_F(DosMemoryTest, ResizeInPlace) {
  struct Case {
    const char* what;
    uint16_t neighbour;  // size of the allocated block behind (0: free memory behind)
    uint16_t to;
    bool ok;
    uint16_t size_after;  // MCB size word after the call
    uint16_t bx;          // on error 8
  };
  constexpr uint16_t kRestBehind = kFree - 0x101;  // free behind a 100h block
  const Case cases[] = {
      {"same size", 0, 0x100, true, 0x100, 0},
      {"shrink", 0, 0x10, true, 0x10, 0},
      {"shrink to 0", 0, 0, true, 0, 0},
      {"grow into free", 0, 0x800, true, 0x800, 0},
      {"grow to all", 0, 0x100 + kRestBehind + 1, true, 0x100 + kRestBehind + 1, 0},
      {"grow beyond all: made as large as possible", 0, 0xFFFF, false, 0x100 + kRestBehind + 1,
       0x100 + kRestBehind + 1},
      {"blocked by an allocated block", 0x20, 0x101, false, 0x100, 0x100},
  };
  for (const Case& k : cases) {
    SetUp();
    const uint16_t a = alloc(0x100);
    if (k.neighbour) alloc(k.neighbour);
    CpuRegs r = int21(0x4A, k.to, a);
    EXPECT_EQ(!r.carry, k.ok) << k.what;
    EXPECT_EQ(size(a), k.size_after) << k.what;
    EXPECT_EQ(owner(a), dos->psp()) << k.what;
    if (!k.ok) {
      EXPECT_EQ(r.ax(), 8) << k.what;
      EXPECT_EQ(r.bx(), k.bx) << k.what;
    }
    std::vector<McbInfo> c;
    EXPECT_TRUE(dos->walk(&c)) << k.what;
    EXPECT_EQ(c.back().mcb + c.back().size + 1, 0xA000) << k.what;
  }
}

TEST_F(DosMemoryTest, ShrinkJoinsTheReleasedTailWithFreeMemoryBehind) {
  const uint16_t a = alloc(0x100);
  ASSERT_FALSE(int21(0x4A, 0x40, a).carry);
  const std::vector<McbInfo> c = chain();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[3].mcb, a + 0x40);
  EXPECT_EQ(c[3].type, 'Z');
  EXPECT_EQ(c[3].size, kFree - 0x41);
}

TEST_F(DosMemoryTest, GrowJoinsSeveralFreeBlocksBehind) {
  const uint16_t a = alloc(0x100);
  const uint16_t b = alloc(0x100);
  const uint16_t c = alloc(0x100);
  alloc(0x100);
  ASSERT_FALSE(int21(0x49, 0, b).carry);
  ASSERT_FALSE(int21(0x49, 0, c).carry);
  // b and c with c's MCB: 0x201 paragraphs behind a.
  ASSERT_FALSE(int21(0x4A, 0x100 + 0x202, a).carry);
  EXPECT_EQ(size(a), 0x302);
  EXPECT_EQ(sig(a), 'M');
  CpuRegs r = int21(0x4A, 0x303, a);
  EXPECT_EQ(r.ax(), 8);
  EXPECT_EQ(r.bx(), 0x302);
}

TEST_F(DosMemoryTest, ResizeOfNoBlockGivesError9) {
  const uint16_t a = alloc(0x100);
  for (uint16_t seg : {static_cast<uint16_t>(a + 5), uint16_t{0}, uint16_t{0xA000}}) {
    CpuRegs r = int21(0x4A, 0x10, seg);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax(), 9) << std::hex << seg;
  }
}

TEST_F(DosMemoryTest, UnknownFunction) {
  CpuRegs r = int21(0x47, 0);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 1);
}

TEST_F(DosMemoryTest, ProbeWithFFFFReportsTheLargestFreeBlockAfterAllocations) {
  const uint16_t a = alloc(0x1000);
  alloc(0x10);
  ASSERT_FALSE(int21(0x49, 0, a).carry);
  CpuRegs r = int21(0x48, 0xFFFF);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 8);
  EXPECT_EQ(r.bx(), kFree - 0x1000 - 1 - 0x10 - 1);
  EXPECT_EQ(dos->total_free(), static_cast<uint32_t>(kFree - 0x11 - 1));
}

}  // namespace
}  // namespace sim
