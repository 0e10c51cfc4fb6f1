// libFuzzer target: arbitrary calls of the display, frame, scroll, save
// stack, value, message box, stream, conversion and heap operations of
// A_BASIS, and of its clock, progress bar and start logo, with arbitrary
// arguments and texts, on a fresh simulated PC per input. A finding is a
// sanitizer report, a hang (libFuzzer's -timeout), or one of the checks
// below failing (abort with a message):
//  - nothing is written into the video buffer outside the pages
//    0..vga.bMaxSeite, nor into the rest of the video segment beyond 32 KiB
//    (canaries);
//  - the DOS memory control block chain stays valid, the registry's entries
//    name live blocks of the program, and without a refusal the program
//    owns exactly the registry, its name copies and the blocks it lists;
//  - the interrupt flag is restored and the monitor's busy bit is clear;
//  - the conversions give the results their definitions give;
//  - at the end, with the save stack reset and every block the input took
//    released, nothing is left registered.
// An input ends cleanly when the typist has no key left for a wait.
//
// Input: byte 0 machine, byte 1 memory and keys, then operations.
//   byte 0: bits 0-1 adapter/mode (VGA 80 columns, VGA 40 columns, mono,
//           EGA), bits 2-3 rows (25, 28, 50, 25), bits 4-5 page length rule
//           (round to 2 KiB, +256, keep, keep), bit 6 memtest 0 (else 1),
//           bit 7 mouse driver and vga.bMaus.
//   byte 1: bits 0-2 free DOS memory (600 KB down to 3 KB), bits 3-4 keys
//           (Alt+End only, Enter only, alternating, from the input: then a
//           count byte and that many key bytes), always followed by Alt+End
//           and Esc in turn (Alt+End ends step mode, Esc the diagnostic view).
//   then: one operation byte and its arguments each; see run_op() (FEh: a
//   menu session, run_menu(); FDh: an input session, run_eingabe(); FCh:
//   time and progress, run_zeit()).
#include <float.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "platform/machine.h"
#include "platform/sim/pc.h"
#include "tests/support/abasis.h"

using platform::FarPtr;

