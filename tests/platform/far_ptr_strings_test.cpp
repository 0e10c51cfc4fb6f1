// The far pointer's byte scans on the simulated PC: what they return for
// found, not found and n = 0, and that they wrap at the segment end as
// get8 does (the DOS ones scan with a 16-bit DI); a layout row across the
// output's segment end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/far_ptr.h"
#include "platform/sim/pc.h"

namespace {

using platform::FarPtr;

enum Scan { kStrlen, kFind, kSpan, kRfind, kRspan, kLineEnd };

uint16_t scan(Scan s, FarPtr p, uint8_t c, uint16_t n) {
  switch (s) {
    case kStrlen: return platform::far_strlen(p);
    case kFind: return platform::far_find(p, c, n);
    case kSpan: return platform::far_span(p, c, n);
    case kRfind: return platform::far_rfind(p, c, n);
    case kRspan: return platform::far_rspan(p, c, n);
    case kLineEnd: return platform::far_line_end(p, n);
  }
  return 0;
}

const char* const kName[] = {"far_strlen", "far_find",  "far_span",
                             "far_rfind",  "far_rspan", "far_line_end"};

struct Fall {
  Scan scan;
  uint16_t off;       // where the bytes lie in segment 2000h (they wrap at FFFFh)
  std::string bytes;  // the rest of the segment holds '.'
  char c;
  uint16_t n;
  uint16_t expected_value;
};

class FarScan : public ::testing::Test {
 protected:
  FarScan() : in(pc) {}
  // Segment 2000h full of '.', then the bytes from `off` on.
  FarPtr lay_out(uint16_t off, const std::string& bytes) {
    FarPtr seg = FarPtr::at(0x2000, 0);
    platform::far_fill(seg, '.', 0xFFFF);
    seg.put8(0xFFFF, '.');
    for (size_t i = 0; i < bytes.size(); ++i) seg.put8(static_cast<uint16_t>(off + i), bytes[i]);
    return FarPtr::at(0x2000, off);
  }
  sim::Pc pc;
  sim::ScopedInstall in;
};

TEST_F(FarScan, FoundNotFoundEmptyAndAcrossTheSegmentEnd) {
  using std::string;
  const Fall cases[] = {
      {kStrlen, 0x0100, string("abc\0", 4), 0, 0, 3},
      {kStrlen, 0x0100, string("\0", 1), 0, 0, 0},
      {kStrlen, 0xFFFE, string("abcd\0", 5), 0, 0, 4},  // terminator at offset 2
      {kStrlen, 0xFFFF, string("\0", 1), 0, 0, 0},
      {kStrlen, 0x0000, "", 0, 0, 0xFFFF},  // no zero byte in the segment
      {kStrlen, 0x8000, "", 0, 0, 0xFFFF},

      {kFind, 0x0100, "hello", 'l', 5, 2},
      {kFind, 0x0100, "hello", 'h', 5, 0},
      {kFind, 0x0100, "hello", 'o', 5, 4},
      {kFind, 0x0100, "hello", 'z', 5, 5},
      {kFind, 0x0100, "hello", 'o', 4, 4},  // beyond n: not found
      {kFind, 0x0100, "hello", 'h', 0, 0},
      {kFind, 0x0100, string("ab\0\n", 4), '\n', 4, 3},  // a zero byte does not stop it
      {kFind, 0x0100, "ab\ncd", 0, 5, 5},
      {kFind, 0xFFFD, "ab\ncd", '\n', 5, 2},  // at offset FFFFh
      {kFind, 0xFFFE, "abcd\n", '\n', 5, 4},  // at offset 2
      {kFind, 0xFFFF, "abcd\n", 'z', 5, 5},

      {kSpan, 0x0100, "   ab", ' ', 5, 3},
      {kSpan, 0x0100, "    ", ' ', 4, 4},
      {kSpan, 0x0100, "    ", ' ', 2, 2},
      {kSpan, 0x0100, "a   ", ' ', 4, 0},
      {kSpan, 0x0100, "    ", ' ', 0, 0},
      {kSpan, 0xFFFE, "    x", ' ', 5, 4},  // on past FFFFh to offset 2
      {kSpan, 0x0000, "", '.', 0xFFFF, 0xFFFF},

      {kRfind, 0x0100, "a b c", ' ', 5, 3},
      {kRfind, 0x0100, "ab ", ' ', 3, 2},
      {kRfind, 0x0100, " ab", ' ', 3, 0},
      {kRfind, 0x0100, "abc", ' ', 3, 3},
      {kRfind, 0x0100, "ab c ", ' ', 2, 2},  // the blanks lie beyond n
      {kRfind, 0x0100, "a b", ' ', 0, 0},
      {kRfind, 0xFFFE, " abc", ' ', 4, 0},  // back from offset 1 to FFFEh
      {kRfind, 0xFFFE, "a b", ' ', 3, 1},   // at offset FFFFh
      {kRfind, 0xFFFF, "ab c", ' ', 4, 2},  // at offset 1
      {kRfind, 0x0000, "", 'x', 0xFFFF, 0xFFFF},

      {kRspan, 0x0100, "ab  ", ' ', 4, 2},
      {kRspan, 0x0100, "   ", ' ', 3, 3},
      {kRspan, 0x0100, "abc", ' ', 3, 0},
      {kRspan, 0x0100, "ab  ", ' ', 3, 1},
      {kRspan, 0x0100, "   ", ' ', 0, 0},
      {kRspan, 0xFFFE, "x   ", ' ', 4, 3},  // back from offset 1 over FFFFh
      {kRspan, 0xFFFF, "    ", ' ', 4, 4},

      // the first zero byte or "\n", whichever comes first, in one call
      {kLineEnd, 0x0100, string("ab\ncd\0", 6), 0, 6, 2},
      {kLineEnd, 0x0100, string("ab\0c\n", 5), 0, 5, 2},  // the zero byte before the "\n"
      {kLineEnd, 0x0100, "\nab", 0, 3, 0},
      {kLineEnd, 0x0100, string("\0ab", 3), 0, 3, 0},
      {kLineEnd, 0x0100, "abcd\n", 0, 4, 4},  // beyond n: not found
      {kLineEnd, 0x0100, "abcd\n", 0, 5, 4},
      {kLineEnd, 0x0100, "abcd", 0, 4, 4},  // neither: n
      {kLineEnd, 0x0100, "ab\ncd", 0, 0, 0},
      {kLineEnd, 0xFFFE, "abc\nd", 0, 5, 3},             // "\n" at offset 1
      {kLineEnd, 0xFFFF, string("ab\0\n", 4), 0, 4, 2},  // zero at offset 1
      {kLineEnd, 0xFFFD, string("abc\0", 4), 0, 4, 3},   // zero at offset 0
      {kLineEnd, 0x0000, "", 0, 0xFFFF, 0xFFFF},
  };
  for (const Fall& f : cases) {
    const FarPtr p = lay_out(f.off, f.bytes);
    EXPECT_EQ(scan(f.scan, p, static_cast<uint8_t>(f.c), f.n), f.expected_value)
        << kName[f.scan] << " of \"" << f.bytes << "\" at 2000:" << std::hex << f.off << " for '"
        << f.c << "', n " << std::dec << f.n;
  }
}

TEST_F(FarScan, TheZeroByteAtOffsetFFFFhOfAWholeSegmentIsNotCounted) {
  FarPtr p = lay_out(0, "");
  p.put8(0xFFFF, 0);
  EXPECT_EQ(platform::far_strlen(p), 0xFFFF);
  EXPECT_EQ(platform::far_find(p, 0, 0xFFFF), 0xFFFF);
  EXPECT_EQ(platform::far_strlen(p + 1), 0xFFFE);
}

// A layout row whose output crosses its segment end goes on linearly in
// the next segment, as far_fill and far_copy do; the segment's start stays
// as it was.
TEST_F(FarScan, ALayoutRowAcrossTheOutputsSegmentEndGoesOnLinearly) {
  const FarPtr text = lay_out(0x0100, std::string("abcdefgh\0", 9));
  const FarPtr o = FarPtr::at(0x3000, 0xFFF8);
  platform::far_fill(FarPtr::at(0x3000, 0), '.', 16);
  platform::far_fill(FarPtr::at(0x3FFF, 0x0008), '.', 24);
  EXPECT_EQ(platform::far_layout_row(o, text, 8, 16, false), 8);
  std::string linear, begin_at;
  for (uint16_t k = 0; k < 17; ++k) linear += static_cast<char>(FarPtr::at(0x3FFF, 0x0008).get8(k));
  for (uint16_t k = 0; k < 16; ++k) begin_at += static_cast<char>(FarPtr::at(0x3000, 0).get8(k));
  EXPECT_EQ(linear, "    abcdefgh    .");
  EXPECT_EQ(begin_at, std::string(16, '.'));
}

// Near objects: the scans read their n bytes and no more (ASan sees a
// read past the block).
TEST_F(FarScan, NearBlocksAreReadOnlyWithinTheirBytes) {
  const std::string s = "  ab cd  ";
  std::vector<char> b(s.begin(), s.end());
  const FarPtr p = FarPtr::of(b.data());
  const uint16_t n = static_cast<uint16_t>(b.size());
  EXPECT_EQ(platform::far_find(p, 'x', n), n);
  EXPECT_EQ(platform::far_find(p, 'c', n), 5);
  EXPECT_EQ(platform::far_span(p, ' ', n), 2);
  EXPECT_EQ(platform::far_rfind(p, ' ', n), 8);
  EXPECT_EQ(platform::far_rfind(p, 'x', n), n);
  EXPECT_EQ(platform::far_rspan(p, ' ', n), 2);
  std::vector<char> empty_one(4, ' ');
  EXPECT_EQ(platform::far_span(FarPtr::of(empty_one.data()), ' ', 4), 4);
  EXPECT_EQ(platform::far_rspan(FarPtr::of(empty_one.data()), ' ', 4), 4);
  EXPECT_EQ(platform::far_strlen("near text"), 9);
}

}  // namespace
