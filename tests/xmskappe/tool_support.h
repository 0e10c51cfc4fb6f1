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

constexpr uint32_t kMb = 1024;            // KB
constexpr uint32_t kTarget = 1020 * kMb;  // the default target, KB

// A VGA colour PC with an XMS 3.00 driver whose extended memory is one free
// extent of `free_kb`, blocks placed as HIMEM places them.
inline sim::Profile machine_with(uint32_t free_kb,
                                 sim::XmsPlacement placement = sim::XmsPlacement::kFirstFit) {
  sim::Profile p;
  p.xms.free_kb = free_kb;
  p.xms.placement = placement;
  return p;
}

inline std::vector<sim::ScriptKey> keys_for(size_t n) {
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
using Blocks = std::vector<Block>;
using FreeList = std::vector<std::pair<uint32_t, uint32_t>>;  // offset, KB

class Tool : public boxtest::BoxFixture {
 protected:
  static constexpr platform::FarProc kDelayWatch = 0xD0000300;  // no simulated code there

  // Runs the tool with `args` (argv[0] is its name) on a machine from `p`
  // with `keys`. Records the screen at every key wait (pictures_), at every
  // delay (delays_, with its length in delay_ms_) and after main (end_).
  // A wait beyond the keys, an exit through DOS or a call into nowhere
  // throws.
  int run(const sim::Profile& p, std::initializer_list<const char*> args,
          const std::vector<sim::ScriptKey>& keys = {}) {
    return run(p, std::vector<std::string>(args.begin(), args.end()), keys);
  }
  int run(const sim::Profile& p, const std::vector<std::string>& args,
          const std::vector<sim::ScriptKey>& keys) {
    start(p, keys);
    // The screen at every key wait, and how much standard output stood then.
    stdout_at_wait_.clear();
    pc().set_handler(sim::addr::kInt16, [this](platform::CpuRegs& r) {
      const bool waiting = r.ah() == 0x00 || r.ah() == 0x10;
      if (waiting) {
        pictures_.push_back(now());
        stdout_at_wait_.push_back(stdout_.size());
      }
      if (!pc().keyboard.int16(r)) pc().fatal("keyboard script exhausted: the program waits");
      if (waiting) pictures_.back().key = r.ax();
    });
    host().on_exit = [](uint8_t code) {
      throw std::runtime_error("the program ended through DOS with " + std::to_string(code));
    };
    delays_.clear();
    delay_ms_.clear();
    delay_cursor_hidden_.clear();
    heap_peak_ = 0;
    if (measure_heap_) watch_heap();
    if (dos_row_ != 0) {
      platform::CpuRegs r;  // INT 10h AH=02h, as DOS left it
      r.set_ah(0x02);
      r.set_bh(0);
      r.set_dx(static_cast<uint16_t>((dos_row_ - 1) << 8 | (dos_col_ - 1)));
      pc().call(sim::addr::kInt10, r);
    }
    pc().set_handler(kDelayWatch, [this](platform::CpuRegs& r) {
      if (r.ah() == 0x86) {
        delays_.push_back(now());
        delay_cursor_hidden_.push_back(pc().video.cursor_hidden());
        delay_ms_.push_back(((static_cast<uint32_t>(r.cx()) << 16) | r.dx()) / 1000);
      }
      pc().call(sim::addr::kInt15, r);
    });
    pc().mem.wr16(0, 0x15 * 4, platform::far_proc_off(kDelayWatch));
    pc().mem.wr16(0, 0x15 * 4 + 2, platform::far_proc_seg(kDelayWatch));
    start_ = now();
    free_before_ = pc().xms.free_list();

    args_ = {"C:\\XMSKAPPE.EXE"};
    args_.insert(args_.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : args_) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int rc = xmskappe_test_main(static_cast<int>(args_.size()), argv.data());
    end_ = now();
    return rc;
  }

  // The driver's blocks after the run (the machine's own layout included).
  Blocks blocks_held() const {
    Blocks b;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      b.push_back(Block{h.offset_kb, h.size_kb, h.locks});
    }
    return b;
  }
  FreeList free_space() const { return pc_->xms.free_list(); }
  uint32_t calls(uint8_t fn) const {
    uint32_t n = 0;
    for (const sim::XmsCall& c : pc_->xms.log()) n += c.function == fn ? 1 : 0;
    return n;
  }

  // Every lock and free names a handle that a successful allocation of
  // this run returned and that was not freed since; no unlock, no other
  // allocating call.
  ::testing::AssertionResult only_own_handles() const {
    const xmstest::HandleError f = xmstest::foreign_handles(pc_->xms);
    if (f.call == 0) return ::testing::AssertionSuccess();
    if (f.foreign_function) {
      return ::testing::AssertionFailure()
             << "call " << f.call << ": unexpected function " << std::hex << int(f.function) << "h";
    }
    return ::testing::AssertionFailure()
           << "call " << f.call << ": function " << std::hex << int(f.function) << "h with handle "
           << f.handle << ", which no allocation of the run returned";
  }

  // The heap's high-water mark in paragraphs: the end of the highest block
  // the program holds, from the start of the free memory it found (every
  // DOS call looked at, as a resident program in front of DOS would).
  void watch_heap() {
    std::vector<sim::McbInfo> chain;
    EXPECT_TRUE(pc().dos.walk(&chain));
    uint16_t basis = 0;
    for (const sim::McbInfo& m : chain) {
      if (m.owner == 0 && m.size > 0) {
        basis = static_cast<uint16_t>(m.mcb + 1);
        break;
      }
    }
    constexpr platform::FarProc kHook21 = 0xD0000310;  // no simulated code there
    const platform::FarProc alt = static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4)) |
                                  static_cast<platform::FarProc>(pc().mem.rd16(0, 0x21 * 4 + 2))
                                      << 16;
    pc().mem.wr16(0, 0x21 * 4, platform::far_proc_off(kHook21));
    pc().mem.wr16(0, 0x21 * 4 + 2, platform::far_proc_seg(kHook21));
    pc().set_handler(kHook21, [this, basis, alt](platform::CpuRegs& r) {
      pc().call(alt, r);
      std::vector<sim::McbInfo> k;
      pc().dos.walk(&k);
      for (const sim::McbInfo& m : k) {
        if (m.owner != pc().dos.psp() || m.mcb < basis) continue;
        heap_peak_ = std::max<uint32_t>(heap_peak_, m.mcb + 1u + m.size - basis);
      }
    });
  }

  std::vector<std::string> args_;
  bool measure_heap_ = false;
  uint32_t heap_peak_ = 0;
  std::vector<size_t> stdout_at_wait_;  // per key wait: length of stdout_ then
  std::vector<boxtest::Picture> delays_;
  std::vector<uint32_t> delay_ms_;
  std::vector<bool> delay_cursor_hidden_;  // per delay: the cursor hidden then
  // Where DOS's cursor stands when the tool starts (1-based; 0: the
  // machine's own, the top left corner).
  uint8_t dos_col_ = 0, dos_row_ = 0;
  boxtest::Picture start_, end_;
  FreeList free_before_;
};

