// DOS memory running out in the middle of the library's work: a fixed
// sequence of calls (windows, frames, values, saved screens, message boxes
// of every family, streams, a mode change, a menu session; as a second
// sequence, typing into the editor, a number box and the diagnostic view;
// as a third, the clock box, a progress run and the start logo) is run once
// for every k with the simulated DOS refusing its k-th request. Each run
// must show the far heap's report and then the registry's with their texts,
// crash nowhere, keep the registry consistent after every call, and end
// with speireset listing exactly the owners that are left.
#include <deque>
#include <functional>
#include <string>

#include "tests/a_basis/heap/heap_support.h"

namespace heaptest {
namespace {

using platform::FarPtr;

struct Step {
  const char* name;
  std::function<void()> act;
  // Keys typed before the script's, for this step only; a refusal's
  // reports may take some of them, so Alt+End and Esc in turn follow.
  std::vector<uint16_t> keys_for = {};
};

std::vector<uint16_t> typing(const std::string& text, std::vector<uint16_t> then) {
  std::vector<uint16_t> k;
  for (char c : text) k.push_back(sim::key::ch(c));
  k.insert(k.end(), then.begin(), then.end());
  return k;
}

const std::vector<Step>& steps() {
  static const std::vector<Step> s = {
      {"anzt",
       [] {
         anzt("Fenster mit\nzwei Zeilen", 5, 3, 30, 4, 1, 14, OHNE_ANGABE, OHNE_ANGABE,
              OHNE_ANGABE);
       }},
      {"rahmen", [] { rahmen(2, 4, 2, 32, 6, 1, 15, OHNE_ANGABE, 0); }},
      {"anzv",
       [] {
         anzv(-12345, 10, 10, OHNE_ANGABE, OHNE_ANGABE, 0, 7, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE,
              0);
         anzvx(0xBEEF, 10, 11, OHNE_ANGABE, OHNE_ANGABE, 0, 7, OHNE_ANGABE, OHNE_ANGABE,
               OHNE_ANGABE, 0);
       }},
      {"bs",
       [] {
         bs(BSPUSH, OHNE_ANGABE);
         cls(2, 0, OHNE_ANGABE);
         anzt("gerettet", 1, 1, OHNE_ANGABE, OHNE_ANGABE, 2, 15, OHNE_ANGABE, OHNE_ANGABE,
              OHNE_ANGABE);
         bs(BSPUSH, OHNE_ANGABE);
         bs(BSPOP, OHNE_ANGABE);
         bs(BSPOP, OHNE_ANGABE);
       }},
      {"anzerrv1", [] { anzerrv1("Werte von 128-999 zulaessig", "Das ist dein Wert", 1500); }},
      {"anzt1", [] { anzt1("Hinweis\nmit Taste"); }},
      {"anzvv1",
       [] { anzvv1("Mehrere Werte", "a | b | c", 3, int32_t{1}, int32_t{-2}, int32_t{300000}); }},
      {"anzerrvv1", [] { anzerrvv1("Fehlerwerte", "x | y", 2, int32_t{7}, int32_t{8}); }},
      {"anzerrvx1", [] { anzerrvx1("Hex", "wert", 255); }},
      {"stream",
       [] {
         const uint8_t nr = anzstreamstart(2, 15, 2, 15, 60, 18, 0, 10, 255);
         anzstream("Zeile 1\nZeile 2\nZeile 3\nZeile 4\nZeile 5\nZeile 6\n", nr);
         anzstreamende(nr);
         anzstreamkomp(2, 20, 2, 20, 40, 21, 1, 14, 255, "komplett\nund gerollt\nnoch eine");
       }},
      {"long_in_hex",
       [] {
         const FarPtr p = long_in_hex(0x1234ABCD, 8);
         if (!p.is_null()) speifrei(p, "long_in_hex");
       }},
      {"vergessen",
       [] {
         const FarPtr p = holspei(100, "vergessen", 0);
         if (!p.is_null()) aendspei(p, 3000, "vergessen", 0);
         holspei(10, "init_dprint", 0);
       }},
      {"8050",
       [] {
         setvideomode(8050, 0);
         anzt("fuenfzig Zeilen", 1, 45, OHNE_ANGABE, OHNE_ANGABE, 4, 14, OHNE_ANGABE, OHNE_ANGABE,
              OHNE_ANGABE);
         bs(BSPUSH, OHNE_ANGABE);
         anzerrt1("auf 50 Zeilen");
         bs(BSPOP, OHNE_ANGABE);
         setvideomode(8025, 0);
       }},
      // A menu session: both menus drawn, two menus opened, a key handed to
      // an item, the list grown, shrunk and finally reset with one still
      // open (its box).
      {"menue",
       [] {
         static const FarPtr main_menu[] = {"Datei", "D", "Bild", "B", "", "Haupt"};
         static const FarPtr under[] = {"Oeffnen", "O", "Ende", "E", "", "Datei"};
         static const MENU_FKT fh[] = {[]() -> uint8_t { return 1; }, []() -> uint8_t { return 0; },
                                       nullptr};
         static const MENU_FKT fu[] = {[]() -> uint8_t { return 1; }, []() -> uint8_t { return 1; },
                                       nullptr};
         menuwag(main_menu, 1, 1, OHNE_ANGABE, 1, 1, 15, OHNE_ANGABE, 14, OHNE_ANGABE, OHNE_ANGABE);
         menusenk(under, 2, 4, OHNE_ANGABE, 1, 1, 15, OHNE_ANGABE, 14, 1, OHNE_ANGABE);
         menubearb(main_menu, fh, MAUF, 0);
         menubearb(under, fu, MAUF, 0);
         menubearb(main_menu, fh, MTEST, 'B');
         menubearb(under, fu, MTEST, 'O');
         menubearb(under, fu, MZU, 0);
         menubearb(under, fu, MAUF, 0);
         menubearb(main_menu, fh, MZU, 0);
         menubearb(main_menu, fh, MRESET, 0);
       }},
      {"anzerrv", [] { anzerrv("Seitenbox", "wert", 5); }},
      {"nach der Seitenbox",
       [] {
         anzt("mit Schrittwarten", 1, 1, OHNE_ANGABE, OHNE_ANGABE, 0, 15, OHNE_ANGABE, OHNE_ANGABE,
              OHNE_ANGABE);
       }},
  };
  return s;
}

// The clock box, a progress run and the logo: a sequence of its own, so
// that the sweep over both stays short.
const std::vector<Step>& steps_time() {
  static const std::vector<Step> s = {
      {"datumuhrzeit",
       [] { datumuhrzeit(60, 2, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE); }},
      {"anzfortschritt",
       [] {
         anzfortschritt("Fortschritt", 10, 5);
         anzfortschritt("Fortschritt", 10, 10);
         anzfortschritt("Fortschritt", 10, 11);  // refused: its box, one key
       }},
      // On 40 columns the first key test comes after 40 characters.
      // Alt+End at its first key test ends the passes: the farewell follows.
      // Alt+End only: on a monitor out of service every character's report
      // takes keys too, and the key test must find Alt+End whatever is left.
      {"murlogo",
       [] {
         setvideomode(4025, 0);
         murlogo();
       },
       std::vector<uint16_t>(600, sim::key::alt_end)},
  };
  return s;
}

// Typing: an editor session with its help, a number box with a range
// error, the diagnostic view through two of its choices (its own page and
// the failed page with its cursor). Nothing is left registered.
const std::vector<Step>& input_steps() {
  static const std::vector<Step> s = {
      {"AsciiEingabe",
       [] {
         char buffer[21] = "vor";
         scurs(10, 5, OHNE_ANGABE);
         AsciiEingabe(FarPtr::of(buffer), 20, 10, 40, 1, 14, 3);
       },
       typing("ab", {sim::key::f1, sim::key::space, sim::key::left, sim::key::ins,
                     sim::key::ch('x'), sim::key::del, sim::key::backspace, sim::key::enter})},
      {"eing_dez", [] { eing_dez("Zahl", nullptr, 1, 4); },
       typing("7", {sim::key::enter, sim::key::space, sim::key::ch('3'), sim::key::enter})},
      {"anztdebug",
       [] {
         static const std::string long_one(2001, 'x');
         anzt(long_one.c_str(), 1, 1, OHNE_ANGABE, OHNE_ANGABE, 4, 15, OHNE_ANGABE, OHNE_ANGABE,
              OHNE_ANGABE);
       },
       typing("1", {sim::key::enter, sim::key::space, sim::key::ch('4'), sim::key::enter,
                    sim::key::space, sim::key::esc, sim::key::alt_end})},
  };
  return s;
}

class OutOfMemory : public Heap {
 protected:
  std::deque<uint16_t> first_at_;  // the running step's own keys

