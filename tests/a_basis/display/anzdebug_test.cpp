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

using boxtest::Picture;
using inputtest::keys_for;
namespace key = sim::key;
// Marks an argument as left out; one letter keeps the argument lists and case rows short.
constexpr int16_t O = OHNE_ANGABE;

// Centres s in w columns and puts an odd blank on the right: 51 characters in 80 get 14 blanks
// before and 15 behind. s must not be longer than w, or the unsigned blank count wraps and the
// string constructor throws.
std::string middle(const std::string& s, int w) {
  const int l = (w - static_cast<int>(s.size())) / 2;
  return std::string(l, ' ') + s + std::string(w - l - s.size(), ' ');
}

// Fixture for overflows that open the view: it prepares the pages and picks the view's own waits
// out of the recorded ones.
class DiagnosticView : public inputtest::InputFixture {
 protected:
  void ready_with(const std::vector<sim::ScriptKey>& keys, const sim::Profile& p = sim::Profile()) {
    ready(keys, p);
    // The pattern on page 0 shows later whether the view wrote there. The one on the highest page
    // makes sure that what the view shows, blanks included, was drawn by it. With the cursor
    // hidden, choices 3 and 4 can be told apart.
    pattern(0);
    pattern(vga.bMaxSeite);
    cursaus(0);
  }
  // The waits of the view: those while page H is displayed and its last row
  // holds an origin text.
  std::vector<const inputtest::WaitShot*> view_waits() const {
    // The pointers lead into waits_at_, so they hold only until that vector changes.
    std::vector<const inputtest::WaitShot*> v;
    for (const inputtest::WaitShot& w : waits_at_)
      if (w.picture.row_text(w.picture.seite, w.picture.rows).find("Debug-Aufruf aus") == 0 ||
          w.picture.row_text(w.picture.seite, w.picture.rows).find("falsche Herkunft") == 0)
        v.push_back(&w);
    return v;
  }
};

// One anzt call that overflows, together with the origin line and the values the view has to show
// for it.
struct Ueberlauf {
  const char* name;
  std::string text;
  int16_t spalte, zeile, asp, azei, flags;
  std::string herkunft;
  std::vector<std::string> values;  // behind the 14 labels
  bool vv;                          // the report is a multi-value box (one more key)
};