// ---- expected screens ----------------------------------------------------------

// A page as 25 rows of 80 characters and their attributes.
struct PageImage {
  std::vector<std::string> text = std::vector<std::string>(25, std::string(80, ' '));
  std::vector<std::string> attr;
  explicit PageImage(uint8_t background = 0x0F)
      : attr(25, std::string(80, static_cast<char>(background))) {}
  // Text at row z, column s (1-based) in attribute a.
  void put(int z, int s, const std::string& t, uint8_t a) {
    for (size_t i = 0; i < t.size(); ++i) {
      text[z - 1][s - 1 + i] = t[i];
      attr[z - 1][s - 1 + i] = static_cast<char>(a);
    }
  }
};

// Page p of a recorded screen is exactly `wanted`; the differing rows are
// printed both ways.
inline ::testing::AssertionResult same(const boxtest::Picture& b, int p, const PageImage& wanted) {
  std::string diffs_text;
  int wrong_rows = 0;
  for (int z = 1; z <= 25; ++z) {
    std::string t, a;
    for (int s = 1; s <= 80; ++s) {
      t += static_cast<char>(b.char_at(p, z, s));
      a += static_cast<char>(b.attr(p, z, s));
    }
    if ((t != wanted.text[z - 1] || a != wanted.attr[z - 1]) && ++wrong_rows > 4) {
      diffs_text += "...\n";
      break;
    }
    if (t != wanted.text[z - 1] || a != wanted.attr[z - 1]) {
      char hex[3];
      std::string ah, sh;
      for (int s = 0; s < 80; ++s) {
        snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(a[s]));
        ah += hex;
        snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(wanted.attr[z - 1][s]));
        sh += hex;
      }
      diffs_text += "row " + std::to_string(z) + "\n  is     |" + t + "|\n  wanted |" +
                    wanted.text[z - 1] + "|\n  is     " + ah + "\n  wanted " + sh + "\n";
    }
  }
  if (diffs_text.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diffs_text;
}

