// Text operations: copy, append (bounded and not), compare, search, measure
// and count the entries of a text array.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/support/abasis.h"

namespace {

using platform::FarPtr;

// Runs the text routines on near buffers, string literals and a whole segment, all passed as
// FarPtr, and compares the results with fixed expectations. Most tests loop over a table of cases
// and add the inputs to the failure text, so that a failing row can be told apart. Target buffers
// are prefilled with one byte value, which makes a write behind the permitted end visible. SetUp
// starts a machine before each test; stdout_ and the key queue then show whether a routine
// reported something.
constexpr uint8_t kFillByte = 0xA5;

class Texte : public abtest::Fixture {
 protected:
  void SetUp() override { machine(); }
};

TEST_F(Texte, CopyAndAppendCopyTheTerminator) {
  char target[16];
  memset(target, kFillByte, sizeof target);
  textkopie(FarPtr::of(target), "abc");
  EXPECT_STREQ(target, "abc");
  // "abc" and its terminator fill indexes 0 to 3, so index 4 is the first byte that must keep the
  // fill. The cast matters where char is signed: there 0xA5 would read as -91 and not match.
  EXPECT_EQ(static_cast<uint8_t>(target[4]), kFillByte);
  textadd(FarPtr::of(target), "de");
  EXPECT_STREQ(target, "abcde");
  EXPECT_EQ(static_cast<uint8_t>(target[6]), kFillByte);
  textadd(FarPtr::of(target), "");
  EXPECT_STREQ(target, "abcde");
  textkopie(FarPtr::of(target), "");
  EXPECT_STREQ(target, "");
  // The buffer still held "abcde"; copying an empty text overwrites index 0 alone.
  EXPECT_EQ(target[1], 'b') << "only the terminator is written";
}

TEST_F(Texte, BoundedCopyAndAppendNeverPassTheirRoom) {
  struct Fall {
    const char* before;  // nullptr: ziel without a terminator within the room
    const char* quelle;
    // The whole room of the target in bytes, terminator included, also when appending: "xy" plus
    // "abcdef" in 5 bytes leaves "xyab".
    uint16_t placement;
    bool append_to;
    const char* after;
  } const cases[] = {
      {"", "abcdef", 4, false, "abc"},
      {"", "abc", 4, false, "abc"},
      {"", "ab", 4, false, "ab"},
      {"", "abc", 1, false, ""},
      {"xy", "abc", 8, true, "xyabc"},
      {"xy", "abcdef", 5, true, "xyab"},
      {"xy", "abc", 3, true, "xy"},
      {"xyz", "abc", 3, true, "xy"},  // ziel itself too long: cut
      {nullptr, "abc", 6, true, "\xA5\xA5\xA5\xA5\xA5"},
      {"xy", "", 8, true, "xy"},
  };
  for (const auto& f : cases) {
    char target[24];
    memset(target, kFillByte, sizeof target);
    // For a null entry the target stays full of fill bytes. With room 6 the append finds no end,
    // adds nothing and sets the terminator at index 5, which leaves five fill bytes as text.
    if (f.before != nullptr) memcpy(target, f.before, strlen(f.before) + 1);
    char before[sizeof target];
    // Taken after the setup because old text can reach behind the room: "xyz" with room 3 has its
    // terminator at index 3, and that byte must survive too.
    memcpy(before, target, sizeof target);
    uint16_t n = f.append_to ? textadd_max(FarPtr::of(target), f.quelle, f.placement)
                             : textkopie_max(FarPtr::of(target), f.quelle, f.placement);
    std::string was = std::string(f.before ? f.before : "(voll)") + " + " + f.quelle + " platz " +
                      std::to_string(f.placement);
    EXPECT_STREQ(target, f.after) << was;
    // The routines return the length of the resulting text, not the number of bytes added: "xy"
    // plus "abcdef" in 5 bytes returns 4.
    EXPECT_EQ(n, strlen(f.after)) << was;
    for (size_t i = f.placement; i < sizeof target; ++i) {
      ASSERT_EQ(target[i], before[i]) << was << ": byte " << i << " written";
    }
  }
  char z[2] = {'q', 'r'};
  EXPECT_EQ(textkopie_max(FarPtr::of(z), "abc", 0), 0);
  EXPECT_EQ(textadd_max(FarPtr::of(z), "abc", 0), 0);
  EXPECT_EQ(z[0], 'q') << "no room, nothing written";
}

TEST_F(Texte, BytecmpanzComparesExactlyAnzBytesZerosIncluded) {
  struct Fall {
    const char* a;
    const char* b;
    uint16_t anz;
    uint8_t same;
  } const cases[] = {
      {"abc", "abd", 2, 1},   {"abc", "abd", 3, 0}, {"a\0x", "a\0y", 2, 1},
      {"a\0x", "a\0y", 3, 0}, {"x", "y", 0, 1},     {"\x84", "\x8E", 1, 0},
  };
  for (const auto& f : cases) {
    // The failure text shows a and b only up to their first zero; anz tells the two rows with
    // embedded zeros apart.
    EXPECT_EQ(bytecmpanz(f.a, f.b, f.anz), f.same)
        << "'" << f.a << "' '" << f.b << "' anz " << f.anz;
  }
}

TEST_F(Texte, TextcmpAndTextcmpgkNeedEqualLengthAndFoldOnlyAToZ) {
  struct Fall {
    const char* text;
    const char* quelltext;
    // Expected results of textcmp and textcmpgk for the same pair. The pairs "`" and "@", "{" and
    // "[" differ by 0x20 just as letters do, but lie right outside the alphabet, so a fold whose
    // range is one too wide fails here.
    uint8_t cmp, gk;
  } const cases[] = {
      {"AB", "AC", 0, 0},    {"AB", "AB", 1, 1},     {"A", "AB", 0, 0},    {"AB", "A", 0, 0},
      {"", "x", 0, 0},       {"abc", "ABC", 0, 1},   {"ABC", "abc", 0, 1}, {"aBc", "AbC", 0, 1},
      {"abd", "ABC", 0, 0},  {"\x84", "\x8E", 0, 0},  // umlauts are not folded
      {"`", "@", 0, 0},      {"{", "[", 0, 0},       {"z", "Z", 0, 1},     {"\xE1", "\xC1", 0, 0},
      {"abc ", "abc", 0, 0}, {"x\n", "x\n", 1, 1},
  };
  for (const auto& f : cases) {
    EXPECT_EQ(textcmp(f.text, f.quelltext), f.cmp)
        << "textcmp '" << f.text << "' '" << f.quelltext << "'";
    EXPECT_EQ(textcmpgk(f.text, f.quelltext), f.gk)
        << "textcmpgk '" << f.text << "' '" << f.quelltext << "'";
  }
  EXPECT_TRUE(keys_left() == 0 && stdout_.empty()) << "no message for a non-empty quelltext";
}

// After a mismatch the search goes on with the mismatching byte, tried again as a first byte. That
// finds "ab" in "aab", but misses "aab" in "aaab", where the search would have to return to index
// 1. An empty teil is not found in any text.
TEST_F(Texte, TextteilcmpPointsBehindTheFirstOccurrence) {
  struct Fall {
    const char* text;
    const char* teil;
    int behind;  // offset of the result, -1 null
  } const cases[] = {
      {"/max=512", "/max=", 5},
      {"/ra", "/a", -1},
      {"aaab", "aab", -1},  // no step back
      {"x", "", -1},
      {"", "x", -1},
      {"", "", -1},
      {"abcabd", "abd", 6},
      {"xx/a", "/a", 4},
      {"abab", "ab", 2},
      {"/A", "/a", -1},
      {"ab", "abc", -1},
      {"aab", "ab", 3},
      {"/?", "/?", 2},
      {"x/ra", "/a", -1},
      {"/r/a", "/a", 4},
  };
  for (const auto& f : cases) {
    FarPtr r = textteilcmp(f.text, f.teil);
    if (f.behind < 0) {
      EXPECT_TRUE(r.is_null()) << "'" << f.teil << "' in '" << f.text << "'";
    } else {
      // The expected pointer is built from the same f.text that was searched, since an equal
      // literal elsewhere may have another address.
      EXPECT_TRUE(r == FarPtr(f.text) + static_cast<uint16_t>(f.behind))
          << "'" << f.teil << "' in '" << f.text << "'";
    }
  }
}

TEST_F(Texte, ByteteilcmpSearchesAnzBytesAcrossZeros) {
  static const char field[] = "a\0b\0cd";
  struct Fall {
    const char* teil;
    // Limits the searched field, not teil, and the match must lie inside it completely: "cd"
    // occupies offsets 4 and 5, so 6 bytes find it and 5 do not.
    uint16_t anz;
    int behind;
  } const cases[] = {
      {"c", 5, 5}, {"c", 4, -1}, {"cd", 6, 6}, {"cd", 5, -1},
      {"b", 3, 3}, {"a", 0, -1}, {"", 6, -1},
  };
  for (const auto& f : cases) {
    FarPtr r = byteteilcmp(field, f.teil, f.anz);
    if (f.behind < 0) {
      EXPECT_TRUE(r.is_null()) << "'" << f.teil << "' anz " << f.anz;
    } else {
      EXPECT_TRUE(r == FarPtr(field) + static_cast<uint16_t>(f.behind))
          << "'" << f.teil << "' anz " << f.anz;
    }
  }
}

TEST_F(Texte, TextlaengeCountsUpToTheTerminator) {
  EXPECT_EQ(textlaenge(""), 0);
  EXPECT_EQ(textlaenge("abc"), 3);
  EXPECT_EQ(textlaenge("a\nb"), 3);
  // 65535 bytes and the terminator fill a whole segment: no message.
  FarPtr seg = FarPtr::at(0x5000, 0);
  // Fills offsets 0 to 0xFFFE and leaves the last byte of the segment for the terminator.
  far_fill(seg, 'x', 0xFFFF);
  seg.put8(0xFFFF, 0);
  EXPECT_EQ(textlaenge(seg), 0xFFFF);
  EXPECT_TRUE(stdout_.empty());
  seg.put8(0x1234, 0);
  EXPECT_EQ(textlaenge(seg), 0x1234);
  // Starts right behind the terminator just set at 0x1234, so the count runs to the one at 0xFFFF.
  EXPECT_EQ(textlaenge(seg + 0x1235), 0xFFFF - 0x1235);
}

TEST_F(Texte, TextlaengeOfATextBeyondItsSegmentReportsOnARedPage) {
  machine({sim::key::ch('q')});
  cls(1, 14, OHNE_ANGABE);
  FarPtr seg = FarPtr::at(0x5000, 0);
  far_fill(seg, 'x', 0xFFFF);
  // Puts text where the terminator would belong, so the segment holds no zero at all. The returned
  // length equals that of the longest valid text; only the message tells the two apart.
  seg.put8(0xFFFF, 'x');
  EXPECT_EQ(textlaenge(seg), 0xFFFF);
  EXPECT_NE(stdout_.find("textlaenge meldet:\nIhr Text ueberschreitet einen USHORT\n\nmaximal: "
                         "65535 dez = 0xFFFF hex"),
            std::string::npos)
      << stdout_;
  EXPECT_EQ(keys_left(), 0u) << "one key awaited";
  EXPECT_EQ(vga.bFarbeHg, 4);
  EXPECT_EQ(vga.bFarbeVg, 15);
  // Background 4 in the high half and foreground 15 in the low half of the attribute give 0x4F.
  EXPECT_EQ(attr(0, 25, 80), 0x4F) << dump(0);
  EXPECT_EQ(row_text(0, 1), "textlaenge meldet:") << dump(0);
}

TEST_F(Texte, TextfeldanzCountsToTheEmptyEntry) {
  // An empty text ends the array, not a null pointer; without that entry the count would run past
  // the vector.
  std::vector<FarPtr> field = {"eins", "zwei", "drei", ""};
  EXPECT_EQ(textfeldanz(field.data()), 3);
  // The first empty entry ends the count even when others follow.
  std::vector<FarPtr> empty_one = {"", "x", ""};
  EXPECT_EQ(textfeldanz(empty_one.data()), 0);
  std::vector<FarPtr> full(254, FarPtr("t"));
  full.push_back("");
  EXPECT_EQ(textfeldanz(full.data()), 254);
  EXPECT_TRUE(stdout_.empty());
}

}  // namespace
