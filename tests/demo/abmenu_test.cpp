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

#include "platform/sim/dosbox_profile.h"
#include "tests/a_basis/messages/box_support.h"
#include "host/screen_record.h"

#define main abmenu_main
#include "demo/abmenu.cpp"  // NOLINT: ABMENU's main under another name
#undef main

namespace abmenutest {

using boxtest::Bild;
namespace key = sim::key;

// The walks of the DOSBox comparison: key file, keys typed before the
// start, ABMENU's argument.
struct Walk {
  const char* datei;
  std::vector<uint16_t> vorher;
  const char* argument;
};
const std::vector<Walk>& walks() {
  static const std::vector<Walk> w = {
      {"abmenu.key", {}, nullptr},      {"abmenu2.key", {}, nullptr},
      {"abmenu3.key", {}, nullptr},     {"abmenu4.key", {0x9F00}, "/logo"},
      {"abmenu5.key", {}, nullptr},     {"abmenu6.key", {}, "/logo"},
  };
  return w;
}

std::vector<sim::ScriptKey> keys_of(const char* datei) {
  std::string pfad = __FILE__;
  pfad = pfad.substr(0, pfad.rfind("/demo/")) + "/dos/" + datei;
  FILE* f = fopen(pfad.c_str(), "rb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot read " << pfad;
    return {};
  }
  std::string t;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) t.append(buf, n);
  fclose(f);
  std::vector<uint16_t> k(rec::kMaxKeys);
  uint16_t bad = 0;
  const int c = rec::parse_keys(t.data(), static_cast<uint16_t>(t.size()), k.data(),
                                rec::kMaxKeys, &bad);
  EXPECT_GE(c, 0) << pfad << ": offset " << bad;
  return std::vector<sim::ScriptKey>(k.begin(), k.begin() + std::max(c, 0));
}

class Abmenu : public boxtest::BoxFixture {
 protected:
  // ABMENU with `frei` paragraphs of free conventional memory (0: DOSBox's);
  // returns its exit code. Follows the heap's high-water mark: the end of
  // the highest block it holds, from the start of the free memory it found.
  // Without DOSBox's small free block low in memory, which would take the
  // heap's first blocks: every block lies behind the program, as on a PC
  // without such a block, where the need is the largest.
  int lauf(const std::vector<sim::ScriptKey>& keys, uint16_t frei = 0,
           const char* argument = nullptr, const std::vector<uint16_t>& vorher = {}) {
    sim::Profile p = sim::dosbox_profile();
    p.dos.low_free_paragraphs = 0;
    if (frei != 0) p.dos.free_paragraphs = frei;
    machine(p);
    for (uint16_t k : vorher) EXPECT_TRUE(pc().keyboard.push(k));
    // The keys as REC.EXE hands them out: one at each wait for a key that
    // finds the buffer empty, so that a key test between waits (the logo's)
    // finds none; a wait beyond the script fails the test.
    skript_ = keys;
    naechste_ = 0;
    bilder_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool wartet = r.ah() == 0x00 || r.ah() == 0x10;
      if (wartet) {
        bilder_.push_back(jetzt());
        if (pc().keyboard.buffered() == 0) {
          if (naechste_ >= skript_.size()) pc().fatal("keyboard script exhausted: the program waits");
          pc().keyboard.push(skript_[naechste_++].ax);
        }
      }
      pc().keyboard.int16(r);
      if (wartet) bilder_.back().taste = r.ax();
    });
    std::vector<sim::McbInfo> kette;
    EXPECT_TRUE(pc().dos.walk(&kette));
    const auto f = std::find_if(kette.begin(), kette.end(),
                                [](const sim::McbInfo& m) { return m.owner == 0; });
    EXPECT_NE(f, kette.end());
    const uint16_t basis_seg = static_cast<uint16_t>(f->mcb + 1);
    hoch_ = 0;
    // A handler in front of DOS's, as a resident program hooks INT 21h.
    constexpr platform::FarProc kHook = 0xD0000030;
    const platform::FarProc alt = static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4)) |
                                  static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4 + 2)) << 16;
    pc().mem.wr16(0, 0x21 * 4, platform::far_proc_off(kHook));
    pc().mem.wr16(0, 0x21 * 4 + 2, platform::far_proc_seg(kHook));
    pc().set_handler(kHook, [this, basis_seg, alt](platform::CpuRegs& r) {
      pc().call(alt, r);
      std::vector<sim::McbInfo> k;
      pc().dos.walk(&k);
      for (const sim::McbInfo& m : k) {
        if (m.owner != pc().dos.psp() || m.mcb < basis_seg) continue;
        hoch_ = std::max<uint32_t>(hoch_, m.mcb + 1u + m.size - basis_seg);
      }
    });
    char name[] = "ABMENU";
    char arg[16] = "";
    char* argv[] = {name, arg, nullptr};
    if (argument != nullptr) snprintf(arg, sizeof arg, "%s", argument);
    return abmenu_main(argument != nullptr ? 2 : 1, argv);
  }

  // The first row of the displayed page of b that holds t, 0 for none.
  static int zeile_mit(const Bild& b, const std::string& t) {
    for (int z = 1; z <= b.zeilen; ++z)
      if (b.text(b.seite, z, 1, b.spalten).find(t) != std::string::npos) return z;
    return 0;
  }
  // The wait that the n-th key of the script answered (0-based).
  const Bild& bei(size_t n) {
    EXPECT_LT(n, bilder_.size());
    return bilder_[std::min(n, bilder_.size() - 1)];
  }
  // The result line (third row from the bottom) of a screen.
  static std::string ergebnis_von(const Bild& b) { return b.zeile(b.seite, b.zeilen - 2); }

  size_t keys_left() const { return skript_.size() - naechste_ + pc_->keyboard.buffered(); }

  uint32_t hoch_ = 0;  // paragraphs
  std::vector<sim::ScriptKey> skript_;
  size_t naechste_ = 0;
};