  struct RunResult {
    std::string before_reset;       // standard output up to speireset, line ends as written
    std::string reset;              // what speireset printed
    std::vector<std::string> left;  // owners registered before speireset
    bool out_of_service = false;
    uint32_t held = 0, accounted = 0;  // paragraphs before speireset
  };

  // Runs the sequence on a fresh machine; false (with a failure) when the
  // run broke off.
  bool run(const sim::DosRefusal& r, RunResult* result, const std::vector<Step>& sequence) {
    sim::DosProfile d;
    d.refusal = r;
    start_dos(d, keys(keys_));
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const uint8_t ah = r.ah();
      if ((ah == 0x00 || ah == 0x10 || ah == 0x01 || ah == 0x11) && !first_at_.empty()) {
        r.set_ax(first_at_.front());
        r.zero = false;
        if (ah == 0x00 || ah == 0x10) first_at_.pop_front();
        return;
      }
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted");
    });
    // The screen is looked at only where the far heap's report waits.
    record_when_ = [this] {
      const std::string tail = "\nfarmalloc1", tail2 = "\nfarrealloc1";
      const std::string& s = stdout_;
      return (s.size() >= tail.size() &&
              s.compare(s.size() - tail.size(), tail.size(), tail) == 0) ||
             (s.size() >= tail2.size() &&
              s.compare(s.size() - tail2.size(), tail2.size(), tail2) == 0);
    };
    try {
      for (const Step& s : sequence) {
        first_at_.assign(s.keys_for.begin(), s.keys_for.end());
        for (int i = 0; !s.keys_for.empty() && i < 200; ++i)
          first_at_.push_back(i % 2 ? sim::key::esc : sim::key::alt_end);
        s.act();
        first_at_.clear();
        EXPECT_TRUE(consistent()) << "after " << s.name;
        EXPECT_EQ(besy.wSchalter & 1, 0) << "after " << s.name;
        EXPECT_TRUE(pc().interrupts_enabled) << "after " << s.name;
      }
      result->before_reset = out();
      result->left = owners();
      result->out_of_service = (besy.wDebugFlags & 8) != 0;
      result->held = held();
      result->accounted = accounted();
      speireset();
      result->reset = out().substr(result->before_reset.size());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "run broke off: " << e.what();
      return false;
    }
    EXPECT_TRUE(consistent()) << "after speireset";
    EXPECT_EQ(owners(), result->left) << "speireset changes nothing";
    std::vector<sim::McbInfo> chain;
    EXPECT_TRUE(pc().dos.walk(&chain)) << "MCB chain intact";
    return true;
  }

