// The single-value message and note boxes on the simulated PC: each box's
// parts in the windows and colours of its family, on the page where it
// appears, at the wait for its key and afterwards.
#include <functional>
#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;
using boxtest::Rect;

// The order is fixed: the value is used as the index into kFarben.
enum Family { PAGE_BOX, ERROR_BOX, NOTE_BOX };

// Windows of a family's parts (text, second text, value, prompt) on a
// screen of 80 or 40 columns and 25 rows.
struct Geometry {
  // A Rect is written as first row, first column, number of rows, number of columns, with rows and
  // columns counted from 1.
  Rect text, second_one, wert, prompt;
};
// Page boxes put the value in rows 1-3, the second text in row 4 and the text in rows 5-24, with
// the prompt in row 23 inside the text window. The other two families stack value, second text,
// text and prompt without overlap in rows 4-6, 7, 8-16 and 17.
Geometry geometry(Family f, int columns) {
  if (f == PAGE_BOX) {
    // The window starts in column 2 and leaves the last column free too: 80 - 2 = 78 gives columns
    // 2-79.
    const int b = columns - 2;  // 78 or 38
    return {{5, 2, 20, b}, {4, 2, 1, b}, {1, 2, 3, b}, {23, 2, 1, b}};
  }
  // 60 columns from column 10 end at 69; on the narrow screen 30 columns from column 5 end at 34.
  if (columns == 80) return {{8, 10, 9, 60}, {7, 10, 1, 60}, {4, 10, 3, 60}, {17, 10, 1, 60}};
  return {{8, 5, 9, 30}, {7, 5, 1, 30}, {4, 5, 3, 30}, {17, 5, 1, 30}};
}

// Attribute bytes with the background in the high four bits and the foreground in the low four, so
// 0x4B is background 4, foreground 11.
struct Farben {
  uint8_t text, second_one, wert, prompt;
};
const Farben kFarben[3] = {
    {0xC0, 0x4F, 0x90, 0xA0},  // page boxes
    {0x4B, 0xC0, 0x1A, 0x8A},  // error boxes with a digit
    {0xBC, 0x3B, 0x71, 0x8A},  // note boxes with a digit
};

// The order must match the array zuletzt in the big test, which is indexed with this value.
enum Teil { T, Z, W, P };

struct Fall {
  const char* name;
  Family family;
  int digit;  // 0 page box, 1 saved and awaited, 2 only drawn
  // Boxes without a result are wrapped in a lambda that returns 0; the result is compared only for
  // note boxes with the digit 1.
  std::function<uint16_t()> call;
  std::string second_one;  // second text or value name, "" = none
  std::string wert;        // value text shown, "" = none
  bool prompt;
  Teil last_one;  // part drawn last (its colours stay current)
};

// One row for each box function, run by the big test in both screen widths. A new box needs only a
// row here, provided it fits one of the three families.
const std::vector<Fall>& cases() {
  static const std::vector<Fall> f = {
      {"anzerrt", PAGE_BOX, 0,
       [] {
         anzerrt("Meldung");
         return 0;
       },
       "", "", true, P},
      {"anzerrtz", PAGE_BOX, 0,
       [] {
         anzerrtz("Meldung", "Zusatz");
         return 0;
       },
       "Zusatz", "", true, P},
      {"anzerrv", PAGE_BOX, 0,
       [] {
         anzerrv("Meldung", "Wertname", -1500);
         return 0;
       },
       "Wertname", "-1500", true, P},
      {"anzerrt1", ERROR_BOX, 1,
       [] {
         anzerrt1("Meldung");
         return 0;
       },
       "", "", true, P},
      {"anzerrtz1", ERROR_BOX, 1,
       [] {
         anzerrtz1("Meldung", "Zusatz");
         return 0;
       },
       "Zusatz", "", true, Z},
      {"anzerrv1", ERROR_BOX, 1,
       [] {
         // The error boxes with a value differ in the prompt: this one shows none but still waits
         // for a key, so the row says false while the script must supply the key.
         anzerrv1("Meldung", "Wertname", 1500);
         return 0;
       },
       "Wertname", "1500", false, W},
      {"anzerrvx1", ERROR_BOX, 1,
       [] {
         // 255 must come out as 0xFF, which shows that the value is written in hexadecimal.
         anzerrvx1("Meldung", "Wertname", 255);
         return 0;
       },
       "Wertname", "0xFF", true, W},
      {"anzerrt2", ERROR_BOX, 2,
       [] {
         // With the digit 2 the call returns without a wait, so there is no picture and the test
         // looks at the screen afterwards.
         anzerrt2("Meldung");
         return 0;
       },
       "", "", false, T},
      {"anzt1", NOTE_BOX, 1, [] { return anzt1("Meldung"); }, "", "", true, P},
      {"anztz1", NOTE_BOX, 1, [] { return anztz1("Meldung", "Zusatz"); }, "Zusatz", "", true, Z},
      {"anzv1", NOTE_BOX, 1, [] { return anzv1("Meldung", "Wertname", 2147483647); }, "Wertname",
       "2147483647", true, W},
      {"anzt2", NOTE_BOX, 2,
       [] {
         anzt2("Meldung");
         return 0;
       },
       "", "", false, T},
  };
  return f;
}