// Every walk with DOSBox's memory: its heap's high-water mark; the highest
// is what ABMENU asks of DOS at its start. With exactly that much free the
// deepest walk shows the same screens; one paragraph less brings the
// message instead of the menu.
TEST_F(Abmenu, HeapNeedIsTheDeepestWalksAndSuffices) {
  uint32_t hoechstes = 0;
  const Walk* tiefster = nullptr;
  for (const Walk& w : walks()) {
    SCOPED_TRACE(w.datei);
    const std::vector<sim::ScriptKey> k = keys_of(w.datei);
    EXPECT_EQ(lauf(k, 0, w.argument, w.vorher), 0);
    EXPECT_EQ(keys_left(), 0u) << "every key of the walk taken";
    printf("%s: heap high-water mark %u paragraphs (%u bytes)\n", w.datei, hoch_, hoch_ * 16);
    RecordProperty(w.datei, static_cast<int>(hoch_ * 16));
    if (hoch_ > hoechstes) {
      hoechstes = hoch_;
      tiefster = &w;
    }
    TearDown();
  }
  EXPECT_EQ(hoechstes, kBedarf) << "kBedarf in demo/abmenu.cpp: the deepest walk's mark";
  ASSERT_NE(tiefster, nullptr);
  SCOPED_TRACE(tiefster->datei);
  const std::vector<sim::ScriptKey> k = keys_of(tiefster->datei);
  lauf(k, 0, tiefster->argument, tiefster->vorher);
  const std::vector<Bild> reichlich = bilder_;
  TearDown();
  EXPECT_EQ(lauf(k, kBedarf, tiefster->argument, tiefster->vorher), 0);
  ASSERT_EQ(bilder_.size(), reichlich.size());
  for (size_t i = 0; i < bilder_.size(); ++i)
    EXPECT_EQ(bilder_[i].puffer, reichlich[i].puffer) << "screen " << i;
  TearDown();
  EXPECT_EQ(lauf({key::enter}, static_cast<uint16_t>(kBedarf - 1)), 8);
}

