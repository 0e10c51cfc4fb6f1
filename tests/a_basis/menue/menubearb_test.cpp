// Menu handling on the simulated PC: MTEST calls exactly the function of
// the item whose selection character is the key, and only for character
// keys; the open-menu list in its heap block (12 bytes an entry, owner
// names), closing in any order, the misuse boxes with their keys, and the
// key returned after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/a_basis/menue/menu_support.h"

namespace {

using menutest::Table;
namespace key = sim::key;

// Item functions that count their calls; f2 and f4 say they dealt with the key.
int calls[5];
uint8_t f0() { return ++calls[0], 0; }
uint8_t f1() { return ++calls[1], 0; }
uint8_t f2() { return ++calls[2], 1; }
uint8_t f3() { return ++calls[3], 0; }
uint8_t f4() { return ++calls[4], 1; }

const MENU_FKT kThree[] = {f1, f2, f3, nullptr};

class Menubearb : public menutest::MenuFixture {
 protected:
  void SetUp() override { memset(calls, 0, sizeof calls); }
  std::string called() const {
    std::string s;
    for (int i = 0; i < 5; ++i) s += std::to_string(calls[i]);
    return s;
  }
  // The open-menu entries as (identity, table, functions) values.
  std::vector<MENU_OFFEN> offen() const {
    std::vector<MENU_OFFEN> v;
    for (uint8_t i = 0; i < bMenuAnz; ++i) {
      MENU_OFFEN e;
      e.pKenn = sMenuOffen.get32(static_cast<uint16_t>(i * 12));
      e.pMenu = sMenuOffen.get32(static_cast<uint16_t>(i * 12 + 4));
      e.pFkt = sMenuOffen.get32(static_cast<uint16_t>(i * 12 + 8));
      v.push_back(e);
    }
    return v;
  }
  // Size of the open-menu block as the DOS block holds it (paragraphs).
  bool one_block_for(uint8_t anz) const {
    if (sMenuOffen.is_null()) return anz == 0;
    return sMenuOffen.off() == 0 && basis.wSpeiAnz >= 1 && bMenuAnz == anz;
  }
};

TEST_F(Menubearb, MtestCallsExactlyTheFunctionOfTheKeysItem) {
  const Table t({{"Anfang", "A"}, {"Bild", "B"}, {"Code", "C"}}, "Drei");
  struct Fall {
    uint16_t key;
    uint16_t result;
    const char* called;  // calls of f0..f4
  };
  const Fall cases[] = {
      {'B', 0, "00100"},    // f2 dealt with it
      {'A', 'A', "01000"},  // f1 did not
      {'C', 'C', "00010"},
      {'b', 'b', "00000"},  // case-sensitive
      {'D', 'D', "00000"},
      {0x4200, 0x4200, "00000"},  // 'B' in the high byte: a key without a character
      {0x3042, 0x3042, "00000"},  // scan code 30h with 'B': not a key code getch2 gives
      {0, 0, "00000"},
  };
  ready();
  EXPECT_EQ(menubearb(t.menu(), kThree, MAUF, 0), 0);
  EXPECT_EQ(besy.bMenuPunkte, 3);
  for (const auto& f : cases) {
    SCOPED_TRACE("key " + std::to_string(f.key));
    memset(calls, 0, sizeof calls);
    EXPECT_EQ(menubearb(t.menu(), kThree, MTEST, f.key), f.result);
    EXPECT_EQ(called(), f.called);
  }
  EXPECT_EQ(menubearb(t.menu(), kThree, MZU, 0), 0);
  EXPECT_EQ(bMenuAnz, 0);
  EXPECT_TRUE(sMenuOffen.is_null());
  EXPECT_EQ(basis.wSpeiAnz, 0) << "closing the only open menu releases the list";
  EXPECT_EQ(menubearb(t.menu(), kThree, MRESET, 0), 0);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80})) << "menubearb draws nothing";
}

