// ABMENU on the simulated PC with DOSBox's figures, keys from a script and
// the screens as cells at every wait: the text field's undo, the menu
// letters in both cases, the question at Esc, the number boxes' answers to
// texts that are no number, the help of its keys, and the conventional
// memory its heap needs at the deepest of its walks (tests/dos/abmenu*.key),
// measured here and checked at its start.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/screen_record.h"
#include "platform/sim/dosbox_profile.h"
#include "tests/a_basis/messages/box_support.h"

#define main abmenu_main
#include "demo/abmenu.cpp"  // NOLINT: ABMENU's main under another name
#undef main

namespace abmenutest {

using boxtest::Picture;
namespace key = sim::key;

// The walks of the DOSBox comparison: key file, keys typed before the
// start, ABMENU's argument.
struct Walk {
  const char* file_name;
  std::vector<uint16_t> before;
  const char* argument;
};
const std::vector<Walk>& walks() {
  static const std::vector<Walk> w = {
      {"abmenu.key", {}, nullptr},  {"abmenu2.key", {}, nullptr},
      {"abmenu3.key", {}, nullptr}, {"abmenu4.key", {0x9F00}, "/logo"},
      {"abmenu5.key", {}, nullptr}, {"abmenu6.key", {}, "/logo"},
  };
  return w;
}

std::vector<sim::ScriptKey> keys_of(const char* file_name) {
  std::string path_of = __FILE__;
  path_of = path_of.substr(0, path_of.rfind("/demo/")) + "/dos/" + file_name;
  FILE* f = fopen(path_of.c_str(), "rb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot read " << path_of;
    return {};
  }
  std::string t;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) t.append(buf, n);
  fclose(f);
  std::vector<uint16_t> k(rec::kMaxKeys);
  uint16_t bad = 0;
  const int c =
      rec::parse_keys(t.data(), static_cast<uint16_t>(t.size()), k.data(), rec::kMaxKeys, &bad);
  EXPECT_GE(c, 0) << path_of << ": offset " << bad;
  return std::vector<sim::ScriptKey>(k.begin(), k.begin() + std::max(c, 0));
}

class Abmenu : public boxtest::BoxFixture {
 protected:
  // ABMENU with `free_space` paragraphs of free conventional memory (0: DOSBox's);
  // returns its exit code. Follows the heap's high-water mark: the end of
  // the highest block it holds, from the start of the free memory it found.
  // Without DOSBox's small free block low in memory, which would take the
  // heap's first blocks: every block lies behind the program, as on a PC
  // without such a block, where the need is the largest.
  int run(const std::vector<sim::ScriptKey>& keys, uint16_t free_space = 0,
          const char* argument = nullptr, const std::vector<uint16_t>& before = {}) {
    sim::Profile p = sim::dosbox_profile();
    p.dos.low_free_paragraphs = 0;
    if (free_space != 0) p.dos.free_paragraphs = free_space;
    machine(p);
    for (uint16_t k : before) EXPECT_TRUE(pc().keyboard.push(k));
    // The keys as REC.EXE hands them out: one at each wait for a key that
    // finds the buffer empty, so that a key test between waits (the logo's)
    // finds none; a wait beyond the script fails the test.
    script_ = keys;
    next_ = 0;
    pictures_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool waiting = r.ah() == 0x00 || r.ah() == 0x10;
      if (waiting) {
        pictures_.push_back(now());
        if (pc().keyboard.buffered() == 0) {
          if (next_ >= script_.size()) pc().fatal("keyboard script exhausted: the program waits");
          pc().keyboard.push(script_[next_++].ax);
        }
      }
      pc().keyboard.int16(r);
      if (waiting) pictures_.back().key = r.ax();
    });
    std::vector<sim::McbInfo> chain;
    EXPECT_TRUE(pc().dos.walk(&chain));
    const auto f = std::find_if(chain.begin(), chain.end(),
                                [](const sim::McbInfo& m) { return m.owner == 0; });
    EXPECT_NE(f, chain.end());
    const uint16_t base_seg = static_cast<uint16_t>(f->mcb + 1);
    high_ = 0;
    // A handler in front of DOS's, as a resident program hooks INT 21h.
    constexpr platform::FarProc kHook = 0xD0000030;
    const platform::FarProc alt = static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4)) |
                                  static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4 + 2))
                                      << 16;
    pc().mem.wr16(0, 0x21 * 4, platform::far_proc_off(kHook));
    pc().mem.wr16(0, 0x21 * 4 + 2, platform::far_proc_seg(kHook));
    pc().set_handler(kHook, [this, base_seg, alt](platform::CpuRegs& r) {
      pc().call(alt, r);
      std::vector<sim::McbInfo> k;
      pc().dos.walk(&k);
      for (const sim::McbInfo& m : k) {
        if (m.owner != pc().dos.psp() || m.mcb < base_seg) continue;
        high_ = std::max<uint32_t>(high_, m.mcb + 1u + m.size - base_seg);
      }
    });
    char name[] = "ABMENU";
    char arg[16] = "";
    char* argv[] = {name, arg, nullptr};
    if (argument != nullptr) snprintf(arg, sizeof arg, "%s", argument);
    return abmenu_main(argument != nullptr ? 2 : 1, argv);
  }

  // The first row of the displayed page of b that holds t, 0 for none.
  static int row_with(const Picture& b, const std::string& t) {
    for (int z = 1; z <= b.rows; ++z)
      if (b.text(b.seite, z, 1, b.columns).find(t) != std::string::npos) return z;
    return 0;
  }
  // The wait that the n-th key of the script answered (0-based).
  const Picture& bei(size_t n) {
    EXPECT_LT(n, pictures_.size());
    return pictures_[std::min(n, pictures_.size() - 1)];
  }
  // The result line (third row from the bottom) of a screen.
  static std::string result_of(const Picture& b) { return b.row_text(b.seite, b.rows - 2); }

  size_t keys_left() const { return script_.size() - next_ + pc_->keyboard.buffered(); }

  uint32_t high_ = 0;  // paragraphs
  std::vector<sim::ScriptKey> script_;
  size_t next_ = 0;
};