namespace {

constexpr int kMaxOps = 96;
constexpr size_t kTailKeys = 1500;

// The typist has no key left: the input ends here, cleanly.
struct OutOfKeys {};

[[noreturn]] void fail(const char* op, const std::string& what) {
  fprintf(stderr, "\n*** abasis_fuzz: after %s: %s\n", op, what.c_str());
  abort();
}

// ---- reading the input -------------------------------------------------------

class Input {
 public:
  Input(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool empty() const { return i_ >= n_; }
  size_t pos() const { return i_; }
  // The bytes from `from` to here, in hex (for the trace).
  std::string hex_since(size_t from) const {
    std::string h;
    char b[4];
    for (size_t k = from; k < i_ && k < n_ && h.size() < 72; ++k) {
      snprintf(b, sizeof b, "%02X ", p_[k]);
      h += b;
    }
    return h;
  }
  uint8_t u8() { return i_ < n_ ? p_[i_++] : 0; }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  // Mostly values around the screen's edges and the special codes.
  int16_t i16() {
    static const int16_t kTable[] = {
        OHNE_ANGABE, 0,      1,      2,      3,      4,      5,      7,      8,       9,
        10,          15,     16,     20,     23,     24,     25,     26,     27,      28,
        29,          30,     38,     39,     40,     41,     42,     48,     49,      50,
        51,          52,     60,     69,     70,     77,     78,     79,     80,      81,
        82,          100,    127,    128,    160,    255,    256,    0x400,  0x401,   0x404,
        0x405,       -1,     -2,     -3,     -5,     -10,    -24,    -25,    -26,     -40,
        -79,         -80,    -81,    -200,   0x1FFF, 0x2000, 0x2001, 0x2002, 0x2005,  0x2010,
        0x2018,      0x2019, 0x2028, 0x204F, 0x2050, 0x2051, 0x2100, 0x7FFF, -0x7FFF, 0x81,
        0x8F,        0x7F,   0x4000, 0x6000};
    constexpr uint8_t kN = sizeof kTable / sizeof kTable[0];
    uint8_t b = u8();
    if (b < 0xE0) return kTable[b % kN];
    return static_cast<int16_t>(u16());
  }
  uint8_t b8() {
    static const uint8_t kTable[] = {0,  1,  2,  3,  4,  5,   7,   8,    9,    10,   15,   16, 20,
                                     23, 24, 25, 26, 27, 28,  29,  39,   40,   41,   49,   50, 51,
                                     78, 79, 80, 81, 82, 127, 128, 0x81, 0x8F, 0xFE, 0xFF, 6,  11};
    constexpr uint8_t kN = sizeof kTable / sizeof kTable[0];
    uint8_t b = u8();
    if (b < 0xC0) return kTable[b % kN];
    return u8();
  }
  int32_t i32() {
    static const int32_t kTable[] = {0,          1,
                                     -1,         5,
                                     -5,         9,
                                     10,         42,
                                     99,         100,
                                     255,        256,
                                     1020,       4095,
                                     65535,      65536,
                                     999999999,  1000000000,
                                     -999999999, -1000000000,
                                     0x7FFFFFFF, static_cast<int32_t>(0x80000000u),
                                     0x12345678, -0x12345678,
                                     0xFFFF0,    0x10000};
    constexpr uint8_t kN = sizeof kTable / sizeof kTable[0];
    uint8_t b = u8();
    if (b < 0xD0) return kTable[b % kN];
    return static_cast<int32_t>(u32());
  }
  // A text in a buffer of its exact size (so that reading past the
  // terminator is a sanitizer finding). Short texts come from the input,
  // long ones repeat a piece of it.
  std::vector<char> text() {
    uint8_t sel = u8();
    std::vector<char> t;
    if (sel < 0xC0) {
      size_t len = sel % 96;
      for (size_t k = 0; k < len; ++k) t.push_back(static_cast<char>(u8()));
    } else {
      static const size_t kLong[] = {79,   80,   81,   159,  160,  1999,  2000,  2001,
                                     2240, 2243, 2500, 4000, 8000, 20000, 65534, 65535};
      size_t len = kLong[(sel - 0xC0) % (sizeof kLong / sizeof kLong[0])];
      size_t plen = 1 + u8() % 8;
      char piece[8];
      for (size_t k = 0; k < plen; ++k) {
        piece[k] = static_cast<char>(u8());
        if (piece[k] == 0) piece[k] = ' ';
      }
      t.resize(len);
      for (size_t k = 0; k < len; ++k) t[k] = piece[k % plen];
    }
    // Cut at an embedded terminator, so the buffer ends right behind it.
    size_t z = 0;
    while (z < t.size() && t[z] != 0) ++z;
    t.resize(z);
    t.push_back(0);
    return t;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
};

// ---- the machine and its checks ------------------------------------------------

// Canary byte of video offset i (a pattern no screen write produces by chance).
uint8_t canary(uint32_t i) { return static_cast<uint8_t>(0xA5 ^ (i * 37u)); }
const std::vector<uint8_t>& canaries() {
  static const std::vector<uint8_t> c = [] {
    std::vector<uint8_t> v(0x10000);
    for (uint32_t i = 0; i < v.size(); ++i) v[i] = canary(i);
    return v;
  }();
  return c;
}

struct Run {
  sim::TestHost host;  // outlives the machine
  std::unique_ptr<sim::Pc> pc;
  uint32_t video_lin = 0;      // linear address of the video buffer
  uint32_t page_end = 0x8000;  // first byte behind the last page
  std::vector<FarPtr> held;    // blocks the input took with holspei
  uint8_t streams[MAX_ANZ_STREAM + 1] = {};
  uint8_t nstreams = 0;

  uint8_t* mem() { return pc->mem.base(); }

  // Pages 0..bMaxSeite: page p starts at p * length and holds a screen.
  // While the library's record differs from what the BIOS reports (a mode
  // or font set by the BIOS alone, not yet read back), the BIOS's own eight
  // pages count too: its teletype writes the displayed page by its figures.
  static uint32_t pages_end(uint32_t last, uint32_t len, uint32_t screen) {
    uint32_t end = last * len + (len > screen ? len : screen);
    return end < 0x8000 ? end : 0x8000;
  }
  void find_page_end() {
    const sim::Video& v = pc->video;
    uint32_t len = vga.wSeitenLaenge, screen = 2u * vga.wSpalten * vga.bZeilen;
    page_end = 0x8000;
    if (vga.bInitDprint == 0 || len == 0 || screen == 0) return;
    page_end = pages_end(vga.bMaxSeite, len, screen);
    if (vga.wSpalten != v.columns() || vga.bZeilen != v.rows() || len != v.page_length()) {
      uint32_t bios =
          pages_end(sim::Video::kPages - 1, v.page_length(), 2u * v.columns() * v.rows());
      if (bios > page_end) page_end = bios;
    }
  }
  // After a mode or font change by the BIOS the 32 KiB were cleared; only
  // the canaries behind 32 KiB stay. The geometry the library works with may
  // change with any page operation (a refresh of its state), so the end of
  // the pages is found again after every operation: bytes are checked from
  // the later of the two ends, and the canaries move to the new end.
  bool cleared = false;
  void new_geometry() { cleared = true; }
  void check_and_move_canaries(const char* op) {
    uint32_t old_end = page_end;
    find_page_end();
    check_canaries(op, cleared ? 0x8000 : (old_end > page_end ? old_end : page_end));
    if (cleared || page_end != old_end) fill_canaries();
    cleared = false;
  }
  void fill_canaries() {
    memcpy(mem() + video_lin + page_end, canaries().data() + page_end, 0x10000 - page_end);
  }
  void check_canaries(const char* op) { check_canaries(op, page_end); }
  void check_canaries(const char* op, uint32_t from) {
    if (memcmp(mem() + video_lin + from, canaries().data() + from, 0x10000 - from) == 0) return;
    for (uint32_t i = from; i < 0x10000; ++i) {
      if (mem()[video_lin + i] != canary(i)) {
        char buf[160];
        snprintf(buf, sizeof buf,
                 "byte at video offset %05Xh (pages end at %05Xh, buffer at %05Xh) was written",
                 static_cast<unsigned>(i), static_cast<unsigned>(page_end),
                 static_cast<unsigned>(video_lin));
        fail(op, buf);
      }
    }
  }

  // Blocks of the program on the MCB chain (its own PSP block excluded).
  bool program_blocks(std::vector<sim::McbInfo>* out) const {
    std::vector<sim::McbInfo> all;
    if (!pc->dos.walk(&all)) return false;
    for (const auto& m : all)
      if (m.owner == pc->dos.psp() && static_cast<uint16_t>(m.mcb + 1) != pc->dos.psp())
        out->push_back(m);
    return true;
  }
  static bool has_block(const std::vector<sim::McbInfo>& v, uint16_t seg) {
    for (const auto& m : v)
      if (static_cast<uint16_t>(m.mcb + 1) == seg) return true;
    return false;
  }

  bool refused() const { return (besy.wDebugFlags & (2 | 8)) != 0 || memtest == 2; }

  void check(const char* op) {
    check_and_move_canaries(op);
    if (!pc->interrupts_enabled) fail(op, "interrupts left disabled");
    if (besy.wSchalter & 1) fail(op, "heap monitor busy bit left set");
    if (basis.bStreamAnz > MAX_ANZ_STREAM) fail(op, "basis.bStreamAnz above 6");
    if (vga.bBsPushAnz > MAX_BSPUSH) fail(op, "vga.bBsPushAnz above 16");
    std::vector<sim::McbInfo> blocks;
    if (!program_blocks(&blocks)) fail(op, "DOS memory control block chain destroyed");
    if (besy.wDebugFlags & 8) return;  // monitor out of service: it keeps nothing
    if ((basis.wSpeiAnz == 0) != speiptr.is_null())
      fail(op, "registry: entry count " + std::to_string(basis.wSpeiAnz) +
                   (speiptr.is_null() ? " without" : " with") + " a registry block");
    if (speiptr.is_null()) {
      if (!refused() && !blocks.empty())
        fail(op, "nothing registered, but the program owns " + std::to_string(blocks.size()) +
                     " DOS blocks");
      return;
    }
    if (speiptr.off() != 0 || !has_block(blocks, speiptr.seg()))
      fail(op, "registry block is no DOS block of the program");
    for (uint16_t k = 0; k < basis.wSpeiAnz; ++k) {
      uint32_t blk = speiptr.get32(static_cast<uint16_t>(8 * k));
      uint32_t name = speiptr.get32(static_cast<uint16_t>(8 * k + 4));
      if (!has_block(blocks, static_cast<uint16_t>(blk >> 16)) || (blk & 0xFFFF) != 0)
        fail(op, "registry entry " + std::to_string(k) + " names no DOS block");
      if (!has_block(blocks, static_cast<uint16_t>(name >> 16)) || (name & 0xFFFF) != 0)
        fail(op, "registry entry " + std::to_string(k) + " has no name block");
    }
    if (!refused() && blocks.size() != 2u * basis.wSpeiAnz + 1)
      fail(op, "program owns " + std::to_string(blocks.size()) + " DOS blocks for " +
                   std::to_string(basis.wSpeiAnz) + " registry entries");
  }
};

sim::Profile make_profile(uint8_t m, uint8_t k, Input& in, std::vector<sim::ScriptKey>* typed) {
  sim::Profile p;
  switch (m & 3) {
    case 0: p.video.start_mode = 3; break;
    case 1: p.video.start_mode = 1; break;
    case 2: p.video.adapter = sim::VideoAdapter::kVgaMono; break;
    default: p.video.adapter = sim::VideoAdapter::kEga; break;
  }
  static const sim::RegenRule kRules[] = {sim::RegenRule::kRound2K, sim::RegenRule::kPlus256,
                                          sim::RegenRule::kKeep, sim::RegenRule::kKeep};
  p.video.regen = kRules[(m >> 4) & 3];
  p.mouse = (m & 0x80) != 0;
  static const uint16_t kFree[] = {600 * 64, 256 * 64, 64 * 64, 20 * 64,
                                   12 * 64,  9 * 64,   6 * 64,  3 * 64};
  p.dos.free_paragraphs = kFree[k & 7];

  std::vector<sim::ScriptKey> keys;
  switch ((k >> 3) & 3) {
    case 0: break;
    case 1: keys.assign(kTailKeys / 2, sim::key::enter); break;
    case 2:
      for (size_t i = 0; i < kTailKeys / 2; ++i)
        keys.push_back(i % 2 ? sim::key::alt_end : sim::key::enter);
      break;
    default: {
      static const uint16_t kKeys[] = {sim::key::enter, sim::key::alt_end, sim::key::esc,
                                       sim::key::space, sim::key::f1,      sim::key::grey_end,
                                       0x1E61 /* a */,  sim::key::end};
      uint8_t n = in.u8();
      for (uint8_t i = 0; i < n; ++i) keys.push_back(kKeys[in.u8() % 8]);
      break;
    }
  }
  for (size_t i = 0; i < kTailKeys; ++i) keys.push_back(i % 2 ? sim::key::esc : sim::key::alt_end);
  *typed = keys;
  return p;
}

// ---- conversions with their definitions ------------------------------------------

std::string ref_long_in_dez(int32_t v, uint8_t art) {
  int w = art & 0x7F;
  bool neg = v < 0;
  uint32_t mag = neg ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  char fill = ' ';
  std::string out;
  int places;
  if (neg) {
    places = w > 0 ? w - 1 : 0;
    if (places > 11) places = 11;
  } else {
    if (art & 0x80) fill = '0';
    if (w > 10) {
      out += fill;
      w = 10;
    }
    places = w;
  }
  static const uint32_t kPlace[] = {1000000000u, 100000000u, 10000000u, 1000000u, 100000u,
                                    10000u,      1000u,      100u,      10u,      1u};
  bool sig = false;
  for (int i = 0; i < 10; ++i) {
    int pos = 10 - i;
    uint32_t d = mag / kPlace[i];
    mag %= kPlace[i];
    if (!sig && d == 0 && pos != 1) {
      if (pos <= places) out += fill;
      continue;
    }
    if (!sig && neg) out += '-';
    sig = true;
    out += static_cast<char>('0' + d);
  }
  return out;
}

std::string ref_long_in_hex(int32_t v, uint8_t minanz) {
  if (minanz > 8) minanz = 8;
  std::string out = "0x";
  bool seen = false;
  for (int p = 7; p >= 0; --p) {
    uint32_t nib = (static_cast<uint32_t>(v) >> (4 * p)) & 15;
    if (nib != 0) seen = true;
    if (p < minanz || seen) out += "0123456789ABCDEF"[nib];
  }
  return out;
}

// Pointer offset (1-based end of the match) per the search's restart rule; 0 = none.
size_t ref_teilcmp(const uint8_t* s, size_t n, const uint8_t* teil) {
  size_t m = strlen(reinterpret_cast<const char*>(teil));
  if (m == 0) return 0;
  size_t j = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == teil[j]) {
      if (++j == m) return i + 1;
    } else if (j > 0) {
      j = 0;
      --i;  // the same byte again, against the first byte of teil
    }
  }
  return 0;
}

uint8_t fold(uint8_t c) { return (c >= 0x61 && c <= 0x7A) ? static_cast<uint8_t>(c & 0xDF) : c; }

std::string far_text(FarPtr p, uint16_t max) {
  std::string s;
  for (uint16_t i = 0; i < max; ++i) {
    uint8_t c = p.get8(i);
    if (c == 0) return s;
    s += static_cast<char>(c);
  }
  s += "<unterminated>";
  return s;
}

void expect_text(const char* op, const std::string& got, const std::string& want,
                 const std::string& args) {
  if (got != want) fail(op, args + ": got '" + got + "', expected '" + want + "'");
}

FarPtr ptr(std::vector<char>& t) { return FarPtr::of(t.data()); }

// Offset of a result pointer into a near text, or -1 when it points elsewhere.
long offset_in(FarPtr res, FarPtr base, size_t len) {
  if (res.is_null()) return 0;
  long k = static_cast<long>(res.off()) - static_cast<long>(base.off());
  if (k < 0 || static_cast<size_t>(k) > len || !(res == base + static_cast<uint16_t>(k))) return -1;
  return k;
}

void run_conversion(Run& r, Input& in) {
  uint8_t sub = in.u8() % 16;
  char args[96];
  switch (sub) {
    case 0: {
      int32_t v = in.i32();
      uint8_t art = in.b8();
      std::vector<char> buf(LONG_IN_DEZ_MAX, 'X');
      long_in_dez(ptr(buf), v, art);
      snprintf(args, sizeof args, "long_in_dez(%ld, 0x%02X)", static_cast<long>(v), art);
      std::string got(buf.data(), strnlen(buf.data(), buf.size()));
      if (got.size() == buf.size()) fail("long_in_dez", std::string(args) + ": no terminator");
      expect_text("long_in_dez", got, ref_long_in_dez(v, art), args);
      break;
    }
    case 1: {
      int32_t v = in.i32();
      uint8_t minanz = in.b8() % 12;
      FarPtr res = long_in_hex(v, minanz);
      r.check("long_in_hex");
      if (res.is_null()) break;
      snprintf(args, sizeof args, "long_in_hex(%ld, %u)", static_cast<long>(v), minanz);
      std::string got = far_text(res, 16);
      if (minanz != 0) expect_text("long_in_hex", got, ref_long_in_hex(v, minanz), args);
      speifrei(res, "abasis_fuzz");
      break;
    }
    case 2:
    case 3: {
      std::vector<char> text = in.text(), teil = in.text();
      size_t n = text.size() - 1;
      FarPtr res = textteilcmp(ptr(text), ptr(teil));
      long k = offset_in(res, ptr(text), n);
      if (k < 0) fail("textteilcmp", "result points outside the text");
      if (n <= 0xFFFF) {
        size_t want = ref_teilcmp(reinterpret_cast<uint8_t*>(text.data()), n,
                                  reinterpret_cast<uint8_t*>(teil.data()));
        if (static_cast<size_t>(k) != want)
          fail("textteilcmp", "match ends at " + std::to_string(k) + ", expected " +
                                  std::to_string(want) + " (text length " + std::to_string(n) +
                                  ", teil length " + std::to_string(teil.size() - 1) + ")");
      }
      break;
    }
    case 4: {
      std::vector<char> feld = in.text(), teil = in.text();
      uint16_t anz = static_cast<uint16_t>(in.u8() % (feld.size() + 1));
      FarPtr res = byteteilcmp(ptr(feld), ptr(teil), anz);
      long k = offset_in(res, ptr(feld), anz);
      if (k < 0) fail("byteteilcmp", "result points outside the field");
      size_t want = ref_teilcmp(reinterpret_cast<uint8_t*>(feld.data()), anz,
                                reinterpret_cast<uint8_t*>(teil.data()));
      if (static_cast<size_t>(k) != want)
        fail("byteteilcmp",
             "match ends at " + std::to_string(k) + ", expected " + std::to_string(want));
      break;
    }
    case 5: {
      std::vector<char> text = in.text();
      uint32_t wert = 0xDEADBEEF;
      uint8_t ok = asciiDez_in_long(ptr(text), &wert);
      size_t n = text.size() - 1;
      uint32_t want = 0, f = 1;
      for (size_t i = n; i-- > 0;) {
        want += (static_cast<uint32_t>(static_cast<uint8_t>(text[i])) - 48u) * f;
        f *= 10;
      }
      if (n > 10) {
        if (ok != 0 || wert != 0xDEADBEEF) fail("asciiDez_in_long", "long text not refused");
      } else if (ok != 1 || wert != want) {
        fail("asciiDez_in_long", "'" + std::string(text.data()) + "' gave " + std::to_string(ok) +
                                     "/" + std::to_string(wert) + ", expected 1/" +
                                     std::to_string(want));
      }
      break;
    }
    case 6:
    case 7: {
      std::vector<char> a = in.text(), b = in.text();
      bool gk = sub == 7;
      uint8_t got = gk ? textcmpgk(ptr(a), ptr(b)) : textcmp(ptr(a), ptr(b));
      uint8_t want = 0;
      if (b.size() > 1 && a.size() == b.size()) {
        want = 1;
        for (size_t i = 0; i + 1 < a.size(); ++i) {
          uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
          if (gk ? fold(x) != fold(y) : x != y) want = 0;
        }
      }
      if (got != want)
        fail(gk ? "textcmpgk" : "textcmp",
             "result " + std::to_string(got) + ", expected " + std::to_string(want));
      break;
    }
    case 8: {
      std::vector<char> t = in.text();
      uint16_t got = textlaenge(ptr(t));
      size_t n = t.size() - 1;
      uint16_t want = n > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(n);
      if (got != want)
        fail("textlaenge", std::to_string(got) + " for a text of " + std::to_string(n));
      break;
    }
    case 9:
    case 10: {
      std::vector<char> z = in.text(), q = in.text();
      if (z.size() + q.size() > 0x8000) break;
      std::string want = sub == 9 ? std::string(z.data()) + q.data() : std::string(q.data());
      std::vector<char> ziel(sub == 9 ? z.size() + q.size() - 1 : q.size());
      memcpy(ziel.data(), z.data(), std::min(z.size(), ziel.size()));
      if (sub == 9)
        textadd(ptr(ziel), ptr(q));
      else
        textkopie(ptr(ziel), ptr(q));
      expect_text(sub == 9 ? "textadd" : "textkopie", std::string(ziel.data()), want, "");
      break;
    }
    case 11: {
      std::vector<char> a = in.text(), b = in.text();
      size_t room = std::min(a.size(), b.size());
      uint16_t anz = static_cast<uint16_t>(in.u8() % (room + 1));
      uint8_t got = bytecmpanz(ptr(a), ptr(b), anz);
      uint8_t want = memcmp(a.data(), b.data(), anz) == 0 ? 1 : 0;
      if (got != want) fail("bytecmpanz", "result " + std::to_string(got));
      break;
    }
    case 12: {
      std::vector<char> t = in.text();
      if (t.size() < 3) t.resize(3, 0);
      uint8_t got = hex_in_byte(ptr(t));
      auto val = [](uint8_t c) -> int {
        return c <= 0x39 ? c - 0x30 : c <= 0x60 ? c - 0x37 : c - 0x57;
      };
      uint8_t want = static_cast<uint8_t>((val(static_cast<uint8_t>(t[0])) * 16) |
                                          val(static_cast<uint8_t>(t[1])));
      if (got != want)
        fail("hex_in_byte", "result " + std::to_string(got) + ", expected " + std::to_string(want));
      break;
    }
    case 13: {
      uint8_t v = in.u8();
      char want[8];
      std::vector<char> b3(3), b3b(3), b4(4), u3(3);
      byte_in_hex(ptr(b3), v);
      byte_in_hex_leer_ohn_tend(ptr(b3b), v);
      byte_in_hex_leer(ptr(b4), v);
      utiny00_in_dez(ptr(u3), v);
      snprintf(want, sizeof want, "%02X", v);
      expect_text("byte_in_hex", std::string(b3.data(), 3), std::string(want, 2) + '\0', "");
      expect_text("byte_in_hex_leer_ohn_tend", std::string(b3b.data(), 3),
                  std::string(want, 2) + ' ', "");
      expect_text("byte_in_hex_leer", std::string(b4.data(), 4), std::string(want, 2) + " " + '\0',
                  "");
      snprintf(want, sizeof want, "%02u", v % 100);
      expect_text("utiny00_in_dez", std::string(u3.data(), 3), std::string(want, 2) + '\0', "");
      break;
    }
    case 14: {
      // A text array of n entries and its end marker.
      uint16_t n = static_cast<uint16_t>(in.u8() + (in.u8() & 1 ? 50 : 0));
      std::vector<char> first = in.text();
      if (first.size() == 1) first = {'x', 0};
      static char other[] = "eintrag";
      static char leer[] = "";
      std::vector<FarPtr> feld(n + 1u, FarPtr(other));
      if (n > 0) feld[0] = ptr(first);
      feld[n] = FarPtr(leer);
      uint8_t got = textfeldanz(feld.data());
      uint8_t want = n >= 255 ? 255 : static_cast<uint8_t>(n);
      if (got != want)
        fail("textfeldanz", "result " + std::to_string(got) + " for " + std::to_string(n));
      break;
    }
    default: {
      // errorz1: any code gives a terminated constant text.
      uint16_t code = static_cast<uint16_t>(in.u8() % 0x60);
      FarPtr t = errorz1(code);
      if (t.is_null()) fail("errorz1", "null text for " + std::to_string(code));
      if (far_text(t, 512).find("<unterminated>") != std::string::npos)
        fail("errorz1", "unterminated text for " + std::to_string(code));
      break;
    }
  }
}

// ---- a menu session ----------------------------------------------------------------
// Random menu tables (item and selection texts from the input, 0 to 255
// items, or none), function tables of the right length or not, both menus
// drawn with arbitrary arguments, and menubearb with every art and
// arbitrary keys. The tables lie at the ends of their arrays, so that a read
// behind the terminating pair or the null pointer is a sanitizer finding.
// Checks: MTEST calls exactly the function of the first item whose
// selection character is the key (and only with tables that fit), its
// result, and the open-menu list against the entries; MRESET ends it.

constexpr int kMenuMax = 256;
platform::FarPtr g_menu[2][2 * kMenuMax + 2];
MENU_FKT g_fkt[2][kMenuMax + 2];
int g_gerufen = -1;  // index of the item function last called
const platform::FarPtr* g_aktuell[2];
const MENU_FKT* g_aktuell_fkt[2];
uint8_t g_art_fkt[kMenuMax + 1];  // what each function does

uint8_t menu_fkt(int i) {
  g_gerufen = i;
  switch (g_art_fkt[i] % 4) {
    case 0: return 0;
    case 1: return 1;
    case 2:  // closes the menu it belongs to (either one: the first open)
      menubearb(g_aktuell[0], g_aktuell_fkt[0], MZU, 0);
      return 1;
    default: anzerrt("Menuepunkt"); return 0;
  }
}
template <int I>
uint8_t menu_fkt_n() {
  return menu_fkt(I);
}
// Eight functions, reused by item number modulo 8.
constexpr MENU_FKT kMenuFkt[8] = {menu_fkt_n<0>, menu_fkt_n<1>, menu_fkt_n<2>, menu_fkt_n<3>,
                                  menu_fkt_n<4>, menu_fkt_n<5>, menu_fkt_n<6>, menu_fkt_n<7>};

struct FuzzMenu {
  std::vector<std::vector<char>> texte;
  const platform::FarPtr* menu = nullptr;
  const MENU_FKT* fkt = nullptr;
  int n = 0;
  bool passend = false;  // one function per item
};

void menu_bauen(Input& in, int nr, FuzzMenu* m) {
  uint8_t b = in.u8();
  m->n = b < 0xF8 ? b % 7 : (b == 0xFF ? 255 : in.u8());
  const int n = m->n;
  m->texte.clear();
  m->texte.reserve(2 * n + 1);
  platform::FarPtr* t = g_menu[nr] + (2 * kMenuMax + 2) - (2 * n + 2);
  for (int i = 0; i < n; ++i) {
    // Short items mostly; a selection text of 0, 1 or 2+ characters.
    std::vector<char> text = in.text();
    if (text.size() == 1) text.insert(text.begin(), 'M');  // an item text is never empty
    m->texte.push_back(text);
    std::vector<char> wahl;
    uint8_t w = in.u8();
    if (w < 0xC0) {
      wahl = {text[w % (text.size() - 1)], 0};
    } else if (w < 0xE0) {
      wahl = {0};
    } else {
      wahl = in.text();
    }
    m->texte.push_back(wahl);
  }
  m->texte.push_back(in.text());  // the name
  for (int i = 0; i < n; ++i) {
    t[2 * i] = platform::FarPtr::of(m->texte[2 * i].data());
    t[2 * i + 1] = platform::FarPtr::of(m->texte[2 * i + 1].data());
  }
  t[2 * n] = "";
  t[2 * n + 1] = platform::FarPtr::of(m->texte[2 * n].data());
  m->menu = t;
  // Functions: as many as items, one fewer or one more, then the null pointer.
  uint8_t f = in.u8();
  int c = f < 0xD0 ? n : (f < 0xE8 ? n - 1 : n + 1);
  if (c < 0) c = 0;
  if (c > kMenuMax) c = kMenuMax;
  MENU_FKT* ft = g_fkt[nr] + (kMenuMax + 2) - (c + 1);
  for (int i = 0; i < c; ++i) ft[i] = kMenuFkt[i % 8];
  ft[c] = nullptr;
  m->fkt = ft;
  m->passend = c == n;
}

// The first item whose selection character the key is, or -1.
int menu_erwartet(const FuzzMenu& m, uint16_t taste) {
  for (int i = 0; i < m.n; ++i) {
    const uint8_t c = static_cast<uint8_t>(m.texte[2 * i + 1][0]);
    if (c != 0 && taste == c) return i;
  }
  return -1;
}

bool menu_offen(const FuzzMenu& m) {
  const uint32_t kenn = platform::near_to_value(m.menu + 2 * m.n + 1);
  for (uint8_t i = 0; i < bMenuAnz; ++i)
    if (sMenuOffen.get32(static_cast<uint16_t>(12 * i)) == kenn) return true;
  return false;
}

void menu_liste_pruefen(const FuzzMenu* m) {
  if ((bMenuAnz == 0) != sMenuOffen.is_null())
    fail("menubearb", "open-menu count " + std::to_string(bMenuAnz) +
                          (sMenuOffen.is_null() ? " without" : " with") + " a block");
  for (uint8_t i = 0; i < bMenuAnz; ++i) {
    const uint32_t kenn = sMenuOffen.get32(static_cast<uint16_t>(12 * i));
    const uint32_t menu = sMenuOffen.get32(static_cast<uint16_t>(12 * i + 4));
    const uint32_t fkt = sMenuOffen.get32(static_cast<uint16_t>(12 * i + 8));
    bool bekannt = false;
    for (int k = 0; k < 2; ++k)
      bekannt |= kenn == platform::near_to_value(m[k].menu + 2 * m[k].n + 1) &&
                 menu == platform::near_to_value(m[k].menu) &&
                 fkt == platform::near_to_value(m[k].fkt) && m[k].passend;
    if (!bekannt) fail("menubearb", "open-menu entry " + std::to_string(i) + " names no open menu");
  }
}

void run_menu(Run& r, Input& in) {
  FuzzMenu m[2];
  menu_bauen(in, 0, &m[0]);
  menu_bauen(in, 1, &m[1]);
  for (int k = 0; k < 2; ++k) {
    g_aktuell[k] = m[k].menu;
    g_aktuell_fkt[k] = m[k].fkt;
  }
  for (auto& a : g_art_fkt) a = 0;
  for (int i = 0; i < 8; ++i) g_art_fkt[i] = in.u8();
  const int schritte = 1 + in.u8() % 24;
  for (int s = 0; s < schritte && !in.empty(); ++s) {
    const int k = in.u8() & 1;
    const FuzzMenu& mm = m[k];
    const uint8_t op = in.u8() % 8;
    if (op <= 1) {
      int16_t a[9];
      for (auto& x : a) x = in.i16();
      const uint8_t abstand = in.b8();
      (op == 0 ? menusenk : menuwag)(mm.menu, a[0], a[1], a[2], abstand, a[3], a[4], a[5], a[6],
                                     a[7], a[8]);
      r.check(op == 0 ? "menusenk" : "menuwag");
      continue;
    }
    static const uint8_t kArt[] = {MAUF, MZU, MTEST, MTEST, MRESET, 0x53};
    const uint8_t art = kArt[op - 2];
    uint16_t taste = in.u8();
    if (taste >= 0xF0) taste = in.u16();
    const int erwartet = menu_erwartet(mm, taste);
    const bool offen = menu_offen(mm);
    g_gerufen = -1;
    const uint16_t erg = menubearb(mm.menu, mm.fkt, art, taste);
    if (art == MTEST) {
      const int soll = offen && mm.passend ? erwartet : -1;
      if (g_gerufen != (soll < 0 ? -1 : soll % 8))
        fail("menubearb MTEST", "key " + std::to_string(taste) + " called function " +
                                    std::to_string(g_gerufen) + ", expected item " +
                                    std::to_string(soll));
      if (soll >= 0 &&
          erg != (g_art_fkt[soll % 8] % 4 == 1 || g_art_fkt[soll % 8] % 4 == 2 ? 0 : taste))
        fail("menubearb MTEST", "result " + std::to_string(erg));
      if (soll < 0 && erg != taste) fail("menubearb MTEST", "result " + std::to_string(erg));
    } else if (art == 0x53 && erg != taste) {
      fail("menubearb", "a wrong art gave " + std::to_string(erg));
    } else if (g_gerufen != -1) {
      fail("menubearb", "an item function called outside MTEST");
    }
    r.check("menubearb");
    menu_liste_pruefen(m);
  }
  menubearb(m[0].menu, m[0].fkt, MRESET, 0);
  if (bMenuAnz != 0 || !sMenuOffen.is_null()) fail("menubearb MRESET", "menus still open");
}

// ---- input sessions: the line editor, the number boxes, the diagnostic view --------
// The keys of a session come from the input first, then Esc for every wait
// (it ends the editor, the boxes and the view) up to a bound, then the
// machine's own keys. Checked besides the machine: the editor's result and
// its buffer (exactly maxanz + 1 bytes, so a write behind it is a finding;
// terminated unless untouched), a number in its range, the drawing
// function called once, the input flag cleared, the save stack balanced,
// the working page restored, the view ended.

class Tipper {
 public:
  Tipper(Run& r, std::vector<uint16_t> keys) : r_(r), keys_(std::move(keys)) {
    r_.pc->set_handler(sim::addr::kInt16, [this](platform::CpuRegs& regs) { int16(regs); });
  }
  ~Tipper() { r_.pc->set_handler(sim::addr::kInt16, nullptr); }

