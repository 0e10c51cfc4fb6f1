// The guarded far heap: DOS blocks in paragraphs, the reports of a refusal,
// resizing in place and by moving, and the free-memory probe.
#include <string>

#include "tests/a_basis/heap/heap_support.h"

namespace heaptest {
namespace {

using platform::FarPtr;

// The tests compare three views of each heap call: the DOS requests recorded by `calls`, the
// memory control blocks in simulated memory, and the report on standard output and screen.
// Function 0x48 is the DOS allocation, with the size in paragraphs in BX.
class FarHeap : public Heap {
 protected:
  // The red page of a DOS refusal: white on red from the top left, the
  // report's lines there.
  void expect_red_report(const std::vector<std::string>& rows) {
    // Index 0 is screen row 1.
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(row_text(0, static_cast<int>(i) + 1), rows[i]) << dump(0);
    }
    // 0x4F is white on red, 4 * 16 + 15. Two opposite corners stand for the whole page.
    EXPECT_EQ(attr(0, 1, 1), 0x4F) << dump(0);
    EXPECT_EQ(attr(0, 25, 80), 0x4F) << dump(0);
    EXPECT_EQ(vga.bFarbeHg, 4);
    EXPECT_EQ(vga.bFarbeVg, 15);
  }
};

TEST_F(FarHeap, SizesBecomeParagraphsRoundedUp) {
  // 17 bytes need a second paragraph. 0xFFF0 divides evenly into 0xFFF, while one byte more gives
  // 0x1000. A request for 0 bytes still yields a block, not null.
  struct Fall {
    uint32_t bytes;
    uint16_t paragraphs;
  } const cases[] = {{0, 0},           {1, 1},          {15, 1},          {16, 1},
                     {17, 2},          {0xFFF0, 0xFFF}, {0xFFF1, 0x1000}, {0x10000, 0x1000},
                     {0x5FFF0, 0x5FFF}};
  for (const Fall& f : cases) {
    start();
    const FarPtr p = farmalloc1(f.bytes, "anzt");
    ASSERT_FALSE(p.is_null()) << f.bytes;
    EXPECT_EQ(p.off(), 0) << f.bytes;
    ASSERT_EQ(calls(0x48).size(), 1u) << f.bytes;
    EXPECT_EQ(calls(0x48)[0].bx, f.paragraphs) << f.bytes;
    // The segment DOS returns in AX must be passed on unchanged, with offset 0.
    EXPECT_EQ(calls(0x48)[0].ax, p.seg()) << f.bytes;
    EXPECT_EQ(mcb_size(p.seg()), f.paragraphs) << f.bytes;
    EXPECT_EQ(mcb_owner(p.seg()), pc().dos.psp()) << f.bytes;
    EXPECT_EQ(out(), "") << f.bytes;
    EXPECT_EQ(memtest, 0) << f.bytes;
  }
}

TEST_F(FarHeap, RefusalReportsNameTextAndOperationOnARedPageAndWaitsForOneKey) {
  start({sim::key::enter});
  const uint16_t largest = pc().dos.largest_free();
  // 0xFFFF0 / 16 is exactly 0xFFFF, the last count that fits in 16 bits.
  const FarPtr p = farmalloc1(0xFFFF0, "anzt_2");
  EXPECT_TRUE(p.is_null());
  // A single call is enough, since DOS returns the largest free block along with its refusal.
  ASSERT_EQ(calls(0x48).size(), 1u);
  EXPECT_EQ(calls(0x48)[0].bx, 0xFFFF);  // the largest size that can be asked for
  EXPECT_EQ(out(), dos_report("anzt_2", kText8, "farmalloc1"));
  EXPECT_EQ(keys_left(), 0u);
  expect_red_report({"anzt_2", "nicht genug Speicher mehr vorhanden !!", "farmalloc1"});
  // The refusal records the largest free block and turns probing on for the report.
  EXPECT_EQ(memtest, 2);
  EXPECT_EQ(maxmemfrei, largest * 16u);
  EXPECT_EQ(minmemfrei, largest * 16u);
  EXPECT_EQ(held(), 0u);
}

TEST_F(FarHeap, RequestsBeyondWhatParagraphsExpressAreRefusedAsDosRefusesThem) {
  // 0xFFFF1 rounds up to 0x10000 paragraphs, which is 0 in 16 bits. For 0xFFFFFFFF even adding 15
  // overflows 32 bits. A wrapped size would be granted and hand the caller a block far too small.
  for (uint32_t bytes : {0xFFFF1u, 0x100000u, 0xFFFFFFFFu}) {
    start({sim::key::enter});
    const uint16_t largest = pc().dos.largest_free();
    EXPECT_TRUE(farmalloc1(bytes, "gross").is_null()) << bytes;
    EXPECT_EQ(out(), dos_report("gross", kText8, "farmalloc1")) << bytes;
    EXPECT_EQ(keys_left(), 0u) << bytes;
    EXPECT_EQ(held(), 0u) << "nothing allocated for " << bytes;
    for (const DosCall& c : calls(0x48)) EXPECT_EQ(c.bx, 0xFFFF) << "no wrapped size for " << bytes;
    EXPECT_EQ(memtest, 2);
    EXPECT_EQ(maxmemfrei, largest * 16u);
  }
}

TEST_F(FarHeap, ProbingRecordsTheLargestFreeBlockAfterEverySuccess) {
  // The second argument sets `memtest`; 1 turns probing on.
  start({}, 1);
  const uint32_t before = pc().dos.largest_free();
  ASSERT_FALSE(farmalloc1(0x8000, "a").is_null());
  const uint32_t after1 = pc().dos.largest_free();
  ASSERT_FALSE(farmalloc1(0x8000, "b").is_null());
  const uint32_t after2 = pc().dos.largest_free();
  ASSERT_LT(after2, after1);
  ASSERT_LT(after1, before);
  // Each success is followed by one request for 0xFFFF paragraphs.
  const std::vector<DosCall> a = calls(0x48);
  // Allocation, probe, allocation, probe. The probes sit at index 1 and 3, which are read below.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1].bx, 0xFFFF);
  // The probe is meant to fail: the refusal brings the free size and takes no memory.
  EXPECT_TRUE(a[1].carry);
  EXPECT_EQ(a[3].bx, 0xFFFF);
  // Free memory shrinks with each block, so the maximum stays at the first reading and the minimum
  // follows the last.
  EXPECT_EQ(maxmemfrei, after1 * 16);
  EXPECT_EQ(minmemfrei, after2 * 16);
  EXPECT_EQ(memtest, 1);
  EXPECT_EQ(out(), "");
}

TEST_F(FarHeap, WithoutProbingOnlyARefusalRecords) {
  sim::DosProfile d;
  // 0x100 paragraphs are 4096 bytes. Block "a" takes 0x80 of them, so the 0x1000 bytes wanted for
  // "b" no longer fit.
  d.free_paragraphs = 0x100;
  start_dos(d, {sim::key::enter}, 0);
  ASSERT_FALSE(farmalloc1(0x800, "a").is_null());
  EXPECT_EQ(calls(0x48).size(), 1u);
  // The starting values 0 and 0x7FFFFFFF lie at opposite extremes, so the first reading replaces
  // both.
  EXPECT_EQ(maxmemfrei, 0u);
  EXPECT_EQ(minmemfrei, 0x7FFFFFFFu);
  const uint16_t largest = pc().dos.largest_free();
  EXPECT_TRUE(farmalloc1(0x1000, "b").is_null());
  EXPECT_EQ(memtest, 2);
  EXPECT_EQ(maxmemfrei, largest * 16u);
  EXPECT_EQ(minmemfrei, largest * 16u);
  // No probing once memtest is 2.
  forget();
  ASSERT_FALSE(farmalloc1(16, "c").is_null());
  EXPECT_EQ(calls(0x48).size(), 1u);
}

TEST_F(FarHeap, ReleaseGivesTheBlockBack) {
  start();
  const FarPtr p = farmalloc1(100, "a");
  ASSERT_TRUE(allocated(p.seg()));
  farfree1(p, "a");
  EXPECT_FALSE(allocated(p.seg()));
  EXPECT_EQ(out(), "");
}

TEST_F(FarHeap, ReleaseOfWhatIsNoBlockReportsError9) {
  start({sim::key::enter});
  const FarPtr p = farmalloc1(100, "a");
  // A control block sits in the paragraph before its block. For this segment that paragraph is the
  // block's own data, so DOS finds no valid header there.
  farfree1(FarPtr::at(static_cast<uint16_t>(p.seg() + 1), 0), "bs - BSPOP");
  EXPECT_EQ(out(), dos_report("bs - BSPOP", kText9, "farfree1"));
  EXPECT_EQ(keys_left(), 0u);
  // The long line fills all 80 columns and breaks inside a word, hence "mu" and "essen" on
  // separate rows.
  expect_red_report(
      {"bs - BSPOP",
       "Eigentlich haette das Speicherueberwachungsprogrammspeiueberwach\" sich melden mu",
       "essen oder Microsoft - DOS hat Probleme", "(Zeiger verbogen) \"Warmstart empfohlen\"",
       "farfree1"});
  // The wrong pointer must not cost the real block.
  EXPECT_TRUE(allocated(p.seg()));
}

TEST_F(FarHeap, DestroyedChainReportsError7) {
  // Two keys, one for the report of each failing call.
  start({sim::key::enter, sim::key::enter});
  const FarPtr p = farmalloc1(100, "a");
  // Byte 0 of a control block is its signature, 'M' or 'Z'. Any other value breaks the chain for
  // DOS.
  pc().mem.wr8(static_cast<uint16_t>(p.seg() - 1), 0, 'X');
  EXPECT_TRUE(farmalloc1(100, "anzv").is_null());
  EXPECT_EQ(out(), dos_report("anzv", kText7, "farmalloc1"));
  // Output accumulates, so the first report has to go before the second is compared.
  stdout_.clear();
  farfree1(p, "speifrei");
  EXPECT_EQ(out(), dos_report("speifrei", kText7, "farfree1"));
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_EQ(maxmemfrei, 0u) << "a destroyed chain tells no free size";
}

TEST_F(FarHeap, ErrorTexts) {
  // Only codes 7, 8 and 9 print the owner in front of their text. Every other code gives the
  // general text alone, but the page turns red all the same.
  struct Fall {
    uint16_t code;
    std::string out;
  } const cases[] = {
      {7, "eigner" + kText7}, {8, "eigner" + kText8}, {9, "eigner" + kText9}, {0, kTextOther},
      {1, kTextOther},        {10, kTextOther},       {0xFFFF, kTextOther},
  };
  for (const Fall& f : cases) {
    start();
    dos_ram_error_anz(f.code, "eigner");
    EXPECT_EQ(out(), f.out) << f.code;
    EXPECT_EQ(attr(0, 1, 1), 0x4F) << f.code;
  }
}

TEST_F(FarHeap, ResizeInPlaceReturnsTheBlockItself) {
  start();
  const FarPtr p = farmalloc1(0x1000, "a");
  // Smaller: in place; the offset handed in comes back as it was.
  const FarPtr q = FarPtr::at(p.seg(), 7);
  EXPECT_EQ(farrealloc1(q, 0x100, "a"), q);
  EXPECT_EQ(mcb_size(p.seg()), 0x10);
  // Larger with free memory behind it: in place too.
  EXPECT_EQ(farrealloc1(p, 0x2000, "a"), p);
  EXPECT_EQ(mcb_size(p.seg()), 0x200);
  EXPECT_TRUE(calls(0x48).size() == 1u) << "no new block";
  EXPECT_EQ(out(), "");
}

TEST_F(FarHeap, GrowingABlockThatCannotGrowMovesItWithItsContents) {
  // The sizes cover a few bytes, growth by a single paragraph, and blocks larger than 64 KB.
  struct Fall {
    uint32_t from, to;
  } const cases[] = {{40, 100}, {0x8000, 0x8010}, {0x18000, 0x28000}, {0x10, 0x20000}};
  for (const Fall& f : cases) {
    start();
    const FarPtr a = farmalloc1(f.from, "a");
    const FarPtr b = farmalloc1(16, "b");  // right behind a
    // The extra paragraph is the control block of b. With b directly behind it, a cannot grow
    // where it is.
    ASSERT_EQ(b.seg(), a.seg() + mcb_size(a.seg()) + 1);
    // Whole paragraphs count, not the bytes asked for: 40 bytes occupy 3 paragraphs, so 48 bytes
    // have to move.
    const uint32_t old_bytes = mcb_size(a.seg()) * 16u;
    for (uint32_t i = 0; i < old_bytes; ++i) {
      // `i * 7` alone repeats every 256 bytes. The added `i >> 16` changes the values past 64 KB,
      // so a copy that wraps round at a segment boundary is noticed.
      pc().mem.wr8(a.seg() * 16u + i, static_cast<uint8_t>(i * 7 + (i >> 16)));
    }
    const FarPtr n = farrealloc1(a, f.to, "anzt");
    ASSERT_FALSE(n.is_null()) << f.to;
    EXPECT_NE(n.seg(), a.seg()) << f.to;
    EXPECT_EQ(n.off(), 0) << f.to;
    EXPECT_EQ(mcb_size(n.seg()), (f.to + 15) / 16) << f.to;
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < old_bytes; ++i) {
      if (pc().mem.rd8(n.seg() * 16u + i) != static_cast<uint8_t>(i * 7 + (i >> 16))) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << f.from << " -> " << f.to;
    EXPECT_FALSE(allocated(a.seg())) << "old block free again";
    EXPECT_TRUE(allocated(b.seg()));
    EXPECT_EQ(out(), "");
  }
}

TEST_F(FarHeap, RefusedResizeKeepsTheOldBlock) {
  sim::DosProfile d;
  // Of 0x300 paragraphs a takes 0x100 and b one more, which leaves less than 0x200. The 0x280
  // wanted below fit neither in place, with b in the way, nor in a new block.
  d.free_paragraphs = 0x300;
  start_dos(d, {sim::key::enter});
  const FarPtr a = farmalloc1(0x1000, "a");
  const FarPtr b = farmalloc1(16, "b");
  ASSERT_FALSE(b.is_null());
  // Marks the last byte of a, to show later that the contents survived the refusal.
  a.put8(0x0FFF, 0xA5);
  EXPECT_TRUE(farrealloc1(a, 0x2800, "anzt").is_null());
  EXPECT_EQ(out(), dos_report("anzt", kText8, "farrealloc1"));
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_TRUE(allocated(a.seg()));
  EXPECT_EQ(a.get8(0x0FFF), 0xA5);
  EXPECT_EQ(memtest, 0) << "a resize records nothing";
}

TEST_F(FarHeap, ResizeBeyondWhatParagraphsExpressIsRefused) {
  start({sim::key::enter});
  const FarPtr a = farmalloc1(0x100, "a");
  forget();
  // Rounded up this is 0x10000 paragraphs, one more than a 16-bit count holds. It is turned down
  // before any DOS call, and the block keeps its 0x10 paragraphs.
  EXPECT_TRUE(farrealloc1(a, 0xFFFF1, "anzt").is_null());
  EXPECT_EQ(out(), dos_report("anzt", kText8, "farrealloc1"));
  EXPECT_TRUE(calls_.empty()) << "DOS not asked";
  EXPECT_EQ(mcb_size(a.seg()), 0x10);
}

TEST_F(FarHeap, ResizeOfWhatIsNoBlockReportsError9) {
  start({sim::key::enter});
  // This segment did not come from `farmalloc1`. The resize must report it and return null instead
  // of allocating a new block.
  EXPECT_TRUE(farrealloc1(FarPtr::at(0x1234, 0), 100, "aendspei").is_null());
  EXPECT_EQ(out(), dos_report("aendspei", kText9, "farrealloc1"));
  EXPECT_EQ(keys_left(), 0u);
}

}  // namespace
}  // namespace heaptest
