// Number conversions: hexadecimal and decimal texts, decimal reading, and
// the heap text of long_in_hex.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "a_basis/a_basis.h"
#include "tests/support/abasis.h"

namespace {

using platform::FarPtr;

// Checks conversions between numbers and texts against tables of literals, and long_in_dez also
// against std::to_string for every format byte. Routines that write a text get a Buffer filled
// with the canary, which afterwards yields both the text and the extent of the write. Routines
// that read a text are judged by their result and by what they store. long_in_hex hands out a heap
// block instead, so its test reads the block through als_text, gives it back with speifrei and
// follows the count in basis.wSpeiAnz.
constexpr uint8_t kFillByte = 0xA5;  // canary of untouched buffer bytes

// A buffer of near memory prefilled with the canary.
struct Buffer {
  // Larger than the 12 bytes long_in_dez may use, so a small overrun stays inside the array and is
  // counted.
  uint8_t b[32];
  Buffer() { memset(b, kFillByte, sizeof b); }
  FarPtr p() { return FarPtr::of(b); }
  // Needs a terminator in b, because it reads up to the first zero.
  std::string text() const { return std::string(reinterpret_cast<const char*>(b)); }
  // Bytes written: the last one that is not the canary, plus one.
  size_t benutzt() const {
    // Searches from the end, so an untouched buffer gives 0. Digits, blanks, signs and terminators
    // differ from the canary, so the last byte written is recognized.
    size_t n = sizeof b;
    while (n > 0 && b[n - 1] == kFillByte) --n;
    return n;
  }
};

std::string als_text(FarPtr p) {
  std::string t;
  // The limit of 64 ends the loop when a terminator is absent, so the comparison fails instead of
  // reading on.
  for (uint16_t i = 0; i < 64 && p.get8(i) != 0; ++i) t += static_cast<char>(p.get8(i));
  return t;
}

class Conversions : public abtest::Fixture {
 protected:
  void SetUp() override { machine(); }
};

TEST_F(Conversions, HexInByteReadsBothCasesAndComputesAnyByte) {
  struct Fall {
    const char* text;
    // The first digit is shifted up by four bits and cut to a byte, then joined with the second by
    // OR: "1G" gives 0x10 | 0x10 = 0x10, where adding would give 0x20. In an empty text 0 - 48 is
    // 0xD0 as a byte; shifted, it leaves nothing, so 0xD0 remains.
    uint8_t wert;
  } const cases[] = {
      {"0a", 10},
      {"0A", 10},
      {"FF", 255},
      {"ff", 255},
      {"00", 0},
      {"9F", 0x9F},
      {"a9", 0xA9},
      {"7e", 0x7E},
      // no byte is refused: the arithmetic decides ("G"/"g" give 16, a blank -16)
      {"G1", 0x01},
      {"g1", 0x01},
      {"1G", 0x10},
      {"  ", 0xF0},
      {":0", 0x30},
      {"@1", 0x91},
      // an empty text: its terminator counts for both bytes, nothing behind it is read
      {"", 0xD0},
  };
  for (const auto& f : cases) {
    EXPECT_EQ(hex_in_byte(f.text), f.wert) << "text '" << f.text << "'";
  }
}

TEST_F(Conversions, ByteInHexWritesUpperCaseDigitsAndItsOwnTail) {
  struct Fall {
    uint8_t wert;
    const char* hex;
  } const cases[] = {{0x0A, "0A"}, {0x00, "00"}, {0xFF, "FF"}, {0x9C, "9C"}, {0x5F, "5F"}};
  for (const auto& f : cases) {
    Buffer a, b, c;
    byte_in_hex(a.p(), f.wert);
    byte_in_hex_leer_ohn_tend(b.p(), f.wert);
    byte_in_hex_leer(c.p(), f.wert);
    std::string h = f.hex;
    EXPECT_EQ(a.text(), h) << "wert " << int(f.wert);
    EXPECT_EQ(a.benutzt(), 3u) << "wert " << int(f.wert);
    // Read by count, since this variant sets no terminator and text() would run through the canary
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.b), 3), h + " ") << "wert " << int(f.wert);
    EXPECT_EQ(b.benutzt(), 3u) << "no terminator, wert " << int(f.wert);
    EXPECT_EQ(c.text(), h + " ") << "wert " << int(f.wert);
    EXPECT_EQ(c.benutzt(), 4u) << "wert " << int(f.wert);
  }
}

