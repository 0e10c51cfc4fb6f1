// Runs a DOS program's source on the simulated PC with DOSBox's figures
// (the hosted `abdemo` and `dosinfo`: their main is compiled as
// recorded_main) and records the screens the way REC.EXE and RECDUMP.EXE do
// in DOSBox: a handler of our own is hooked into INT 16h of the simulated
// vector table; at every AH=00h/10h it copies the displayed page, hands out
// the next script key when the BIOS buffer is empty (through AH=05h of the
// old handler) and chains on. The program under test gets no help.
//
//   abdemo [--machine=dosbox|dosbox-x] [--keys=FILE] [--record=DIR]
//          [--png=DIR] [--waits=all|min:MS|N[-M][,...]] [--polls=N[-M][,...]]
//          [--typed=KEY[,...]] [program arguments...]
//
// --machine picks the figures: DOSBox 0.74's (the default) or DOSBox-X's.
// --waits: also a screen at timed waits (INT 15h AH=86h), before the wait:
// at every one, as REC /W takes them, at those of at least MS ms (REC
// /W:MS), or at the n-th ones (1-based, ranges allowed), to pick screens
// that stand only while a program waits. --polls: also a screen at the
// chosen key tests (INT 16h AH=01h/11h, counted from 1), as REC /P: takes
// them (REC counts a program's own tests only; here every test is the
// program's, there being no shell). --typed: BIOS key words (hex) in
// the keyboard buffer before the program starts, as KEYS.EXE types them.
//
// Writes SCRnnn.DMP and RECINFO.TXT into DIR through the runner's screen
// capture and recorder files (host/screens.h).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/bda.h"
#include "platform/sim/dosbox_profile.h"
#include "platform/sim/dosbox_x_profile.h"
#include "host/png.h"
#include "host/screens.h"
#include "platform/sim/pc.h"
#include "tests/dos/screen_record.h"

int recorded_main(int argc, char** argv);

