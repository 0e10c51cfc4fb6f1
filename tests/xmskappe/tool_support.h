// Test support for whole runs of the tool on the simulated PC: the
// screen at every wait for a key, at every delay of the run time and at
// the end; the XMS driver's blocks afterwards; the check that the tool
// locks and frees only handles that an allocation returned to it.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/a_basis/messages/box_support.h"
#include "tests/support/xms_handles.h"

// xmskappe/main.cpp's main (tests/support/xmskappe_main.cpp).
int xmskappe_test_main(int argc, char** argv);

namespace tooltest {

constexpr uint32_t kMb = 1024;          // KB
constexpr uint32_t kZiel = 1020 * kMb;  // the default target, KB

// A VGA colour PC with an XMS 3.00 driver whose extended memory is one free
// extent of `frei_kb`, blocks placed as HIMEM places them.
inline sim::Profile rechner(uint32_t frei_kb,
                            sim::XmsPlacement platz = sim::XmsPlacement::kFirstFit) {
  sim::Profile p;
  p.xms.free_kb = frei_kb;
  p.xms.placement = platz;
  return p;
}

inline std::vector<sim::ScriptKey> tasten(size_t n) {
  return std::vector<sim::ScriptKey>(n, sim::ScriptKey(sim::key::enter));
}

// A block the driver holds after a run.
struct Block {
  uint32_t offset_kb, kb;
  uint8_t locks;
  bool operator==(const Block& o) const {
    return offset_kb == o.offset_kb && kb == o.kb && locks == o.locks;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Block& b) {
  return os << "{at " << b.offset_kb << " KB, " << b.kb << " KB, locks " << int(b.locks) << "}";
}
using Bloecke = std::vector<Block>;
using Frei = std::vector<std::pair<uint32_t, uint32_t>>;  // offset, KB

class Tool : public boxtest::BoxFixture {
 protected:
  static constexpr platform::FarProc kPausenWaechter = 0xD0000300;  // no simulated code there

  // Runs the tool with `args` (argv[0] is its name) on a machine from `p`
  // with `keys`. Records the screen at every key wait (bilder_), at every
  // delay (pausen_, with its length in pausen_ms_) and after main (ende_).
  // A wait beyond the keys, an exit through DOS or a call into nowhere
  // throws.
  int lauf(const sim::Profile& p, std::initializer_list<const char*> args,
           const std::vector<sim::ScriptKey>& keys = {}) {
    return lauf(p, std::vector<std::string>(args.begin(), args.end()), keys);
  }
  int lauf(const sim::Profile& p, const std::vector<std::string>& args,
           const std::vector<sim::ScriptKey>& keys) {
    start(p, keys);
    // The screen at every key wait, and how much standard output stood then.
    warte_stdout_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool wartet = r.ah() == 0x00 || r.ah() == 0x10;
      if (wartet) {
        bilder_.push_back(jetzt());
        warte_stdout_.push_back(stdout_.size());
      }
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (wartet) bilder_.back().taste = r.ax();
    });
    host().on_exit = [](uint8_t code) {
      throw std::runtime_error("the program ended through DOS with " + std::to_string(code));
    };
    pausen_.clear();
    pausen_ms_.clear();
    pausen_versteckt_.clear();
    heap_hoch_ = 0;
    if (heap_messen_) heap_beobachten();
    if (dos_zeile_ != 0) {
      platform::CpuRegs r;  // INT 10h AH=02h, as DOS left it
      r.set_ah(0x02);
      r.set_bh(0);
      r.set_dx(static_cast<uint16_t>((dos_zeile_ - 1) << 8 | (dos_spalte_ - 1)));
      pc().call(sim::addr::kInt10, r);
    }
    pc().set_handler(kPausenWaechter, [this](platform::CpuRegs& r) {
      if (r.ah() == 0x86) {
        pausen_.push_back(jetzt());
        pausen_versteckt_.push_back(pc().video.cursor_hidden());
        pausen_ms_.push_back(((static_cast<uint32_t>(r.cx()) << 16) | r.dx()) / 1000);
      }
      pc().call(sim::addr::kInt15, r);
    });
    pc().mem.wr16(0, 0x15 * 4, platform::far_proc_off(kPausenWaechter));
    pc().mem.wr16(0, 0x15 * 4 + 2, platform::far_proc_seg(kPausenWaechter));
    anfang_ = jetzt();
    frei_vorher_ = pc().xms.free_list();