TEST_F(Conversions, LongInDezFillsTheFieldAsTheFormatByteSays) {
  struct Fall {
    int32_t wert;
    // The low seven bits are the width and 0x80 asks for leading zeros: 0x85 makes 42 into
    // "00042", while -42 gets blanks because zeros would stand before the sign. 0xFF asks for
    // width 127 and gets 11.
    uint8_t art;
    const char* text;
  } const cases[] = {
      {4095, 11, "       4095"},
      {7, 2, " 7"},
      {15, 2, "15"},
      {0, 0, "0"},
      {0, 1, "0"},
      {0, 0x80, "0"},
      {0, 0x83, "000"},
      {42, 0x85, "00042"},
      {-42, 0x85, "  -42"},
      {-5, 4, "  -5"},
      {-123, 3, "-123"},
      {-123, 4, "-123"},
      {123456, 3, "123456"},
      {1020, 11, "       1020"},
      {1020, 12, "       1020"},
      {1020, 127, "       1020"},
      {1020, 0xFF, "00000001020"},
      {2147483647, 0, "2147483647"},
      {2147483647, 11, " 2147483647"},
      {2147483647, 0x8B, "02147483647"},
      {INT32_MIN, 0, "-2147483648"},
      {INT32_MIN, 11, "-2147483648"},
      {INT32_MIN, 0xFF, "-2147483648"},
      {-1, 11, "         -1"},
      {-1, 0x8B, "         -1"},
      {-1, 1, "-1"},
      {1000000000, 0, "1000000000"},
      {100, 0, "100"},
      {9, 0x81, "9"},
      {14, 2, "14"},
  };
  for (const auto& f : cases) {
    Buffer b;
    long_in_dez(b.p(), f.wert, f.art);
    // std::hex stays in force for the rest of the stream, so wert is printed before it.
    EXPECT_EQ(b.text(), f.text) << "wert " << f.wert << " art 0x" << std::hex << int(f.art);
  }
}

// The number right-aligned in min(width, 11) characters, never cut, zeros
// only for values that are not negative; and never more than 12 bytes.
TEST_F(Conversions, LongInDezStaysInTwelveBytesForEveryFormatByte) {
  const int32_t values[] = {
      0,         1,          -1,         9,         10,        -10,           99999,     -99999,
      123456789, -123456789, 1000000000, INT32_MAX, INT32_MIN, INT32_MIN + 1, -999999999};
  for (int32_t wert : values) {
    // An int counter, because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int art = 0; art < 256; ++art) {
      Buffer b;
      long_in_dez(b.p(), wert, static_cast<uint8_t>(art));
      std::string number = std::to_string(static_cast<long long>(wert));
      // Repeats the width rule independently: 1020 with art 0xFF has the field min(127, 11) = 11
      // and gets seven zeros in front.
      size_t field = static_cast<size_t>(art & 0x7F) < 11 ? static_cast<size_t>(art & 0x7F) : 11;
      char fill = (wert >= 0 && (art & 0x80) != 0) ? '0' : ' ';
      std::string wanted =
          number.size() < field ? std::string(field - number.size(), fill) + number : number;
      // ASSERT ends the test at the first wrong pair, instead of reporting up to 3840 of them.
      ASSERT_EQ(b.text(), wanted) << "wert " << wert << " art " << art;
      // The longest text, "-2147483648", has 11 characters; the terminator makes 12.
      ASSERT_LE(b.benutzt(), static_cast<size_t>(LONG_IN_DEZ_MAX))
          << "wert " << wert << " art " << art;
    }
  }
}