// Just under and just over the need, and very little: the message names
// both amounts, waits for one key, and ABMENU ends with exit code 8 and
// nothing allocated; with enough the menu bar comes.
TEST_F(Abmenu, MemoryCheckAtTheStart) {
  struct Fall {
    uint16_t frei;
    bool reicht;
  };
  const uint16_t b = kBedarf;
  for (const Fall& f : {Fall{static_cast<uint16_t>(b - 1), false}, Fall{b, true},
                        Fall{static_cast<uint16_t>(b + 1), true}, Fall{0x40, false}}) {
    SCOPED_TRACE(f.frei);
    const int rc = lauf({key::esc, key::esc}, f.frei);
    if (f.reicht) {
      EXPECT_EQ(rc, 0);
      ASSERT_FALSE(bilder_.empty());
      EXPECT_NE(zeile_mit(bilder_[0], "Eingabe"), 0) << "the menu bar";
      EXPECT_EQ(zeile_mit(bilder_[0], "ABMENU braucht"), 0);
    } else {
      EXPECT_EQ(rc, 8);
      ASSERT_EQ(bilder_.size(), 1u) << "one wait for a key";
      const Bild& m = bilder_[0];
      const uint32_t braucht = b * 16u, hat = f.frei * 16u;
      const std::string z1 = "ABMENU braucht " + std::to_string(braucht) + " Bytes (" +
                             std::to_string((braucht + 1023) / 1024) +
                             " KB) freien DOS-Speicher,";
      const std::string z2 = "frei sind nur " + std::to_string(hat) + " Bytes (" +
                             std::to_string(hat / 1024) + " KB).";
      EXPECT_EQ(m.zeile(0, 1), z1);
      EXPECT_EQ(m.zeile(0, 2), z2);
      EXPECT_EQ(m.zeile(0, 3), "Weiter mit einer Taste.");
      EXPECT_EQ(m.zeile(0, 4), "");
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
  const auto k = key::script({{key::ch('E'), key::ch('T')},
                              key::text("abc"),
                              {key::enter, key::ch('E'), key::ch('T'), key::backspace,
                               key::backspace, key::ch('Z'), key::esc, key::ch('E'),
                               key::ch('T'), key::enter, key::ch('n')}});
  EXPECT_EQ(lauf(k), 0);
  // The screen at wait i stands before key i: E T a b c Enter | E T BS BS Z
  // Esc | E T Enter | n.
  EXPECT_EQ(ergebnis_von(bei(6)), "Text: abc");
  EXPECT_EQ(bei(11).text(0, 11, 10, 3), "aZ ") << "typed over";
  EXPECT_EQ(ergebnis_von(bei(12)), "Text: Esc, keine Eingabe, der Text bleibt, wie er war");
  EXPECT_EQ(bei(14).text(0, 11, 10, 4), "abc ") << "the preset as it was";
  EXPECT_EQ(ergebnis_von(bei(15)), "Text: abc");
}

// Every letter of the bar opens its menu in either case; N and n end.
TEST_F(Abmenu, BarLettersInBothCases) {
  const std::vector<std::pair<char, const char*>> bar = {
      {'E', "Eingabe"}, {'H', "Hilfe"}, {'S', "Speicher"}, {'B', "Bildschirm"},
      {'D', "Diagnose"}, {'Z', "Zeit"}};
  for (const bool klein : {false, true}) {
    SCOPED_TRACE(klein ? "lower case" : "upper case");
    std::vector<sim::ScriptKey> k;
    for (const auto& b : bar) {
      k.push_back(key::ch(static_cast<char>(klein ? b.first | 0x20 : b.first)));
      k.push_back(key::esc);
    }
    k.push_back(key::ch(klein ? 'n' : 'N'));
    EXPECT_EQ(lauf(k), 0);
    ASSERT_EQ(bilder_.size(), 2 * bar.size() + 1);
    for (size_t i = 0; i < bar.size(); ++i) {
      const Bild& m = bilder_[2 * i + 1];
      // The menu's name on its frame's top line, row 4.
      EXPECT_NE(m.text(0, 4, 1, 80).find(bar[i].second), std::string::npos) << bar[i].second;
    }
    EXPECT_EQ(zeile(0, 1), "ABMENU beendet.");
    TearDown();
  }
}

// A letter in either case inside a menu; a key that chooses nothing says so.
TEST_F(Abmenu, MenuLettersAndIgnoredKeys) {
  const auto k = key::script({{key::ch('z'), key::ch('s'), key::ch('#'), key::ch('b'),
                               key::ch('q'), key::esc, key::ch('n')}});
  EXPECT_EQ(lauf(k), 0);
  EXPECT_EQ(ergebnis_von(bei(2)),
            "Schnelltakt: ein (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
  EXPECT_EQ(ergebnis_von(bei(3)), "Diese Taste waehlt nichts: der hervorgehobene Buchstabe waehlt");
  EXPECT_NE(bei(4).text(0, 4, 1, 80).find("Bildschirm"), std::string::npos) << "b opened it";
  EXPECT_EQ(ergebnis_von(bei(5)), "Diese Taste waehlt nichts: der hervorgehobene Buchstabe waehlt");
  EXPECT_NE(bei(5).text(0, 4, 1, 80).find("Bildschirm"), std::string::npos) << "still open";
}

// Esc at the bar asks; another key goes back, Esc or J (either case) ends.
TEST_F(Abmenu, EscAtTheBarAsks) {
  struct Fall {
    uint16_t antwort;
    bool endet;
  };
  for (const Fall& f : {Fall{key::esc, true}, Fall{key::ch('J'), true}, Fall{key::ch('j'), true},
                        Fall{key::ch('x'), false}, Fall{key::enter, false}}) {
    SCOPED_TRACE(f.antwort);
    std::vector<sim::ScriptKey> k = {key::esc, f.antwort};
    if (!f.endet) k.push_back(key::ch('n'));
    EXPECT_EQ(lauf(k), 0);
    ASSERT_EQ(bilder_.size(), f.endet ? 2u : 3u);
    const Bild& frage = bilder_[1];
    const int z = zeile_mit(frage, "ABMENU beenden?");
    EXPECT_EQ(z, 11);
    EXPECT_NE(zeile_mit(frage, "Esc oder J: ja, jede andere Taste: nein"), 0);
    EXPECT_EQ(frage.attr(0, z, 30), 0x4F);
    EXPECT_EQ(frage.zeichen(0, z - 1, 18), 0xC9) << "its frame";
    if (!f.endet) {
      EXPECT_EQ(bilder_[2].puffer, bilder_[0].puffer) << "the bar as before";
    }
    EXPECT_EQ(zeile(0, 1), "ABMENU beendet.");
    TearDown();
  }
}

// The number boxes in ABMENU: texts that are no number get their own box
// (never the no-value marker), the hexadecimal box reads as %lX does.
TEST_F(Abmenu, NumberBoxesAnswerTextsThatAreNoNumber) {
  struct Fall {
    bool hex;
    std::string text;
    const char* kasten;      // a row of the box that follows, nullptr: accepted
    const char* ergebnis;    // the result line after Esc or the value
  };
  const std::vector<Fall> faelle = {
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
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    std::vector<sim::ScriptKey> k = {key::ch('E'), key::ch(f.hex ? 'H' : 'D')};
    const auto t = key::text(f.text);
    k.insert(k.end(), t.begin(), t.end());
    k.push_back(key::enter);
    if (f.kasten != nullptr) {
      k.push_back(key::enter);  // the box
      k.push_back(key::esc);    // no number
    }
    k.push_back(key::ch('n'));
    EXPECT_EQ(lauf(k), 0);
    const size_t nach = 2 + f.text.size() + 1;  // the wait after Enter
    if (f.kasten != nullptr) {
      const Bild& box = bei(nach - 1 + 1);
      EXPECT_NE(zeile_mit(box, f.kasten), 0);
      for (int z = 1; z <= box.zeilen; ++z) {
        const std::string r = box.text(0, z, 1, box.spalten);
        if (r.find("Eingabe von") != std::string::npos) continue;
        EXPECT_EQ(r.find(f.hex ? "0x80000000" : "-2147483648"), std::string::npos) << r;
      }
      EXPECT_EQ(ergebnis_von(bei(nach + 2)), f.ergebnis);
    } else {
      EXPECT_EQ(ergebnis_von(bei(nach)), f.ergebnis);
    }
    TearDown();
  }
}

// The help item: ABMENU's keys over the screen, then the screen as it was.
TEST_F(Abmenu, HelpOfItsOwnKeys) {
  EXPECT_EQ(lauf({key::ch('h'), key::ch('t'), key::enter, key::ch('n')}), 0);
  ASSERT_EQ(bilder_.size(), 4u);
  const Bild& h = bilder_[2];
  EXPECT_EQ(h.text(0, 7, 4, 74),
            "=============================Tasten von ABMENU============================");
  EXPECT_NE(zeile_mit(h, "Menueleiste und Menues: der hervorgehobene Buchstabe, gross oder klein"),
            0);
  EXPECT_NE(zeile_mit(h, "Esc schliesst ein Menue; in der Leiste fragt es nach dem Ende"), 0);
  EXPECT_EQ(h.text(0, 11, 4, 60), "(Esc oder J beendet ABMENU, jede andere Taste kehrt zurueck)");
  EXPECT_EQ(h.text(0, 16, 4, 69), "Schrittmodus: nach einer Fehlermeldung (Diagnose) wartet jede Ausgabe");
  EXPECT_EQ(h.text(0, 17, 4, 66), "auf eine Taste, bis Alt+Ende; die Zeile ueber dem Ergebnis sagt es");
  EXPECT_EQ(h.text(0, 19, 4, 22), "Weiter mit einer Taste");
  EXPECT_EQ(h.attr(0, 8, 4), 0xF1);
  EXPECT_EQ(h.text(0, 20, 3, 76), std::string(76, '\x04')) << "the frame around all of it";
  EXPECT_EQ(ergebnis_von(bilder_[3]), "Hilfe: die Tasten von ABMENU");
}

// After a reported misuse every output waits for a key (the library's
// step mode): ABMENU's title line says so and names Alt+End, from the
// first wait of its screen on; Alt+End there ends it, the screen is drawn
// to its end at once and the title comes back. Another key keeps it.
TEST_F(Abmenu, StepModeIsShownOnTheTitleLine) {
  const char* const hinweis = "Schrittmodus ein: jede Ausgabe wartet auf eine Taste, Alt+Ende beendet ihn";
  const char* const titel = "A_BASIS: Menues, Eingabefelder und die Diagnose von anzt";
  // D F: the view; Esc ends it; Enter at the box's step wait, Enter at its
  // own, Enter at the overflowing text's; then the main screen's waits.
  const std::vector<sim::ScriptKey> hinein = {key::ch('D'), key::ch('F'), key::esc,
                                              key::enter,   key::enter,   key::enter};
  for (const bool alt_ende : {true, false}) {
    SCOPED_TRACE(alt_ende ? "Alt+End" : "Enter");
    std::vector<sim::ScriptKey> k = hinein;
    k.push_back(alt_ende ? key::alt_end : key::enter);
    if (!alt_ende) {
      k.push_back(key::alt_end);
    }
    k.push_back(key::ch('n'));
    EXPECT_EQ(lauf(k), 0);
    EXPECT_EQ(zeile_mit(bei(0), hinweis), 0) << "no step mode at the start";
    EXPECT_EQ(bei(0).zeile(0, 21), titel);
    // The first wait of the main screen: cleared, its title line the hint.
    const Bild& b = bei(hinein.size());
    EXPECT_EQ(zeile_mit(b, hinweis), 21) << "above the result line";
    EXPECT_EQ(b.attr(0, 21, 1), 0x4F);
    EXPECT_EQ(b.zeile(0, 2), "") << "the bar not yet drawn";
    const Bild& danach = bei(hinein.size() + 1);
    if (alt_ende) {
      EXPECT_EQ(danach.zeile(0, 21), titel) << "the screen drawn to its end";
      EXPECT_NE(zeile_mit(danach, "Eingabe"), 0);
      EXPECT_EQ(besy.wDebugFlags & 1, 0);
      EXPECT_EQ(bilder_.size(), hinein.size() + 2);
    } else {
      EXPECT_EQ(zeile_mit(danach, hinweis), 21) << "still on";
      EXPECT_EQ(bilder_.size(), hinein.size() + 3);
      EXPECT_EQ(besy.wDebugFlags & 1, 0) << "Alt+End at the next wait";
    }
    TearDown();
  }
}

// Blink mode and the fast clock: their result lines say what they switch.
TEST_F(Abmenu, SwitchesSayWhatTheySwitch) {
  EXPECT_EQ(lauf({key::ch('b'), key::ch('b'), key::ch('b'), key::ch('b'), key::ch('z'),
                  key::ch('s'), key::ch('z'), key::ch('s'), key::ch('n')}),
            0);
  EXPECT_EQ(ergebnis_von(bei(2)), "Blinkmodus: ein (Seitenpaare; blinken ruft ABMENU nicht auf)");
  EXPECT_EQ(ergebnis_von(bei(4)), "Blinkmodus: aus (Seitenpaare; blinken ruft ABMENU nicht auf)");
  EXPECT_EQ(ergebnis_von(bei(6)),
            "Schnelltakt: ein (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
  EXPECT_EQ(ergebnis_von(bei(8)),
            "Schnelltakt: aus (nur Bit 8 von besy.wSchalter, das die Bibliothek nicht liest)");
}

}  // namespace abmenutest