    args_ = {"C:\\XMSKAPPE.EXE"};
    args_.insert(args_.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : args_) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int rc = xmskappe_test_main(static_cast<int>(args_.size()), argv.data());
    ende_ = jetzt();
    return rc;
  }

  // The driver's blocks after the run (the machine's own layout included).
  Bloecke bloecke() const {
    Bloecke b;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      b.push_back(Block{h.offset_kb, h.size_kb, h.locks});
    }
    return b;
  }
  Frei frei() const { return pc_->xms.free_list(); }
  uint32_t aufrufe(uint8_t fn) const {
    uint32_t n = 0;
    for (const sim::XmsCall& c : pc_->xms.log()) n += c.function == fn ? 1 : 0;
    return n;
  }

  // Every lock and free names a handle that a successful allocation of
  // this run returned and that was not freed since; no unlock, no other
  // allocating call.
  ::testing::AssertionResult nur_eigene_handles() const {
    const xmstest::HandleFehler f = xmstest::fremde_handles(pc_->xms);
    if (f.aufruf == 0) return ::testing::AssertionSuccess();
    if (f.fremde_funktion) {
      return ::testing::AssertionFailure() << "call " << f.aufruf << ": unexpected function "
                                           << std::hex << int(f.function) << "h";
    }
    return ::testing::AssertionFailure()
           << "call " << f.aufruf << ": function " << std::hex << int(f.function)
           << "h with handle " << f.handle << ", which no allocation of the run returned";
  }

  // The heap's high-water mark in paragraphs: the end of the highest block
  // the program holds, from the start of the free memory it found (every
  // DOS call looked at, as a resident program in front of DOS would).
  void heap_beobachten() {
    std::vector<sim::McbInfo> kette;
    EXPECT_TRUE(pc().dos.walk(&kette));
    uint16_t basis = 0;
    for (const sim::McbInfo& m : kette) {
      if (m.owner == 0 && m.size > 0) {
        basis = static_cast<uint16_t>(m.mcb + 1);
        break;
      }
    }
    constexpr platform::FarProc kHaken = 0xD0000310;  // no simulated code there
    const platform::FarProc alt =
        static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4)) |
        static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4 + 2)) << 16;
    pc().mem.wr16(0, 0x21 * 4, platform::far_proc_off(kHaken));
    pc().mem.wr16(0, 0x21 * 4 + 2, platform::far_proc_seg(kHaken));
    pc().set_handler(kHaken, [this, basis, alt](platform::CpuRegs& r) {
      pc().call(alt, r);
      std::vector<sim::McbInfo> k;
      pc().dos.walk(&k);
      for (const sim::McbInfo& m : k) {
        if (m.owner != pc().dos.psp() || m.mcb < basis) continue;
        heap_hoch_ = std::max<uint32_t>(heap_hoch_, m.mcb + 1u + m.size - basis);
      }
    });
  }

  std::vector<std::string> args_;
  bool heap_messen_ = false;
  uint32_t heap_hoch_ = 0;
  std::vector<size_t> warte_stdout_;  // per key wait: length of stdout_ then
  std::vector<boxtest::Bild> pausen_;
  std::vector<uint32_t> pausen_ms_;
  std::vector<bool> pausen_versteckt_;  // per delay: the cursor hidden then
  // Where DOS's cursor stands when the tool starts (1-based; 0: the
  // machine's own, the top left corner).
  uint8_t dos_spalte_ = 0, dos_zeile_ = 0;
  boxtest::Bild anfang_, ende_;
  Frei frei_vorher_;
};

// ---- expected screens ----------------------------------------------------------

// A page as 25 rows of 80 characters and their attributes.
struct Seite {
  std::vector<std::string> text = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::string> attr;
  explicit Seite(uint8_t grund = 0x0F)
      : attr(25, std::string(80, static_cast<char>(grund))) {}
  // Text at row z, column s (1-based) in attribute a.
  void setze(int z, int s, const std::string& t, uint8_t a) {
    for (size_t i = 0; i < t.size(); ++i) {
      text[z - 1][s - 1 + i] = t[i];
      attr[z - 1][s - 1 + i] = static_cast<char>(a);
    }
  }
};