TEST_F(Conversions, Utiny00InDezGivesTwoDigitsModulo100) {
  struct Fall {
    uint8_t wert;
    const char* text;
  } const cases[] = {{7, "07"},  {123, "23"}, {255, "55"}, {0, "00"},
                     {99, "99"}, {100, "00"}, {10, "10"},  {200, "00"}};
  for (const auto& f : cases) {
    Buffer b;
    utiny00_in_dez(b.p(), f.wert);
    // The hundreds are dropped, not refused: 123 gives "23" and 200 gives "00".
    EXPECT_EQ(b.text(), f.text) << "wert " << int(f.wert);
    EXPECT_EQ(b.benutzt(), 3u) << "wert " << int(f.wert);
  }
}

TEST_F(Conversions, AsciiDezInLongSumsEveryByteAndWraps) {
  struct Fall {
    const char* text;
    // Only the length decides: up to ten bytes are converted whatever they contain, eleven are
    // refused, even eleven blanks. Each byte counts as its code minus 48, so in "1:0" the colon is
    // worth 10 and the sum is (1 * 10 + 10) * 10 + 0 = 200.
    uint8_t result;
    uint32_t wert;  // 0xDEADBEEF: left untouched
  } const cases[] = {
      {"512", 1, 512},
      {"128", 1, 128},
      {"999", 1, 999},
      {"", 1, 0},
      {"0000000000", 1, 0},
      {"1:0", 1, 200},
      {"a", 1, 49},
      {" 1", 1, 0u - 159u},  // (32 - 48) * 10 + 1
      {"4294967295", 1, 4294967295u},
      {"4294967296", 1, 0},            // wraps modulo 2^32
      {"9999999999", 1, 1410065407u},  // 9999999999 mod 2^32
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 1, 207u * 1111111111u},
      {"12345678901", 0, 0xDEADBEEF},
      {"           ", 0, 0xDEADBEEF},
  };
  for (const auto& f : cases) {
    // Set anew for each row, so that a refused text can be seen to leave it alone and an empty one
    // to store 0.
    uint32_t wert = 0xDEADBEEF;
    EXPECT_EQ(asciiDez_in_long(f.text, &wert), f.result) << "text '" << f.text << "'";
    EXPECT_EQ(wert, f.wert) << "text '" << f.text << "'";
  }
}

TEST_F(Conversions, LongInHexWritesAtLeastMinanzDigitsIntoAHeapBlock) {
  struct Fall {
    int32_t wert;
    // A lower limit that pads with zeros and does not cut: 0xABCDEF with 2 keeps its six digits.
    // Negative values appear as their 32-bit pattern.
    uint8_t minanz;
    const char* text;
  } const cases[] = {
      {255, 1, "0xFF"},
      {0, 1, "0x0"},
      {0x1234, 8, "0x00001234"},
      {-1, 1, "0xFFFFFFFF"},
      {255, 4, "0x00FF"},
      {0x1000, 1, "0x1000"},
      {0x10, 1, "0x10"},
      {INT32_MIN, 1, "0x80000000"},
      {0xABCDEF, 2, "0xABCDEF"},
      {0x0A, 2, "0x0A"},
      {0, 8, "0x00000000"},
      {5, 0, "0x5"},
      {0, 0, "0x0"},  // the units digit is always written
  };
  for (const auto& f : cases) {
    FarPtr t = long_in_hex(f.wert, f.minanz);
    // ASSERT, because the lines below read through the pointer.
    ASSERT_FALSE(t.is_null()) << "wert " << f.wert << " minanz " << int(f.minanz);
    EXPECT_EQ(als_text(t), f.text) << "wert " << f.wert << " minanz " << int(f.minanz);
    EXPECT_EQ(t.off(), 0) << "a heap block";
    // The count is 1 in every round only because the block of the round before was released.
    EXPECT_EQ(basis.wSpeiAnz, 1) << "registered";
    speifrei(t, "test");
    EXPECT_EQ(basis.wSpeiAnz, 0) << "released";
  }
}

}  // namespace