class Meldebox : public boxtest::BoxFixture {
 protected:
  // 80 or 40 columns, 25 rows, 8 pages; pages 0 and 7 hold the pattern.
  void ready(int columns, const std::vector<sim::ScriptKey>& keys) {
    sim::Profile p;
    // Start mode 1 brings the simulated PC up with 40 columns.
    if (columns == 40) p.video.start_mode = 1;
    // The PC has to run before the pattern can be written. Pages 0 and 7 are filled because they
    // are the two on which the boxes appear, and a changed cell shows up there as a break in the
    // pattern.
    start(p, keys);
    pattern(0);
    pattern(7);
  }
};

// Checks one part on page p: present with its text in its colours, or,
// where the box has no such part, the pattern untouched.
void check_part(const Picture& b, int p, const Rect& f, uint8_t attr, bool present,
                const std::string& text, const char* was) {
  SCOPED_TRACE(was);
  // A missing part must leave its cells alone, not merely lack the text; a blank window in the
  // part's colours would fail here.
  if (!present) {
    EXPECT_TRUE(boxtest::rect_pattern(b, p, f));
    return;
  }
  EXPECT_TRUE(boxtest::rect_attr(b, p, f, attr));
  // An empty text is found in any string, so a call with "" tests the colours alone.
  EXPECT_NE(boxtest::rect_text(b, p, f).find(text), std::string::npos)
      << "'" << text << "' not in '" << boxtest::rect_text(b, p, f) << "'";
}

