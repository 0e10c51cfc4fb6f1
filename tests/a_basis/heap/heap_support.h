// Test support for the heap monitor: a machine with a watcher on INT 21h
// (every DOS memory call the program makes, with the interrupt flag at the
// time), the registry as it lies in memory, its consistency, and the texts
// of the reports.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/abasis.h"

namespace heaptest {

// ---- texts of the reports ----------------------------------------------------
inline const std::string kText7 =
    "\nwahrscheilich hat ein anderes Programm ihren Speicherkopf zerstoert\n\"Warmstart "
    "empfohlen\"";
inline const std::string kText8 = "\nnicht genug Speicher mehr vorhanden !!";
inline const std::string kText9 =
    "\nEigentlich haette das Speicherueberwachungsprogrammspeiueberwach\" sich melden muessen oder "
    "Microsoft - DOS hat Probleme \n(Zeiger verbogen) \"Warmstart empfohlen\"";
inline const std::string kTextOther =
    "\nDieser Cod darf von Microsoft - DOS nicht kommen \"Warmstart empfohlen\"";

// A refusal by DOS as the far heap reports it.
inline std::string dos_report(const std::string& name, const std::string& text,
                              const std::string& op) {
  return name + text + "\n" + op;
}

inline std::string address_line(const std::string& name) {
  return "\n   Hallo:   \"" + name + "\"";
}
inline const std::string kClosing =
    "\n\n\n  Sie duerfen jetzt dreimal eine Taste betaetigen eh es weitergeht !!!";
inline const std::string kTherefore =
    "\nDeshalb koennen sie Speicher weder schliessen noch dessen Groesse aendern.";
inline const std::string kNothingYet =
    "\nSie haben noch gar keinen Speicher geholt!!!" + kTherefore;
inline const std::string kBent = "\nSie haben ihren Zeiger verbogen !" + kTherefore;
inline const std::string kNoHeap = "\nEs ist kein neuer Speicher mehr aus dem HEAP zu Holen";
inline std::string no_block(unsigned entries) {
  return kNoHeap + "\nEs sind zur Zeit: " + std::to_string(entries) + " Bereiche";
}
inline const std::string kBreakdown =
    "\nSchlimm Schlimm !!!\nEs bekommt nicht mal das Speicherueberwachungsprogramm ein paar Bytes "
    "aus dem HEAP!!!\nDadurch werden saemtliche folgenden Speicheroperationen Fehler melden und "
    "die Verantwortung liegt bei dir !!!";
// A whole report of the registry on behalf of `name`.
inline std::string monitor_report(const std::string& name, const std::string& texts) {
  return address_line(name) + texts + kClosing;
}

// Keys that answer `n` waits.
inline std::vector<sim::ScriptKey> keys(size_t n) {
  return std::vector<sim::ScriptKey>(n, sim::ScriptKey(sim::key::enter));
}

inline std::string far_text(platform::FarPtr p) {
  char b[16];
  snprintf(b, sizeof b, "%04X:%04X", p.seg(), p.off());
  return b;
}

// ---- the machine ---------------------------------------------------------------
struct DosCall {
  uint8_t ah;
  uint16_t bx, es;      // in
  bool carry;           // out
  uint16_t ax, bx_out;  // out
  bool interrupts;      // interrupt flag during the call
};

// The displayed page at a wait for a key (INT 16h AH=00h/10h).
struct Wait {
  uint8_t page;
  std::vector<std::string> rows;   // characters, trailing blanks removed
  std::vector<std::string> attrs;  // attribute bytes of every cell
  bool interrupts;                 // interrupt flag at the wait
  size_t stdout_at;                // length of standard output then
};

struct Entry {
  platform::FarPtr block;
  platform::FarPtr name_copy;
  std::string name;
};

class Heap : public abtest::Fixture {
 protected:
  static constexpr platform::FarProc kWatcher = 0xD0000100;  // no simulated code there
  static constexpr platform::FarProc kKeyWatcher = 0xD0000200;

