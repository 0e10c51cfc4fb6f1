// The diagnostic view on the simulated PC: opened by each of anzt's three
// overflow cases on the highest page with the failed call's values and text
// samples, driven through its four choices and Esc; the failed output's page
// stays untouched while it runs, the page displayed before comes back; an
// overflow inside the view only reports itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/input/input_support.h"

namespace {

using boxtest::Bild;
using eingtest::tasten;
namespace key = sim::key;
constexpr int16_t O = OHNE_ANGABE;

std::string mitte(const std::string& s, int w) {
  const int l = (w - static_cast<int>(s.size())) / 2;
  return std::string(l, ' ') + s + std::string(w - l - s.size(), ' ');
}

class DiagnosticView : public eingtest::EingFixture {
 protected:
  void bereit_mit(const std::vector<sim::ScriptKey>& keys, const sim::Profile& p = sim::Profile()) {
    bereit(keys, p);
    muster(0);
    muster(vga.bMaxSeite);
    cursaus(0);
  }
  // The waits of the view: those while page H is displayed and its last row
  // holds an origin text.
  std::vector<const eingtest::Warte*> ansicht_warten() const {
    std::vector<const eingtest::Warte*> v;
    for (const eingtest::Warte& w : warten_)
      if (w.bild.zeile(w.bild.seite, w.bild.zeilen).find("Debug-Aufruf aus") == 0 ||
          w.bild.zeile(w.bild.seite, w.bild.zeilen).find("falsche Herkunft") == 0)
        v.push_back(&w);
    return v;
  }
};

struct Ueberlauf {
  const char* name;
  std::string text;
  int16_t spalte, zeile, asp, azei, flags;
  std::string herkunft;
  std::vector<std::string> werte;  // behind the 14 labels
  bool vv;                          // the report is a multi-value box (one more key)
};

TEST_F(DiagnosticView, OpenedByEachOverflowCase) {
  std::string zeilen;
  for (int i = 0; i < 30; ++i) zeilen += "zeile\n";
  const std::vector<Ueberlauf> faelle = {
      {"case A: no window", std::string(3000, 'x'), 1, 1, O, O, O,
       "Debug-Aufruf aus : Text zu Lang / keine zentrierung",
       {"0", "0", "80", "25", "", "", "0", "YES", "NO", "NO", "NO", "NO", "NO", "NO"}, false},
      {"case B: columns only", zeilen, 1, 21, 5, O, O,
       "Debug-Aufruf aus : Text zu Lang / Zeilenzentr.- NEIN /  Spaltenzentr.- JA",
       {"0", "20", "5", "5", "", "", "0", "YES", "NO", "YES", "NO", "NO", "NO", "NO"}, false},
      {"case A: flags 5 shows no left alignment", std::string(2001, 'x'), 1, 1, O, O, 5,
       "Debug-Aufruf aus : Text zu Lang / keine zentrierung",
       {"0", "0", "80", "25", "", "", "0", "YES", "NO", "NO", "NO", "NO", "YES", "NO"}, false},
      {"case C: window, left-aligned", "a b c d e f g h", 3, 2, 3, 3, 4,
       "Debug-Aufruf aus : Text zu Lang / Zeilenzentr.- JA   /  Spaltenzentr.- JA",
       {"2", "1", "3", "3", "", "", "0", "YES", "YES", "YES", "YES", "NO", "YES", "NO"}, true},
      {"case C: cleared window", "a b c d e f g h", 3, 2, 3, 3, 0x400,
       "Debug-Aufruf aus : Text zu Lang / Zeilenzentr.- JA   /  Spaltenzentr.- JA",
       {"2", "1", "3", "3", "", "", "0", "YES", "NO", "NO", "NO", "NO", "NO", "YES"}, true},
  };
  for (const Ueberlauf& f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<sim::ScriptKey> keys = {key::esc, key::enter};
    if (f.vv) keys.push_back(key::enter);
    keys.push_back(key::alt_end);
    bereit_mit(keys);
    anzt(f.text.c_str(), f.spalte, f.zeile, f.asp, f.azei, 4, 15, O, O, f.flags);
    ASSERT_EQ(warten_.size(), keys.size());
    const Bild& b = warten_[0].bild;
    EXPECT_EQ(b.seite, 7) << "the view on the highest page";
    EXPECT_EQ(b.text(7, 25, 1, 80), mitte(f.herkunft, 80));
    EXPECT_TRUE(boxtest::feld_attr(b, 7, {25, 1, 1, 80}, 0x4E));
    for (int i = 0; i < 14; ++i) {
      SCOPED_TRACE(i + 1);
      const uint8_t vg = (i % 2 == 0 || i == 13) ? 10 : 15;
      EXPECT_EQ(b.attr(7, i + 1, 1), vg) << "label on background 0";
      const std::string wert = b.text(7, i + 1, 23, 5);
      EXPECT_EQ(wert.substr(0, f.werte[i].size()), f.werte[i]);
    }
    EXPECT_EQ(b.attr(7, 5, 23) >> 4, 4) << "hg sample";
    EXPECT_EQ(b.attr(7, 6, 23) >> 4, 15) << "vg sample";
    EXPECT_EQ(b.text(7, 16, 1, 80),
              "Original - Text  | \\n (Zeilenumbruch) werden als dieses: \"\xB2\" Zeichen dargestellt");
    EXPECT_EQ(b.attr(7, 17, 1), 0x1E);
    EXPECT_EQ(b.text(7, 20, 1, 25), "Text nach Zentriervorgang");
    EXPECT_EQ(b.attr(7, 21, 1), 0x20);
    // The choice, as the number box and its list below it.
    EXPECT_EQ(b.text(7, 2, 29, 21), " Eingabe von 1 bis 4 ");
    EXPECT_EQ(b.zeichen(7, 7, 28), 0xDA) << "the list's frame";
    EXPECT_EQ(b.text(7, 8, 29, 19), "1= orginal Text    ");
    EXPECT_EQ(b.zeichen(7, 8, 48), 0xB3);
    EXPECT_EQ(b.text(7, 12, 29, 16), "ESC= Debug-Ende ");
    EXPECT_TRUE(boxtest::feld_muster(b, 0, {1, 1, 25, 80})) << "the failed page untouched";
    // After Esc: the report, then anzt writes its page.
    EXPECT_EQ(warten_.back().bild.seite, 0) << "the page displayed before";
    EXPECT_EQ(bDebugAktiv, 0);
    EXPECT_EQ(besy.bBlinkModus, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    EXPECT_EQ(vga.bBsPushAnz, 0);
    TearDown();
  }
}

TEST_F(DiagnosticView, FlagOneInAWindowCutsWithoutTheView) {
  bereit_mit({});
  anzt("a b c d e f g h", 1, 1, 3, 3, 4, 15, O, O, ANZ_SCHNEIDEN);
  EXPECT_TRUE(warten_.empty());
}

TEST_F(DiagnosticView, FourChoicesAndEsc) {
  std::vector<sim::ScriptKey> keys;
  for (char c : {'1', '2', '3', '4'}) {
    keys.push_back(key::ch(c));
    keys.push_back(key::enter);
    keys.push_back(key::space);  // the wait of the choice
  }
  keys.push_back(key::esc);
  keys.push_back(key::enter);
  keys.push_back(key::alt_end);
  bereit_mit(keys);
  std::string text = "ab\ncd";
  for (int i = 0; i < 40; ++i) text += " wort";
  anzt(text.c_str(), 60, 25, 10, O, 1, 14, O, O, O);  // columns only, one row
  // Each choice waits once, between the key that confirms it and the next.
  std::vector<const eingtest::Warte*> wahl;
  for (const eingtest::Warte& w : warten_)
    if (w.bild.taste == key::space) wahl.push_back(&w);
  ASSERT_EQ(wahl.size(), 4u);
  // 1: the text before layout, line breaks as 0xB2, yellow on blue.
  const Bild& w1 = wahl[0]->bild;
  EXPECT_EQ(w1.seite, 7);
  EXPECT_EQ(w1.text(7, 1, 1, 19), "Original - Text  | ");
  EXPECT_EQ(w1.attr(7, 1, 1), 0x75);
  EXPECT_EQ(w1.text(7, 2, 1, 10), "ab\xB2" "cd wort");
  EXPECT_EQ(w1.attr(7, 2, 1), 0xE1);
  // 2: the laid-out text, black on green.
  const Bild& w2 = wahl[1]->bild;
  EXPECT_EQ(w2.text(7, 1, 1, 25), "Text nach Zentriervorgang");
  EXPECT_EQ(w2.text(7, 2, 1, 10), "    ab    ");
  EXPECT_EQ(w2.attr(7, 2, 1), 0x20);
  // 3: the failed page as it was, the cursor as it was (hidden).
  const Bild& w3 = wahl[2]->bild;
  EXPECT_EQ(w3.seite, 0);
  EXPECT_TRUE(boxtest::feld_muster(w3, 0, {1, 1, 25, 80}));
  EXPECT_FALSE(wahl[2]->cursor.sichtbar);
  // 4: the failed page with its cursor shown, hidden again afterwards.
  EXPECT_EQ(wahl[3]->bild.seite, 0);
  EXPECT_TRUE(wahl[3]->cursor.sichtbar);
  EXPECT_FALSE(lcursein(0));
  // Between the choices the view is drawn again.
  EXPECT_EQ(ansicht_warten().size(), 9u) << "two keys for each choice, Esc";
  EXPECT_EQ(warten_.back().bild.seite, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

TEST_F(DiagnosticView, RangeErrorInTheChoice) {
  bereit_mit(tasten("7", {key::enter, key::space, key::esc, key::enter, key::alt_end}));
  anzt(std::string(2100, 'y').c_str(), 1, 1, O, O, 0, 7, O, O, O);
  ASSERT_GE(warten_.size(), 4u);
  bool box = false;
  for (int z = 1; z <= 25; ++z)
    if (warten_[2].bild.zeile(7, z).find("Du darfst noch einmal") != std::string::npos) box = true;
  EXPECT_TRUE(box);
  EXPECT_EQ(warten_[3].bild.text(7, 25, 1, 80).find("Debug-Aufruf"), 14u) << "asked again";
}

TEST_F(DiagnosticView, BackgroundAvoidsTheFailedColours) {
  struct Fall {
    int16_t hg, vg;
    uint8_t b;
  } const faelle[] = {{0, 8, 7}, {0, 3, 8}, {5, 0, 8}, {8, 0, 7}, {1, 15, 0}, {0, 0, 8}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.hg) + "/" + std::to_string(f.vg));
    bereit_mit({key::esc, key::enter, key::alt_end});
    anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, f.hg, f.vg, O, O, O);
    ASSERT_FALSE(warten_.empty());
    EXPECT_EQ(warten_[0].bild.attr(7, 2, 1), f.b << 4 | 15);
    EXPECT_EQ(warten_[0].bild.attr(7, 15, 1), f.b << 4 | 15) << "the cleared page";
    TearDown();
  }
}

TEST_F(DiagnosticView, SamplesStopAtTheirTerminatorAndAtThreeRows) {
  bereit_mit({key::esc, key::enter, key::alt_end});
  // Exactly sized: a read behind the terminator is a finding.
  std::vector<char> lang(5000, 'q');
  lang.back() = 0;
  lang[0] = '\n';
  anzt(platform::FarPtr::of(lang.data()), 1, 1, O, O, 2, 14, O, O, O);
  const Bild& b = warten_[0].bild;
  EXPECT_EQ(b.zeichen(7, 17, 1), 0xB2);
  EXPECT_EQ(b.text(7, 19, 80, 1), "q");
  EXPECT_EQ(b.text(7, 20, 1, 4), "Text") << "no more than three rows";
}

TEST_F(DiagnosticView, PageDisplayedBeforeComesBackAndBlinkModeStaysOff) {
  bereit_mit({key::esc, key::enter, key::alt_end});
  muster(2);
  blinkein();
  setbsseite(2, "test", 1);
  ASSERT_EQ(besy.bBlinkModus, 1);
  anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, 4, 15, 2, 0, O);
  ASSERT_FALSE(warten_.empty());
  EXPECT_TRUE(boxtest::feld_muster(warten_[0].bild, 2, {1, 1, 25, 80}));
  EXPECT_EQ(pc().video.active_page(), 2);
  EXPECT_EQ(besy.bBlinkModus, 0);
}