// Every walk with DOSBox's memory: its heap's high-water mark; the highest
// is what ABMENU asks of DOS at its start. With exactly that much free the
// deepest walk shows the same screens; one paragraph less brings the
// message instead of the menu.
TEST_F(Abmenu, HeapNeedIsTheDeepestWalksAndSuffices) {
  uint32_t highest_page = 0;
  const Walk* deepest = nullptr;
  for (const Walk& w : walks()) {
    SCOPED_TRACE(w.file_name);
    const std::vector<sim::ScriptKey> k = keys_of(w.file_name);
    EXPECT_EQ(run(k, 0, w.argument, w.before), 0);
    EXPECT_EQ(keys_left(), 0u) << "every key of the walk taken";
    printf("%s: heap high-water mark %u paragraphs (%u bytes)\n", w.file_name, high_, high_ * 16);
    RecordProperty(w.file_name, static_cast<int>(high_ * 16));
    if (high_ > highest_page) {
      highest_page = high_;
      deepest = &w;
    }
    TearDown();
  }
  EXPECT_EQ(highest_page, kBedarf) << "kBedarf in demo/abmenu.cpp: the deepest walk's mark";
  ASSERT_NE(deepest, nullptr);
  SCOPED_TRACE(deepest->file_name);
  const std::vector<sim::ScriptKey> k = keys_of(deepest->file_name);
  run(k, 0, deepest->argument, deepest->before);
  const std::vector<Picture> plenty = pictures_;
  TearDown();
  EXPECT_EQ(run(k, kBedarf, deepest->argument, deepest->before), 0);
  ASSERT_EQ(pictures_.size(), plenty.size());
  for (size_t i = 0; i < pictures_.size(); ++i)
    EXPECT_EQ(pictures_[i].buffer, plenty[i].buffer) << "screen " << i;
  TearDown();
  EXPECT_EQ(run({key::enter}, static_cast<uint16_t>(kBedarf - 1)), 8);
}