  // What speireset prints for the owners left (memtest shows its figures on
  // the screen, not here).
  static std::string list_of(const std::vector<std::string>& left) {
    if (left.empty()) return "";
    std::string s =
        "\nSie haben noch nicht saemtliche HEAP - Speicherbereiche freigegeben !!!\n\n\nSie "
        "duerfen jetzt dreimal eine Taste betaetigen eh es weitergeht\n\nDann zeige ich ihnen "
        "einzeln die Programmnamen welche ihren Speicher \nnicht freigegeben haben\n\nEs sind "
        "noch:  " +
        std::to_string(left.size()) + "  Speicherbereiche!\n";
    for (const std::string& n : left) {
      if (n != "init_dprint") s += "\n" + n;
    }
    return s + "\nDas waren endlich alle.";
  }

  // Removes the breakdown reports of the monitor out of service from the
  // front of `s`; false if something else stands there.
  static bool skip_breakdowns(std::string* s) {
    while (!s->empty()) {
      const std::string head = "\n   Hallo:   \"";
      if (s->compare(0, head.size(), head) != 0) return false;
      const size_t q = s->find('"', head.size());
      if (q == std::string::npos) return false;
      const std::string rep = monitor_report(s->substr(head.size(), q - head.size()), kBreakdown);
      if (s->compare(0, rep.size(), rep) != 0) return false;
      s->erase(0, rep.size());
    }
    return true;
  }