// Runs the whole table in both widths. For each box it checks the picture taken at the wait, then
// the screen, the step mode and the current colours after the key. Esc is the key because the note
// boxes must hand it back as 0x1B.
TEST_F(Meldebox, EachBoxDrawsItsFamilysPartsOnItsPageAndCleansUpAfterTheKey) {
  for (int columns : {80, 40}) {
    for (const Fall& fall : cases()) {
      SCOPED_TRACE(std::string(fall.name) + " on " + std::to_string(columns) + " columns");
      const std::vector<sim::ScriptKey> keys = fall.digit == 2
                                                   ? std::vector<sim::ScriptKey>{}
                                                   : std::vector<sim::ScriptKey>{sim::key::esc};
      ready(columns, keys);
      const uint16_t key = fall.call();

      // The screen the user sees while the box waits (digit 2: afterwards).
      const size_t waits = fall.digit == 2 ? 0 : 1;
      // One picture is kept for each wait for a key, so the count also proves that the box waited
      // exactly as often as expected. It is an ASSERT because the next line reads element 0.
      ASSERT_EQ(pictures_.size(), waits);
      const Picture b = waits != 0 ? pictures_[0] : now();
      // Page boxes are drawn on the highest page, 7 on this screen, the others on page 0.
      const int p = fall.family == PAGE_BOX ? 7 : 0;
      EXPECT_EQ(b.seite, p) << "the page shown";
      const Geometry g = geometry(fall.family, columns);
      const Farben& c = kFarben[fall.family];
      if (fall.family == PAGE_BOX) {
        // the prompt row lies inside the text window
        check_part(b, p, {5, 2, 18, columns - 2}, c.text, true, "Meldung", "text");
        // The text window continues below the prompt row, so rows 5-22 and row 24 are checked
        // separately around row 23.
        check_part(b, p, {24, 2, 1, columns - 2}, c.text, true, "", "text below the prompt");
        // columns 1 and C are not part of a page box
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {1, 1, 25, 1}));
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {1, columns, 25, 1}));
      } else {
        check_part(b, p, g.text, c.text, true, "Meldung", "text");
        // Width of the strip beside the box: 10 - 1 = 9 on 80 columns, 5 - 1 = 4 on 40. The strips
        // checked are then columns 1-9 and 72-80, or 1-4 and 37-40, over the 14 rows 4-17.
        const int left_side = g.text.spalte - 1;
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {1, 1, 3, columns}));
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {18, 1, 8, columns}));
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {4, 1, 14, left_side}));
        EXPECT_TRUE(boxtest::rect_pattern(b, p, {4, columns - left_side + 1, 14, left_side}));
      }
      // An empty string in the table means that the part is absent, so check_part expects the
      // pattern in its window.
      check_part(b, p, g.second_one, c.second_one, !fall.second_one.empty(), fall.second_one,
                 "second text");
      check_part(b, p, g.wert, c.wert, !fall.wert.empty(), fall.wert, "value");
      check_part(b, p, g.prompt, c.prompt, fall.prompt, "beliebige Taste druecken", "prompt");
      EXPECT_TRUE(boxtest::rect_pattern(b, p == 0 ? 7 : 0, {1, 1, 25, columns}))
          << "the other page is untouched";

      // After the key.
      EXPECT_EQ(keys_left(), 0u);
      const Picture n = now();
      EXPECT_EQ(n.seite, 0) << "the working page is shown";
      if (fall.family == PAGE_BOX) {
        EXPECT_TRUE(boxtest::page_cleared(n, 7, 0x0F));
        EXPECT_TRUE(boxtest::rect_pattern(n, 0, {1, 1, 25, columns}));
        // Bit 0 of wDebugFlags is the step mode. Page boxes leave it on, which makes a later anzt
        // wait for a key; the other families must not touch it.
        EXPECT_EQ(besy.wDebugFlags & 1, 1) << "step mode on";
        // Page boxes end with foreground 15 on background 0, the same 0x0F with which page 7 was
        // cleared.
        EXPECT_EQ(vga.bFarbeHg, 0);
        EXPECT_EQ(vga.bFarbeVg, 15);
      } else {
        if (fall.digit == 1) {
          EXPECT_TRUE(boxtest::rect_pattern(n, 0, {1, 1, 25, columns})) << "screen restored";
        } else {
          EXPECT_EQ(boxtest::rect_text(n, 0, g.text).find("Meldung") != std::string::npos, true)
              << "a box with the digit 2 stays";
        }
        EXPECT_TRUE(boxtest::rect_pattern(n, 7, {1, 1, 25, columns}));
        EXPECT_EQ(besy.wDebugFlags & 1, 0) << "no step mode";
        // Same order as Teil. For anztz1 the entry is Z, so the colours 0x3B must remain:
        // background 3, foreground 11.
        const uint8_t zuletzt[4] = {c.text, c.second_one, c.wert, c.prompt};
        EXPECT_EQ(vga.bFarbeHg * 16 + vga.bFarbeVg, zuletzt[fall.last_one])
            << "colours of the part drawn last stay current";
      }
      if (fall.family == NOTE_BOX && fall.digit == 1) {
        EXPECT_EQ(key, 0x1B);
      }
      // Called by hand so that the next pass can start a fresh PC with ready(). The framework
      // calls it once more after the test, so it has to stand a second call.
      TearDown();
    }
  }
}

TEST_F(Meldebox, ToolsRangeBoxShowsValueNameAndTextWithoutPrompt) {
  ready(80, {sim::key::enter});
  anzerrv1("Werte von 128-999 zulaessig", "Das ist dein Wert", 1500);
  ASSERT_EQ(pictures_.size(), 1u);
  const Picture& b = pictures_[0];
  // one value line centred in three rows of 60 columns from column 10
  EXPECT_EQ(b.text(0, 5, 38, 4), "1500");
  EXPECT_EQ(b.text(0, 4, 10, 60), std::string(60, ' '));
  EXPECT_EQ(b.text(0, 6, 10, 60), std::string(60, ' '));
  // The name has 17 characters: (60 - 17) / 2 is 21, rounded down, and 10 + 21 = 31.
  EXPECT_EQ(b.text(0, 7, 31, 17), "Das ist dein Wert");
  EXPECT_NE(boxtest::rect_text(b, 0, {8, 10, 9, 60}).find("Werte von 128-999 zulaessig"),
            std::string::npos);
  EXPECT_TRUE(boxtest::rect_pattern(b, 0, {17, 1, 9, 80})) << "no prompt row";
  EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
}

