// The far pointer's common set on the simulated PC: what library code may
// use, behaving as on DOS (offsets wrap inside the segment, copies and
// fills run on linearly).
#include "platform/far_ptr.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform/sim/pc.h"

namespace {

using platform::FarPtr;

class FarPtrTest : public ::testing::Test {
 protected:
  // pc is declared before in, so it is built when in receives it and is still there when in is
  // destroyed.
  FarPtrTest() : in(pc) {}
  sim::Pc pc;
  sim::ScopedInstall in;
};

TEST_F(FarPtrTest, AddressesAndComparison) {
  EXPECT_TRUE(FarPtr().is_null());
  EXPECT_TRUE(FarPtr(static_cast<const char*>(nullptr)).is_null());
  EXPECT_TRUE(FarPtr::of(nullptr).is_null());
  FarPtr v = FarPtr::at(0xB800, 0x0010);
  EXPECT_EQ(v.seg(), 0xB800);
  EXPECT_EQ(v.off(), 0x0010);
  EXPECT_FALSE(v.is_null());
  EXPECT_FALSE(v.is_near());
  EXPECT_TRUE(FarPtr::at(0, 0).is_null());
  EXPECT_EQ(v + 0x20, FarPtr::at(0xB800, 0x0030));
  EXPECT_EQ(FarPtr::at(0x1000, 0xFFF0) + 0x20, FarPtr::at(0x1000, 0x0010))
      << "wraps in the segment";
  EXPECT_NE(v, FarPtr::at(0xB000, 0x0010));
  char text[] = "near";
  EXPECT_TRUE(FarPtr(text).is_near());
  EXPECT_TRUE(FarPtr::of(text).is_near());
  EXPECT_EQ(FarPtr(text), FarPtr::of(text));
  EXPECT_EQ(FarPtr(text).get8(3), 'r');
}

TEST_F(FarPtrTest, AccessWidthsAreLittleEndianAndWrapAtTheSegmentEnd) {
  FarPtr p = FarPtr::at(0x2000, 0x0100);
  p.put32(0, 0x11223344);
  EXPECT_EQ(pc.mem.rd8(0x2000, 0x0100), 0x44);
  EXPECT_EQ(pc.mem.rd8(0x2000, 0x0103), 0x11);
  // The bytes from 0100h on are 44 33 22 11, so the word at offset 1 has 33h low and 22h high.
  EXPECT_EQ(p.get16(1), 0x2233);
  EXPECT_EQ(p.get32(0), 0x11223344u);
  p.put8(5, 0xAB);
  EXPECT_EQ((p + 5).get8(), 0xAB);

  FarPtr end = FarPtr::at(0x3000, 0xFFFF);
  end.put16(0, 0xBEEF);
  EXPECT_EQ(pc.mem.rd8(0x3000, 0xFFFF), 0xEF);
  EXPECT_EQ(pc.mem.rd8(0x3000, 0x0000), 0xBE) << "the high byte at offset 0, not at 3000:10000";
  // 3000:10000 would be the same linear address as 4000:0000, so a zero here shows that the high
  // byte did not spill over.
  EXPECT_EQ(pc.mem.rd8(0x4000, 0x0000), 0x00);
  EXPECT_EQ(end.get16(0), 0xBEEF);
  // 04h and 03h go to FFFEh and FFFFh, 02h and 01h to offsets 0 and 1, which read back as 0102h.
  FarPtr::at(0x3000, 0xFFFE).put32(0, 0x01020304);
  EXPECT_EQ(FarPtr::at(0x3000, 0).get16(0), 0x0102);
}

TEST_F(FarPtrTest, CopiesFillsAndLengths) {
  FarPtr a = FarPtr::at(0x5000, 0);
  for (uint16_t i = 0; i < 16; ++i) a.put8(i, static_cast<uint8_t>('a' + i));
  platform::far_copy(a + 2, a, 8);  // overlapping upwards
  EXPECT_EQ(a.get8(2), 'a');
  EXPECT_EQ(a.get8(9), 'h');
  platform::far_copy(a, a + 2, 8);  // and back down
  EXPECT_EQ(a.get8(0), 'a');
  EXPECT_EQ(a.get8(7), 'h');

  char near[8] = {};
  platform::far_copy(FarPtr::of(near), a, 3);
  EXPECT_EQ(memcmp(near, "abc", 3), 0);
  platform::far_fill(a, 'z', 4);
  EXPECT_EQ(a.get32(0), 0x7A7A7A7Au);
  platform::far_fill16(FarPtr::at(0xB800, 0), 0x1E41, 2000);
  EXPECT_EQ(pc.video.char_at(0, 24, 79), 'A');
  EXPECT_EQ(pc.video.attr_at(0, 24, 79), 0x1E);
  EXPECT_EQ(pc.mem.rd16(0xB800, 4000), 0x0720) << "one cell past the fill";

  // Paragraph copies beyond 64 KiB.
  pc.mem.wr8(0x6000, 0, 1);
  pc.mem.wr8(0x6FFF, 0x000F, 2);
  pc.mem.wr8(0x7000, 0x0010, 3);
  platform::far_copy_paras(0x8000, 0x6000, 0x1002);
  EXPECT_EQ(pc.mem.rd8(0x8000, 0), 1);
  EXPECT_EQ(pc.mem.rd8(0x8FFF, 0x000F), 2);
  EXPECT_EQ(pc.mem.rd8(0x9000, 0x0010), 3);

  EXPECT_EQ(platform::far_strlen(FarPtr::at(0x5000, 0)), 16u)
      << "up to the zero behind the letters";
  EXPECT_EQ(platform::far_strlen("Speicher"), 8u);
}

// Copies that end on the last byte of their segment, and one byte further:
// the bytes lie in the linear continuation either way (DOS takes the 16-bit
// path for the first, the linear one for the second; the self-check runs
// the same cases there).
TEST_F(FarPtrTest, CopiesUpToTheSegmentEndAndOnePastIt) {
  struct Fall {
    uint16_t ab;   // destination offset in segment 3000h
    uint16_t len;  // of "ABCDEF"
  } const cases[] = {{0xFFFA, 5}, {0xFFFB, 5}, {0xFFFC, 5}, {0xFFFF, 1},
                     {0xFFFE, 2}, {0xFFFF, 2}, {0xFFF0, 6}, {0x0000, 6}};
  for (const auto& f : cases) {
    for (uint32_t a = 0x2FFF0; a < 0x40010; ++a) {
      pc.mem.wr8(static_cast<uint16_t>(a >> 4), static_cast<uint16_t>(a & 15), 0xEE);
    }
    platform::far_copy(FarPtr::at(0x3000, f.ab), "ABCDEF", f.len);
    const uint32_t lin = 0x30000u + f.ab;
    std::string got;
    for (uint32_t a = lin - 1; a <= lin + f.len; ++a) {
      got += static_cast<char>(
          pc.mem.rd8(static_cast<uint16_t>(a >> 4), static_cast<uint16_t>(a & 15)));
    }
    EXPECT_EQ(got, "\xEE" + std::string("ABCDEF", f.len) + "\xEE")
        << "to 3000:" << std::hex << f.ab << ", " << std::dec << f.len << " bytes";
  }
  // Inside one segment, overlapping both ways, up to its last byte.
  FarPtr s = FarPtr::at(0x5000, 0xFFF0);
  for (uint16_t k = 0; k < 16; ++k) s.put8(k, static_cast<uint8_t>(k));
  platform::far_copy(s + 2, s, 14);
  for (uint16_t k = 0; k < 14; ++k) EXPECT_EQ((s + 2).get8(k), k) << "upwards, byte " << k;
  platform::far_copy(s, s + 2, 14);
  for (uint16_t k = 0; k < 14; ++k) EXPECT_EQ(s.get8(k), k) << "downwards, byte " << k;
}

}  // namespace
