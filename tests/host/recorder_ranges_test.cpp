// The recorders' list of key tests to record (REC /P:, build/abmenu
// --polls=): both parse it with rec::parse_ranges, so they pick the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/screen_record.h"

namespace {

struct Fall {
  const char* text;
  std::vector<uint16_t> ranges;  // empty: rejected
};

TEST(RecorderRanges, ParsesOrdinalsAndRangesAndRejectsTheRest) {
  const Fall cases[] = {
      {"1", {1, 1}},
      {"1117,2234,10053", {1117, 1117, 2234, 2234, 10053, 10053}},
      {"3-7,9", {3, 7, 9, 9}},
      {"65534", {65534, 65534}},
      {"5-5", {5, 5}},
      {"", {}},
      {"0", {}},
      {"65535", {}},    // the count stops there: never reached
      {"1000000", {}},  // more digits than an ordinal has
      {"7-3", {}},
      {"1-", {}},
      {"-4", {}},
      {"1,", {}},
      {",1", {}},
      {"1,,2", {}},
      {"1;2", {}},
      {"1 ", {}},
      {"x", {}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       {1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,
        9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", {}},  // one range more than the room
  };
  for (const Fall& f : cases) {
    uint16_t r[2 * rec::kMaxRanges + 2] = {};
    r[2 * rec::kMaxRanges] = 0xBEEF;  // must stay: nothing written past the room
    const int n = rec::parse_ranges(f.text, r, rec::kMaxRanges);
    EXPECT_EQ(r[2 * rec::kMaxRanges], 0xBEEF) << "\"" << f.text << "\"";
    if (f.ranges.empty()) {
      EXPECT_EQ(n, -1) << "\"" << f.text << "\"";
      continue;
    }
    ASSERT_EQ(n, static_cast<int>(f.ranges.size() / 2)) << "\"" << f.text << "\"";
    EXPECT_EQ(std::vector<uint16_t>(r, r + 2 * n), f.ranges) << "\"" << f.text << "\"";
  }
}

}  // namespace