  // Checks one run's output: nothing or exactly one refusal of the far heap,
  // followed by the registry's report that belongs to it.
  void check(const RunResult& l, bool refused_expected) {
    std::string s = l.before_reset;
    // The diagnostic view's page without a block says so on standard output.
    const std::string safe_text = "\n\n\"anzdebugsicher\" kann aus Speichermangel nichts ausgeben";
    for (size_t at; (at = s.find(safe_text)) != std::string::npos;) s.erase(at, safe_text.size());
    const size_t at = s.find(kText8);
    if (at == std::string::npos) {
      EXPECT_FALSE(refused_expected) << "no report of the refusal:\n" << s;
      EXPECT_EQ(s, "");
      EXPECT_FALSE(l.out_of_service);
      EXPECT_EQ(l.held, l.accounted) << "every block the program holds is registered";
      EXPECT_EQ(l.reset, list_of(l.left));
      return;
    }
    EXPECT_EQ(s.find(kText8, at + 1), std::string::npos) << "one refusal, one report";
    // The far heap's report stands at the start of the output.
    const std::string who = s.substr(0, at);
    EXPECT_EQ(who.find('\n'), std::string::npos) << s;
    const size_t after = s.find('\n', at + kText8.size() + 1);
    const std::string op =
        s.substr(at + kText8.size() + 1,
                 after == std::string::npos ? std::string::npos : after - at - kText8.size() - 1);
    ASSERT_TRUE(op == "farmalloc1" || op == "farrealloc1") << s;
    std::string rest = after == std::string::npos ? "" : s.substr(after);

    // The registry's report: its texts follow from who asked.
    const size_t q = rest.find('"', 14);
    ASSERT_EQ(rest.compare(0, 14, "\n   Hallo:   \""), 0) << rest;
    ASSERT_NE(q, std::string::npos);
    const std::string owner = rest.substr(14, q - 14);
    std::string texts;
    if (who == "speiueberwach") {
      texts = kBreakdown;
    } else if (op == "farmalloc1") {
      EXPECT_EQ(l.held, l.accounted) << "a refused block leaves nothing behind";
      texts.clear();  // the count of entries is not known here
      const std::string want = address_line(owner) + kNoHeap + "\nEs sind zur Zeit: ";
      ASSERT_EQ(rest.compare(0, want.size(), want), 0) << rest;
      const size_t end = rest.find(" Bereiche" + kClosing);
      ASSERT_NE(end, std::string::npos) << rest;
      rest.erase(0, end + std::string(" Bereiche").size() + kClosing.size());
    } else {
      texts = kNoHeap;
    }
    if (who != "speiueberwach") {
      EXPECT_EQ(owner, who) << "the owner names both reports";
    }
    if (!texts.empty()) {
      const std::string rep = monitor_report(owner, texts);
      ASSERT_EQ(rest.compare(0, rep.size(), rep), 0) << rest;
      rest.erase(0, rep.size());
    }
    EXPECT_EQ(l.out_of_service, who == "speiueberwach");
    if (l.out_of_service) {
      // Everything released, unless the registry itself was lost.
      if (op == "farmalloc1") {
        EXPECT_EQ(l.held, 0u);
      }
      EXPECT_TRUE(skip_breakdowns(&rest)) << rest;
      EXPECT_TRUE(l.left.empty());
      std::string r = l.reset;
      EXPECT_TRUE(skip_breakdowns(&r)) << "speireset's own outputs find the monitor out of service";
    } else {
      EXPECT_TRUE(besy.wDebugFlags & 2) << "refusal marked";
      EXPECT_EQ(rest, "") << "nothing else reported";
      EXPECT_EQ(l.reset, list_of(l.left));
    }

    // On the screen: the far heap's report on a red page when it waits.
    bool seen = false;
    for (const Wait& w : waits_) {
      if (w.stdout_at == 0) continue;
      std::string upto;
      for (size_t i = 0; i < w.stdout_at; ++i) {
        if (stdout_[i] != '\r') upto += stdout_[i];
      }
      if (upto != who + kText8 + "\n" + op) continue;
      seen = true;
      ASSERT_FALSE(w.rows.empty());
      EXPECT_EQ(w.rows.at(0), who);
      EXPECT_EQ(w.rows.at(1), "nicht genug Speicher mehr vorhanden !!");
      EXPECT_EQ(w.rows.at(2), op);
      EXPECT_TRUE(row_attr(w, 1, 0x4F) && row_attr(w, 25, 0x4F)) << "red page";
    }
    EXPECT_TRUE(seen) << "a wait after the far heap's report";
  }

