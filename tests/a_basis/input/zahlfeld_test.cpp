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

using boxtest::Picture;
using inputtest::keys_for;
namespace key = sim::key;

// Counts the calls of the function handed to the number boxes; ready_on sets it back to 0 for each
// case.
int calls = 0;
uint8_t count_call() {
  ++calls;
  return 1;
}

// The tests pass mode 3 for 80 columns and mode 1 for 40.
sim::Profile profile_of(uint8_t mode) {
  sim::Profile p;
  p.video.start_mode = mode;
  return p;
}

class Zahlfeld : public inputtest::InputFixture {
 protected:
  // Brings up a machine with the keys scripted and a known state to compare with afterwards: page
  // 0 filled with the pattern, the cursor at column 5, row 7. The 50-row switch comes before the
  // pattern, and getvideokomp follows the font load so that vga is filled for the new screen.
  void ready_on(const std::vector<sim::ScriptKey>& keys, uint8_t mode = 3, bool rows50 = false) {
    ready(keys, profile_of(mode));
    if (rows50) {
      platform::video_load_rom_font(0x12);
      getvideokomp(platform::FarPtr::of(&vga));
    }
    pattern(0);
    scurs(5, 7, 0);
    calls = 0;
  }
  // The first row of page 0 in b that holds t, 0 for none.
  static int row_with(const Picture& b, const std::string& t) {
    for (int z = 1; z <= b.rows; ++z)
      if (b.text(0, z, 1, b.columns).find(t) != std::string::npos) return z;
    return 0;
  }
};

// The expected box in cells, counted from 1. The inside starts at column L and is B wide, with the
// frame at L - 1 and L + B. Row T holds the range text, the N title rows follow, then the field of
// W places; the frame runs from row T - 1 to T + N + 2. For the first case that is columns 28 to
// 50 and rows 1 to 6.
struct Geometry {
  const char* name;
  uint8_t mode;
  bool rows50;
  bool hex;
  const char* titel;
  int32_t min, max;
  int L, T, B, N, W;
  std::string region;
};

// Compares the picture at the first key wait, when the box is complete and nothing is typed yet,
// with cells worked out from L, T, B, N and W. It then checks that the call has put back the
// screen and the counters.
TEST_F(Zahlfeld, BoxGeometryAsCells) {
  const std::vector<Geometry> cases = {
      {"80 x 25", 3, false, false, "anzt-Debug-Auswahl", 1, 4, 29, 2, 21, 2, 1,
       "Eingabe von 1 bis 4"},
      {"40 x 25", 1, false, false, "anzt-Debug-Auswahl", 1, 4, 9, 2, 21, 2, 1,
       "Eingabe von 1 bis 4"},
      {"80 x 50: the box in the middle", 3, true, false, "anzt-Debug-Auswahl", 1, 4, 29, 23, 21, 2,
       1, "Eingabe von 1 bis 4"},
      {"wide range on 40 columns: the frame stays on the screen", 1, false, false, "Zahl",
       -2147483647 - 1, 2147483647, 2, 2, 38, 1, 11, "Eingabe von -2147483648 bis 2147483647"},
      {"hexadecimal, title rows from length + 40", 3, false, true, "Wert", 0x10, 0xFF, 27, 2, 25, 2,
       2, "Eingabe von 0x10 bis 0xFF"},
  };
  for (const Geometry& g : cases) {
    SCOPED_TRACE(g.name);
    ready_on(keys_for(g.hex ? "1A" : "3", {key::enter}), g.mode, g.rows50);
    const Picture before = now();
    const int32_t r = (g.hex ? eing_hex : eing_dez)(g.titel, count_call, g.min, g.max);
    EXPECT_EQ(r, g.hex ? 0x1A : 3);
    EXPECT_EQ(calls, 1);
    ASSERT_FALSE(waits_at_.empty());
    const Picture& b = waits_at_[0].picture;
    const int L = g.L, T = g.T, B = g.B, N = g.N;
    // The hint's leading blanks are passed over by the centring.
    const std::string hint = "ESC=Abbruch d.Eing.";
    // The hint has 19 characters: with L = 29 and B = 21 it starts at 29 + (21 - 19) / 2 = 30.
    const int h = L + (B - 19) / 2;
    EXPECT_EQ(b.text(0, T - 1, h, 19), hint);
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {T - 1, L, 1, B}, 0xFC));
    EXPECT_EQ(b.char_at(0, T - 1, L - 1), 0xC9) << "top-left corner of type 1";
    EXPECT_EQ(b.char_at(0, T - 1, L + B), 0xBB);
    EXPECT_EQ(b.char_at(0, T + N + 2, L - 1), 0xC8);
    EXPECT_EQ(b.char_at(0, T + N + 2, L + B), 0xBC);
    EXPECT_EQ(b.char_at(0, T + 1, L - 1), 0xBA);
    EXPECT_EQ(b.attr(0, T + N + 2, L + 1), 0xF7);
    // Centred by its own length: the 25 characters of the hexadecimal range fill B = 25 and start
    // at L, while the 19 of "Eingabe von 1 bis 4" start one column in.
    const int rl = L + (B - static_cast<int>(g.region.size())) / 2;
    EXPECT_EQ(b.text(0, T, rl, static_cast<int>(g.region.size())), g.region);
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {T, L, 1, B}, 0xF0));
    EXPECT_NE(b.text(0, T + 1, L, B).find(g.titel), std::string::npos);
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {T + 1, L, N, B}, 0xF9));
    // The field is centred without regard to the 0x in front of it. In the hexadecimal case F = 27
    // + (25 - 2) / 2 = 38, so the 0x stands in columns 36 and 37.
    const int R = T + N + 1, F = L + (B - g.W) / 2;
    EXPECT_EQ(waits_at_[0].cursor.zeile, R);
    EXPECT_EQ(waits_at_[0].cursor.spalte, F);
    EXPECT_TRUE(waits_at_[0].cursor.visible);
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {R, F, 1, g.W}, 0xA0)) << "the empty field";
    if (g.hex) {
      EXPECT_EQ(b.text(0, R, F - 2, 2 + g.W), "0x  ");
    }
    // The rest of the field's row, from the inside's first column up to the field, or up to the 0x
    // if there is one, which takes two columns more.
    EXPECT_TRUE(boxtest::rect_attr(b, 0, {R, L, 1, F - (g.hex ? 2 : 0) - L}, 0xFC));
    EXPECT_TRUE(boxtest::rect_pattern(b, 0, {T + N + 3, 1, 1, b.columns})) << "below the frame";
    EXPECT_EQ(now().buffer, before.buffer) << "the screen restored";
    EXPECT_EQ(besy.bEingAktiv & EING_ZAHL_AKTIV, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    EXPECT_EQ(vga.bBsPushAnz, 0);
    // Ends this case's machine within the loop, since the next ready_on starts another one.
    TearDown();
  }
}