TEST_F(DiagnosticView, OpenedByEachOverflowCase) {
  // Thirty rows of five letters, output from row 21 of 25: only 25 - 21 + 1 = 5 rows are left.
  // Case B therefore expects zero-based row 20, width 5 and height 5. Case A overflows with more
  // than 80 * 25 = 2000 characters, and case C because "a b", "c d", "e f", "g h" need four rows
  // in a window of three.
  std::string rows;
  for (int i = 0; i < 30; ++i) rows += "zeile\n";
  // One case a row, as written.
  // clang-format off
  const std::vector<Ueberlauf> cases = {
      {"case A: no window", std::string(3000, 'x'), 1, 1, O, O, O,
       "Debug-Aufruf aus : Text zu Lang / keine zentrierung",
       {"0", "0", "80", "25", "", "", "0", "YES", "NO", "NO", "NO", "NO", "NO", "NO"}, false},
      {"case B: columns only", rows, 1, 21, 5, O, O,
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
  // clang-format on
  for (const Ueberlauf& f : cases) {
    SCOPED_TRACE(f.name);
    // Esc ends the view; the keys behind it answer the report that follows, which takes one more
    // Enter when it is a multi-value box.
    std::vector<sim::ScriptKey> keys = {key::esc, key::enter};
    if (f.vv) keys.push_back(key::enter);
    keys.push_back(key::alt_end);
    ready_with(keys);
    anzt(f.text.c_str(), f.spalte, f.zeile, f.asp, f.azei, 4, 15, O, O, f.flags);
    // One wait for each scripted key: none is left over and no further one is asked for. The
    // accesses to the first and last wait below rely on it.
    ASSERT_EQ(waits_at_.size(), keys.size());
    const Picture& b = waits_at_[0].picture;
    EXPECT_EQ(b.seite, 7) << "the view on the highest page";
    EXPECT_EQ(b.text(7, 25, 1, 80), middle(f.herkunft, 80));
    EXPECT_TRUE(boxtest::rect_attr(b, 7, {25, 1, 1, 80}, 0x4E));
    for (int i = 0; i < 14; ++i) {
      SCOPED_TRACE(i + 1);
      // Labels alternate between 10 on the odd rows and 15 on the even ones, except row 14, which
      // has 10 again.
      const uint8_t vg = (i % 2 == 0 || i == 13) ? 10 : 15;
      EXPECT_EQ(b.attr(7, i + 1, 1), vg) << "label on background 0";
      const std::string wert = b.text(7, i + 1, 23, 5);
      // Compares only as many characters as the expected value has; what follows in the five
      // columns is not looked at.
      EXPECT_EQ(wert.substr(0, f.values[i].size()), f.values[i]);
    }
    // The two samples show their colour as background, so the high half of the attribute must be
    // the 4 and the 15 passed to anzt.
    EXPECT_EQ(b.attr(7, 5, 23) >> 4, 4) << "hg sample";
    EXPECT_EQ(b.attr(7, 6, 23) >> 4, 15) << "vg sample";
    EXPECT_EQ(
        b.text(7, 16, 1, 80),
        "Original - Text  | \\n (Zeilenumbruch) werden als dieses: \"\xB2\" Zeichen dargestellt");
    EXPECT_EQ(b.attr(7, 17, 1), 0x1E);
    EXPECT_EQ(b.text(7, 20, 1, 25), "Text nach Zentriervorgang");
    EXPECT_EQ(b.attr(7, 21, 1), 0x20);
    // The choice, as the number box and its list below it.
    EXPECT_EQ(b.text(7, 2, 29, 21), " Eingabe von 1 bis 4 ");
    EXPECT_EQ(b.char_at(7, 7, 28), 0xDA) << "the list's frame";
    EXPECT_EQ(b.text(7, 8, 29, 19), "1= orginal Text    ");
    // The entry's 19 characters from column 29 end at column 47, so the frame's right side stands
    // at 48.
    EXPECT_EQ(b.char_at(7, 8, 48), 0xB3);
    EXPECT_EQ(b.text(7, 12, 29, 16), "ESC= Debug-Ende ");
    EXPECT_TRUE(boxtest::rect_pattern(b, 0, {1, 1, 25, 80})) << "the failed page untouched";
    // After Esc: the report, then anzt writes its page.
    EXPECT_EQ(waits_at_.back().picture.seite, 0) << "the page displayed before";
    // The view must leave no state behind for the next call. A bDebugAktiv still at 1 would make
    // the next overflow report a nested call instead of opening the view.
    EXPECT_EQ(bDebugAktiv, 0);
    EXPECT_EQ(besy.bBlinkModus, 0);
    EXPECT_EQ(basis.wSpeiAnz, 0);
    EXPECT_EQ(vga.bBsPushAnz, 0);
    // Ends this case's machine so that the next turn can set up a new one. The framework calls
    // TearDown once more after the test body, so it has to bear being repeated.
    TearDown();
  }
}

TEST_F(DiagnosticView, FlagOneInAWindowCutsWithoutTheView) {
  ready_with({});
  // The same text and window size overflow as in case C; with this flag anzt must not wait at all,
  // hence the empty key script.
  anzt("a b c d e f g h", 1, 1, 3, 3, 4, 15, O, O, ANZ_SCHNEIDEN);
  EXPECT_TRUE(waits_at_.empty());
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
  ready_with(keys);
  // 5 + 40 * 5 = 205 characters for a single row of 10 columns, as the output starts on the last
  // row.
  std::string text = "ab\ncd";
  for (int i = 0; i < 40; ++i) text += " wort";
  anzt(text.c_str(), 60, 25, 10, O, 1, 14, O, O, O);  // columns only, one row
  // Each choice waits once, between the key that confirms it and the next.
  std::vector<const inputtest::WaitShot*> choice_of;
  // Space occurs in the script only as the key that ends a choice's wait, so it identifies those
  // four pictures.
  for (const inputtest::WaitShot& w : waits_at_)
    if (w.picture.key == key::space) choice_of.push_back(&w);
  ASSERT_EQ(choice_of.size(), 4u);
  // 1: the text before layout, line breaks as 0xB2, yellow on blue.
  const Picture& w1 = choice_of[0]->picture;
  EXPECT_EQ(w1.seite, 7);
  EXPECT_EQ(w1.text(7, 1, 1, 19), "Original - Text  | ");
  EXPECT_EQ(w1.attr(7, 1, 1), 0x75);
  // The literal is split because "c" and "d" are hexadecimal digits and would be taken into the
  // \xB2 escape.
  EXPECT_EQ(w1.text(7, 2, 1, 10),
            "ab\xB2"
            "cd wort");
  // Background 14 and foreground 1: the two halves of the sample row's 0x1E exchanged.
  EXPECT_EQ(w1.attr(7, 2, 1), 0xE1);
  // 2: the laid-out text, black on green.
  const Picture& w2 = choice_of[1]->picture;
  EXPECT_EQ(w2.text(7, 1, 1, 25), "Text nach Zentriervorgang");
  // The first line break ends the row after "ab", which is centred in 10 columns with (10 - 2) / 2
  // = 4 blanks on either side.
  EXPECT_EQ(w2.text(7, 2, 1, 10), "    ab    ");
  EXPECT_EQ(w2.attr(7, 2, 1), 0x20);
  // 3: the failed page as it was, the cursor as it was (hidden).
  const Picture& w3 = choice_of[2]->picture;
  EXPECT_EQ(w3.seite, 0);
  EXPECT_TRUE(boxtest::rect_pattern(w3, 0, {1, 1, 25, 80}));
  EXPECT_FALSE(choice_of[2]->cursor.visible);
  // 4: the failed page with its cursor shown, hidden again afterwards.
  EXPECT_EQ(choice_of[3]->picture.seite, 0);
  EXPECT_TRUE(choice_of[3]->cursor.visible);
  EXPECT_FALSE(lcursein(0));
  // Between the choices the view is drawn again.
  EXPECT_EQ(view_waits().size(), 9u) << "two keys for each choice, Esc";
  EXPECT_EQ(waits_at_.back().picture.seite, 0);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

TEST_F(DiagnosticView, RangeErrorInTheChoice) {
  ready_with(keys_for("7", {key::enter, key::space, key::esc, key::enter, key::alt_end}));
  anzt(std::string(2100, 'y').c_str(), 1, 1, O, O, 0, 7, O, O, O);
  // Waits 0 and 1 take the 7 and its Enter, wait 2 is the error box, and wait 3 is the question
  // asked again.
  ASSERT_GE(waits_at_.size(), 4u);
  bool box = false;
  // Looks through all 25 rows, so the test does not depend on where the box stands.
  for (int z = 1; z <= 25; ++z)
    if (waits_at_[2].picture.row_text(7, z).find("Du darfst noch einmal") != std::string::npos)
      box = true;
  EXPECT_TRUE(box);
  EXPECT_EQ(waits_at_[3].picture.text(7, 25, 1, 80).find("Debug-Aufruf"), 14u) << "asked again";
}

TEST_F(DiagnosticView, BackgroundAvoidsTheFailedColours) {
  // b is the expected background. In these rows it is 0 while neither failed colour is 0;
  // otherwise it is 8, or 7 when the other colour is 8 already.
  struct Fall {
    int16_t hg, vg;
    uint8_t b;
  } const cases[] = {{0, 8, 7}, {0, 3, 8}, {5, 0, 8}, {8, 0, 7}, {1, 15, 0}, {0, 0, 8}};
  for (const Fall& f : cases) {
    SCOPED_TRACE(std::to_string(f.hg) + "/" + std::to_string(f.vg));
    ready_with({key::esc, key::enter, key::alt_end});
    anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, f.hg, f.vg, O, O, O);
    ASSERT_FALSE(waits_at_.empty());
    EXPECT_EQ(waits_at_[0].picture.attr(7, 2, 1), f.b << 4 | 15);
    EXPECT_EQ(waits_at_[0].picture.attr(7, 15, 1), f.b << 4 | 15) << "the cleared page";
    TearDown();
  }
}

TEST_F(DiagnosticView, SamplesStopAtTheirTerminatorAndAtThreeRows) {
  ready_with({key::esc, key::enter, key::alt_end});
  // Exactly sized: a read behind the terminator is a finding.
  std::vector<char> long_one(5000, 'q');
  long_one.back() = 0;
  long_one[0] = '\n';
  anzt(platform::FarPtr::of(long_one.data()), 1, 1, O, O, 2, 14, O, O, O);
  const Picture& b = waits_at_[0].picture;
  EXPECT_EQ(b.char_at(7, 17, 1), 0xB2);
  // The sample fills rows 17 to 19, 3 * 80 = 240 of the 4999 characters, and the next heading
  // follows directly on row 20.
  EXPECT_EQ(b.text(7, 19, 80, 1), "q");
  EXPECT_EQ(b.text(7, 20, 1, 4), "Text") << "no more than three rows";
}

TEST_F(DiagnosticView, PageDisplayedBeforeComesBackAndBlinkModeStaysOff) {
  ready_with({key::esc, key::enter, key::alt_end});
  pattern(2);
  blinkein();
  setbsseite(2, "test", 1);
  // Makes sure blink mode was really on, so that the 0 at the end shows a change: the displayed
  // page is restored, the blink mode is not.
  ASSERT_EQ(besy.bBlinkModus, 1);
  anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, 4, 15, 2, 0, O);
  ASSERT_FALSE(waits_at_.empty());
  EXPECT_TRUE(boxtest::rect_pattern(waits_at_[0].picture, 2, {1, 1, 25, 80}));
  EXPECT_EQ(pc().video.active_page(), 2);
  EXPECT_EQ(besy.bBlinkModus, 0);
}

TEST_F(DiagnosticView, OverflowInsideTheViewOnlyReportsItself) {
  ready_with({key::space, key::enter, key::alt_end});
  bDebugAktiv = 1;  // as while the view runs
  anzt(std::string(2001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
  // Space answers the message about the nested call; the other two keys belong to the usual report
  // of the overflow.
  ASSERT_EQ(waits_at_.size(), 3u);
  bool box = false;
  for (int z = 1; z <= 25; ++z)
    if (waits_at_[0].picture.row_text(7, z).find("\"anztdebug\" hat sich selbst aufgerufen") !=
        std::string::npos)
      box = true;
  EXPECT_TRUE(box);
  EXPECT_EQ(bDebugAktiv, 1) << "the outer view goes on";
  EXPECT_TRUE(view_waits().empty()) << "no view inside the view";
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

TEST_F(DiagnosticView, OriginOutOfRange) {
  ready_with({key::esc});
  init_dprint();
  // Calls the view directly to pass 9, an origin it does not know. Without anzt no report follows,
  // so Esc is the only key.
  anztdebug("t", "t", 0, 0, 1, 1, 0, 7, 0, O, O, 0, 9);
  ASSERT_EQ(waits_at_.size(), 1u);
  // The literal is split because "be" would be read as further digits of the \xDC escape.
  EXPECT_EQ(waits_at_[0].picture.text(7, 25, 1, 80),
            middle("falsche Herkunft des Debug-Aufrufes \xDC"
                   "bergeben !!!",
                   80));
  EXPECT_TRUE(boxtest::page_cleared(now(), 7, 0x0F));
}

TEST_F(DiagnosticView, FiftyRowsAndFortyColumns) {
  {
    SCOPED_TRACE("80 x 50");
    ready_with({key::esc, key::enter, key::alt_end});
    setvideomode(8050, 0);
    pattern(0);
    // One character more than the 80 * 50 = 4000 cells; the 1001 below does the same for 40 * 25.
    anzt(std::string(4001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
    const Picture& b = waits_at_[0].picture;
    EXPECT_EQ(b.text(b.seite, 23, 29, 21), " Eingabe von 1 bis 4 ") << "the box at T = 23";
    // The list's frame starts five rows below the box's text, 23 + 5 = 28, just as 2 + 5 = 7 on a
    // screen of 25 rows.
    EXPECT_EQ(b.char_at(b.seite, 28, 28), 0xDA);
    EXPECT_EQ(b.text(b.seite, 50, 1, 80).find("Debug-Aufruf"), 14u);
    TearDown();
  }
  {
    SCOPED_TRACE("40 x 25: the origin text cut, no box");
    sim::Profile p;
    p.video.start_mode = 1;
    ready_with({key::esc, key::enter, key::alt_end}, p);
    anzt(std::string(1001, 'z').c_str(), 1, 1, O, O, 4, 15, O, O, O);
    ASSERT_EQ(waits_at_.size(), 3u);
    const Picture& b = waits_at_[0].picture;
    // The 51 characters do not fit into 40 columns, so the line starts at column 1 without
    // centring and loses its end.
    EXPECT_EQ(b.text(7, 25, 1, 40), "Debug-Aufruf aus : Text zu Lang / keine ");
    // The box stays centred: with 40 columns fewer it moves left by half of them, from column 29
    // to 9.
    EXPECT_EQ(b.text(7, 2, 9, 21), " Eingabe von 1 bis 4 ");
    TearDown();
  }
}

TEST_F(DiagnosticView, SaveViewWithoutOwnPage) {
  ready_with({key::space});
  // No page is given, so the text appears on the highest page, and page 0 is displayed again
  // afterwards. Line breaks show as 0xB2 in the title as well as in the text.
  anzdebugsicher("eins\nzwei", "Titel\n", O, O, O);
  ASSERT_EQ(waits_at_.size(), 1u);
  const Picture& b = waits_at_[0].picture;
  EXPECT_EQ(b.seite, 7);
  EXPECT_EQ(b.text(7, 1, 1, 7), "Titel\xB2 ");
  EXPECT_EQ(b.text(7, 2, 1, 10), "eins\xB2zwei ");
  EXPECT_EQ(b.attr(7, 2, 1), 0x20);
  EXPECT_EQ(pc().video.active_page(), 0);
}

}  // namespace