// Just under and just over the need, and very little: the message names
// both amounts, waits for one key, and ABMENU ends with exit code 8 and
// nothing allocated; with enough the menu bar comes.
TEST_F(Abmenu, MemoryCheckAtTheStart) {
  struct Fall {
    uint16_t free_space;
    bool enough_for;
  };
  const uint16_t b = kBedarf;
  for (const Fall& f : {Fall{static_cast<uint16_t>(b - 1), false}, Fall{b, true},
                        Fall{static_cast<uint16_t>(b + 1), true}, Fall{0x40, false}}) {
    SCOPED_TRACE(f.free_space);
    const int rc = run({key::esc, key::esc}, f.free_space);
    if (f.enough_for) {
      EXPECT_EQ(rc, 0);
      ASSERT_FALSE(pictures_.empty());
      EXPECT_NE(row_with(pictures_[0], "Eingabe"), 0) << "the menu bar";
      EXPECT_EQ(row_with(pictures_[0], "ABMENU braucht"), 0);
    } else {
      EXPECT_EQ(rc, 8);
      ASSERT_EQ(pictures_.size(), 1u) << "one wait for a key";
      const Picture& m = pictures_[0];
      const uint32_t needs = b * 16u, hat = f.free_space * 16u;
      const std::string z1 = "ABMENU braucht " + std::to_string(needs) + " Bytes (" +
                             std::to_string((needs + 1023) / 1024) + " KB) freien DOS-Speicher,";
      const std::string z2 = "frei sind nur " + std::to_string(hat) + " Bytes (" +
                             std::to_string(hat / 1024) + " KB).";
      EXPECT_EQ(m.row_text(0, 1), z1);
      EXPECT_EQ(m.row_text(0, 2), z2);
      EXPECT_EQ(m.row_text(0, 3), "Weiter mit einer Taste.");
      EXPECT_EQ(m.row_text(0, 4), "");
      EXPECT_EQ(m.attr(0, 1, 1), 0x07);
      EXPECT_EQ(keys_left(), 1u) << "one key taken";
      EXPECT_EQ(stdout_, "") << "on the screen, whatever standard output is";
      EXPECT_EQ(bCurspos[0][1], 4) << "the prompt below the message";
      EXPECT_EQ(basis.wSpeiAnz, 0);
    }
    TearDown();
  }
}

// Esc in the text field leaves the text as it was: the next field is
// preset with it and Enter gives it.
TEST_F(Abmenu, TextFieldEscLeavesTheText) {
  const auto k =
      key::script({{key::ch('E'), key::ch('T')},
                   key::text("abc"),
                   {key::enter, key::ch('E'), key::ch('T'), key::backspace, key::backspace,
                    key::ch('Z'), key::esc, key::ch('E'), key::ch('T'), key::enter, key::ch('n')}});
  EXPECT_EQ(run(k), 0);
  // The screen at wait i stands before key i: E T a b c Enter | E T BS BS Z
  // Esc | E T Enter | n.
  EXPECT_EQ(result_of(bei(6)), "Text: abc");
  EXPECT_EQ(bei(11).text(0, 11, 10, 3), "aZ ") << "typed over";
  EXPECT_EQ(result_of(bei(12)), "Text: Esc, keine Eingabe, der Text bleibt, wie er war");
  EXPECT_EQ(bei(14).text(0, 11, 10, 4), "abc ") << "the preset as it was";
  EXPECT_EQ(result_of(bei(15)), "Text: abc");
}

// Every letter of the bar opens its menu in either case; N and n end.
TEST_F(Abmenu, BarLettersInBothCases) {
  const std::vector<std::pair<char, const char*>> bar = {{'E', "Eingabe"},  {'H', "Hilfe"},
                                                         {'S', "Speicher"}, {'B', "Bildschirm"},
                                                         {'D', "Diagnose"}, {'Z', "Zeit"}};
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "lower case" : "upper case");
    std::vector<sim::ScriptKey> k;
    for (const auto& b : bar) {
      k.push_back(key::ch(static_cast<char>(small ? b.first | 0x20 : b.first)));
      k.push_back(key::esc);
    }
    k.push_back(key::ch(small ? 'n' : 'N'));
    EXPECT_EQ(run(k), 0);
    ASSERT_EQ(pictures_.size(), 2 * bar.size() + 1);
    for (size_t i = 0; i < bar.size(); ++i) {
      const Picture& m = pictures_[2 * i + 1];
      // The menu's name on its frame's top line, row 4.
      EXPECT_NE(m.text(0, 4, 1, 80).find(bar[i].second), std::string::npos) << bar[i].second;
    }
    EXPECT_EQ(row_text(0, 1), "ABMENU beendet.");
    TearDown();
  }
}