TEST_F(DiagnosticView, OverflowInsideTheViewOnlyReportsItself) {
  bereit_mit({key::space, key::enter, key::alt_end});
  bDebugAktiv = 1;  // as while the view runs
  anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
  ASSERT_EQ(warten_.size(), 3u);
  bool box = false;
  for (int z = 1; z <= 25; ++z)
    if (warten_[0].bild.zeile(7, z).find("\"anztdebug\" hat sich selbst aufgerufen") !=
        std::string::npos)
      box = true;
  EXPECT_TRUE(box);
  EXPECT_EQ(bDebugAktiv, 1) << "the outer view goes on";
  EXPECT_TRUE(ansicht_warten().empty()) << "no view inside the view";
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

TEST_F(DiagnosticView, OriginOutOfRange) {
  bereit_mit({key::esc});
  init_dprint();
  anztdebug("t", "t", 0, 0, 1, 1, 0, 7, 0, O, O, 0, 9);
  ASSERT_EQ(warten_.size(), 1u);
  EXPECT_EQ(warten_[0].bild.text(7, 25, 1, 80),
            mitte("falsche Herkunft des Debug-Aufrufes \xDC" "bergeben !!!", 80));
  EXPECT_TRUE(boxtest::seite_leer(jetzt(), 7, 0x0F));
}

TEST_F(DiagnosticView, FiftyRowsAndFortyColumns) {
  {
    SCOPED_TRACE("80 x 50");
    bereit_mit({key::esc, key::enter, key::alt_end});
    setvideomode(8050, 0);
    muster(0);
    anzt(std::string(4001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
    const Bild& b = warten_[0].bild;
    EXPECT_EQ(b.text(b.seite, 23, 29, 21), " Eingabe von 1 bis 4 ") << "the box at T = 23";
    EXPECT_EQ(b.zeichen(b.seite, 28, 28), 0xDA);
    EXPECT_EQ(b.text(b.seite, 50, 1, 80).find("Debug-Aufruf"), 14u);
    TearDown();
  }
  {
    SCOPED_TRACE("40 x 25: the origin text cut, no box");
    sim::Profile p;
    p.video.start_mode = 1;
    bereit_mit({key::esc, key::enter, key::alt_end}, p);
    anzt(std::string(1001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
    ASSERT_EQ(warten_.size(), 3u);
    const Bild& b = warten_[0].bild;
    EXPECT_EQ(b.text(7, 25, 1, 40), "Debug-Aufruf aus : Text zu Lang / keine ");
    EXPECT_EQ(b.text(7, 2, 9, 21), " Eingabe von 1 bis 4 ");
    TearDown();
  }
}

TEST_F(DiagnosticView, SaveViewWithoutOwnPage) {
  bereit_mit({key::space});
  anzdebugsicher("eins\nzwei", "Titel\n", O, O, O);
  ASSERT_EQ(warten_.size(), 1u);
  const Bild& b = warten_[0].bild;
  EXPECT_EQ(b.seite, 7);
  EXPECT_EQ(b.text(7, 1, 1, 7), "Titel\xB2 ");
  EXPECT_EQ(b.text(7, 2, 1, 10), "eins\xB2zwei ");
  EXPECT_EQ(b.attr(7, 2, 1), 0x20);
  EXPECT_EQ(pc().video.active_page(), 0);
}

}  // namespace
