// Value output: anzv and anzvx show a number as anzt shows a text, with its
// heap text released again; and the message boxes that the conversions
// show, seen at the wait for their key.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/support/abasis.h"

namespace {

using platform::FarPtr;
namespace key = sim::key;

constexpr int16_t O = OHNE_ANGABE;

// The displayed page as it stood when the program waited for a key.
struct Picture {
  int seite;
  std::vector<std::string> rows;  // 1-based through zeile()
  std::vector<std::vector<uint8_t>> attr;
  std::string dump;
  // Rows count from 1 as on the screen, so z = 1 reads element 0. There is no range check here: z
  // must lie between 1 and the number of recorded rows.
  const std::string& row_text(int z) const { return rows[static_cast<size_t>(z - 1)]; }
  uint8_t attribut(int z, int s) const {
    return attr[static_cast<size_t>(z - 1)][static_cast<size_t>(s - 1)];
  }
};

class ValueOutput : public abtest::Fixture {
 protected:
  // Tests that need no key use this machine as it is; the others call make_machine again with
  // their own keys and replace it.
  void SetUp() override { make_machine({}); }

  // A machine whose keyboard BIOS is hooked: every wait for a key (INT 16h
  // AH=00h/10h) first records the displayed page.
  void make_machine(const std::vector<sim::ScriptKey>& keys,
                    const sim::Profile& p = sim::Profile()) {
    // Emptying the pictures together with the new machine lets a test that loops over cases count
    // the waits of each case from zero.
    machine(p, keys);
    pictures_.clear();
    constexpr platform::FarProc kHook16 = 0xD0000010;
    // The picture is taken before the call goes on to the BIOS handler, because once the key is
    // delivered the program runs on and may take its message box away. Keyboard calls with another
    // AH are passed on without a picture.
    pc().set_handler(kHook16, [this](platform::CpuRegs& r) {
      if (r.ah() == 0x00 || r.ah() == 0x10) pictures_.push_back(foto());
      pc().call(sim::addr::kInt16, r);
    });
    // Four bytes per interrupt put vector 16h at 0:0058h. This has to follow machine(), so that
    // the vector is set in the machine the test then runs on.
    FarPtr::at(0, 0x16 * 4).put32(0, kHook16);
  }

  // Copies the displayed page, whichever that is, so that a picture stays valid after the program
  // has restored the screen. The video functions count rows and columns from 0, hence the loops
  // from 0 here and the minus 1 in the accessors of Picture.
  Picture foto() {
    Picture b;
    b.seite = pc().video.active_page();
    for (int z = 0; z < pc().video.rows(); ++z) {
      b.rows.push_back(screen::row_text(pc(), b.seite, z));
      std::vector<uint8_t> a;
      for (int s = 0; s < pc().video.columns(); ++s) {
        a.push_back(pc().video.attr_at(static_cast<uint8_t>(b.seite), static_cast<uint16_t>(z),
                                       static_cast<uint16_t>(s)));
      }
      b.attr.push_back(a);
    }
    b.dump = dump(b.seite);
    return b;
  }

  // The characters of a row from column `from_off` (1-based) on, `n` of them.
  std::string stueck(int seite, int z, int from_off, int n) const {
    // Blanks are kept, unlike in row_text, which gives "" for a blank row; so padded numbers such
    // as "  -5" can be compared with their leading blanks.
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(char_at(seite, z, from_off + i));
    return s;
  }