// Page p of a recorded screen is exactly `soll`; the differing rows are
// printed both ways.
inline ::testing::AssertionResult gleich(const boxtest::Bild& b, int p, const Seite& soll) {
  std::string fehler;
  int falsch = 0;
  for (int z = 1; z <= 25; ++z) {
    std::string t, a;
    for (int s = 1; s <= 80; ++s) {
      t += static_cast<char>(b.zeichen(p, z, s));
      a += static_cast<char>(b.attr(p, z, s));
    }
    if ((t != soll.text[z - 1] || a != soll.attr[z - 1]) && ++falsch > 4) {
      fehler += "...\n";
      break;
    }
    if (t != soll.text[z - 1] || a != soll.attr[z - 1]) {
      char hex[3];
      std::string ah, sh;
      for (int s = 0; s < 80; ++s) {
        snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(a[s]));
        ah += hex;
        snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(soll.attr[z - 1][s]));
        sh += hex;
      }
      fehler += "row " + std::to_string(z) + "\n  is     |" + t + "|\n  wanted |" +
                soll.text[z - 1] + "|\n  is     " + ah + "\n  wanted " + sh + "\n";
    }
  }
  if (fehler.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fehler;
}

// An amount as the state screen shows it: 11 columns, right-aligned.
inline std::string feld(uint64_t v) {
  char t[24];
  snprintf(t, sizeof t, "%11llu", static_cast<unsigned long long>(v));
  return t;
}

// The four amounts of a KB value; bytes from 4 GB on as the marker.
inline std::string mengen(uint32_t kb) {
  const std::string b = kb >= 0x400000u ? ">4294967295" : feld(static_cast<uint64_t>(kb) * 1024);
  return b + feld(kb) + feld(kb >> 10) + feld(kb >> 20);
}

struct Zustand {
  uint16_t version = 0x0300, revision = 0x0301;
  uint16_t block2 = 0, gesamt2 = 0;
  uint32_t block3 = 0, gesamt3 = 0;
  bool ohne_xms3 = false;
};

inline std::string bcd(uint16_t w) {
  char t[8];
  snprintf(t, sizeof t, "%02X.%02X", w >> 8, w & 0xFF);
  return t;
}

// The state screen on a page cleared in attribute `grund`.
inline Seite zustand_seite(const Zustand& z, uint8_t grund = 0x0F) {
  Seite s(grund);
  s.setze(2, 2, " allgemeine Info zum Erweiterungspeicher > 1MB   XMS-Funktion (K.P. V1.00)", 0xE0);
  s.setze(4, 2, "XMS Version:       " + bcd(z.version), 0xF0);
  s.setze(5, 2, "XMS Revisions Nr.: " + bcd(z.revision), 0x70);
  s.setze(9, 2, "  XMS 2                           B         KB         MB         GB", 0x8B);
  s.setze(10, 2, "Groesster freier Block: " + mengen(z.block2), 0x2F);
  s.setze(11, 2, "Gesamter Speicher:      " + mengen(z.gesamt2), 0xF0);
  s.setze(13, 2, "  XMS 3                           B         KB         MB         GB", 0x8B);
  if (z.ohne_xms3) {
    s.setze(14, 2, "  wird nicht unterstuetzt -> keine Speicheranpassung ", 0x4F);
  } else {
    s.setze(14, 2, "Groesster freier Block: " + mengen(z.block3), 0xA0);
    s.setze(15, 2, "Gesamter Speicher:      " + mengen(z.gesamt3), 0xF0);
  }
  return s;
}

// The XMS 2 figures of a free amount (16 bits, capped).
inline uint16_t kb16(uint32_t kb) { return kb > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(kb); }

inline Zustand zustand_frei(uint32_t block, uint32_t gesamt) {
  Zustand z;
  z.block2 = kb16(block);
  z.gesamt2 = kb16(gesamt);
  z.block3 = block;
  z.gesamt3 = gesamt;
  return z;
}

// The line of the state screen after a reservation that did not leave
// exactly `ziel` KB free in all.
inline std::string hinweis(uint32_t gesamt, uint32_t ziel) {
  return "Ziel nicht genau erreicht: frei bleiben " + std::to_string(gesamt) + " KB statt " +
         std::to_string(ziel) + " KB";
}

// The state screen after a reservation of `ziel` KB: with the line of the
// target not met (row 17, white on red) when `gesamt` is not the target.
inline Seite nach_reservierung(uint32_t block, uint32_t gesamt, uint32_t ziel) {
  Seite s = zustand_seite(zustand_frei(block, gesamt));
  if (gesamt != ziel) s.setze(17, 2, hinweis(gesamt, ziel), 0x4F);
  return s;
}

}  // namespace tooltest