  // A machine with `dos` for its DOS memory, keys typed in order, memtest
  // as given (the tool sets 0 first), and the watcher on INT 21h.
  void start_dos(const sim::DosProfile& dos, const std::vector<sim::ScriptKey>& k = {},
                 uint8_t memtest_value = 0) {
    sim::Profile p;
    p.dos = dos;
    machine(p, k);
    memtest = memtest_value;
    calls_.clear();
    pc().set_handler(kWatcher, [this](platform::CpuRegs& r) {
      const uint8_t ah = r.ah();
      const DosCall c0{ah, r.bx(), r.es, false, 0, 0, pc().interrupts_enabled};
      pc().call(sim::addr::kInt21, r);
      if (ah == 0x48 || ah == 0x49 || ah == 0x4A) {
        DosCall c = c0;
        c.carry = r.carry;
        c.ax = r.ax();
        c.bx_out = r.bx();
        calls_.push_back(c);
      }
    });
    pc().mem.wr16(0, 0x21 * 4, platform::far_proc_off(kWatcher));
    pc().mem.wr16(0, 0x21 * 4 + 2, platform::far_proc_seg(kWatcher));
    waits_.clear();
    pc().set_handler(kKeyWatcher, [this](platform::CpuRegs& r) {
      if (r.ah() == 0x00 || r.ah() == 0x10) {
        Wait w;
        w.page = pc().video.active_page();
        w.interrupts = pc().interrupts_enabled;
        w.stdout_at = stdout_.size();
        if (record_screens_ && (!record_when_ || record_when_())) {
          for (int z = 0; z < pc().video.rows(); ++z) {
            w.rows.push_back(screen::row_text(pc(), w.page, z));
            std::string a;
            for (uint16_t c = 0; c < pc().video.columns(); ++c) {
              a += static_cast<char>(pc().video.attr_at(w.page, static_cast<uint16_t>(z), c));
            }
            w.attrs.push_back(a);
          }
        }
        waits_.push_back(w);
      }
      pc().call(sim::addr::kInt16, r);
    });
    pc().mem.wr16(0, 0x16 * 4, platform::far_proc_off(kKeyWatcher));
    pc().mem.wr16(0, 0x16 * 4 + 2, platform::far_proc_seg(kKeyWatcher));
  }
  // Every cell of row `zeile` (1-based) at wait `i` has attribute `a`.
  static bool row_attr(const Wait& w, int zeile, uint8_t a) {
    return w.attrs.at(static_cast<size_t>(zeile - 1)).find_first_not_of(static_cast<char>(a)) ==
           std::string::npos;
  }
  void start(const std::vector<sim::ScriptKey>& k = {}, uint8_t memtest_value = 0) {
    start_dos(sim::DosProfile(), k, memtest_value);
  }
  void forget() { calls_.clear(); }
  // Standard output with the line ends as the program wrote them (a run
  // time in text mode may add a carriage return to each).
  std::string out() const {
    std::string s;
    for (char c : stdout_) {
      if (c != '\r') s += c;
    }
    return s;
  }

  std::vector<DosCall> calls(uint8_t ah) const {
    std::vector<DosCall> out;
    for (const DosCall& c : calls_) {
      if (c.ah == ah) out.push_back(c);
    }
    return out;
  }
  bool any_call_with_interrupts() const {
    for (const DosCall& c : calls_) {
      if (c.interrupts) return true;
    }
    return false;
  }

  uint16_t mcb_size(uint16_t seg) const { return pc_->mem.rd16(static_cast<uint16_t>(seg - 1), 3); }
  uint16_t mcb_owner(uint16_t seg) const {
    return pc_->mem.rd16(static_cast<uint16_t>(seg - 1), 1);
  }
  bool allocated(uint16_t seg) const { return mcb_owner(seg) != 0; }
  // The MCB chain walks, and `seg` starts one of its blocks.
  bool is_block(uint16_t seg) const {
    std::vector<sim::McbInfo> chain;
    if (!pc_->dos.walk(&chain)) return false;
    for (const sim::McbInfo& m : chain) {
      if (m.mcb + 1 == seg) return true;
    }
    return false;
  }
  // Paragraphs of the program's blocks apart from its own (PSP) block.
  uint32_t held() const {
    std::vector<sim::McbInfo> chain;
    pc_->dos.walk(&chain);
    uint32_t n = 0;
    for (const sim::McbInfo& m : chain) {
      if (m.owner == pc_->dos.psp() && m.mcb + 1 != pc_->dos.psp()) n += m.size + 1u;
    }
    return n;
  }

