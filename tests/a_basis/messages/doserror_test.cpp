// German texts of DOS error codes.
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "a_basis/a_basis.h"

namespace {

using platform::FarPtr;

// Copies the far string byte by byte up to its zero byte so that the tests can compare it as a
// std::string. The zero must come within 64 KiB, since the 16-bit index wraps to 0 after 65535.
std::string text(uint16_t code) {
  FarPtr p = errorz1(code);
  std::string t;
  for (uint16_t i = 0; p.get8(i) != 0; ++i) t += static_cast<char>(p.get8(i));
  return t;
}

// Both constants carry the quotes and the final line break of the answer, because the tests
// compare the whole string exactly.
const char kUnset[] = "\"errorz1\": Eierkopf errcode ist gar nicht gesetzt\n";
const char kUnknown[] = "\"errorz1\": Diese Zahl von Microsoft in deutsch noch nicht aufgenommen\n";

// 91 is the first code behind the table and 0xFFFF the largest a uint16_t can hold. 183 has a text
// of its own up there, so its neighbours 182 and 184 must still give the unknown text.
TEST(Doserror, CodesOutsideTheTable) {
  struct Fall {
    uint16_t code;
    const char* text;
  } const cases[] = {
      {0, kUnset},        {91, kUnknown},
      {182, kUnknown},    {183, "error:  gemeinsames Segment existiert schon"},
      {184, kUnknown},    {255, kUnknown},
      {0xFFFF, kUnknown},
  };
  for (const auto& f : cases) EXPECT_EQ(text(f.code), f.text) << "code " << f.code;
}

TEST(Doserror, TextsAsTheyStandTrailingBlanksIncluded) {
  struct Fall {
    uint16_t code;
    const char* text;
  } const cases[] = {
      {1, "error:  ungueltiger Funktionscode"},
      {6, "error:  Ungueltiges Dadei-Handle (von DOS)"},
      {8, "error:  Nicht genug Speicher"},
      {16, "error:  Versuch akt. Verzeichniss zu entfernnen"},
      {20, "error:  Arg list too long / unbekanntes Geraet"},
      {36, "error:  Locking violation /"},
      {37, "error:  Operation not permitted / falsche Codeseite "},
      {39, "error:  Interrupted function call/Handle-Disk. voll "},
      {40, "error:  Input/output error       "},
      {41, "error:  No such device or address "},
      {42, "error:  Resource temporarily unavailable "},
      {43, "error:  UNIX - not MSDOS  "},
      {44, "error:  Resource busy     "},
      {47, "error:  UNIX - not MSDOS  "},
      {48, "error:  Filename too long "},
      {49, "error:  keine Angaben - (reserviert)"},
      {55, "error:  Geraet/Netztreiben nicht mehr im Netz"},
      {72, "error:  Geraete- und Dateiumleitung nicht aktiv "},
      {79, "error:  keine Angaben - (reserviert)"},
      {80, "error:  Datei existiert schon"},
      {90, "error:  noetige Systemkomponente nicht installiert"},
  };
  for (const auto& f : cases) EXPECT_EQ(text(f.code), f.text) << "code " << f.code;
}

TEST(Doserror, EveryTableTextIsAnErrorTextOfItsOwn) {
  std::set<std::string> differing;
  for (uint16_t code = 1; code <= 90; ++code) {
    std::string t = text(code);
    // The prefix is eight characters long with its two blanks; the size test after it asks for at
    // least one character more.
    EXPECT_EQ(t.compare(0, 8, "error:  "), 0) << "code " << code << ": " << t;
    EXPECT_GT(t.size(), 8u) << "code " << code;
    EXPECT_EQ(t.find('\n'), std::string::npos) << "code " << code;
    EXPECT_NE(t, "error:  Error 0") << "code " << code;
    differing.insert(t);
  }
  // 43, 45, 46, 47 share one text, 49 and 73..79 another.
  EXPECT_EQ(differing.size(), 90u - 3u - 7u);
}

// Compares the far pointers, not the characters, so a text built at another address on the second
// call would fail.
TEST(Doserror, SamePointerOnEveryCall) {
  for (uint16_t code : {0, 1, 8, 45, 90, 91, 183, 500}) {
    EXPECT_TRUE(errorz1(code) == errorz1(code)) << "code " << code;
  }
  EXPECT_TRUE(errorz1(91) == errorz1(65535));
}

}  // namespace
