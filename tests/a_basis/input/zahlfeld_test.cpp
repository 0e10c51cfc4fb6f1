// The number boxes on the simulated PC: their geometry on 80 x 25, 40 x 25
// and 80 x 50 as cells, the question repeated after a range error and after
// a text that is no number, Esc leaving the screen as it was, hexadecimal
// input with negative values, and the refused minimum of eing_hex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/input/input_support.h"

namespace {

using boxtest::Bild;
using eingtest::tasten;
namespace key = sim::key;

int aufrufe = 0;
uint8_t zaehlen() {
  ++aufrufe;
  return 1;
}

sim::Profile profil(uint8_t modus) {
  sim::Profile p;
  p.video.start_mode = modus;
  return p;
}

class Zahlfeld : public eingtest::EingFixture {
 protected:
  void bereit_auf(const std::vector<sim::ScriptKey>& keys, uint8_t modus = 3, bool zeilen50 = false) {
    bereit(keys, profil(modus));
    if (zeilen50) {
      platform::video_load_rom_font(0x12);
      getvideokomp(platform::FarPtr::of(&vga));
    }
    muster(0);
    scurs(5, 7, 0);
    aufrufe = 0;
  }
  // The first row of page 0 in b that holds t, 0 for none.
  static int zeile_mit(const Bild& b, const std::string& t) {
    for (int z = 1; z <= b.zeilen; ++z)
      if (b.text(0, z, 1, b.spalten).find(t) != std::string::npos) return z;
    return 0;
  }
};

struct Geometrie {
  const char* name;
  uint8_t modus;
  bool zeilen50;
  bool hex;
  const char* titel;
  int32_t min, max;
  int L, T, B, N, W;
  std::string bereich;
};

TEST_F(Zahlfeld, BoxGeometryAsCells) {
  const std::vector<Geometrie> faelle = {
      {"80 x 25", 3, false, false, "anzt-Debug-Auswahl", 1, 4, 29, 2, 21, 2, 1,
       "Eingabe von 1 bis 4"},
      {"40 x 25", 1, false, false, "anzt-Debug-Auswahl", 1, 4, 9, 2, 21, 2, 1,
       "Eingabe von 1 bis 4"},
      {"80 x 50: the box in the middle", 3, true, false, "anzt-Debug-Auswahl", 1, 4, 29, 23, 21,
       2, 1, "Eingabe von 1 bis 4"},
      {"wide range on 40 columns: the frame stays on the screen", 1, false, false, "Zahl",
       -2147483647 - 1, 2147483647, 2, 2, 38, 1, 11, "Eingabe von -2147483648 bis 2147483647"},
      {"hexadecimal, title rows from length + 40", 3, false, true, "Wert", 0x10, 0xFF, 27, 2, 25,
       2, 2, "Eingabe von 0x10 bis 0xFF"},
  };
  for (const Geometrie& g : faelle) {
    SCOPED_TRACE(g.name);
    bereit_auf(tasten(g.hex ? "1A" : "3", {key::enter}), g.modus, g.zeilen50);
    const Bild vorher = jetzt();
    const int32_t r = (g.hex ? eing_hex : eing_dez)(g.titel, zaehlen, g.min, g.max);
    EXPECT_EQ(r, g.hex ? 0x1A : 3);
    EXPECT_EQ(aufrufe, 1);
    ASSERT_FALSE(warten_.empty());
    const Bild& b = warten_[0].bild;
    const int L = g.L, T = g.T, B = g.B, N = g.N;
    // The hint's leading blanks are passed over by the centring.
    const std::string hinweis = "ESC=Abbruch d.Eing.";
    const int h = L + (B - 19) / 2;
    EXPECT_EQ(b.text(0, T - 1, h, 19), hinweis);
    EXPECT_TRUE(boxtest::feld_attr(b, 0, {T - 1, L, 1, B}, 0xFC));
    EXPECT_EQ(b.zeichen(0, T - 1, L - 1), 0xC9) << "top-left corner of type 1";
    EXPECT_EQ(b.zeichen(0, T - 1, L + B), 0xBB);
    EXPECT_EQ(b.zeichen(0, T + N + 2, L - 1), 0xC8);
    EXPECT_EQ(b.zeichen(0, T + N + 2, L + B), 0xBC);
    EXPECT_EQ(b.zeichen(0, T + 1, L - 1), 0xBA);
    EXPECT_EQ(b.attr(0, T + N + 2, L + 1), 0xF7);
    const int rl = L + (B - static_cast<int>(g.bereich.size())) / 2;
    EXPECT_EQ(b.text(0, T, rl, static_cast<int>(g.bereich.size())), g.bereich);
    EXPECT_TRUE(boxtest::feld_attr(b, 0, {T, L, 1, B}, 0xF0));
    EXPECT_NE(b.text(0, T + 1, L, B).find(g.titel), std::string::npos);
    EXPECT_TRUE(boxtest::feld_attr(b, 0, {T + 1, L, N, B}, 0xF9));
    const int R = T + N + 1, F = L + (B - g.W) / 2;
    EXPECT_EQ(warten_[0].cursor.zeile, R);
    EXPECT_EQ(warten_[0].cursor.spalte, F);
    EXPECT_TRUE(warten_[0].cursor.sichtbar);
    EXPECT_TRUE(boxtest::feld_attr(b, 0, {R, F, 1, g.W}, 0xA0)) << "the empty field";
    if (g.hex) {
      EXPECT_EQ(b.text(0, R, F - 2, 2 + g.W), "0x  ");
    }
    EXPECT_TRUE(boxtest::feld_attr(b, 0, {R, L, 1, F - (g.hex ? 2 : 0) - L}, 0xFC));
    EXPECT_TRUE(boxtest::feld_muster(b, 0, {T + N + 3, 1, 1, b.spalten})) << "below the frame";
    EXPECT_EQ(jetzt().puffer, vorher.puffer) << "the screen restored";
    EXPECT_EQ(besy.bEingAktiv & EING_ZAHL_AKTIV, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    EXPECT_EQ(vga.bBsPushAnz, 0);
    TearDown();
  }
}

struct Eingabe {
  const char* name;
  bool hex;
  int32_t min, max;
  std::string erst;  // typed first: a range error, or no number
  std::string wert_im_kasten;  // the value the box shows; "" for the box without one
  std::string dann;  // typed then: accepted
  int32_t ergebnis;
};

// The box's texts: the range box of the Part with the value, or the box
// that tells a text that is no number, without a value.
TEST_F(Zahlfeld, RangeErrorAndNoNumberAskAgain) {
  const std::vector<Eingabe> faelle = {
      {"above the range", false, 1, 4, "7", "7", "2", 2},
      {"below the range", false, -5, 40, "-6", "-6", "-5", -5},
      {"NO_ERFOLG itself: a number, shown as the user's", false, -2147483647 - 1, 2147483647,
       "-2147483648", "-2147483648", "-0000000001", -1},
      {"empty", false, 1, 4, "", "", "4", 4},
      {"letters", false, 0, 999, "ab", "", "12", 12},
      {"letters behind the number", false, 0, 999, "12ab", "", "12", 12},
      {"hexadecimal letters behind the number", true, 0x10, 0xFFFF, "20zz", "", "20", 0x20},
      {"a lone minus", false, -9, 9, "-", "", "-9", -9},
      {"a lone plus", false, -9, 9, "+", "", "+9", 9},
      {"two signs", false, -99, 99, "--5", "", "-5", -5},
      {"beyond 32 bits", false, -2147483647 - 1, 2147483647, "99999999999", "",
       "2147483647", 2147483647},
      {"one beyond the largest", false, -2147483647 - 1, 2147483647, "2147483648", "",
       "-2147483647", -2147483647},
      {"hexadecimal above the range", true, 0x10, 0x1F, "20", "0x20", "1f", 0x1F},
      {"hexadecimal: 8 digits above 7FFFFFFF read negative", true, -5, 5, "FFFFFFF0",
       "0xFFFFFFF0", "FFFFFFFF", -1},
      {"hexadecimal -1 is FFFFFFFF, compared signed", true, 0x10, 0xFFFF, "-1", "0xFFFFFFFF",
       "+1F", 0x1F},
      {"hexadecimal with a sign, accepted", true, -0x10, 0x10, "-0x20", "0xFFFFFFE0", "-10",
       -0x10},
      {"hexadecimal no number", true, 0x10, 0xFF, "zz", "", "1A", 0x1A},
      {"hexadecimal G", true, 0x10, 0xFFFF, "G", "", "0x1F", 0x1F},
      {"hexadecimal x", true, 0x10, 0xFFFF, "x", "", "1f", 0x1F},
  };
  for (const Eingabe& e : faelle) {
    SCOPED_TRACE(e.name);
    std::vector<sim::ScriptKey> k = tasten(e.erst, {key::enter, key::space});
    const std::vector<sim::ScriptKey> d = tasten(e.dann, {key::enter});
    k.insert(k.end(), d.begin(), d.end());
    bereit_auf(k);
    const Bild vorher = jetzt();
    EXPECT_EQ((e.hex ? eing_hex : eing_dez)("Titel", nullptr, e.min, e.max), e.ergebnis);
    // The box's wait is the one that the blank answers.
    const eingtest::Warte* box = nullptr;
    size_t i = 0;
    for (; i < warten_.size(); ++i)
      if (warten_[i].bild.taste == key::space) box = &warten_[i];
    ASSERT_NE(box, nullptr);
    const Bild& b = box->bild;
    EXPECT_NE(zeile_mit(b, "Du darfst noch einmal"), 0);
    EXPECT_NE(zeile_mit(b, e.hex ? "\"eing_hex\" meldet:" : "\"eing_dez\" meldet:"), 0);
    if (e.wert_im_kasten.empty()) {
      EXPECT_NE(zeile_mit(b, e.hex ? "Das ist keine Hexadezimalzahl" : "Das ist keine Zahl"), 0);
      if (!e.hex) {
        EXPECT_NE(zeile_mit(b, "(oder eine mit mehr als 32 Bit)"), 0);
      }
      EXPECT_EQ(zeile_mit(b, "dein Eingegebener Wert"), 0) << "no value shown";
      // The no-value marker nowhere but in a range line that names it.
      for (int z = 1; z <= b.zeilen; ++z) {
        const std::string t = b.text(0, z, 1, b.spalten);
        if (t.find("Eingabe von") != std::string::npos) continue;
        EXPECT_EQ(t.find(e.hex ? "0x80000000" : "-2147483648"), std::string::npos) << t;
      }
    } else {
      if (e.hex) {
        EXPECT_NE(zeile_mit(b, "Achtung das hoechste Bit ist Minus"), 0);
      }
      EXPECT_NE(zeile_mit(b, "dein Eingegebener Wert"), 0);
      EXPECT_NE(zeile_mit(b, " " + e.wert_im_kasten), 0) << e.wert_im_kasten;
      EXPECT_EQ(zeile_mit(b, "keine"), 0);
    }
    // After the box: the field is empty again.
    const size_t nach = static_cast<size_t>(box - warten_.data()) + 1;
    ASSERT_LT(nach, warten_.size());
    EXPECT_EQ(warten_[nach].bild.puffer, warten_[0].bild.puffer) << "the box as it was at first";
    const eingtest::Cursor c = warten_[nach].cursor;
    EXPECT_TRUE(boxtest::feld_attr(warten_[nach].bild, 0, {c.zeile, c.spalte, 1, 1}, 0xA0));
    EXPECT_EQ(warten_[nach].bild.zeichen(0, c.zeile, c.spalte), ' ');
    EXPECT_EQ(jetzt().puffer, vorher.puffer);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(Zahlfeld, EscLeavesTheScreenAsBefore) {
  for (bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "eing_hex" : "eing_dez");
    bereit_auf(tasten("12", {key::esc}));
    cursaus(0);
    const Bild vorher = jetzt();
    EXPECT_EQ((hex ? eing_hex : eing_dez)("Titel", zaehlen, 0, 999), NO_ERFOLG);
    EXPECT_EQ(jetzt().puffer, vorher.puffer);
    EXPECT_EQ(std::make_pair(int{bCurspos[0][0]}, int{bCurspos[0][1]}), std::make_pair(5, 7));
    EXPECT_FALSE(lcursein(0));
    EXPECT_EQ(besy.bEingAktiv, 0);
    ASSERT_EQ(warten_.size(), 3u);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_STREQ(epuffer, "12") << "the last typed text stays";
    TearDown();
  }
}

TEST_F(Zahlfeld, InputFlagWhileAsking) {
  uint8_t waehrend = 0;
  bereit_auf({key::enter, key::space, key::esc});
  pc().set_handler(sim::addr::kInt16, [&](platform::CpuRegs& r) {
    waehrend = besy.bEingAktiv;
    pc().keyboard.int16(r);
  });
  besy.bEingAktiv = 0x80;
  EXPECT_EQ(eing_dez("x", nullptr, 1, 2), NO_ERFOLG);
  EXPECT_EQ(waehrend, 0x82);
  EXPECT_EQ(besy.bEingAktiv, 0x80);
}

TEST_F(Zahlfeld, HexMinimumNotAboveNoErfolg) {
  bereit_auf({key::enter});
  const Bild vorher = jetzt();
  EXPECT_EQ(eing_hex("Titel", zaehlen, NO_ERFOLG, 5), NO_ERFOLG);
  EXPECT_EQ(aufrufe, 0) << "never asks";
  ASSERT_EQ(warten_.size(), 1u);
  const Bild& b = warten_[0].bild;
  EXPECT_NE(zeile_mit(b, "0x80000000"), 0);
  EXPECT_NE(zeile_mit(b, "Hallo Programierer"), 0);
  EXPECT_NE(zeile_mit(b, "deine \"min\" Uebergabe muss groesser sein als NO_ERFOLG"), 0);
  EXPECT_EQ(jetzt().puffer, vorher.puffer);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

}  // namespace

namespace {

TEST_F(Zahlfeld, HelpInsideTheField) {
  bereit_auf(tasten("1", {key::f1, key::space, key::ch('2'), key::enter}));
  EXPECT_EQ(eing_dez("Titel", nullptr, 0, 99), 12);
  ASSERT_EQ(warten_.size(), 5u);
  EXPECT_EQ(warten_[2].bild.text(0, 8, 4, 25), "=========================");
  EXPECT_EQ(warten_[3].bild.puffer, warten_[1].bild.puffer) << "the box as it was";
  EXPECT_EQ(vga.bBsPushAnz, 0);
}

}  // namespace

namespace {

// What a confirmed text gives: its value, or the box for no number and the
// question again (answered with 7). Fields wide enough for each text: the
// decimal range has 11 places, the hexadecimal one 8.
struct Text {
  bool hex;
  const char* text;
  bool zahl;  // a number (its value below), else the box for no number
  int32_t wert;
};

TEST_F(Zahlfeld, OnlyBlanksMayFollowTheNumber) {
  const Text faelle[] = {
      {false, "12", true, 12},
      {false, "   12", true, 12},
      {false, "12   ", true, 12},
      {false, " -5 ", true, -5},
      {false, "+5", true, 5},
      {false, "00000000012", true, 12},
      {false, "0", true, 0},
      {false, "12ab", false, 0},
      {false, "42x", false, 0},
      {false, "1 2", false, 0},
      {false, "12.", false, 0},
      {false, "12-", false, 0},
      {false, "- 5", false, 0},
      {true, "1A", true, 0x1A},
      {true, " 1a ", true, 0x1A},
      {true, "0x1A", true, 0x1A},
      {true, "0X1a", true, 0x1A},
      {true, "-0x10", true, -0x10},
      {true, "00000010", true, 0x10},
      {true, "20zz", false, 0},
      {true, "1A G", false, 0},
      {true, "0x", false, 0},
      {true, "0xg", false, 0},
      {true, "1 A", false, 0},
  };
  for (const Text& t : faelle) {
    SCOPED_TRACE(std::string(t.hex ? "eing_hex " : "eing_dez ") + "\"" + t.text + "\"");
    std::vector<sim::ScriptKey> k = tasten(t.text, {key::enter});
    if (!t.zahl) {
      k.push_back(key::space);
      const std::vector<sim::ScriptKey> d = tasten("7", {key::enter});
      k.insert(k.end(), d.begin(), d.end());
    }
    bereit_auf(k);
    const int32_t r = t.hex ? eing_hex("Titel", nullptr, -0x7FFFFFFF, 0x7FFFFFFF)
                            : eing_dez("Titel", nullptr, -2147483647 - 1, 2147483647);
    EXPECT_EQ(r, t.zahl ? t.wert : 7);
    int kasten = 0;
    for (const eingtest::Warte& w : warten_) {
      kasten += zeile_mit(w.bild, t.hex ? "Das ist keine Hexadezimalzahl" : "Das ist keine Zahl") != 0;
    }
    EXPECT_EQ(kasten, t.zahl ? 0 : 1);
    TearDown();
  }
}

// The decimal box's 32-bit bound: ten places from 2147483648 on, however
// many zeros stand in front, are no number (the scan would wrap them
// modulo 2^32: 4294967297 to 1), and so is any number of eleven places.
TEST_F(Zahlfeld, DecimalBoundAtTenPlaces) {
  const Text faelle[] = {
      {false, "2147483647", true, 2147483647},
      {false, "02147483647", true, 2147483647},
      {false, "-2147483647", true, -2147483647},
      {false, "1999999999", true, 1999999999},
      {false, "-1000000000", true, -1000000000},
      {false, "2147483648", false, 0},
      {false, "02147483648", false, 0},
      {false, "-2147483649", false, 0},
      {false, "2999999999", false, 0},
      {false, "3000000000", false, 0},
      {false, "4294967295", false, 0},
      {false, "4294967296", false, 0},
      {false, "4294967297", false, 0},
      {false, "04294967297", false, 0},
      {false, "-4294967297", false, 0},
      {false, "-3000000000", false, 0},
      {false, "9999999999", false, 0},
      {false, "10000000000", false, 0},
      {false, "42949672970", false, 0},
  };
  for (const Text& t : faelle) {
    SCOPED_TRACE(std::string("\"") + t.text + "\"");
    std::vector<sim::ScriptKey> k = tasten(t.text, {key::enter});
    if (!t.zahl) {
      k.push_back(key::space);
      const std::vector<sim::ScriptKey> d = tasten("7", {key::enter});
      k.insert(k.end(), d.begin(), d.end());
    }
    bereit_auf(k);
    EXPECT_EQ(eing_dez("Titel", nullptr, -2147483647 - 1, 2147483647), t.zahl ? t.wert : 7);
    int kasten = 0;
    for (const eingtest::Warte& w : warten_) {
      kasten += zeile_mit(w.bild, "(oder eine mit mehr als 32 Bit)") != 0;
      EXPECT_EQ(zeile_mit(w.bild, "dein Eingegebener Wert"), 0) << "no wrapped value in a range box";
    }
    EXPECT_EQ(kasten, t.zahl ? 0 : 1);
    TearDown();
  }
}

// A field of two places: the editor keeps the cursor on the last place, so
// 1, 2, a, b leave "1b" - no number.
TEST_F(Zahlfeld, AFullFieldOverwrittenByLettersIsNoNumber) {
  bereit_auf(tasten("12ab", {key::enter, key::space, key::ch('5'), key::enter}));
  EXPECT_EQ(eing_dez("Titel", nullptr, 0, 99), 5);
  ASSERT_GE(warten_.size(), 5u);
  const eingtest::Cursor c = warten_[4].cursor;
  EXPECT_EQ(warten_[4].bild.text(0, c.zeile, c.spalte - 1, 2), "1b") << "the field before Enter";
  EXPECT_NE(zeile_mit(warten_[5].bild, "Das ist keine Zahl"), 0);
}

}  // namespace