 private:
  void int16(platform::CpuRegs& regs) {
    const uint8_t ah = regs.ah();
    const bool lesen = ah == 0x00 || ah == 0x10, testen = ah == 0x01 || ah == 0x11;
    if ((lesen || testen) && (i_ < keys_.size() || esc_ < kEsc)) {
      const uint16_t k = i_ < keys_.size() ? keys_[i_] : sim::key::esc;
      regs.set_ax(k);
      regs.zero = false;
      if (lesen && i_ < keys_.size())
        ++i_;
      else if (lesen)
        ++esc_;
      return;
    }
    if (!r_.pc->keyboard.int16(regs)) r_.pc->fatal("keyboard script exhausted");
  }
  static constexpr size_t kEsc = 400;
  Run& r_;
  std::vector<uint16_t> keys_;
  size_t i_ = 0, esc_ = 0;
};

std::vector<uint16_t> eing_tasten(Input& in) {
  namespace key = sim::key;
  static const uint16_t kTab[] = {key::enter,     key::esc,        key::backspace, key::tab,
                                  key::del,       key::ins,        key::home,      key::end,
                                  key::left,      key::right,      key::up,        key::down,
                                  key::f1,        key::ctrl('a'),  key::ctrl('e'), key::ctrl('l'),
                                  key::ctrl('r'), key::ctrl('o'),  key::ctrl('u'), key::ctrl_enter,
                                  key::alt_end,   key::space,      key::grey_left, key::grey_del,
                                  key::f2,        key::grey_home,  key::grey_up,   key::grey_down,
                                  key::grey_end,  key::grey_right, key::grey_ins,  0};
  std::vector<uint16_t> k;
  const uint8_t n = static_cast<uint8_t>(in.u8() % 96);
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t b = in.u8();
    k.push_back(b < 32 ? kTab[b] : b < 0x80 ? key::ch(static_cast<char>(b)) : b);
  }
  return k;
}