  static std::string text_at(platform::FarPtr p) {
    std::string s;
    for (uint16_t i = 0; i < 0xFFFF && p.get8(i) != 0; ++i) s += static_cast<char>(p.get8(i));
    return s;
  }

  std::vector<Entry> registry() const {
    std::vector<Entry> out;
    if (speiptr.is_null()) return out;
    for (uint16_t i = 0; i < basis.wSpeiAnz; ++i) {
      const uint32_t b = speiptr.get32(static_cast<uint16_t>(i * 8));
      const uint32_t n = speiptr.get32(static_cast<uint16_t>(i * 8 + 4));
      Entry e;
      e.block = platform::FarPtr::at(static_cast<uint16_t>(b >> 16), static_cast<uint16_t>(b));
      e.name_copy = platform::FarPtr::at(static_cast<uint16_t>(n >> 16), static_cast<uint16_t>(n));
      e.name = text_at(e.name_copy);
      out.push_back(e);
    }
    return out;
  }
  // Paragraphs (MCBs included) of the registry, its entries' blocks and
  // name copies: what the program should hold when nothing leaked.
  uint32_t accounted() const {
    if (speiptr.is_null()) return 0;
    uint32_t n = mcb_size(speiptr.seg()) + 1u;
    for (const Entry& e : registry()) {
      n += mcb_size(e.block.seg()) + 1u + mcb_size(e.name_copy.seg()) + 1u;
    }
    return n;
  }
  std::vector<std::string> owners() const {
    std::vector<std::string> out;
    for (const Entry& e : registry()) out.push_back(e.name);
    return out;
  }

  // The registry's invariants: no entries exactly when there is no registry
  // block; the block holds the entries; every entry's block and name copy
  // are DOS blocks of the program, each copy exactly its name and
  // terminator, rounded to paragraphs.
  ::testing::AssertionResult consistent() const {
    if (speiptr.is_null() != (basis.wSpeiAnz == 0)) {
      return ::testing::AssertionFailure()
             << "speiptr " << far_text(speiptr) << " with " << basis.wSpeiAnz << " entries";
    }
    if (speiptr.is_null()) return ::testing::AssertionSuccess();
    std::vector<sim::McbInfo> chain;
    if (!pc_->dos.walk(&chain)) return ::testing::AssertionFailure() << "MCB chain destroyed";
    std::vector<bool> starts(0x10000, false);
    for (const sim::McbInfo& m : chain) starts[static_cast<uint16_t>(m.mcb + 1)] = true;
    const auto is_block = [&](uint16_t seg) { return starts[seg]; };
    if (speiptr.off() != 0 || !is_block(speiptr.seg()) || !allocated(speiptr.seg())) {
      return ::testing::AssertionFailure()
             << "registry block " << far_text(speiptr) << " is no block";
    }
    if (mcb_size(speiptr.seg()) * 16u < basis.wSpeiAnz * 8u) {
      return ::testing::AssertionFailure() << "registry block of " << mcb_size(speiptr.seg())
                                           << " paragraphs for " << basis.wSpeiAnz << " entries";
    }
    for (const Entry& e : registry()) {
      if (e.block.off() != 0 || !is_block(e.block.seg()) || !allocated(e.block.seg())) {
        return ::testing::AssertionFailure()
               << "block " << far_text(e.block) << " of \"" << e.name << "\" is no allocated block";
      }
      if (e.name_copy.off() != 0 || !is_block(e.name_copy.seg()) || !allocated(e.name_copy.seg())) {
        return ::testing::AssertionFailure()
               << "name copy of " << far_text(e.block) << " is no block";
      }
      if (mcb_size(e.name_copy.seg()) != (e.name.size() + 1 + 15) / 16) {
        return ::testing::AssertionFailure() << "name copy \"" << e.name << "\" has "
                                             << mcb_size(e.name_copy.seg()) << " paragraphs";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<DosCall> calls_;
  std::vector<Wait> waits_;
  bool record_screens_ = true;
  std::function<bool()> record_when_;  // when set: record only the waits it picks
};

}  // namespace heaptest