// A negative number is shown as its 32-bit pattern, and 0 still gets one digit.
TEST_F(Meldebox, HexadecimalValue) {
  const struct {
    int32_t wert;
    const char* text;
  } cases[] = {{255, "0xFF"}, {-1, "0xFFFFFFFF"}, {0, "0x0"}};
  for (const auto& f : cases) {
    SCOPED_TRACE(f.text);
    ready(80, {sim::key::enter});
    anzerrvx1("Meldung", "Wert", f.wert);
    ASSERT_EQ(pictures_.size(), 1u);
    // Only the middle row of the value window is read, so the string comes back without separators
    // for the blank rows around it.
    EXPECT_EQ(boxtest::rect_text(pictures_[0], 0, {5, 10, 1, 60}), f.text);
    EXPECT_EQ(basis.wSpeiAnz, 0) << "the hexadecimal text is released";
    TearDown();
  }
}

// The name is a writable array on purpose: a box that cut it by setting a zero byte in place would
// change it, and the comparison with the copy would show that.
TEST_F(Meldebox, PageBoxValueNameIsCutToTheRowWithoutChangingTheCallersText) {
  // Words, so that a cut by the layout would end at a blank.
  char name[] =
      "Dies ist ein sehr langer Wertname der weit ueber die Zeile hinausgeht und nicht passt";
  const std::string before = name;
  ASSERT_GT(before.size(), 78u);
  ready(80, {sim::key::enter});
  anzerrv("Meldung", name, 7);
  ASSERT_EQ(pictures_.size(), 1u);
  // Cut at exactly 78 characters, even in the middle of a word; on 40 columns the same row takes
  // 38.
  EXPECT_EQ(pictures_[0].text(7, 4, 2, 78), before.substr(0, 78));
  EXPECT_EQ(std::string(name), before);
  TearDown();
  ready(40, {sim::key::enter});
  anzerrv("Meldung", name, 7);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].text(7, 4, 2, 38), before.substr(0, 38));
}

TEST_F(Meldebox, StepModeAfterAPageBoxEndsOnlyWithAltEnd) {
  const struct {
    uint16_t key;
    bool stays;
  } cases[] = {{sim::key::alt_end, false}, {sim::key::enter, true}, {sim::key::esc, true}};
  for (const auto& f : cases) {
    SCOPED_TRACE(f.key);
    // The first key closes the box, the second answers the step wait of the first anzt. The third
    // is used only if step mode is still on, so it stays in the script after Alt+End.
    ready(80, {sim::key::enter, f.key, sim::key::enter});
    anzerrt("Meldung");
    ASSERT_EQ(pictures_.size(), 1u);
    anzt("a", 1, 1, OHNE_ANGABE, OHNE_ANGABE, 1, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
    ASSERT_EQ(pictures_.size(), 2u) << "the next anzt waits for a key";
    EXPECT_EQ(pictures_[1].char_at(0, 1, 1), 'a') << "after its output";
    anzt("b", 2, 1, OHNE_ANGABE, OHNE_ANGABE, 1, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
    // The second anzt adds a third picture only while step mode lasts.
    EXPECT_EQ(pictures_.size(), f.stays ? 3u : 2u);
    EXPECT_EQ((besy.wDebugFlags & 1) != 0, f.stays);
    TearDown();
  }
}

TEST_F(Meldebox, PageBoxSwitchesBlinkModeOffAndReturnsToTheLowerPage) {
  ready(80, {sim::key::enter});
  // Blink mode has to be on before the box comes, otherwise the later test for 0 would prove
  // nothing.
  blinkein();
  ASSERT_EQ(besy.bBlinkModus, 1);
  anzerrt("Meldung");
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].seite, 7);
  EXPECT_EQ(besy.bBlinkModus, 0);
  EXPECT_EQ(pc().video.active_page(), 0);
  EXPECT_TRUE(boxtest::page_cleared(now(), 7, 0x0F));
}

TEST_F(Meldebox, PageBoxReturnsToTheWorkingPageItFound) {
  ready(80, {sim::key::enter});
  setbsseite(2, "test", 1);
  // ready() fills only pages 0 and 7, so the working page of this test needs its own pattern.
  pattern(2);
  anzerrtz("Meldung", "Zusatz");
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].seite, 7);
  EXPECT_EQ(pc().video.active_page(), 2);
  EXPECT_EQ(vga.bArbeitsSeite, 2);
  EXPECT_TRUE(boxtest::rect_pattern(now(), 2, {1, 1, 25, 80}));
}