  // One picture for each wait for a key since the last make_machine, in the order of the waits.
  std::vector<Picture> pictures_;
};

TEST_F(ValueOutput, AnzvShowsTheDecimalTextAtTheGivenPlace) {
  struct Fall {
    int32_t wert;
    // The low seven bits ask for a minimum width and bit 7 for leading zeros. 0x85 is width 5 with
    // zeros: 42 gives "00042", while -42 is filled with blanks. A number longer than its width is
    // shown whole (123456 at width 3), and the 127 in 0xFF ends at 11 characters.
    uint8_t art;
    const char* text;
  } const cases[] = {
      {-5, 4, "  -5"},
      {1020, 11, "       1020"},
      {0, 0, "0"},
      {42, 0x85, "00042"},
      {-42, 0x85, "  -42"},
      {INT32_MIN, 0, "-2147483648"},
      {INT32_MAX, 0xFF, "02147483647"},
      {123456, 3, "123456"},
  };
  for (const auto& f : cases) {
    make_machine({});
    cls(0, 7, 0);
    // Column 5, row 3, background 1 and foreground 14, which makes the attribute 1 * 16 + 14 =
    // 0x1E checked below.
    anzv(f.wert, 5, 3, O, O, 1, 14, 0, O, O, f.art);
    std::string was = "wert " + std::to_string(f.wert) + " art " + std::to_string(f.art);
    int n = static_cast<int>(std::string(f.text).size());
    EXPECT_EQ(stueck(0, 3, 5, n), f.text) << was << "\n" << dump(0);
    for (int s = 5; s < 5 + n; ++s) EXPECT_EQ(attr(0, 3, s), 0x1E) << was << " column " << s;
    // The cell behind the last digit must still be as cls(0, 7, 0) left it, a blank in 0x07; a
    // number written too wide would show here.
    EXPECT_EQ(char_at(0, 3, 5 + n), ' ') << was;
    EXPECT_EQ(attr(0, 3, 5 + n), 0x07) << was << ": nothing beyond the number";
    EXPECT_EQ(row_text(0, 2), "") << was;
    EXPECT_EQ(row_text(0, 4), "") << was;
    EXPECT_EQ(basis.wSpeiAnz, 0) << was << ": the block is released";
  }
}

TEST_F(ValueOutput, AnzvxShowsTheHexadecimalText) {
  struct Fall {
    int32_t wert;
    // The least number of digits behind "0x": 255 gives 0xFF with 1 and 0x00FF with 4. Negative
    // values appear as their 32-bit pattern, so -1 has eight digits although one was asked for.
    uint8_t art;
    const char* text;
  } const cases[] = {
      {255, 1, "0xFF"}, {255, 4, "0x00FF"},        {-1, 1, "0xFFFFFFFF"},
      {0, 1, "0x0"},    {0x1234, 8, "0x00001234"}, {NO_ERFOLG, 1, "0x80000000"},
  };
  for (const auto& f : cases) {
    make_machine({});
    cls(0, 7, 0);
    anzvx(f.wert, 1, 1, O, O, 4, 15, 0, O, O, f.art);
    std::string was = "wert " + std::to_string(f.wert) + " art " + std::to_string(f.art);
    EXPECT_EQ(row_text(0, 1), f.text) << was;
    EXPECT_EQ(attr(0, 1, 1), 0x4F) << was;
    EXPECT_EQ(basis.wSpeiAnz, 0) << was << ": the text is released";
  }
}

// The tool's line "Das soll uebrig bleiben: <MB> MB" comes from three calls
// that continue at the cursor, and its countdown overwrites in place.
TEST_F(ValueOutput, ValuesContinueAtTheCursorLikeTexts) {
  cls(0, 15, O);
  // These 25 characters fill columns 2 to 26 and leave the cursor at 27. The value, 11 wide, then
  // takes 27 to 37 with its digits at 35 to 37, and " MB" follows at 38. Column 36, checked below,
  // is therefore the middle digit, in the colours this first call set.
  anzt("Das soll uebrig bleiben: ", 2, 3, O, O, 0, 14, O, O, O);
  anzv(512, O, O, O, O, O, O, O, O, O, 11);
  anzt(" MB", O, O, O, O, O, O, O, O, O);
  EXPECT_EQ(row_text(0, 3), " Das soll uebrig bleiben:         512 MB");
  EXPECT_EQ(attr(0, 3, 36), 0x0E) << "the current colours";
  scurs(10, 5, 0);
  anzv(-5, O, O, O, O, O, O, O, O, O, 4);
  EXPECT_EQ(stueck(0, 5, 10, 4), "  -5");
  // Four characters written from column 10 leave the cursor at column 14 of the same row.
  int16_t s = 0, z = 0;
  lcurs(&s, &z, 0);
  EXPECT_EQ(s, 14);
  EXPECT_EQ(z, 5);
  anzv(10, 48, 6, O, O, O, O, O, O, O, 2);
  EXPECT_EQ(stueck(0, 6, 48, 2), "10");
  // Width 2 makes the blank in front of the 9 overwrite the 1 of the 10; a bare "9" would leave
  // "90" on the screen.
  anzv(9, 48, 6, O, O, O, O, O, O, O, 2);
  EXPECT_EQ(stueck(0, 6, 48, 2), " 9");
  anzvx(0xAB, O, O, O, O, O, O, O, O, O, 2);
  EXPECT_EQ(stueck(0, 6, 50, 4), "0xAB") << "anzvx continues behind the value too";
}

TEST_F(ValueOutput, AnzvInAWindowIsCentredAsAText) {
  cls(0, 15, O);
  // The window covers columns 11 to 20 and rows 4 to 6. Two digits in ten columns leave four
  // blanks on each side, so 77 starts at column 15 of the middle row, 5. The attribute checks take
  // two opposite corners and the first cell below the window.
  anzv(77, 11, 4, 10, 3, 2, 0, O, O, O, 0);
  EXPECT_EQ(row_text(0, 5), "              77") << dump(0);
  EXPECT_EQ(attr(0, 4, 11), 0x20);
  EXPECT_EQ(attr(0, 6, 20), 0x20);
  EXPECT_EQ(attr(0, 7, 11), 0x0F);
}

TEST_F(ValueOutput, AnzvxAboveEightDigitsShowsTheBoxOfLongInHexThenEightDigits) {
  make_machine({key::esc});
  cls(0, 15, O);
  anzt("vorher", 1, 1, O, O, O, O, O, O, O);
  // Nine digits are one more than long_in_hex accepts. The box reports this and waits for the Esc,
  // and the value then appears with eight digits.
  anzvx(0xFF, 1, 20, O, O, 0, 15, O, O, O, 9);
  ASSERT_EQ(pictures_.size(), 1u) << "one wait: the box of long_in_hex";
  const Picture& b = pictures_[0];
  EXPECT_NE(b.row_text(5).find("9"), std::string::npos) << b.dump;
  EXPECT_NE(b.row_text(7).find("minanz"), std::string::npos) << b.dump;
  // The message is searched over the rows of the box, so the test does not depend on the exact row
  // it stands in.
  bool text = false;
  for (int z = 8; z <= 16; ++z) {
    text = text || b.row_text(z).find("Funktion \"long_in_hex\" meldet: wert 1-8 zulaessig") !=
                       std::string::npos;
  }
  EXPECT_TRUE(text) << b.dump;
  EXPECT_EQ(b.attribut(8, 10), 0x4B) << "red window, light cyan text\n" << b.dump;
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_EQ(row_text(0, 1), "vorher") << "the screen is restored\n" << dump(0);
  EXPECT_EQ(row_text(0, 20), "0x000000FF") << dump(0);
  EXPECT_EQ(row_text(0, 8), "") << dump(0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// The k-th request to DOS refused, for every k over one call (the heap's
// own probe of the largest free block is refused by DOS on purpose and
// reports nothing): the number appears whole or not at all, always without
// a report, and nothing of the call stays registered.
TEST_F(ValueOutput, WithDosRefusingARequestTheNumberIsNotShown) {
  int refused_one = 0;                 // cases without the number
  for (int art = 0; art < 3; ++art) {  // one request, every later one, one resize or request
    for (uint32_t k = 1; k <= 12; ++k) {
      // The keys are there so that a box raised by a refusal would find one and could not hold up
      // the run.
      make_machine(std::vector<sim::ScriptKey>(40, key::ch('x')));
      // Initialised before the refusal is set, so that its own requests to DOS do not count
      // towards k.
      init_dprint();
      cls(0, 15, O);
      uint16_t before = basis.wSpeiAnz;
      sim::DosRefusal r;
      r.at = k;
      r.count = art == 1 ? 100000u : 1u;
      r.resize = art == 2;
      pc().dos.set_refusal(r);
      // Odd k run anzvx and even k anzv, so each function meets half of the positions.
      bool hex = (k & 1) != 0;
      if (hex) {
        anzvx(0x7654321, 3, 12, O, O, 0, 15, 0, O, O, 1);
      } else {
        anzv(7654321, 3, 12, O, O, 0, 15, 0, O, O, 0);
      }
      std::string was = std::string(hex ? "anzvx" : "anzv") + " k " + std::to_string(k) +
                        (art == 1   ? " and all later"
                         : art == 2 ? " counting resizes"
                                    : " only");
      std::string shown = stueck(0, 12, 3, hex ? 9 : 7);
      std::string number = hex ? "0x7654321" : "7654321";
      // Searching for the first four characters ("0x76" or "7654") also finds a number that was
      // cut short or put in the wrong row, and the check below then fails for it.
      bool anywhere = false;
      for (int z = 1; z <= 25; ++z)
        anywhere = anywhere || row_text(0, z).find(number.substr(0, 4)) != std::string::npos;
      if (anywhere) {
        EXPECT_EQ(shown, number) << was << ": whole and in its place\n" << dump(0);
      }
      if (!anywhere) ++refused_one;
      if (stdout_.empty()) {
        EXPECT_EQ(shown, number) << was << ": no report, so the number is shown";
        EXPECT_EQ(basis.wSpeiAnz, before) << was;
      }
      EXPECT_LE(basis.wSpeiAnz, before) << was << ": nothing of the call stays registered";
    }
  }
  // Of the 36 runs more than six must lose the number. Without this the test would also pass if no
  // refusal ever hit the call.
  EXPECT_GT(refused_one, 6) << "the refusals reach the value's own blocks";
}

TEST_F(ValueOutput, EmptyQuelltextShowsThePageBoxOfTheComparison) {
  struct Fall {
    uint8_t (*comparison)(FarPtr, FarPtr);
    const char* name;
  } const cases[] = {{textcmp, "textcmp !"}, {textcmpgk, "textcmpgk !"}};
  for (const auto& f : cases) {
    make_machine({key::enter});
    cls(0, 15, O);
    anzt("unten", 1, 1, O, O, O, O, O, O, O);
    EXPECT_EQ(f.comparison("x", ""), 0) << f.name;
    ASSERT_EQ(pictures_.size(), 1u) << f.name;
    const Picture& b = pictures_[0];
    // The box uses the highest page and leaves page 0 alone, which is why "unten" is still there
    // when page 0 is displayed again.
    EXPECT_EQ(b.seite, vga.bMaxSeite) << f.name << ": on the highest page";
    bool zeile1 = false, greeting = false;
    for (int z = 5; z <= 24; ++z) {
      zeile1 = zeile1 || b.row_text(z).find("Bloedmann es ist gar kein Quelltext vorhanden") !=
                             std::string::npos;
      greeting = greeting || b.row_text(z).find(std::string("Ein schoenen Gruss von: ") + f.name) !=
                                 std::string::npos;
    }
    EXPECT_TRUE(zeile1 && greeting) << f.name << "\n" << b.dump;
    EXPECT_EQ(b.attribut(5, 2), 0xC0) << f.name << "\n" << b.dump;
    EXPECT_EQ(keys_left(), 0u) << f.name;
    EXPECT_EQ(pc().video.active_page(), 0) << f.name << ": back on the working page";
    EXPECT_EQ(row_text(0, 1), "unten") << f.name;
  }
}

TEST_F(ValueOutput, TextfeldanzWithoutEndMarkerShowsTheFirstEntryAboveTheMessage) {
  make_machine({key::enter});
  // 300 entries without an end marker: counting stops at 255, well inside the field, so nothing is
  // read behind its end.
  std::vector<FarPtr> field(300, FarPtr("Eintrag"));
  field[0] = "erstes Element";
  EXPECT_EQ(textfeldanz(field.data()), 255);
  ASSERT_EQ(pictures_.size(), 1u);
  const Picture& b = pictures_[0];
  EXPECT_NE(b.row_text(4).find("erstes Element"), std::string::npos) << b.dump;
  EXPECT_EQ(b.attribut(4, 2), 0x4F) << b.dump;
  bool top = false, ende = false;
  for (int z = 5; z <= 24; ++z) {
    top = top || b.row_text(z).find("(1. Feld-Element siehe oben)") != std::string::npos;
    ende = ende || b.row_text(z).find("Fehler ist bei Funktion 'textfeldanz' aufgetreten.") !=
                       std::string::npos;
  }
  EXPECT_TRUE(top && ende) << b.dump;
  EXPECT_EQ(keys_left(), 0u);

  // The boundary case: the end marker sits at index 255, directly behind 255 entries, and the
  // message still comes.
  std::vector<FarPtr> exact_one(255, FarPtr("t"));
  exact_one.push_back("");
  make_machine({key::enter});
  EXPECT_EQ(textfeldanz(exact_one.data()), 255) << "255 entries reach the limit";
  EXPECT_EQ(pictures_.size(), 1u);
}

}  // namespace
