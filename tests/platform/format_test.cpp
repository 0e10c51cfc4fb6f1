// The run time's bounded formatting and number scanning.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "platform/far_ptr.h"
#include "platform/runtime.h"

using platform::rt_snprintf;
using platform::rt_sscanf;

namespace {

// Variadic calls carry no type, so the formats in a table must fit T: the int table can hold %d
// and %c rows, since a char is promoted to int, while long and unsigned long need tables of their
// own.
template <typename T>
struct Case {
  const char* fmt;
  T arg;
  const char* want;
};

// Formats each row into a 64-byte buffer, so an expected text may have at most 63 characters. The
// returned length is checked apart from the text, because a caller may rely on either one alone.
template <typename T>
void expect_all(const Case<T>* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char buf[64];
    int len = rt_snprintf(buf, sizeof buf, cases[i].fmt, cases[i].arg);
    EXPECT_STREQ(buf, cases[i].want) << "format \"" << cases[i].fmt << "\"";
    EXPECT_EQ(len, static_cast<int>(strlen(cases[i].want))) << "format \"" << cases[i].fmt << "\"";
  }
}

TEST(Format, SignedInt) {
  // The width counts the sign, and zeros go between sign and digits: -42 with %05d gives -0042. A
  // minus flag overrules the zero flag, and a width too small for the number cuts nothing. The
  // smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const Case<int> cases[] = {
      {"%d", 0, "0"},
      {"%d", 42, "42"},
      {"%d", -42, "-42"},
      {"%d", 2147483647, "2147483647"},
      {"%d", -2147483647 - 1, "-2147483648"},
      {"%5d", 42, "   42"},
      {"%-5d|", 42, "42   |"},
      {"%05d", 42, "00042"},
      {"%05d", -42, "-0042"},
      {"%-05d|", -42, "-42  |"},
      {"%2d", 12345, "12345"},
      {"%c", 'A', "A"},
      {"%3c|", 'x', "  x|"},
      {"%-3c|", 'x', "x  |"},
      {"[%d]", 7, "[7]"},
  };
  expect_all(cases, sizeof cases / sizeof cases[0]);
}

TEST(Format, UnsignedAndHex) {
  // The case of the conversion letter decides the case of the digits, and zero still yields one
  // digit. 4294967295 would come out as -1 if it were taken as signed.
  const Case<unsigned> cases[] = {
      {"%u", 0u, "0"},
      {"%u", 4294967295u, "4294967295"},
      {"%X", 0xFFFFFFFFu, "FFFFFFFF"},
      {"%x", 0xABCDEFu, "abcdef"},
      {"%X", 0xABCDEFu, "ABCDEF"},
      {"%04X", 0xBu, "000B"},
      {"%-4X|", 0xBu, "B   |"},
      {"%8x", 0x1234u, "    1234"},
      {"%X", 0u, "0"},
  };
  expect_all(cases, sizeof cases / sizeof cases[0]);
}

TEST(Format, LongReadsThirtyTwoBits) {
  const Case<long> cases[] = {
      {"%ld", 0L, "0"},
      {"%ld", -2147483647L - 1, "-2147483648"},
      {"%ld", 2147483647L, "2147483647"},
      {"%ld", -1L, "-1"},
      {"%08ld", -1234L, "-0001234"},
      {"%-6ld|", 99L, "99    |"},
  };
  expect_all(cases, sizeof cases / sizeof cases[0]);
  const Case<unsigned long> ucases[] = {
      {"%lu", 4294967295ul, "4294967295"},
      {"%lX", 0xFFFFFFFFul, "FFFFFFFF"},
      {"%lx", 0xDEADBEEFul, "deadbeef"},
      {"%08lX", 0xFF000ul, "000FF000"},
  };
  expect_all(ucases, sizeof ucases / sizeof ucases[0]);
  // Where long has 4 bytes, the cast itself would drop the upper digits and the check would prove
  // nothing. Here the 1234h above bit 31 has to vanish inside the formatter.
  if (sizeof(long) > 4) {  // a wider long is cut to its low 32 bits
    char buf[32];
    rt_snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(0x12345678ABCDull));
    EXPECT_STREQ(buf, "5678ABCD");
  }
}

TEST(Format, TextsAndPercent) {
  // A width is only a minimum, so abcdef stays whole under %2s. A null pointer prints as (null)
  // instead of being read.
  const Case<const char*> cases[] = {
      {"%s", "abc", "abc"},        {"%s", "", ""},
      {"%6s|", "abc", "   abc|"},  {"%-6s|", "abc", "abc   |"},
      {"%2s", "abcdef", "abcdef"}, {"100%% %s", "voll", "100% voll"},
      {"%s", nullptr, "(null)"},
  };
  expect_all(cases, sizeof cases / sizeof cases[0]);
}