int g_zeichner = 0;
uint8_t zeichner() {
  ++g_zeichner;
  anzt("fkt", OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE, 2, 14, OHNE_ANGABE, OHNE_ANGABE,
       OHNE_ANGABE);
  return 1;
}

// The working page's cells, or empty when the library's geometry is not
// the BIOS's (a later refresh would change what a restore writes).
std::vector<uint8_t> arbeitsseite(Run& r) {
  const sim::Video& v = r.pc->video;
  if (vga.wSpalten != v.columns() || vga.bZeilen != v.rows() ||
      vga.wSeitenLaenge != v.page_length() || besy.bBlinkModus == 1 ||
      vga.bArbeitsSeite >= vga.bMaxSeite)
    return {};
  const uint32_t a = r.video_lin + static_cast<uint32_t>(vga.bArbeitsSeite) * vga.wSeitenLaenge;
  return std::vector<uint8_t>(r.mem() + a, r.mem() + a + 2u * vga.wSpalten * vga.bZeilen);
}

void run_eingabe(Run& r, Input& in) {
  const uint8_t sub = in.u8() % 4;
  Tipper tipper(r, eing_tasten(in));
  switch (sub) {
    case 0: {
      const uint8_t b = in.u8();
      const uint16_t maxanz = b < 0xE0   ? b % 32
                              : b < 0xF0 ? 255
                                         : static_cast<uint16_t>(in.u16() % 1024);
      std::vector<char> vorher = in.text();
      const uint8_t v = in.u8();
      const uint16_t vorgabe = v < 0xF0 ? v % 40 : in.u16();
      int16_t a[6];
      for (auto& x : a) x = in.i16();
      scurs(a[4], a[5], OHNE_ANGABE);
      std::vector<char> puffer(maxanz + 1u, 'Q');
      memcpy(puffer.data(), vorher.data(), std::min(puffer.size(), vorher.size()));
      const std::vector<char> kopie = puffer;
      const int32_t e =
          AsciiEingabe(FarPtr::of(puffer.data()), maxanz, a[0], a[1], a[2], a[3], vorgabe);
      if (e != EING_OK && e != NO_ERFOLG) fail("AsciiEingabe", "result " + std::to_string(e));
      if (puffer != kopie && memchr(puffer.data(), 0, puffer.size()) == nullptr)
        fail("AsciiEingabe", "text without a terminator in maxanz + 1 bytes");
      if (e == EING_OK && memchr(puffer.data(), 0, puffer.size()) == nullptr)
        fail("AsciiEingabe", "Enter left no terminator");
      break;
    }
    case 1:
    case 2: {
      std::vector<char> titel = in.text();
      const bool mit = in.u8() & 1;
      const int32_t min = in.i32(), max = in.i32();
      const uint8_t stapel = vga.bBsPushAnz;
      const std::vector<uint8_t> seite = arbeitsseite(r);
      g_zeichner = 0;
      const int32_t e =
          (sub == 1 ? eing_dez : eing_hex)(ptr(titel), mit ? zeichner : nullptr, min, max);
      const char* name = sub == 1 ? "eing_dez" : "eing_hex";
      if (e != NO_ERFOLG && (e < min || e > max))
        fail(name, "result " + std::to_string(e) + " outside " + std::to_string(min) + ".." +
                       std::to_string(max));
      if (mit && g_zeichner != ((sub == 2 && min == NO_ERFOLG) ? 0 : 1))
        fail(name, "drawing function called " + std::to_string(g_zeichner) + " times");
      if (besy.bEingAktiv & EING_ZAHL_AKTIV) fail(name, "input flag left set");
      if (!r.refused() && stapel + 4 <= MAX_BSPUSH && vga.bBsPushAnz != stapel)
        fail(name, "save stack unbalanced");
      if (!r.refused() && stapel + 4 <= MAX_BSPUSH && !seite.empty() && arbeitsseite(r) != seite)
        fail(name, "the working page is not restored");
      break;
    }
    default: {
      const uint8_t art = in.u8() % 4;
      std::vector<char> t = in.text(), u = in.text();
      int16_t a[11];
      for (auto& x : a) x = in.i16();
      if (art <= 1) {  // an overflow of anzt
        anzt(ptr(t), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      } else if (art == 2) {
        anztdebug(ptr(t), ptr(u), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                  static_cast<uint16_t>(a[9]), static_cast<uint8_t>(a[10]));
      } else {
        anzdebugsicher(ptr(t), ptr(u), a[0], a[1], a[2]);
      }
      if (bDebugAktiv != 0) fail("diagnostic view", "ended without clearing bDebugAktiv");
      break;
    }
  }
}

// ---- the variadic boxes: up to 255 values ------------------------------------------

#define XK_V4(o) v[(o)], v[(o) + 1], v[(o) + 2], v[(o) + 3]
#define XK_V16(o) XK_V4(o), XK_V4((o) + 4), XK_V4((o) + 8), XK_V4((o) + 12)
#define XK_V64(o) XK_V16(o), XK_V16((o) + 16), XK_V16((o) + 32), XK_V16((o) + 48)
#define XK_V256 XK_V64(0), XK_V64(64), XK_V64(128), XK_V64(192)

void run_multi(Input& in) {
  uint8_t which = in.u8() % 4;
  uint8_t sel = in.u8();
  uint8_t avar = sel < 0xF0 ? static_cast<uint8_t>(sel % 12) : in.u8();
  int32_t v[256];
  for (int i = 0; i < 256; ++i) v[i] = i < 12 || i < avar ? (i < 12 ? in.i32() : v[i % 12]) : 0;
  std::vector<char> text = in.text(), names = in.text();
  switch (which) {
    case 0: anzerrvv(ptr(text), ptr(names), avar, XK_V256); break;
    case 1: anzerrvv1(ptr(text), ptr(names), avar, XK_V256); break;
    case 2: anzvv1(ptr(text), ptr(names), avar, XK_V256); break;
    default: anzvv(avar, XK_V256); break;
  }
}

void run_box(Input& in) {
  uint8_t which = in.u8() % 12;
  std::vector<char> a = in.text(), b = in.text();
  int32_t w = in.i32();
  switch (which) {
    case 0: anzerrt(ptr(a)); break;
    case 1: anzerrtz(ptr(a), ptr(b)); break;
    case 2: anzerrv(ptr(a), ptr(b), w); break;
    case 3: anzerrt1(ptr(a)); break;
    case 4: anzerrtz1(ptr(a), ptr(b)); break;
    case 5: anzerrv1(ptr(a), ptr(b), w); break;
    case 6: anzerrvx1(ptr(a), ptr(b), w); break;
    case 7: anzerrt2(ptr(a)); break;
    case 8: anzt1(ptr(a)); break;
    case 9: anztz1(ptr(a), ptr(b)); break;
    case 10: anzv1(ptr(a), ptr(b), w); break;
    default: anzt2(ptr(a)); break;
  }
}

uint32_t heap_size(Input& in) {
  static const uint32_t kSizes[] = {0,       1,       15,       16,        17,      100,
                                    2243,    8006,    0x8000,   0xFFFF,    0x10000, 0x40000,
                                    0xFFFF0, 0xFFFF1, 0x100000, 0xFFFFFFFF};
  uint8_t b = in.u8();
  if (b < 0xF0) return kSizes[b % 16];
  return in.u32();
}

void run_heap(Run& r, Input& in) {
  uint8_t sub = in.u8() % 4;
  static char kName[] = "abasis_fuzz";
  switch (sub) {
    case 0: {
      uint32_t size = heap_size(in);
      uint8_t gross = in.u8() % 3;
      if (r.held.size() >= 64) break;
      FarPtr p = holspei(size, kName, gross);
      if (!p.is_null()) r.held.push_back(p);
      break;
    }
    case 1: {
      if (r.held.empty()) break;
      size_t i = in.u8() % r.held.size();
      FarPtr p = r.held[i];
      r.held.erase(r.held.begin() + static_cast<long>(i));
      speifrei(p, kName);
      break;
    }
    case 2: {
      if (r.held.empty()) break;
      size_t i = in.u8() % r.held.size();
      uint32_t size = heap_size(in);
      uint8_t gross = in.u8() % 3;
      FarPtr p = aendspei(r.held[i], size, kName, gross);
      // Size 0 releases; above 0xFFFF is refused and the block stays; a
      // refused resize drops the entry (the registry forgets the block).
      if (size == 0) {
        r.held.erase(r.held.begin() + static_cast<long>(i));
      } else if (size <= 0xFFFF) {
        if (p.is_null())
          r.held.erase(r.held.begin() + static_cast<long>(i));
        else
          r.held[i] = p;
      }
      break;
    }
    default: {
      // A pointer the registry never handed out.
      speifrei(FarPtr::at(static_cast<uint16_t>(0x1000 + in.u8() * 0x100), 0), kName);
      break;
    }
  }
}

// Modes, fonts, pages and blinking. A font or mode set by the BIOS alone
// changes the geometry under the save stack without BSRESET. Returns true
// when the screen geometry may have changed (the BIOS cleared the buffer).
bool run_video(Input& in) {
  static const uint16_t kCodes[] = {4025, 4028, 4050, 8025, 8028, 8050, 8024, 1111, 0};
  uint8_t sub = in.u8() % 10;
  switch (sub) {
    case 0: {
      uint8_t b = in.u8();
      uint16_t code = b < 0xF0 ? kCodes[b % 9] : in.u16();
      setvideomode(code, (in.u8() & 1) ? OHNE_ANGABE : 0);
      return true;
    }
    case 1: {
      static const uint8_t kFont[] = {0x11, 0x12, 0x14};
      Set_Int11h(kFont[in.u8() % 3]);
      if (in.u8() & 1) getvideokomp(FarPtr::of(&vga));
      return true;
    }
    case 2:
      Set_Int00h((in.u8() & 1) ? 1 : 3);
      if (in.u8() & 1) getvideokomp(FarPtr::of(&vga));
      return true;
    case 3: {
      int16_t seite = in.i16();
      setbsseite(seite, "abasis_fuzz", in.u8());
      return false;
    }
    case 4: {
      int16_t seite = in.i16();
      setbsseiteohnebli(seite, "abasis_fuzz", in.u8());
      return false;
    }
    case 5: blinken(); return false;
    case 6: blinkmodesetzen(); return false;
    case 7: {
      uint8_t w = in.u8() % 3;
      if (w == 0) bs_stell_25_zeilen();
      if (w == 1) bs_stell_28_zeilen();
      if (w == 2) bs_stell_50_zeilen();
      testneuvideo();
      return true;
    }
    case 8: {
      int16_t s = in.i16(), z = in.i16(), seite = in.i16();
      scurs(s, z, seite);
      return false;
    }
    default: bildzustandanzeige(); return false;
  }
}

// ---- time and progress ----------------------------------------------------------

long double fort_wert(Input& in) {
  static const long double kWerte[] = {
      0,      1,        2,     10,   50,  99,       100,       101,      0.5L,     1e-9L,
      77.99L, -0.0L,    -1,    -100, NAN, INFINITY, -INFINITY, LDBL_MAX, LDBL_MIN, LDBL_MIN / 1e6L,
      1e300L, -1e4000L, 3.0e9L};
  constexpr uint8_t kN = sizeof kWerte / sizeof kWerte[0];
  const uint8_t b = in.u8();
  if (b < 0xE0) return kWerte[b % kN];
  return static_cast<long double>(static_cast<int32_t>(in.u32())) / (1 + in.u8());
}

// The clock box, readings, short waits, the switch, progress values and
// the logo. Returns true when the logo changed the mode.
bool run_zeit(Input& in, const char** name) {
  const uint8_t sub = in.u8() % 6;
  switch (sub) {
    case 0: {
      int16_t a[6];
      for (auto& x : a) x = in.i16();
      datumuhrzeit(a[0], a[1], a[2], a[3], a[4], a[5]);
      *name = "datumuhrzeit";
      return false;
    }
    case 1: {
      DAT_UHR d;
      hol_dat_uhr(FarPtr::of(&d));
      *name = "hol_dat_uhr";
      if ((d.bJahrhundert != 19 && d.bJahrhundert != 20) || d.bJahr > 99 || d.bMonat < 1 ||
          d.bMonat > 12 || d.bTag < 1 || d.bTag > 31 || d.bWochentag < 1 || d.bWochentag > 7 ||
          d.bStd > 23 || d.bMinute > 59 || d.bSekunde > 59)
        fail(*name, "a value out of its range");
      return false;
    }
    case 2: {
      const uint16_t sek = in.u8() % 4;
      const uint64_t vorher = sim::current().clock.now_ms();
      warte_in_sek(sek);
      const uint64_t ms = sim::current().clock.now_ms() - vorher;
      *name = "warte_in_sek";
      if (ms > sek * 1000u + 200u || (sek > 0 && ms + 1000u < sek * 1000u))
        fail(*name, std::to_string(sek) + " s took " + std::to_string(ms) + " ms");
      return false;
    }
    case 3: {
      const uint16_t vorher = besy.wSchalter;
      *name = "schnelltakt";
      if (schnelltakt() != 1 || besy.wSchalter != (vorher ^ 0x100))
        fail(*name, "bit 8 not inverted");
      return false;
    }
    case 4: {
      std::vector<char> t = in.text();
      const long double max = fort_wert(in), akt = fort_wert(in);
      const uint8_t e = anzfortschritt(ptr(t), max, akt);
      *name = "anzfortschritt";
      if (e > 1 || e != bFortAktiv || bFortLaeuft != 0) fail(*name, "state after the call");
      if (e == 1 && (wFortPos < 1 || wFortPos > static_cast<int16_t>(wFortBreite) + 2))
        fail(*name, "bar beyond the frame: column " + std::to_string(wFortPos));
      return false;
    }
    default:
      *name = "murlogo";
      if (murlogo() != 1) fail(*name, "result not 1");
      if (vga.bBsPushAnz != 0) fail(*name, "screens left on the save stack");
      return true;
  }
}

uint8_t stream_nr(Run& r, Input& in) {
  uint8_t b = in.u8();
  if (b < 0xC0 && r.nstreams > 0) return r.streams[b % r.nstreams];
  return static_cast<uint8_t>(b % 9);
}

const char* run_op(Run& r, Input& in) {
  const uint8_t wahl = in.u8();
  if (wahl == 0xFE) {
    run_menu(r, in);
    return "menu session";
  }
  if (wahl == 0xFD) {
    run_eingabe(r, in);
    return "input session";
  }
  if (wahl == 0xFC) {
    const char* name = "time and progress";
    if (run_zeit(in, &name)) r.new_geometry();
    return name;
  }
  uint8_t op = wahl % 21;
  switch (op) {
    case 0:
    case 1: {
      std::vector<char> t = in.text();
      int16_t a[9];
      for (auto& x : a) x = in.i16();
      anzt(ptr(t), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      return "anzt";
    }
    case 2: {
      int16_t a[9];
      for (auto& x : a) x = in.i16();
      rahmen(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      return "rahmen";
    }
    case 3: {
      int16_t a[4];
      for (auto& x : a) x = in.i16();
      uint8_t richtung = in.u8() % 3, rund = in.u8() % 3;
      int16_t seite = in.i16();
      roll(a[0], a[1], a[2], a[3], richtung, rund, seite, in.u8());
      return "roll";
    }
    case 4: {
      int16_t hg = in.i16(), vg = in.i16(), seite = in.i16();
      cls(hg, vg, seite);
      return "cls";
    }
    case 5:
    case 6: {
      static const uint8_t kArt[] = {BSPUSH, BSPOP, BSPUSH, BSPOP, BSRESET};
      uint8_t b = in.u8();
      uint8_t art = b < 0xF0 ? kArt[b % 5] : in.u8();
      bs(art, in.i16());
      return "bs";
    }
    case 7:
    case 8: {
      int32_t w = in.i32();
      int16_t a[9];
      for (auto& x : a) x = in.i16();
      uint8_t art = in.b8();
      if (op == 7)
        anzv(w, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], art);
      else
        anzvx(w, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], art);
      return op == 7 ? "anzv" : "anzvx";
    }
    case 9: {
      uint8_t a[9];
      for (auto& x : a) x = in.b8();
      uint8_t nr = anzstreamstart(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      if (nr > MAX_ANZ_STREAM) fail("anzstreamstart", "stream number " + std::to_string(nr));
      if (nr != 0 && r.nstreams < MAX_ANZ_STREAM) r.streams[r.nstreams++] = nr;
      return "anzstreamstart";
    }
    case 10:
    case 11: {
      std::vector<char> t = in.text();
      anzstream(ptr(t), stream_nr(r, in));
      return "anzstream";
    }
    case 12: {
      uint8_t nr = stream_nr(r, in);
      uint8_t hg = in.b8(), vg = in.b8();
      anzstreamfarbe(nr, hg, vg);
      return "anzstreamfarbe";
    }
    case 13: {
      uint8_t nr = stream_nr(r, in);
      anzstreamende(nr);
      for (uint8_t i = 0; i < r.nstreams; ++i)
        if (r.streams[i] == nr) {
          r.streams[i] = r.streams[--r.nstreams];
          break;
        }
      return "anzstreamende";
    }
    case 14: {
      uint8_t a[9];
      for (auto& x : a) x = in.b8();
      std::vector<char> t = in.text();
      anzstreamkomp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], ptr(t));
      return "anzstreamkomp";
    }
    case 15: run_conversion(r, in); return "conversion";
    case 16: run_multi(in); return "multi-value box";
    case 17: run_box(in); return "message box";
    case 18: run_heap(r, in); return "heap";
    case 19:
      if (in.u8() & 1)
        blinkein();
      else
        blinkaus();
      return "blinkein/blinkaus";
    default:
      if (run_video(in)) r.new_geometry();
      return "video mode, page or blink operation";
  }
}