// Two menus open; each key goes to the functions of the menu it is tested
// against, also for the same selection character; the entries keep the
// identity (the place of the name pointer), the table and the functions.
TEST_F(Menubearb, EachMenuHasItsOwnFunctions) {
  const Table a({{"Eins", "E"}, {"Zwei", "Z"}}, "A");
  const Table b({{"Ende", "E"}}, "B");
  const MENU_FKT fa[] = {f0, f2, nullptr};
  const MENU_FKT fb[] = {f4, nullptr};
  ready();
  menubearb(a.menu(), fa, MAUF, 0);
  menubearb(b.menu(), fb, MAUF, 0);
  EXPECT_EQ(besy.bMenuPunkte, 1) << "the items of the menu opened last";
  ASSERT_EQ(offen().size(), 2u);
  EXPECT_EQ(offen()[0].pKenn, platform::near_to_value(a.menu() + 5));
  EXPECT_EQ(offen()[0].pMenu, platform::near_to_value(a.menu()));
  EXPECT_EQ(offen()[0].pFkt, platform::near_to_value(fa));
  EXPECT_EQ(offen()[1].pKenn, platform::near_to_value(b.menu() + 3));
  EXPECT_EQ(menubearb(b.menu(), fb, MTEST, 'E'), 0);
  EXPECT_EQ(called(), "00001");
  EXPECT_EQ(menubearb(a.menu(), fa, MTEST, 'E'), 'E');
  EXPECT_EQ(called(), "10001");
  EXPECT_EQ(menubearb(a.menu(), fa, MTEST, 'Z'), 0);
  EXPECT_EQ(called(), "10101");
  // closing the first: the last entry takes its place
  menubearb(a.menu(), fa, MZU, 0);
  ASSERT_EQ(offen().size(), 1u);
  EXPECT_EQ(offen()[0].pKenn, platform::near_to_value(b.menu() + 3));
  EXPECT_EQ(basis.wSpeiAnz, 1);
  EXPECT_EQ(menubearb(b.menu(), fb, MTEST, 'E'), 0);
  menubearb(b.menu(), fb, MZU, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// The same menu opened twice: MZU closes one entry at a time.
TEST_F(Menubearb, AMenuOpenedTwiceIsClosedTwice) {
  const Table a({{"Eins", "E"}}, "A");
  const MENU_FKT fa[] = {f4, nullptr};
  ready(menutest::one_wait());
  menubearb(a.menu(), fa, MAUF, 0);
  menubearb(a.menu(), fa, MAUF, 0);
  EXPECT_EQ(bMenuAnz, 2);
  menubearb(a.menu(), fa, MZU, 0);
  EXPECT_EQ(menubearb(a.menu(), fa, MTEST, 'E'), 0);
  menubearb(a.menu(), fa, MZU, 0);
  EXPECT_EQ(bMenuAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_EQ(menubearb(a.menu(), fa, MZU, 0), 0);  // the box: none open
  EXPECT_EQ(pictures_.size(), 1u);
}

struct BoxCase {
  const char* name;
  int before;  // menus A opened before (with its three functions)
  const MENU_FKT* fkt;
  uint8_t art;
  uint16_t key, result;
  std::string text, second_one;  // the box's text line and second text ("-": none)
  int open_after;
};

const MENU_FKT kTwo[] = {f1, f2, nullptr};
const MENU_FKT kFour[] = {f1, f2, f3, f0, nullptr};
const MENU_FKT kWithoutEnd[] = {f1, f2, f3, f4};  // f4 stands where the null pointer belongs

TEST_F(Menubearb, EveryMisuseBoxAndTheKeyItReturns) {
  const BoxCase cases[] = {
      {"too few functions", 0, kTwo, MAUF, 'x', 'x',
       "Sie haben zu wenig Funktionen zu ihren Menuetexten", "Drei", 0},
      {"too many functions", 0, kFour, MAUF, 'x', 'x',
       "Sie haben zu viel Funktionen zu ihren Menuetexten", "Drei", 0},
      {"no end mark", 0, kWithoutEnd, MAUF, 'x', 'x',
       "oder die Endekennung bei den Funktionen vergessen.", "Drei", 0},
      {"no function table", 0, nullptr, MAUF, 'x', 'x',
       "Sie haben zu wenig Funktionen zu ihren Menuetexten", "Drei", 0},
      {"too few at MTEST", 1, kTwo, MTEST, 'B', 'B',
       "Sie haben zu wenig Funktionen zu ihren Menuetexten", "Drei", 1},
      {"MZU, none open", 0, kThree, MZU, 'x', 0, "Es ist gar kein Menue offen.", "-", 0},
      {"MZU, this one not open", -1, kThree, MZU, 'x', 0, "Dieses Menue ist gar nicht offen.",
       "Drei", 1},
      {"MTEST, none open", 0, kThree, MTEST, 'B', 'B', "Wo soll ich testen ?", "-", 0},
      {"MTEST, this one not open", -1, kThree, MTEST, 'B', 'B', "Wo soll ich testen ?", "Drei", 1},
      {"MRESET with one open", 1, kThree, MRESET, 'x', 0, "Sie haben nicht alle menues entfernt!",
       "-", 0},
      {"MRESET with two open and no functions", 2, nullptr, MRESET, 'x', 0,
       "Sie haben nicht alle menues entfernt!", "-", 0},
      {"wrong art", 1, kThree, 0x53, 0x4B00, 0x4B00, "Diese Art der Beaebeitung ist falsch.", "art",
       1},
      {"wrong art 0", 0, kThree, 0, 'q', 'q', "Diese Art der Beaebeitung ist falsch.", "art", 0},
  };
  const Table t({{"Anfang", "A"}, {"Bild", "B"}, {"Code", "C"}}, "Drei");
  const Table others({{"Ende", "E"}}, "Andere");
  const MENU_FKT fe[] = {f0, nullptr};
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    // a second key for the MRESET box when menus stay open
    std::vector<sim::ScriptKey> keys = menutest::one_wait();
    if (f.open_after > 0) keys.push_back(key::alt_end);
    ready(keys);
    for (int i = 0; i < f.before; ++i) menubearb(t.menu(), kThree, MAUF, 0);
    if (f.before < 0) menubearb(others.menu(), fe, MAUF, 0);
    const size_t registered = basis.wSpeiAnz;
    EXPECT_EQ(menubearb(t.menu(), f.fkt, f.art, f.key), f.result);
    EXPECT_EQ(called(), "00000") << "no function called";
    ASSERT_EQ(pictures_.size(), 1u);
    EXPECT_EQ(keys_left(), f.open_after > 0 ? 1u : 0u);
    const boxtest::Picture& box = pictures_[0];
    EXPECT_NE(boxtest::rect_text(box, 7, {5, 2, 20, 78}).find(f.text), std::string::npos)
        << boxtest::rect_text(box, 7, {5, 2, 20, 78});
    if (f.second_one != "-") {
      EXPECT_EQ(boxtest::rect_text(box, 7, {4, 2, 1, 78}), f.second_one);
    }
    EXPECT_EQ(bMenuAnz, f.open_after);
    if (f.art != MRESET) {
      EXPECT_EQ(basis.wSpeiAnz, registered) << "the list stays as it was";
    }
    EXPECT_EQ(sMenuOffen.is_null(), bMenuAnz == 0);
    EXPECT_EQ(besy.wDebugFlags & 1, 0);
    menubearb(t.menu(), kThree, MRESET, 0);
    if (bMenuAnz == 0) {
      EXPECT_EQ(basis.wSpeiAnz, 0);
    }
    TearDown();
  }
}

TEST_F(Menubearb, AfterMresetAFreshList) {
  const Table t({{"Anfang", "A"}, {"Bild", "B"}, {"Code", "C"}}, "Drei");
  ready(menutest::one_wait());
  menubearb(t.menu(), kThree, MAUF, 0);
  menubearb(t.menu(), kThree, MRESET, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_EQ(menubearb(t.menu(), kThree, MAUF, 0), 0);
  EXPECT_EQ(bMenuAnz, 1);
  EXPECT_EQ(menubearb(t.menu(), kThree, MTEST, 'B'), 0);
  EXPECT_EQ(called(), "00100");
  menubearb(t.menu(), kThree, MZU, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// Menus with 255 items and an empty table: counted and tested in full.
TEST_F(Menubearb, LargeAndEmptyTables) {
  std::vector<std::pair<std::string, std::string>> p;
  std::vector<MENU_FKT> fkt;
  for (int i = 0; i < 255; ++i) {
    p.push_back({"Punkt" + std::string(1, static_cast<char>(i + 1)),
                 std::string(1, static_cast<char>(i + 1))});
    fkt.push_back(i == 254 ? f4 : f1);
  }
  fkt.push_back(nullptr);
  const Table gross(p, "Gross");
  const Table empty_one({}, "Leer");
  const MENU_FKT nichts[] = {nullptr};
  ready();
  menubearb(gross.menu(), fkt.data(), MAUF, 0);
  EXPECT_EQ(besy.bMenuPunkte, 255);
  EXPECT_EQ(menubearb(gross.menu(), fkt.data(), MTEST, 255), 0) << "the 255th item's key";
  EXPECT_EQ(called(), "00001");
  EXPECT_EQ(menubearb(gross.menu(), fkt.data(), MTEST, 1), 1);
  EXPECT_EQ(called(), "01001");
  menubearb(empty_one.menu(), nichts, MAUF, 0);
  EXPECT_EQ(besy.bMenuPunkte, 0);
  EXPECT_EQ(menubearb(empty_one.menu(), nichts, MTEST, 'L'), 'L');
  menubearb(empty_one.menu(), nichts, MZU, 0);
  menubearb(gross.menu(), fkt.data(), MZU, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// A null table counts as an empty one without a name, a null function
// table as one without functions: nothing is read through them.
TEST_F(Menubearb, NullTablesReadNothing) {
  ready(menutest::two_waits());
  const Table t({{"Anfang", "A"}}, "Eins");
  EXPECT_EQ(menubearb(nullptr, nullptr, MAUF, 0), 0);
  EXPECT_EQ(bMenuAnz, 1);
  EXPECT_EQ(menubearb(nullptr, nullptr, MTEST, 'A'), 'A');
  EXPECT_EQ(menubearb(nullptr, nullptr, MZU, 0), 0);
  EXPECT_EQ(bMenuAnz, 0);
  EXPECT_EQ(menubearb(t.menu(), nullptr, MAUF, 'q'), 'q') << "too few functions";
  EXPECT_EQ(bMenuAnz, 0);
  menusenk(nullptr, 5, 5, OHNE_ANGABE, 1, 1, 15, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE,
           OHNE_ANGABE);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_NE(
      boxtest::rect_text(pictures_[1], 7, {5, 2, 20, 78}).find("Name des Menues nicht versorgt"),
      std::string::npos);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// An item function may itself open and close menus: the key is handled
// before the list changes under it.
uint8_t closes_itself();
const Table& selbst() {
  static const Table t({{"Zu", "Z"}}, "Selbst");
  return t;
}
const MENU_FKT kSelf[] = {closes_itself, nullptr};
uint8_t closes_itself() {
  menubearb(selbst().menu(), kSelf, MZU, 0);
  return 1;
}

TEST_F(Menubearb, AFunctionThatClosesItsOwnMenu) {
  ready();
  menubearb(selbst().menu(), kSelf, MAUF, 0);
  EXPECT_EQ(menubearb(selbst().menu(), kSelf, MTEST, 'Z'), 0);
  EXPECT_EQ(bMenuAnz, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

// A refused heap request: no menu counts as open, nothing is left behind.
TEST_F(Menubearb, WithoutMemoryNoMenuIsOpen) {
  const Table t({{"Anfang", "A"}, {"Bild", "B"}, {"Code", "C"}}, "Drei");
  sim::Profile p;
  p.dos.refusal.at = 1;
  p.dos.refusal.count = 1000;
  ready(std::vector<sim::ScriptKey>(20, key::enter), p);
  EXPECT_EQ(menubearb(t.menu(), kThree, MAUF, 0), 0);
  EXPECT_EQ(bMenuAnz, 0);
  EXPECT_TRUE(sMenuOffen.is_null());
}

}  // namespace