TEST(Format, MixedArguments) {
  char buf[80];
  // Arguments of different sizes stand side by side, so one fetched with the wrong size would
  // spoil those behind it. The length is 2 + 2 + 1 + 5 + 1 + 8 + 1 + 1 + 1 = 22, with %% counting
  // as one character.
  int n = rt_snprintf(buf, sizeof buf, "%s=%d/%lu/%lX/%c%%", "x", -5, 70000ul, 0xFFFFFFFFul, 'z');
  EXPECT_STREQ(buf, "x=-5/70000/FFFFFFFF/z%");
  EXPECT_EQ(n, 22);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
// No arguments are passed, so an unknown letter must not fetch one. The compiler's format warning
// is off around this test because both formats are deliberately malformed.
TEST(Format, UnknownConversionIsCopied) {
  char buf[32];
  rt_snprintf(buf, sizeof buf, "a%qb");
  EXPECT_STREQ(buf, "a%qb");
  rt_snprintf(buf, sizeof buf, "end%");
  EXPECT_STREQ(buf, "end%");
}
#pragma GCC diagnostic pop

// Every buffer size from 0 to beyond the result: never a byte past the
// size, always terminated (size > 0), the full length returned.
TEST(Format, TruncatesAtTheBufferSize) {
  const std::string full = "-2147483648:FFFFFFFF:text";
  // The full text has 25 characters. Sizes 0 to 27 therefore cover no room at all, every cut, the
  // exact fit at 26 with the terminator, and one byte to spare.
  for (size_t size = 0; size <= full.size() + 2; ++size) {
    char buf[64];
    // The filler 7Eh does not occur in the result, so a stray character or terminator behind the
    // given size shows up.
    memset(buf, 0x7E, sizeof buf);
    int n = rt_snprintf(buf, size, "%ld:%lX:%s", -2147483647L - 1, 0xFFFFFFFFul, "text");
    EXPECT_EQ(n, static_cast<int>(full.size())) << "size " << size;
    for (size_t i = size; i < sizeof buf; ++i) {
      ASSERT_EQ(buf[i], 0x7E) << "written past the end at " << i << ", size " << size;
    }
    // With size 0 not even a terminator may be written. The buffer then holds only filler, and
    // reading it as a string would run past its end.
    if (size == 0) continue;
    // One byte goes to the terminator: size 5 keeps 4 characters, "-214", and size 27 is capped at
    // the full 25.
    size_t kept = size - 1 < full.size() ? size - 1 : full.size();
    EXPECT_EQ(std::string(buf), full.substr(0, kept)) << "size " << size;
  }
}

TEST(Format, PaddingIsBoundedToo) {
  char buf[8];
  memset(buf, 0x7E, sizeof buf);
  // The field is 19 blanks and the digit. Only four blanks and the terminator fit into 5 bytes, so
  // the digit is lost, yet the return value is still 20.
  int n = rt_snprintf(buf, 5, "%20d", 1);
  EXPECT_EQ(n, 20);
  EXPECT_STREQ(buf, "    ");
  for (size_t i = 5; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0x7E);
}

// ---- scanning ---------------------------------------------------------

struct ScanCase {
  const char* text;
  const char* fmt;
  int want_count;
  // 64 bits hold both -2147483648 and FFFFFFFFh, so signed and hexadecimal tables can share this
  // type. Rows with a count of 0 do not use the value.
  int64_t want;  // compared after conversion to the stored type
};

TEST(Scan, SignedDecimal32) {
  const ScanCase cases[] = {
      {"123", "%D", 1, 123},
      {"  -42", "%D", 1, -42},
      {"+7", "%D", 1, 7},
      {"\t 2147483647", "%D", 1, 2147483647},
      {"-2147483648", "%D", 1, -2147483647ll - 1},
      {"512xyz", "%D", 1, 512},
      {"-2147483648", "%ld", 1, -2147483647ll - 1},
      {"99", "%ld", 1, 99},
      {"4294967295", "%D", 1, -1},  // wraps to 32 bits
      {"", "%D", 0, 0},
      {"   ", "%D", 0, 0},
      {"abc", "%D", 0, 0},
      {"-", "%D", 0, 0},
  };
  for (const ScanCase& c : cases) {
    // Both %D and %ld get the address of a 32-bit variable. A store as wide as a 64-bit host long
    // would overwrite what lies behind it.
    int32_t v = 0;
    int got = rt_sscanf(c.text, c.fmt, &v);
    EXPECT_EQ(got, c.want_count) << "\"" << c.text << "\" " << c.fmt;
    if (got == 1) {
      EXPECT_EQ(v, static_cast<int32_t>(c.want)) << "\"" << c.text << "\"";
    }
  }
}

TEST(Scan, IntDecimal) {
  const ScanCase cases[] = {
      {"0", "%d", 1, 0},           {" -1", "%d", 1, -1}, {"32767", "%d", 1, 32767},
      {"-32768", "%d", 1, -32768}, {"x1", "%d", 0, 0},
  };
  for (const ScanCase& c : cases) {
    // 12345 is in no row, so finding it again after a failed scan shows that the target was left
    // alone.
    int v = 12345;
    int got = rt_sscanf(c.text, c.fmt, &v);
    EXPECT_EQ(got, c.want_count) << "\"" << c.text << "\"";
    EXPECT_EQ(v, got == 1 ? static_cast<int>(c.want) : 12345) << "\"" << c.text << "\"";
  }
}

TEST(Scan, Hexadecimal) {
  // Negative values wrap at 32 bits: -0x10 becomes 100000000h - 10h = FFFFFFF0h. Only one sign is
  // taken, and a sign without a digit behind it stores nothing.
  const ScanCase cases[] = {
      {"FF", "%lX", 1, 0xFF},
      {"ff", "%lX", 1, 0xFF},
      {"  FFFFFFFF", "%lX", 1, 0xFFFFFFFFll},
      {"80000000", "%lX", 1, 0x80000000ll},
      {"0x1A", "%lX", 1, 0x1A},
      {"1C0D", "%X", 1, 0x1C0D},
      {"0", "%X", 1, 0},
      {"G1", "%X", 0, 0},
      {"", "%lX", 0, 0},
      // a sign as strtoul takes it: a negative number's two's complement
      {"+1F", "%lX", 1, 0x1F},
      {"-1", "%lX", 1, 0xFFFFFFFFll},
      {" -0x10", "%lX", 1, 0xFFFFFFF0ll},
      {"-80000000", "%lX", 1, 0x80000000ll},
      {"+", "%lX", 0, 0},
      {"-G", "%lX", 0, 0},
      {"+-1", "%lX", 0, 0},
  };
  for (const ScanCase& c : cases) {
    // The letter right behind the percent sign picks the variable's type, so a new row must have
    // its l there. %lX stores into a uint32_t, plain %X into an unsigned.
    if (c.fmt[1] == 'l') {
      uint32_t v = 0;
      int got = rt_sscanf(c.text, c.fmt, &v);
      EXPECT_EQ(got, c.want_count) << "\"" << c.text << "\"";
      if (got == 1) {
        EXPECT_EQ(v, static_cast<uint32_t>(c.want)) << "\"" << c.text << "\"";
      }
    } else {
      unsigned v = 0;
      int got = rt_sscanf(c.text, c.fmt, &v);
      EXPECT_EQ(got, c.want_count) << "\"" << c.text << "\"";
      if (got == 1) {
        EXPECT_EQ(v, static_cast<unsigned>(c.want)) << "\"" << c.text << "\"";
      }
    }
  }
}

TEST(Scan, SeveralFieldsAndLiterals) {
  int32_t a = 0;
  uint32_t b = 0;
  int c = 0;
  // The result counts stored fields, not matched literals. Each conversion has to stop at the
  // first character that is no digit of its own, so that the comma and the colon are left for the
  // format.
  EXPECT_EQ(rt_sscanf("max=512, 1F : -3", "max=%D, %lX : %d", &a, &b, &c), 3);
  EXPECT_EQ(a, 512);
  EXPECT_EQ(b, 0x1Fu);
  EXPECT_EQ(c, -3);
  // A literal that does not match stops the scan; fields before it count.
  a = 0;
  // 12 is stored, then the slash meets the hyphen and the scan ends with one field. Resetting a
  // beforehand makes sure that the 12 comes from this call.
  EXPECT_EQ(rt_sscanf("12/34", "%D-%lX", &a, &b), 1);
  EXPECT_EQ(a, 12);
}

// ---- far texts ----------------------------------------------------------

TEST(FarStrlen, NearTexts) {
  // The terminator is not counted. No simulated PC is installed in this test, so near texts have
  // to be measured without any machine memory.
  const struct {
    const char* text;
    uint16_t want;
  } cases[] = {{"", 0}, {"a", 1}, {"Speicher", 8}};
  for (const auto& c : cases) EXPECT_EQ(platform::far_strlen(c.text), c.want) << c.text;
}

}  // namespace