// ABASIS_FUZZ_VERBOSE=1: each operation and how far each input got (to
// check the seeds and to read a finding).
bool trace() {
  static const bool on = getenv("ABASIS_FUZZ_VERBOSE") != nullptr;
  return on;
}

int run_input(const uint8_t* data, size_t size) {
  Input in(data, size);
  uint8_t m = in.u8(), k = in.u8();
  Run r;
  sim::install(nullptr);
  std::vector<sim::ScriptKey> keys;
  const sim::Profile profile = make_profile(m, k, in, &keys);
  r.host.type(keys);
  r.pc = std::make_unique<sim::Pc>(profile, r.host);
  r.host.on_fatal = [](const std::string& why) {
    if (why.find("keyboard script exhausted") != std::string::npos) throw OutOfKeys{};
    fail("a machine service", "the machine stopped: " + why);
  };
  sim::install(r.pc.get());
  abtest::library_reset();
  memtest = (m & 0x40) ? 0 : 1;

  // Rows before the library looks at the screen.
  uint8_t rows = (m >> 2) & 3;
  if (rows == 1) platform::video_load_rom_font(0x11);
  if (rows == 2) platform::video_load_rom_font(0x12);

  r.video_lin = static_cast<uint32_t>(r.pc->video.segment()) << 4;
  init_dprint();
  if ((m & 0x80) != 0) vga.bMaus = 1;
  r.find_page_end();
  r.fill_canaries();
  r.check("init_dprint");

  bool ended = true;
  int n = 0;
  try {
    for (; n < kMaxOps && !in.empty(); ++n) {
      size_t at = in.pos();
      const char* op = run_op(r, in);
      if (trace())
        fprintf(
            stderr,
            "abasis_fuzz: %-36s %2ux%-2u pages 0..%u of %04Xh, BIOS mode %u %ux%u, blink %u: %s\n",
            op, vga.wSpalten, vga.bZeilen, vga.bMaxSeite, vga.wSeitenLaenge, r.pc->video.mode(),
            r.pc->video.columns(), r.pc->video.rows(), besy.bBlinkModus, in.hex_since(at).c_str());
      r.check(op);
    }
    // Everything the input took goes back: nothing stays registered.
    while (r.nstreams > 0) anzstreamende(r.streams[--r.nstreams]);
    for (FarPtr p : r.held) speifrei(p, "abasis_fuzz");
    r.held.clear();
    bs(BSRESET, OHNE_ANGABE);
    r.check("the final release");
    if (!r.refused() && basis.wSpeiAnz != 0)
      fail("the final release", std::to_string(basis.wSpeiAnz) + " blocks left registered");
  } catch (const OutOfKeys&) {
    ended = false;
  }
  if (trace())
    fprintf(stderr, "abasis_fuzz: %d operations, %s, %u keys left, %u registered\n", n,
            ended ? "completed" : "out of keys", static_cast<unsigned>(r.host.keys_left()),
            static_cast<unsigned>(basis.wSpeiAnz));
  sim::install(nullptr);
  r.pc.reset();
  abtest::library_reset();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return run_input(data, size);
}