// A letter in either case inside a menu; a key that chooses nothing says so.
TEST_F(Abmenu, MenuLettersAndIgnoredKeys) {
  const auto k = key::script({{key::ch('z'), key::ch('s'), key::ch('#'), key::ch('b'), key::ch('q'),
                               key::esc, key::ch('n')}});
  EXPECT_EQ(run(k), 0);
  EXPECT_EQ(result_of(bei(2)),
            "Schnelltakt: ein (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
  EXPECT_EQ(result_of(bei(3)), "Diese Taste waehlt nichts: der hervorgehobene Buchstabe waehlt");
  EXPECT_NE(bei(4).text(0, 4, 1, 80).find("Bildschirm"), std::string::npos) << "b opened it";
  EXPECT_EQ(result_of(bei(5)), "Diese Taste waehlt nichts: der hervorgehobene Buchstabe waehlt");
  EXPECT_NE(bei(5).text(0, 4, 1, 80).find("Bildschirm"), std::string::npos) << "still open";
}

// Esc at the bar asks; another key goes back, Esc or J (either case) ends.
TEST_F(Abmenu, EscAtTheBarAsks) {
  struct Fall {
    uint16_t answer;
    bool ends_at;
  };
  for (const Fall& f : {Fall{key::esc, true}, Fall{key::ch('J'), true}, Fall{key::ch('j'), true},
                        Fall{key::ch('x'), false}, Fall{key::enter, false}}) {
    SCOPED_TRACE(f.answer);
    std::vector<sim::ScriptKey> k = {key::esc, f.answer};
    if (!f.ends_at) k.push_back(key::ch('n'));
    EXPECT_EQ(run(k), 0);
    ASSERT_EQ(pictures_.size(), f.ends_at ? 2u : 3u);
    const Picture& question = pictures_[1];
    const int z = row_with(question, "ABMENU beenden?");
    EXPECT_EQ(z, 11);
    EXPECT_NE(row_with(question, "Esc oder J: ja, jede andere Taste: nein"), 0);
    EXPECT_EQ(question.attr(0, z, 30), 0x4F);
    EXPECT_EQ(question.char_at(0, z - 1, 18), 0xC9) << "its frame";
    if (!f.ends_at) {
      EXPECT_EQ(pictures_[2].buffer, pictures_[0].buffer) << "the bar as before";
    }
    EXPECT_EQ(row_text(0, 1), "ABMENU beendet.");
    TearDown();
  }
}

// The number boxes in ABMENU: texts that are no number get their own box
// (never the no-value marker), the hexadecimal box reads as %lX does.
TEST_F(Abmenu, NumberBoxesAnswerTextsThatAreNoNumber) {
  struct Fall {
    bool hex;
    std::string text;
    const char* box_count;  // a row of the box that follows, nullptr: accepted
    const char* result;     // the result line after Esc or the value
  };
  const std::vector<Fall> cases = {
      {false, "--5", "Das ist keine Zahl", "Zahl: Esc, keine Eingabe"},
      {false, "-", "Das ist keine Zahl", "Zahl: Esc, keine Eingabe"},
      {false, "+", "Das ist keine Zahl", "Zahl: Esc, keine Eingabe"},
      {false, "+12", nullptr, "Zahl: 12"},
      {true, "G", "Das ist keine Hexadezimalzahl", "Zahl: Esc, keine Eingabe"},
      {true, "x", "Das ist keine Hexadezimalzahl", "Zahl: Esc, keine Eingabe"},
      {true, "-1", "0xFFFFFFFF", "Zahl: Esc, keine Eingabe"},
      {true, "+1F", nullptr, "Zahl: 31 = 0x1F"},
      {true, "0x1F", nullptr, "Zahl: 31 = 0x1F"},
      {true, "1f", nullptr, "Zahl: 31 = 0x1F"},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.text);
    std::vector<sim::ScriptKey> k = {key::ch('E'), key::ch(f.hex ? 'H' : 'D')};
    const auto t = key::text(f.text);
    k.insert(k.end(), t.begin(), t.end());
    k.push_back(key::enter);
    if (f.box_count != nullptr) {
      k.push_back(key::enter);  // the box
      k.push_back(key::esc);    // no number
    }
    k.push_back(key::ch('n'));
    EXPECT_EQ(run(k), 0);
    const size_t nach = 2 + f.text.size() + 1;  // the wait after Enter
    if (f.box_count != nullptr) {
      const Picture& box = bei(nach - 1 + 1);
      EXPECT_NE(row_with(box, f.box_count), 0);
      for (int z = 1; z <= box.rows; ++z) {
        const std::string r = box.text(0, z, 1, box.columns);
        if (r.find("Eingabe von") != std::string::npos) continue;
        EXPECT_EQ(r.find(f.hex ? "0x80000000" : "-2147483648"), std::string::npos) << r;
      }
      EXPECT_EQ(result_of(bei(nach + 2)), f.result);
    } else {
      EXPECT_EQ(result_of(bei(nach)), f.result);
    }
    TearDown();
  }
}