// One run through a refused and then an accepted input: first_typed and Enter, a blank that
// answers the box, then and_then and Enter.
struct Eingabe {
  const char* name;
  bool hex;
  int32_t min, max;
  std::string first_typed;   // typed first: a range error, or no number
  std::string value_in_box;  // the value the box shows; "" for the box without one
  std::string and_then;      // typed then: accepted
  int32_t result;
};

// The box's texts: the range box of the Part with the value, or the box
// that tells a text that is no number, without a value.
TEST_F(Zahlfeld, RangeErrorAndNoNumberAskAgain) {
  // Cases with a value_in_box are numbers outside the range, the others no numbers at all.
  // Hexadecimal FFFFFFF0 is -16 and so below -5. The decimal -2147483648 equals the minimum given
  // and is refused all the same, because it is NO_ERFOLG, the value that stands for no result.
  const std::vector<Eingabe> cases = {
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
      {"beyond 32 bits", false, -2147483647 - 1, 2147483647, "99999999999", "", "2147483647",
       2147483647},
      {"one beyond the largest", false, -2147483647 - 1, 2147483647, "2147483648", "",
       "-2147483647", -2147483647},
      {"hexadecimal above the range", true, 0x10, 0x1F, "20", "0x20", "1f", 0x1F},
      {"hexadecimal: 8 digits above 7FFFFFFF read negative", true, -5, 5, "FFFFFFF0", "0xFFFFFFF0",
       "FFFFFFFF", -1},
      {"hexadecimal -1 is FFFFFFFF, compared signed", true, 0x10, 0xFFFF, "-1", "0xFFFFFFFF", "+1F",
       0x1F},
      {"hexadecimal with a sign, accepted", true, -0x10, 0x10, "-0x20", "0xFFFFFFE0", "-10", -0x10},
      {"hexadecimal no number", true, 0x10, 0xFF, "zz", "", "1A", 0x1A},
      {"hexadecimal G", true, 0x10, 0xFFFF, "G", "", "0x1F", 0x1F},
      {"hexadecimal x", true, 0x10, 0xFFFF, "x", "", "1f", 0x1F},
  };
  for (const Eingabe& e : cases) {
    SCOPED_TRACE(e.name);
    std::vector<sim::ScriptKey> k = keys_for(e.first_typed, {key::enter, key::space});
    const std::vector<sim::ScriptKey> d = keys_for(e.and_then, {key::enter});
    k.insert(k.end(), d.begin(), d.end());
    ready_on(k);
    const Picture before = now();
    EXPECT_EQ((e.hex ? eing_hex : eing_dez)("Titel", nullptr, e.min, e.max), e.result);
    // The box's wait is the one that the blank answers.
    const inputtest::WaitShot* box = nullptr;
    // None of the typed texts holds a blank, so just one wait can match. It is found by its key
    // and not by a fixed index, as the texts differ in length.
    size_t i = 0;
    for (; i < waits_at_.size(); ++i)
      if (waits_at_[i].picture.key == key::space) box = &waits_at_[i];
    ASSERT_NE(box, nullptr);
    const Picture& b = box->picture;
    EXPECT_NE(row_with(b, "Du darfst noch einmal"), 0);
    EXPECT_NE(row_with(b, e.hex ? "\"eing_hex\" meldet:" : "\"eing_dez\" meldet:"), 0);
    if (e.value_in_box.empty()) {
      EXPECT_NE(row_with(b, e.hex ? "Das ist keine Hexadezimalzahl" : "Das ist keine Zahl"), 0);
      if (!e.hex) {
        EXPECT_NE(row_with(b, "(oder eine mit mehr als 32 Bit)"), 0);
      }
      EXPECT_EQ(row_with(b, "dein Eingegebener Wert"), 0) << "no value shown";
      // The no-value marker nowhere but in a range line that names it.
      for (int z = 1; z <= b.rows; ++z) {
        const std::string t = b.text(0, z, 1, b.columns);
        // A range that starts at -2147483648 names this value rightly, so its line is left out of
        // the search.
        if (t.find("Eingabe von") != std::string::npos) continue;
        EXPECT_EQ(t.find(e.hex ? "0x80000000" : "-2147483648"), std::string::npos) << t;
      }
    } else {
      if (e.hex) {
        EXPECT_NE(row_with(b, "Achtung das hoechste Bit ist Minus"), 0);
      }
      EXPECT_NE(row_with(b, "dein Eingegebener Wert"), 0);
      // The blank in front keeps a short value such as 7 from being found as the end of a longer
      // number.
      EXPECT_NE(row_with(b, " " + e.value_in_box), 0) << e.value_in_box;
      EXPECT_EQ(row_with(b, "keine"), 0);
    }
    // After the box: the field is empty again.
    const size_t nach = static_cast<size_t>(box - waits_at_.data()) + 1;
    ASSERT_LT(nach, waits_at_.size());
    EXPECT_EQ(waits_at_[nach].picture.buffer, waits_at_[0].picture.buffer)
        << "the box as it was at first";
    const inputtest::Cursor c = waits_at_[nach].cursor;
    EXPECT_TRUE(boxtest::rect_attr(waits_at_[nach].picture, 0, {c.zeile, c.spalte, 1, 1}, 0xA0));
    EXPECT_EQ(waits_at_[nach].picture.char_at(0, c.zeile, c.spalte), ' ');
    EXPECT_EQ(now().buffer, before.buffer);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// Esc after two typed characters gives NO_ERFOLG, and the call must put back the cells, the
// cursor's place and its visibility.
TEST_F(Zahlfeld, EscLeavesTheScreenAsBefore) {
  for (bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "eing_hex" : "eing_dez");
    ready_on(keys_for("12", {key::esc}));
    // Hidden beforehand, so that the check of lcursein below shows the old state coming back and
    // not merely a cursor left on.
    cursaus(0);
    const Picture before = now();
    EXPECT_EQ((hex ? eing_hex : eing_dez)("Titel", count_call, 0, 999), NO_ERFOLG);
    EXPECT_EQ(now().buffer, before.buffer);
    EXPECT_EQ(std::make_pair(int{bCurspos[0][0]}, int{bCurspos[0][1]}), std::make_pair(5, 7));
    EXPECT_FALSE(lcursein(0));
    EXPECT_EQ(besy.bEingAktiv, 0);
    // The waits for 1, 2 and Esc; no message box asks for a further key.
    ASSERT_EQ(waits_at_.size(), 3u);
    EXPECT_EQ(calls, 1);
    EXPECT_STREQ(epuffer, "12") << "the last typed text stays";
    TearDown();
  }
}

TEST_F(Zahlfeld, InputFlagWhileAsking) {
  uint8_t during = 0;
  // Enter on the empty field brings the box for no number, the blank answers it, and Esc ends the
  // repeated question.
  ready_on({key::enter, key::space, key::esc});
  // Takes the place of the recording handler, so waits_at_ stays empty here. Each keyboard call
  // overwrites during, which leaves the flags as they were at the last one, after the box had come
  // and gone.
  pc().set_handler(sim::addr::kInt16, [&](platform::CpuRegs& r) {
    during = besy.bEingAktiv;
    pc().keyboard.int16(r);
  });
  // A foreign bit set beforehand must survive: 80h becomes 82h while the question stands and is
  // 80h again afterwards.
  besy.bEingAktiv = 0x80;
  EXPECT_EQ(eing_dez("x", nullptr, 1, 2), NO_ERFOLG);
  EXPECT_EQ(during, 0x82);
  EXPECT_EQ(besy.bEingAktiv, 0x80);
}

// A minimum equal to NO_ERFOLG is refused before any question: the one scripted Enter answers the
// message, and the function passed in is not called. eing_dez takes the same minimum, as the
// tables of the other tests show.
TEST_F(Zahlfeld, HexMinimumNotAboveNoErfolg) {
  ready_on({key::enter});
  const Picture before = now();
  EXPECT_EQ(eing_hex("Titel", count_call, NO_ERFOLG, 5), NO_ERFOLG);
  EXPECT_EQ(calls, 0) << "never asks";
  ASSERT_EQ(waits_at_.size(), 1u);
  const Picture& b = waits_at_[0].picture;
  EXPECT_NE(row_with(b, "0x80000000"), 0);
  EXPECT_NE(row_with(b, "Hallo Programierer"), 0);
  EXPECT_NE(row_with(b, "deine \"min\" Uebergabe muss groesser sein als NO_ERFOLG"), 0);
  EXPECT_EQ(now().buffer, before.buffer);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

}  // namespace

namespace {

// F1 in the middle of typing must not lose the 1 already in the field, so the result is 12. The
// five waits are 1, F1, the blank that closes the help, 2 and Enter; index 2 is therefore the
// help's picture, and 1 and 3 are the box before and after it.
TEST_F(Zahlfeld, HelpInsideTheField) {
  ready_on(keys_for("1", {key::f1, key::space, key::ch('2'), key::enter}));
  EXPECT_EQ(eing_dez("Titel", nullptr, 0, 99), 12);
  ASSERT_EQ(waits_at_.size(), 5u);
  EXPECT_EQ(waits_at_[2].picture.text(0, 8, 4, 25), "=========================");
  EXPECT_EQ(waits_at_[3].picture.buffer, waits_at_[1].picture.buffer) << "the box as it was";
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
  bool number;  // a number (its value below), else the box for no number
  // Read for numbers alone; where number is false the test expects the 7 typed after the box.
  int32_t wert;
};

TEST_F(Zahlfeld, OnlyBlanksMayFollowTheNumber) {
  // Blanks may stand before and behind a number but not inside it or after its sign: " -5 " is
  // taken, "- 5" and "1 2" are not. A 0x needs at least one digit behind it.
  const Text cases[] = {
      {false, "12", true, 12},        {false, "   12", true, 12}, {false, "12   ", true, 12},
      {false, " -5 ", true, -5},      {false, "+5", true, 5},     {false, "00000000012", true, 12},
      {false, "0", true, 0},          {false, "12ab", false, 0},  {false, "42x", false, 0},
      {false, "1 2", false, 0},       {false, "12.", false, 0},   {false, "12-", false, 0},
      {false, "- 5", false, 0},       {true, "1A", true, 0x1A},   {true, " 1a ", true, 0x1A},
      {true, "0x1A", true, 0x1A},     {true, "0X1a", true, 0x1A}, {true, "-0x10", true, -0x10},
      {true, "00000010", true, 0x10}, {true, "20zz", false, 0},   {true, "1A G", false, 0},
      {true, "0x", false, 0},         {true, "0xg", false, 0},    {true, "1 A", false, 0},
  };
  for (const Text& t : cases) {
    SCOPED_TRACE(std::string(t.hex ? "eing_hex " : "eing_dez ") + "\"" + t.text + "\"");
    std::vector<sim::ScriptKey> k = keys_for(t.text, {key::enter});
    // A refused text needs more keys, a blank for the box and then 7 with Enter; without them the
    // script would run out at the box.
    if (!t.number) {
      k.push_back(key::space);
      const std::vector<sim::ScriptKey> d = keys_for("7", {key::enter});
      k.insert(k.end(), d.begin(), d.end());
    }
    ready_on(k);
    // The hexadecimal minimum is one above NO_ERFOLG, since eing_hex refuses NO_ERFOLG itself.
    const int32_t r = t.hex ? eing_hex("Titel", nullptr, -0x7FFFFFFF, 0x7FFFFFFF)
                            : eing_dez("Titel", nullptr, -2147483647 - 1, 2147483647);
    EXPECT_EQ(r, t.number ? t.wert : 7);
    int box_count = 0;
    // Counts waits at which the message is on the screen. The box takes a single key, so one box
    // counts once, and a second one would show as 2.
    for (const inputtest::WaitShot& w : waits_at_) {
      box_count +=
          row_with(w.picture, t.hex ? "Das ist keine Hexadezimalzahl" : "Das ist keine Zahl") != 0;
    }
    EXPECT_EQ(box_count, t.number ? 0 : 1);
    TearDown();
  }
}

// The decimal box's 32-bit bound: ten places from 2147483648 on, however
// many zeros stand in front, are no number (the scan would wrap them
// modulo 2^32: 4294967297 to 1), and so is any number of eleven places.
TEST_F(Zahlfeld, DecimalBoundAtTenPlaces) {
  // Leading zeros do not count as places: 02147483647 has eleven digits and is taken, 10000000000
  // is not. Nor does the sign, as -1000000000 shows. Wrapped, 42949672970 would come out as 10 and
  // -4294967297 as -1, both within the range asked for, so the range check alone would let them
  // pass.
  const Text cases[] = {
      {false, "2147483647", true, 2147483647},   {false, "02147483647", true, 2147483647},
      {false, "-2147483647", true, -2147483647}, {false, "1999999999", true, 1999999999},
      {false, "-1000000000", true, -1000000000}, {false, "2147483648", false, 0},
      {false, "02147483648", false, 0},          {false, "-2147483649", false, 0},
      {false, "2999999999", false, 0},           {false, "3000000000", false, 0},
      {false, "4294967295", false, 0},           {false, "4294967296", false, 0},
      {false, "4294967297", false, 0},           {false, "04294967297", false, 0},
      {false, "-4294967297", false, 0},          {false, "-3000000000", false, 0},
      {false, "9999999999", false, 0},           {false, "10000000000", false, 0},
      {false, "42949672970", false, 0},
  };
  for (const Text& t : cases) {
    SCOPED_TRACE(std::string("\"") + t.text + "\"");
    std::vector<sim::ScriptKey> k = keys_for(t.text, {key::enter});
    if (!t.number) {
      k.push_back(key::space);
      const std::vector<sim::ScriptKey> d = keys_for("7", {key::enter});
      k.insert(k.end(), d.begin(), d.end());
    }
    ready_on(k);
    EXPECT_EQ(eing_dez("Titel", nullptr, -2147483647 - 1, 2147483647), t.number ? t.wert : 7);
    int box_count = 0;
    for (const inputtest::WaitShot& w : waits_at_) {
      box_count += row_with(w.picture, "(oder eine mit mehr als 32 Bit)") != 0;
      // 2147483648 wrapped to 32 bits would be -2147483648, the number that the range box refuses
      // and shows; this tells that box from the one expected.
      EXPECT_EQ(row_with(w.picture, "dein Eingegebener Wert"), 0)
          << "no wrapped value in a range box";
    }
    EXPECT_EQ(box_count, t.number ? 0 : 1);
    TearDown();
  }
}

// A field of two places: the editor keeps the cursor on the last place, so
// 1, 2, a, b leave "1b" - no number.
TEST_F(Zahlfeld, AFullFieldOverwrittenByLettersIsNoNumber) {
  // The range 0 to 99 makes the field two places wide. The blank answers the box, and 5 is the new
  // input.
  ready_on(keys_for("12ab", {key::enter, key::space, key::ch('5'), key::enter}));
  EXPECT_EQ(eing_dez("Titel", nullptr, 0, 99), 5);
  ASSERT_GE(waits_at_.size(), 5u);
  // Index 4 is the wait that Enter answers, after the four characters.
  const inputtest::Cursor c = waits_at_[4].cursor;
  // The cursor rests on the second and last place, so the field starts one column to its left.
  EXPECT_EQ(waits_at_[4].picture.text(0, c.zeile, c.spalte - 1, 2), "1b")
      << "the field before Enter";
  EXPECT_NE(row_with(waits_at_[5].picture, "Das ist keine Zahl"), 0);
}

}  // namespace