TEST_F(Meldebox, WithOnePageTheBoxIsDrawnOnTheVisiblePageAndThatPageIsCleared) {
  // DOSBox 0.74 keeps 4096 bytes per page at 50 rows: one usable page.
  sim::Profile p;
  p.video.regen = sim::RegenRule::kKeep;
  start(p, {sim::key::enter});
  platform::video_load_rom_font(0x12);
  // The font change gives the screen 50 rows; init_dprint() must follow so that vga holds the new
  // row and page numbers, which the two ASSERTs confirm.
  init_dprint();
  ASSERT_EQ(vga.bZeilen, 50);
  ASSERT_EQ(vga.bMaxSeite, 0);
  anzerrv("Meldung", "Wertname", 42);
  ASSERT_EQ(pictures_.size(), 1u);
  const Picture& b = pictures_[0];
  EXPECT_EQ(b.seite, 0);
  EXPECT_EQ(b.row_text(0, 2), "42");
  EXPECT_EQ(b.row_text(0, 4), "Wertname");
  // The prompt keeps its distance from the bottom: row 23 of 25 becomes row 48 of 50. The text
  // window is rows 5-49, so its colours are checked in rows 5-47 and in row 49.
  EXPECT_EQ(b.row_text(0, 48), "beliebige Taste druecken");
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {5, 2, 43, 78}, 0xC0));
  EXPECT_TRUE(boxtest::rect_attr(b, 0, {49, 2, 1, 78}, 0xC0));
  // No other page could hold the old picture, so the page in use is itself blank afterwards.
  EXPECT_TRUE(boxtest::page_cleared(now(), 0, 0x0F));
}

// Keys with a character give that character's code; the others give the scan code in the high byte
// and 0 in the low byte, such as 0x3B00 for F1.
TEST_F(Meldebox, NoteBoxReturnsTheKeyCode) {
  const struct {
    uint16_t key;
    uint16_t code;
  } cases[] = {{sim::key::esc, 0x1B},
               {sim::key::alt_end, 0x9F00},
               {sim::key::f1, 0x3B00},
               {sim::key::ch('j'), 'j'}};
  for (const auto& f : cases) {
    SCOPED_TRACE(f.code);
    // The same key three times, one for each of the three boxes called below.
    ready(80, {f.key, f.key, f.key});
    EXPECT_EQ(anzt1("Weiter?"), f.code);
    EXPECT_EQ(anztz1("Weiter?", "Zusatz"), f.code);
    EXPECT_EQ(anzv1("Weiter?", "Wert", 3), f.code);
    EXPECT_EQ(pictures_.size(), 3u);
    TearDown();
  }
}

// The DOS requests of one box are refused in turn until the value's block
// is the one refused: then the value is left out and the rest of the box
// is shown and awaited as usual.
TEST_F(Meldebox, NoBlockForTheValueLeavesTheValueOut) {
  EXPECT_TRUE(first_refusal_for(
      "anzerrv", [] { anzerrv("Meldung", "Wertname", 1500); },
      [this] {
        ASSERT_FALSE(pictures_.empty());
        const Picture& b = pictures_.back();  // the step wait of the prompt
        EXPECT_EQ(b.seite, 7);
        EXPECT_EQ(b.row_text(7, 23), "beliebige Taste druecken");
        EXPECT_TRUE(boxtest::rect_attr(b, 7, {23, 2, 1, 78}, 0xA0));
        // Rows 1-3 are the value window of a page box; the rest of the box is still there, as the
        // prompt shows.
        for (int z = 1; z <= 3; ++z) EXPECT_EQ(b.row_text(7, z).find("1500"), std::string::npos);
        EXPECT_TRUE(boxtest::page_cleared(now(), 7, 0x0F));
        EXPECT_EQ(pc().video.active_page(), 0);
        EXPECT_TRUE(boxtest::rect_pattern(now(), 0, {1, 1, 25, 80}));
        // The count of held blocks must be back at 0 although one request failed.
        EXPECT_EQ(basis.wSpeiAnz, 0);
      }))
      << "no refusal reached the value's block";
}

}  // namespace