  // Keys for the waits of a run (each character of the logo waits for the
  // reports of a monitor out of service).
  size_t keys_ = 400;

  void sweep(bool resize_too, const std::vector<Step>& sequence = steps(),
             const std::vector<std::string>& stays = {"vergessen", "init_dprint"}) {
    // A clean run: how many requests the sequence makes, and what it leaves.
    sim::DosRefusal none;
    none.resize = resize_too;
    RunResult clean;
    ASSERT_TRUE(run(none, &clean, sequence));
    check(clean, false);
    EXPECT_EQ(clean.left, stays);
    const uint32_t n = pc().dos.counted();
    ASSERT_GT(n, 20u);
    for (uint32_t k = 1; k <= n + 1; ++k) {
      SCOPED_TRACE("request " + std::to_string(k) + " of " + std::to_string(n) + " refused");
      sim::DosRefusal r;
      r.at = k;
      r.resize = resize_too;
      RunResult l;
      if (!run(r, &l, sequence)) continue;
      EXPECT_EQ(pc().dos.refused(), k <= n ? 1u : 0u);
      check(l, k <= n && !resize_too);
      if (HasFailure()) return;  // the first broken k tells enough
    }
  }
};

TEST_F(OutOfMemory, EveryAllocationRefusedInTurn) { sweep(false); }

TEST_F(OutOfMemory, EveryAllocationOrResizeRefusedInTurn) { sweep(true); }

TEST_F(OutOfMemory, EveryAllocationRefusedInTurnWhileTyping) { sweep(false, input_steps(), {}); }

TEST_F(OutOfMemory, EveryAllocationOrResizeRefusedInTurnWhileTyping) {
  sweep(true, input_steps(), {});
}

TEST_F(OutOfMemory, TimeAndProgressEveryAllocationRefusedInTurn) {
  keys_ = 1500;
  sweep(false, steps_time(), {});
}

}  // namespace
}  // namespace heaptest