// The help item: ABMENU's keys over the screen, then the screen as it was.
TEST_F(Abmenu, HelpOfItsOwnKeys) {
  EXPECT_EQ(run({key::ch('h'), key::ch('t'), key::enter, key::ch('n')}), 0);
  ASSERT_EQ(pictures_.size(), 4u);
  const Picture& h = pictures_[2];
  EXPECT_EQ(h.text(0, 7, 4, 74),
            "=============================Tasten von ABMENU============================");
  EXPECT_NE(row_with(h, "Menueleiste und Menues: der hervorgehobene Buchstabe, gross oder klein"),
            0);
  EXPECT_NE(row_with(h, "Esc schliesst ein Menue; in der Leiste fragt es nach dem Ende"), 0);
  EXPECT_EQ(h.text(0, 11, 4, 60), "(Esc oder J beendet ABMENU, jede andere Taste kehrt zurueck)");
  EXPECT_EQ(h.text(0, 16, 4, 69),
            "Schrittmodus: nach einer Fehlermeldung (Diagnose) wartet jede Ausgabe");
  EXPECT_EQ(h.text(0, 17, 4, 66),
            "auf eine Taste, bis Alt+Ende; die Zeile ueber dem Ergebnis sagt es");
  EXPECT_EQ(h.text(0, 19, 4, 22), "Weiter mit einer Taste");
  EXPECT_EQ(h.attr(0, 8, 4), 0xF1);
  EXPECT_EQ(h.text(0, 20, 3, 76), std::string(76, '\x04')) << "the frame around all of it";
  EXPECT_EQ(result_of(pictures_[3]), "Hilfe: die Tasten von ABMENU");
}

// After a reported misuse every output waits for a key (the library's
// step mode): ABMENU's title line says so and names Alt+End, from the
// first wait of its screen on; Alt+End there ends it, the screen is drawn
// to its end at once and the title comes back. Another key keeps it.
TEST_F(Abmenu, StepModeIsShownOnTheTitleLine) {
  const char* const hint =
      "Schrittmodus ein: jede Ausgabe wartet auf eine Taste, Alt+Ende beendet ihn";
  const char* const titel = "A_BASIS: Menues, Eingabefelder und die Diagnose von anzt";
  // D F: the view; Esc ends it; Enter at the box's step wait, Enter at its
  // own, Enter at the overflowing text's; then the main screen's waits.
  const std::vector<sim::ScriptKey> into = {key::ch('D'), key::ch('F'), key::esc,
                                            key::enter,   key::enter,   key::enter};
  for (const bool alt_end_at : {true, false}) {
    SCOPED_TRACE(alt_end_at ? "Alt+End" : "Enter");
    std::vector<sim::ScriptKey> k = into;
    k.push_back(alt_end_at ? key::alt_end : key::enter);
    if (!alt_end_at) {
      k.push_back(key::alt_end);
    }
    k.push_back(key::ch('n'));
    EXPECT_EQ(run(k), 0);
    EXPECT_EQ(row_with(bei(0), hint), 0) << "no step mode at the start";
    EXPECT_EQ(bei(0).row_text(0, 21), titel);
    // The first wait of the main screen: cleared, its title line the hint.
    const Picture& b = bei(into.size());
    EXPECT_EQ(row_with(b, hint), 21) << "above the result line";
    EXPECT_EQ(b.attr(0, 21, 1), 0x4F);
    EXPECT_EQ(b.row_text(0, 2), "") << "the bar not yet drawn";
    const Picture& then = bei(into.size() + 1);
    if (alt_end_at) {
      EXPECT_EQ(then.row_text(0, 21), titel) << "the screen drawn to its end";
      EXPECT_NE(row_with(then, "Eingabe"), 0);
      EXPECT_EQ(besy.wDebugFlags & 1, 0);
      EXPECT_EQ(pictures_.size(), into.size() + 2);
    } else {
      EXPECT_EQ(row_with(then, hint), 21) << "still on";
      EXPECT_EQ(pictures_.size(), into.size() + 3);
      EXPECT_EQ(besy.wDebugFlags & 1, 0) << "Alt+End at the next wait";
    }
    TearDown();
  }
}

// Blink mode and the fast clock: their result lines say what they switch.
TEST_F(Abmenu, SwitchesSayWhatTheySwitch) {
  EXPECT_EQ(run({key::ch('b'), key::ch('b'), key::ch('b'), key::ch('b'), key::ch('z'), key::ch('s'),
                 key::ch('z'), key::ch('s'), key::ch('n')}),
            0);
  EXPECT_EQ(result_of(bei(2)), "Blinkmodus: ein (Seitenpaare; blinken ruft ABMENU nicht auf)");
  EXPECT_EQ(result_of(bei(4)), "Blinkmodus: aus (Seitenpaare; blinken ruft ABMENU nicht auf)");
  EXPECT_EQ(result_of(bei(6)),
            "Schnelltakt: ein (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
  EXPECT_EQ(result_of(bei(8)),
            "Schnelltakt: aus (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
}

}  // namespace abmenutest
