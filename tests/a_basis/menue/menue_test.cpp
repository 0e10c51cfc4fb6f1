// Vertical and horizontal menus on the simulated PC, cell by cell on 40 and
// 80 columns: frame, name, items and selection characters in their
// colours, the spacing of the bar, the bottom-row placement, the cursor and
// the colours afterwards; every misuse box with the screen it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/a_basis/menue/menu_support.h"

namespace {

using boxtest::Bild;
using menuetest::O;
using menuetest::Tabelle;
namespace key = sim::key;

class Menus : public menuetest::MenueFixture {
 protected:
  std::pair<int, int> cursor(int seite) const { return {bCurspos[seite][0], bCurspos[seite][1]}; }
};

// Frame and name 'R', items 'I', selection characters 'W' (blue ground).
const std::vector<std::pair<uint8_t, char>> kFarben = {{0x1E, 'R'}, {0x1F, 'I'}, {0x14, 'W'}};

struct VerticalCase {
  const char* name;
  uint8_t start_mode;  // 3: 80 columns, 1: 40
  int16_t spalte, zeile;
  uint8_t abstand;
  int s, z;  // where the menu stands
  std::vector<std::string> zeichen, farben;
};

TEST_F(Menus, VerticalMenuCellByCell) {
  const std::vector<std::string> eng = {"\xDAMenue\xBF", "\xB3" "Datei\xB3", "\xB3" "Ende \xB3",
                                        "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"};
  const std::vector<std::string> eng_f = {"RRRRRRR", "RWIIIIR", "RWIIIIR", "RRRRRRR"};
  const std::vector<std::string> weit = {"\xDAMenue\xBF", "\xB3     \xB3", "\xB3" "Datei\xB3",
                                         "\xB3     \xB3", "\xB3" "Ende \xB3",
                                         "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"};
  const std::vector<std::string> weit_f = {"RRRRRRR", "RIIIIIR", "RWIIIIR",
                                           "RIIIIIR", "RWIIIIR", "RRRRRRR"};
  const VerticalCase faelle[] = {
      {"80 columns", 3, 10, 5, 1, 10, 5, eng, eng_f},
      {"40 columns", 1, 30, 5, 1, 30, 5, eng, eng_f},
      {"40 columns to the last one", 1, 34, 3, 1, 34, 3, eng, eng_f},
      {"abstand 2", 3, 10, 5, 2, 10, 5, weit, weit_f},
      {"bottom row", 3, 70, MENUE_UNTEN, 1, 70, 22, eng, eng_f},
      {"bottom row, 40 columns", 1, 1, MENUE_UNTEN, 2, 1, 20, weit, weit_f},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sim::Profile p;
    p.video.start_mode = f.start_mode;
    bereit({}, p);
    const Tabelle t({{"Datei", "D"}, {"Ende", "E"}}, "Menue");
    menusenk(t.menu(), f.spalte, f.zeile, O, f.abstand, 1, 15, O, 14, O, O);
    const Bild b = jetzt();
    const int h = static_cast<int>(f.zeichen.size());
    EXPECT_EQ(menuetest::zeichen(b, 0, f.z, f.s, h, 7), f.zeichen);
    EXPECT_EQ(menuetest::farben(b, 0, f.z, f.s, h, 7, kFarben), f.farben);
    if (f.z > 1) {
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {f.z - 1, 1, 1, b.spalten}));
    }
    if (f.z + h <= b.zeilen) {
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {f.z + h, 1, 1, b.spalten}));
    }
    if (f.s > 1) {
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {f.z, f.s - 1, h, 1}));
    }
    if (f.s + 7 <= b.spalten) {
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {f.z, f.s + 7, h, 1}));
    }
    EXPECT_EQ(cursor(0), std::make_pair(f.s, f.z));
    EXPECT_EQ(lcursein(0), 1) << "a visible cursor stays on";
    EXPECT_EQ(vga.bFarbeHg, 1);
    EXPECT_EQ(vga.bFarbeVg, 15);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(Menus, WidthFromTheNameAndAGivenWidthFrameType) {
  bereit();
  const Tabelle t({{"ab", "b"}, {"cd", "c"}}, "Langname");
  cursaus(0);
  menusenk(t.menu(), 2, 2, O, 1, 1, 15, 12, O, 1, O);
  Bild b = jetzt();
  // width k + 2 = 10; items at 2 + (10 - 2) / 2 = 6; frame in vg
  EXPECT_EQ(menuetest::zeichen(b, 0, 2, 2, 4, 10),
            (std::vector<std::string>{"\xC9Langname\xBB", "\xBA   ab   \xBA", "\xBA   cd   \xBA",
                                      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"}));
  EXPECT_EQ(b.attr(0, 3, 7), 0x1C) << "vgwahl given";
  EXPECT_EQ(b.attr(0, 2, 2), 0x1F) << "frame in vg when vgrahmen is not given";
  EXPECT_EQ(lcursein(0), 0) << "a cursor that was off is off again";
  // a given width wider than needed: the items centred in it
  muster(0);
  menusenk(t.menu(), 2, 2, 14, 1, 1, 15, 12, O, 1, O);
  b = jetzt();
  EXPECT_EQ(b.text(0, 3, 2, 14), "\xBA     ab     \xBA");
  EXPECT_EQ(b.text(0, 2, 2, 14), "\xC9\xCD\xCDLangname\xCD\xCD\xBB");
}

TEST_F(Menus, EmptyTableIsAFrameWithItsName) {
  bereit();
  const Tabelle t({}, "Leer");
  menusenk(t.menu(), 5, 5, O, 1, 1, 15, O, 14, O, O);
  const Bild b = jetzt();
  EXPECT_EQ(menuetest::zeichen(b, 0, 5, 5, 2, 6),
            (std::vector<std::string>{"\xDALeer\xBF", "\xC0\xC4\xC4\xC4\xC4\xD9"}));
  EXPECT_TRUE(boxtest::feld_muster(b, 0, {7, 1, 1, 80}));
  muster(0);
  menuwag(t.menu(), 5, 5, 20, 1, 1, 15, O, 14, O, O);
  EXPECT_EQ(jetzt().text(0, 6, 5, 20), "\xB3" + std::string(18, ' ') + "\xB3");
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

struct HorizontalCase {
  const char* name;
  uint8_t start_mode;
  int16_t spalte, zeile, asp;
  uint8_t abstand;
  int z, breite;              // top row and width as drawn
  std::vector<int> anfaenge;  // item columns on the middle row
};

TEST_F(Menus, HorizontalMenuSpreadsItsItems) {
  const HorizontalCase faelle[] = {
      // I = 38, S = 15, F = 23, gap 5
      {"40 columns", 1, 1, 1, 40, 1, 1, 40, {7, 17, 26}},
      {"40 columns, to the edge", 1, 1, 1, O, 1, 1, 40, {7, 17, 26}},
      // I = 78, F = 63, gap 15
      {"80 columns", 3, 1, 1, O, 1, 1, 80, {17, 37, 56}},
      {"abstand 2, bottom row", 3, 11, MENUE_UNTEN, 60, 2, 21, 60, {22, 37, 51}},
      // I = 17, F = 2 < n + 1: one column between items, from the inside's start
      {"tight", 3, 10, 4, 19, 1, 4, 19, {11, 17, 22}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sim::Profile p;
    p.video.start_mode = f.start_mode;
    bereit({}, p);
    const Tabelle t({{"Datei", "D"}, {"Bild", "B"}, {"Extras", "x"}}, "Haupt1");
    menuwag(t.menu(), f.spalte, f.zeile, f.asp, f.abstand, 1, 15, O, 14, O, O);
    const Bild b = jetzt();
    const int s = f.spalte, h = 2 * f.abstand + 1, mitte = f.z + f.abstand;
    // the name centred on the top line
    EXPECT_EQ(b.text(0, f.z, s + (f.breite - 6) / 2, 6), "Haupt1");
    EXPECT_EQ(b.zeichen(0, f.z, s), 0xDA);
    EXPECT_EQ(b.zeichen(0, f.z + h - 1, s + f.breite - 1), 0xD9);
    std::string reihe(static_cast<size_t>(f.breite - 2), ' ');
    const char* texte[] = {"Datei", "Bild", "Extras"};
    for (int i = 0; i < 3; ++i) reihe.replace(static_cast<size_t>(f.anfaenge[i] - s - 1), strlen(texte[i]), texte[i]);
    EXPECT_EQ(b.text(0, mitte, s + 1, f.breite - 2), reihe);
    EXPECT_EQ(b.attr(0, mitte, f.anfaenge[0]), 0x14) << "D";
    EXPECT_EQ(b.attr(0, mitte, f.anfaenge[1]), 0x14) << "B";
    EXPECT_EQ(b.attr(0, mitte, f.anfaenge[2] + 1), 0x14) << "the x of Extras";
    EXPECT_EQ(b.attr(0, mitte, f.anfaenge[2]), 0x1F);
    for (int z = f.z + 1; z < f.z + h - 1; ++z) {
      EXPECT_EQ(b.zeichen(0, z, s), 0xB3);
      EXPECT_EQ(b.zeichen(0, z, s + f.breite - 1), 0xB3) << "the right frame line is whole";
      if (z != mitte) {
        EXPECT_EQ(b.text(0, z, s + 1, f.breite - 2), std::string(f.breite - 2, ' '));
      }
    }
    if (s + f.breite <= b.spalten) {
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {f.z, s + f.breite, h, 1}));
    }
    EXPECT_EQ(cursor(0), std::make_pair(s, f.z));
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// Items that need their lengths and one column between each two: exactly
// the inside is accepted, one column more is refused (a single item as
// wide as the frame would cover the right frame line).
TEST_F(Menus, BarItemsNeverReachOverTheRightFrameLine) {
  struct Fall {
    std::vector<std::pair<std::string, std::string>> punkte;
    int16_t asp;
    int zuviel;  // 0: drawn
  };
  const Fall faelle[] = {
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 14, 0},
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 13, 1},
      {{{"abc", "a"}, {"defg", "d"}, {"hij", "h"}}, 12, 2},
      {{{"abcdefghij", "a"}}, 12, 0},
      {{{"abcdefghijk", "a"}}, 12, 1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE("asp " + std::to_string(f.asp) + ", first item " + f.punkte[0].first);
    bereit(f.zuviel ? menuetest::einmal() : std::vector<sim::ScriptKey>{});
    const Tabelle t(f.punkte, "M");
    menuwag(t.menu(), 10, 5, f.asp, 1, 1, 15, O, 14, O, O);
    const Bild b = jetzt();
    if (f.zuviel) {
      ASSERT_EQ(bilder_.size(), 1u);
      EXPECT_NE(boxtest::feld_text(bilder_[0], 7, {5, 2, 20, 78})
                    .find("Die Menuepunkttexte sind um x-Zeichen (s.o.) zu lang  !!!"),
                std::string::npos);
      EXPECT_EQ(boxtest::feld_text(bilder_[0], 7, {4, 2, 1, 78}), "interne Berechnung");
      EXPECT_EQ(boxtest::feld_text(bilder_[0], 7, {1, 2, 3, 78}), "|" + std::to_string(f.zuviel) + "|");
      EXPECT_TRUE(boxtest::feld_muster(b, 0, {4, 9, 5, f.asp + 2})) << "nothing drawn";
    } else {
      EXPECT_EQ(b.zeichen(0, 6, 10 + f.asp - 1), 0xB3);
      EXPECT_EQ(b.zeichen(0, 6, 10 + f.asp - 2), static_cast<uint8_t>(f.punkte.back().first.back()))
          << "the last item ends on the inside's last column";
    }
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

struct MisuseCase {
  const char* name;
  std::function<void()> tun;
  int waits;              // 1 or 2 (anzerrvv)
  std::string text;       // a line of the box's text
  std::string namen;      // its second text row, "-" for none
  std::string werte;      // its value rows, "-" for none
  bool gezeichnet;        // the menu drawn all the same
};

const Tabelle& zwei() {
  static const Tabelle t({{"Datei", "D"}, {"Ende", "E"}}, "Menue");
  return t;
}
const Tabelle& langname() {
  static const Tabelle t({{"ab", "a"}, {"cd", "c"}}, "Langname");
  return t;
}
const Tabelle& drei() {
  static const Tabelle t({{"Datei", "D"}, {"Bild", "B"}, {"Extras", "x"}}, "Haupt1");
  return t;
}
const Tabelle& ohne_name() {
  static const Tabelle t({{"Datei", "D"}}, "");
  return t;
}
const Tabelle& viele() {
  static const Tabelle t(std::vector<std::pair<std::string, std::string>>(255, {"x", "x"}), "Viele");
  return t;
}
const Tabelle& breit() {
  static const Tabelle t({{std::string(100, 'L') + "!", "!"}}, "Breit");
  return t;
}
const Tabelle& punkt(const char* text, const char* zeichen) {
  static std::vector<std::unique_ptr<Tabelle>> alle;
  alle.emplace_back(new Tabelle({{text, zeichen}, {"Ende", "E"}}, "Menue"));
  return *alle.back();
}

const std::string kSumme = "Startspalte  | Anzahlspalten";

TEST_F(Menus, EveryMisuseBoxAndWhatIsDrawnAfterIt) {
  const MisuseCase faelle[] = {
      {"senk: name wider than asp", [] { menusenk(langname().menu(), 5, 5, 5, 1, 1, 15, O, O, O, O); },
       2, "Name des Menues laenger als deine Vorgabe (asp)  !!!", "Langname", "5   |   3", false},
      {"senk: items wider than asp", [] { menusenk(zwei().menu(), 5, 5, 6, 1, 1, 15, O, O, O, O); },
       2, "Text im Menues laenger als deine Vorgabe (asp)  !!!", "Datei", "6   |   1", false},
      {"senk: given width past the edge",
       [] { menusenk(zwei().menu(), 78, 5, 7, 1, 1, 15, O, O, O, O); }, 2, kSumme,
       "Anzahlspalten wurde beim Funktionsaufruf uebergeben !!!", "78   |   7", false},
      {"senk: width from the items past the edge",
       [] { menusenk(zwei().menu(), 78, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch die Menuetexte bestimmt!!!", "Datei", "78   |   7", false},
      {"senk: width from the name past the edge",
       [] { menusenk(langname().menu(), 75, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch den Menuenamen bestimmt!!!", "Langname", "75   |   10",
       false},
      {"senk: an item wider than the screen",
       [] { menusenk(breit().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 2,
       "Anzahlspalten (VORG) wurde durch die Menuetexte bestimmt!!!", std::string(78, 'L'),
       "1   |   103", false},
      {"senk: below the bottom", [] { menusenk(zwei().menu(), 5, 23, O, 1, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "Anzahlzeilen (VORG) wurde durch die Menuetexte bestimmt!!!",
       "23   |   4", false},
      {"senk: 255 items", [] { menusenk(viele().menu(), 5, 1, O, 1, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "-", "1   |   257", false},
      {"senk: 255 items 255 rows apart",
       [] { menusenk(viele().menu(), 5, 1, O, 255, 1, 15, O, O, O, O); }, 2,
       "Startzeile  | Anzahlzeilen", "-", "1   |   65027", false},
      {"senk: no name", [] { menusenk(ohne_name().menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Name des Menues nicht versorgt !!!", "-", "-", false},
      {"pkt: two selection characters",
       [] { menusenk(punkt("Datei", "Da").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Es sind mehrere Auswahlzeichen angegeben !!!", "Zeichen \"Da\"     Text \"Datei\"", "-",
       true},
      {"pkt: selection character missing",
       [] { menusenk(punkt("Datei", "x").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"x\"     Text \"Datei\"", "-",
       true},
      {"pkt: lower case for upper case",
       [] { menusenk(punkt("Datei", "d").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"d\"     Text \"Datei\"", "-",
       true},
      {"pkt: empty selection text",
       [] { menusenk(punkt("Datei", "").menu(), 5, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Das Auswahl-Zeichen ist im Menuepunkt-Text", "Zeichen \"\"     Text \"Datei\"", "-",
       true},
      {"wag: asp 2", [] { menuwag(drei().menu(), 50, 5, 2, 1, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlspalten in Funktion \"menuwag\"", "asp", "2", true},
      {"wag: from the last column the corrected width holds no bar either",
       [] { menuwag(Tabelle({}, "A").menu(), 80, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlspalten in Funktion \"menuwag\"", "asp", "1", false},
      {"wag: abstand 0", [] { menuwag(drei().menu(), 1, 5, O, 0, 1, 15, O, O, O, O); }, 1,
       "Falsche Anzahlzeilen (durch Zeilenabstand) in Funktion \"menuwag\"", "azei", "1", true},
      {"wag: past the right edge", [] { menuwag(drei().menu(), 60, 5, 30, 1, 1, 15, O, O, O, O); },
       2, "Falscher Wert [Startspalte + Anzahlspalten -1] Funktion \"menuwag\"", kSumme,
       "60   |   30", false},
      {"wag: below the bottom", [] { menuwag(drei().menu(), 1, 24, O, 1, 1, 15, O, O, O, O); }, 2,
       "Falscher Wert [Startzeile + Anzahlzeilen -1](durch Zeilenabstand) Funktion",
       "Startzeile  | Anzahlzeilen", "24   |   3", false},
      {"wag: no name", [] { menuwag(ohne_name().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Name des Menues nicht versorgt !!!", "-", "-", false},
      {"wag: name wider than the bar", [] { menuwag(drei().menu(), 1, 5, 5, 1, 1, 15, O, O, O, O); },
       1, "Name des Menues um x-Zeichen (s.o.) zu lang !!!", "Haupt1", "1", false},
      {"wag: an item wider than the screen",
       [] { menuwag(breit().menu(), 1, 5, O, 1, 1, 15, O, O, O, O); }, 1,
       "Die Menuepunkttexte sind um x-Zeichen (s.o.) zu lang  !!!", "interne Berechnung", "23",
       false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    bereit(f.waits == 2 ? menuetest::zweimal() : menuetest::einmal());
    f.tun();
    EXPECT_EQ(keys_left(), 0u);
    ASSERT_EQ(bilder_.size(), static_cast<size_t>(f.waits));
    const Bild& box = bilder_[0];
    EXPECT_EQ(box.seite, 7);
    EXPECT_NE(boxtest::feld_text(box, 7, {5, 2, 20, 78}).find(f.text), std::string::npos)
        << boxtest::feld_text(box, 7, {5, 2, 20, 78});
    if (f.namen != "-") {
      EXPECT_EQ(boxtest::feld_text(box, 7, {4, 2, 1, 78}), f.namen);
    }
    if (f.werte != "-") {
      EXPECT_EQ(boxtest::feld_text(box, 7, {1, 2, 3, 78}), "|" + f.werte + "|");
    }
    const Bild n = jetzt();
    EXPECT_EQ(n.seite, 0);
    EXPECT_EQ(!boxtest::feld_muster(n, 0, {1, 1, 25, 80}), f.gezeichnet);
    EXPECT_EQ(besy.wDebugFlags & 1, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

// The item is drawn without its highlight after the box; the other items
// as usual.
TEST_F(Menus, AnItemWithoutItsCharacterIsDrawnPlain) {
  bereit(menuetest::einmal());
  const Tabelle t({{"Datei", "x"}, {"Ende", "E"}}, "Menue");
  menusenk(t.menu(), 10, 5, O, 1, 1, 15, O, 14, O, O);
  const Bild b = jetzt();
  EXPECT_EQ(menuetest::farben(b, 0, 6, 10, 2, 7, kFarben),
            (std::vector<std::string>{"RIIIIIR", "RWIIIIR"}));
}

TEST_F(Menus, BarWiderThanTheScreenIsDrawnToTheEdgeAfterTheBox) {
  bereit(menuetest::einmal());
  menuwag(drei().menu(), 50, 5, 2, 1, 1, 15, O, 14, O, O);
  const Bild b = jetzt();
  EXPECT_EQ(b.zeichen(0, 5, 50), 0xDA);
  EXPECT_EQ(b.zeichen(0, 5, 80), 0xBF);
  EXPECT_EQ(b.zeichen(0, 7, 80), 0xD9);
  EXPECT_TRUE(boxtest::feld_muster(b, 0, {5, 49, 3, 1}));
}

}  // namespace