// An amount as the state screen shows it: 11 columns, right-aligned.
inline std::string field(uint64_t v) {
  char t[24];
  snprintf(t, sizeof t, "%11llu", static_cast<unsigned long long>(v));
  return t;
}

// The four amounts of a KB value; bytes from 4 GB on as the marker.
inline std::string amounts(uint32_t kb) {
  const std::string b = kb >= 0x400000u ? ">4294967295" : field(static_cast<uint64_t>(kb) * 1024);
  return b + field(kb) + field(kb >> 10) + field(kb >> 20);
}

struct StateFigures {
  uint16_t version = 0x0300, revision = 0x0301;
  uint16_t largest2 = 0, total2 = 0;
  uint32_t largest3 = 0, total3 = 0;
  bool without_xms3 = false;
};

inline std::string bcd(uint16_t w) {
  char t[8];
  snprintf(t, sizeof t, "%02X.%02X", w >> 8, w & 0xFF);
  return t;
}

// The state screen on a page cleared in attribute `background`.
inline PageImage state_page(const StateFigures& z, uint8_t background = 0x0F) {
  PageImage s(background);
  s.put(2, 2, " allgemeine Info zum Erweiterungspeicher > 1MB   XMS-Funktion (K.P. V1.00)", 0xE0);
  s.put(4, 2, "XMS Version:       " + bcd(z.version), 0xF0);
  s.put(5, 2, "XMS Revisions Nr.: " + bcd(z.revision), 0x70);
  s.put(9, 2, "  XMS 2                           B         KB         MB         GB", 0x8B);
  s.put(10, 2, "Groesster freier Block: " + amounts(z.largest2), 0x2F);
  s.put(11, 2, "Gesamter Speicher:      " + amounts(z.total2), 0xF0);
  s.put(13, 2, "  XMS 3                           B         KB         MB         GB", 0x8B);
  if (z.without_xms3) {
    s.put(14, 2, "  wird nicht unterstuetzt -> keine Speicheranpassung ", 0x4F);
  } else {
    s.put(14, 2, "Groesster freier Block: " + amounts(z.largest3), 0xA0);
    s.put(15, 2, "Gesamter Speicher:      " + amounts(z.total3), 0xF0);
  }
  return s;
}

// The XMS 2 figures of a free amount (16 bits, capped).
inline uint16_t kb16(uint32_t kb) { return kb > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(kb); }

inline StateFigures state_free(uint32_t block, uint32_t total) {
  StateFigures z;
  z.largest2 = kb16(block);
  z.total2 = kb16(total);
  z.largest3 = block;
  z.total3 = total;
  return z;
}

// The line of the state screen after a reservation that did not leave
// exactly `target` KB free in all.
inline std::string hint(uint32_t total, uint32_t target) {
  return "Ziel nicht genau erreicht: frei bleiben " + std::to_string(total) + " KB statt " +
         std::to_string(target) + " KB";
}

// The state screen after a reservation of `target` KB: with the line of the
// target not met (row 17, white on red) when `total` is not the target.
inline PageImage after_reservation(uint32_t block, uint32_t total, uint32_t target) {
  PageImage s = state_page(state_free(block, total));
  if (total != target) s.put(17, 2, hint(total, target), 0x4F);
  return s;
}

}  // namespace tooltest