namespace {

using platform::CpuRegs;
using platform::FarProc;
namespace bda = platform::bda;

// Where the recorder's handlers "live": addresses no simulated firmware uses.
constexpr FarProc kHook = 0xD0000010;
constexpr FarProc kHook15 = 0xD0000020;

struct Recorder {
  sim::Pc* pc = nullptr;
  FarProc old16 = 0;
  std::vector<uint16_t> script;
  size_t next = 0;
  unsigned extra = 0;
  std::vector<runner::Screen> screens;
  std::string dir;
  std::string png;
  bool done = false;
  // --waits: the timed waits to record (1-based ranges), all of them, or none.
  FarProc old15 = 0;
  bool waits_all = false;
  uint32_t waits_min_us = 0;  // with waits_all: the shortest wait taken
  std::vector<std::pair<uint32_t, uint32_t>> waits;
  uint32_t wait_count = 0;
  // --polls: the key tests to record (ranges of ordinals), counted as REC.EXE
  // counts them (stopping at FFFFh).
  uint16_t polls[2 * rec::kMaxRanges] = {};
  int poll_ranges = 0;
  uint16_t poll_count = 0;
};
Recorder g_rec;

uint16_t bda16(uint16_t off) { return g_rec.pc->mem.rd16(bda::kSegment, off); }

// The displayed page as the BIOS data area describes it, as REC.EXE takes it.
void record() {
  runner::Screen s;
  std::string why;
  if (!runner::capture(*g_rec.pc, runner::ScreenKind::kWait, &s, &why)) {
    fprintf(stderr, "recorder: screen not recorded: %s\n", why.c_str());
    return;
  }
  g_rec.screens.push_back(std::move(s));
}

void feed() {
  if (bda16(bda::kKbdHead) != bda16(bda::kKbdTail)) return;
  uint16_t key = rec::kExtraKey;
  if (g_rec.next < g_rec.script.size()) {
    key = g_rec.script[g_rec.next++];
  } else {
    ++g_rec.extra;
  }
  CpuRegs k;
  k.set_ax(0x0500);
  k.set_cx(key);
  g_rec.pc->call(g_rec.old16, k, true);
}

void int15(CpuRegs& r) {
  if (r.ah() == 0x86) {
    const uint32_t n = ++g_rec.wait_count;
    const uint32_t us = static_cast<uint32_t>(r.cx()) << 16 | r.dx();
    bool take = g_rec.waits_all && us >= g_rec.waits_min_us;
    for (const auto& w : g_rec.waits) take = take || (n >= w.first && n <= w.second);
    if (take) {
      runner::Screen s;
      std::string why;
      if (runner::capture(*g_rec.pc, runner::ScreenKind::kDelay, &s, &why)) {
        s.delay_ms = ((static_cast<uint32_t>(r.cx()) << 16 | r.dx()) + 999) / 1000;
        g_rec.screens.push_back(std::move(s));
      } else {
        fprintf(stderr, "recorder: screen not recorded: %s\n", why.c_str());
      }
    }
  }
  g_rec.pc->call(g_rec.old15, r, true);
}

// "all" or "N[-M][,N[-M]...]"; false when malformed.
bool parse_waits(const char* t) {
  if (strcmp(t, "all") == 0) return g_rec.waits_all = true;
  if (strncmp(t, "min:", 4) == 0) {
    char* e = nullptr;
    const unsigned long ms = strtoul(t + 4, &e, 10);
    if (e == t + 4 || *e != 0 || ms > 3600000) return false;
    g_rec.waits_min_us = static_cast<uint32_t>(ms) * 1000u;
    return g_rec.waits_all = true;
  }
  while (*t != 0) {
    char* e = nullptr;
    const unsigned long a = strtoul(t, &e, 10);
    unsigned long b = a;
    if (e == t || a == 0) return false;
    if (*e == '-') {
      const char* f = e + 1;
      b = strtoul(f, &e, 10);
      if (e == f || b < a) return false;
    }
    g_rec.waits.push_back({static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
    if (*e == ',') ++e;
    else if (*e != 0) return false;
    t = e;
  }
  return !g_rec.waits.empty();
}

void poll() {
  if (g_rec.poll_count == 0xFFFF) return;
  const uint16_t n = ++g_rec.poll_count;
  for (int i = 0; i < g_rec.poll_ranges; ++i) {
    if (n >= g_rec.polls[2 * i] && n <= g_rec.polls[2 * i + 1]) {
      record();
      return;
    }
  }
}

void int16(CpuRegs& r) {
  if (r.ah() == 0x00 || r.ah() == 0x10) {
    record();
    feed();
  } else if (r.ah() == 0x01 || r.ah() == 0x11) {
    poll();
  }
  g_rec.pc->call(g_rec.old16, r, true);
}

// The screen at the end, then the files.
void finish() {
  if (g_rec.done) return;
  g_rec.done = true;
  record();
  std::string error;
  if (!g_rec.png.empty()) {
    for (size_t i = 0; i < g_rec.screens.size(); ++i) {
      char name[40];  // "/screen-" and up to 20 digits
      snprintf(name, sizeof name, "/screen-%03zu.png", i);
      if (!runner::make_dirs(g_rec.png, &error) ||
          !runner::write_png(g_rec.png + name, g_rec.screens[i], &error)) {
        fprintf(stderr, "recorder: cannot write %s%s: %s\n", g_rec.png.c_str(), name,
                error.c_str());
        _exit(4);
      }
    }
  }
  if (g_rec.dir.empty()) return;
  std::vector<const runner::Screen*> alle;
  for (const runner::Screen& s : g_rec.screens) alle.push_back(&s);
  if (!runner::write_record(g_rec.dir, alle, g_rec.next, g_rec.script.size(), &error,
                            g_rec.extra)) {
    fprintf(stderr, "recorder: cannot write the screens into %s: %s\n", g_rec.dir.c_str(),
            error.c_str());
    _exit(4);
  }
}

bool load_keys(const char* path) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) {
    fprintf(stderr, "recorder: cannot read %s: %s\n", path, strerror(errno));
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  if (text.size() > 0xFFFF) {
    fprintf(stderr, "recorder: %s is too long\n", path);
    return false;
  }
  std::vector<uint16_t> keys(rec::kMaxKeys);
  uint16_t bad = 0;
  int k = rec::parse_keys(text.data(), static_cast<uint16_t>(text.size()), keys.data(),
                          rec::kMaxKeys, &bad);
  if (k < 0) {
    fprintf(stderr, "recorder: %s: not a key word at offset %u\n", path, bad);
    return false;
  }
  keys.resize(static_cast<size_t>(k));
  g_rec.script = keys;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = {argv[0]};
  const char* keys = nullptr;
  std::vector<uint16_t> typed;
  sim::Profile profile = sim::dosbox_profile();
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--machine=dosbox") == 0) {
      profile = sim::dosbox_profile();
    } else if (strcmp(argv[i], "--machine=dosbox-x") == 0) {
      profile = sim::dosbox_x_profile();
    } else if (strncmp(argv[i], "--keys=", 7) == 0) {
      keys = argv[i] + 7;
    } else if (strncmp(argv[i], "--record=", 9) == 0) {
      g_rec.dir = argv[i] + 9;
    } else if (strncmp(argv[i], "--png=", 6) == 0) {
      g_rec.png = argv[i] + 6;
    } else if (strncmp(argv[i], "--typed=", 8) == 0) {
      for (const char* t = argv[i] + 8; *t != 0;) {
        char* e = nullptr;
        const unsigned long k = strtoul(t, &e, 16);
        if (e == t || k > 0xFFFF || (*e != ',' && *e != 0)) {
          fprintf(stderr, "recorder: --typed= takes BIOS key words in hex, comma-separated\n");
          return 2;
        }
        typed.push_back(static_cast<uint16_t>(k));
        t = *e == ',' ? e + 1 : e;
      }
    } else if (strncmp(argv[i], "--polls=", 8) == 0) {
      g_rec.poll_ranges = rec::parse_ranges(argv[i] + 8, g_rec.polls, rec::kMaxRanges);
      if (g_rec.poll_ranges < 0) {
        fprintf(stderr, "recorder: --polls= takes up to %u ordinals N or ranges N-M (1 to %u)\n",
                rec::kMaxRanges, rec::kMaxOrdinal);
        return 2;
      }
    } else if (strncmp(argv[i], "--waits=", 8) == 0) {
      if (!parse_waits(argv[i] + 8)) {
        fprintf(stderr, "recorder: --waits=all or a list of wait numbers and ranges\n");
        return 2;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (keys != nullptr && !load_keys(keys)) return 2;
  if (!g_rec.dir.empty() && mkdir(g_rec.dir.c_str(), 0777) != 0 && errno != EEXIST) {
    fprintf(stderr, "recorder: cannot make %s: %s\n", g_rec.dir.c_str(), strerror(errno));
    return 2;
  }

  sim::set_default_profile(profile);
  g_rec.pc = &sim::current();
  sim::Pc& pc = *g_rec.pc;
  g_rec.old16 = static_cast<FarProc>(pc.mem.rd16(0, 0x16 * 4)) |
                (static_cast<FarProc>(pc.mem.rd16(0, 0x16 * 4 + 2)) << 16);
  pc.set_handler(kHook, int16);
  pc.mem.wr16(0, 0x16 * 4, platform::far_proc_off(kHook));
  pc.mem.wr16(0, 0x16 * 4 + 2, platform::far_proc_seg(kHook));
  if (g_rec.waits_all || !g_rec.waits.empty()) {
    g_rec.old15 = static_cast<FarProc>(pc.mem.rd16(0, 0x15 * 4)) |
                  (static_cast<FarProc>(pc.mem.rd16(0, 0x15 * 4 + 2)) << 16);
    pc.set_handler(kHook15, int15);
    pc.mem.wr16(0, 0x15 * 4, platform::far_proc_off(kHook15));
    pc.mem.wr16(0, 0x15 * 4 + 2, platform::far_proc_seg(kHook15));
  }

  for (uint16_t k : typed) {
    if (!pc.keyboard.push(k)) {
      fprintf(stderr, "recorder: the keyboard buffer is full\n");
      return 2;
    }
  }

  atexit(finish);  // the run time's exit also ends the recording
  rest.push_back(nullptr);
  int rc = recorded_main(static_cast<int>(rest.size() - 1), rest.data());
  finish();
  return rc;
}
