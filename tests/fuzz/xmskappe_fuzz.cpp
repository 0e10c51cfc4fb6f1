// libFuzzer target: the tool's command line. Each input is one run of
// XMSKAPPE's main with arbitrary arguments on a fresh simulated PC, with a
// typist who answers every wait. A finding is a sanitizer report, a hang
// (libFuzzer's -timeout, or more waits than the typist has keys), or one of
// these checks failing (abort with a message):
//  - main returns 0 and the run does not end through DOS;
//  - without a DOS refusal (or scarce memory, which the tool reports in one
//    message and may end with exit code 8) nothing goes to standard output
//    (the heap monitor's reports are the only text the tool prints there)
//    but the line of a reservation that did not leave exactly the target
//    free;
//  - the DOS memory control block chain stays valid;
//  - every lock and free of the XMS driver names a handle that a successful
//    allocation of the run returned and did not free since;
//  - the driver ends with the machine's own blocks and the new blocks of
//    the reservation, each locked once, unless an injected failure of a
//    free left a held block behind;
//  - the reservation rule: with no more than the target free in all, or an
//    XMS 2.0 driver, nothing is allocated; with more, exactly the target
//    stays free in all when no driver call failed and no /? or /a was given,
//    and never less than the target unless the driver refused a free.
//
// Input: byte 0 machine, byte 1 DOS refusal, byte 2 XMS failure, then the
// arguments, each ended by a 0 byte (at most 16 of at most 126 bytes).
//   byte 0: bits 0-1 driver (XMS 3.00, XMS 2.00, none, XMS 3.00 with
//           fragmented memory), bits 2-4 free extended memory (0, 63 MB,
//           the default target - 1 KB, the target, + 1 KB, 2 GB, 3 GB,
//           5 GB), bit 5 first-fit placement (else best fit), bit 6
//           monochrome adapter, bit 7 byte 1 counts (else DOS refuses
//           nothing).
//   byte 1: the DOS allocation refused (1-255); 0 with bit 7: none, and
//           only 1 KB of conventional memory free behind the program.
//   byte 2: bits 0-2 the XMS function that fails (none, 89h, 0Ch, 0Ah,
//           88h, 08h, none, none), bits 3-7 which of its calls (1-32).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "platform/sim/pc.h"
#include "tests/support/abasis.h"
#include "tests/support/xms_handles.h"
#include "xmskappe/xms_treiber.h"

int xmskappe_test_main(int argc, char** argv);

namespace {

constexpr size_t kTasten = 1000;
constexpr size_t kMaxArgs = 16;
constexpr size_t kMaxArgLaenge = 126;
constexpr uint32_t kZiel = 0xFF000;

struct OhneTasten {};

[[noreturn]] void fail(const std::string& what) {
  fprintf(stderr, "\n*** xmskappe_fuzz: %s\n", what.c_str());
  abort();
}

sim::Profile profil(uint8_t m, uint8_t dos, uint8_t xms) {
  static const uint32_t kFrei[8] = {0,         64512,       kZiel - 1,   kZiel,
                                    kZiel + 1, 2048 * 1024, 3072 * 1024, 5120 * 1024};
  sim::Profile p;
  p.xms.free_kb = kFrei[(m >> 2) & 7];
  switch (m & 3) {
    case 1: p.xms.version = 0x0200; break;
    case 2: p.xms.installed = false; break;
    case 3:
      p.xms.layout = {{p.xms.free_kb / 3}, {64, true, 1}, {p.xms.free_kb}, {64, true}, {4096}};
      break;
  }
  p.xms.placement = (m & 0x20) ? sim::XmsPlacement::kFirstFit : sim::XmsPlacement::kBestFit;
  if (m & 0x40) p.video.adapter = sim::VideoAdapter::kVgaMono;
  if ((m & 0x80) && dos) p.dos.refusal.at = dos;
  if ((m & 0x80) && !dos) p.dos.free_paragraphs = 64;
  static const uint8_t kFn[8] = {0, 0x89, 0x0C, 0x0A, 0x88, 0x08, 0, 0};
  if (kFn[xms & 7]) p.xms.faults = {{kFn[xms & 7], static_cast<uint32_t>((xms >> 3) + 1), 0}};
  return p;
}

// The XMS calls of the run: only handles the run's own allocations returned.
void handles_pruefen(const sim::XmsDriver& x) {
  const xmstest::HandleError f = xmstest::foreign_handles(x);
  if (f.call == 0) return;
  if (f.foreign_function) fail("unexpected XMS function " + std::to_string(f.function));
  fail("XMS function " + std::to_string(f.function) + " with handle " + std::to_string(f.handle) +
       ", which no allocation of the run returned");
}

// Every block of a reservation is left locked once; a block left
// unlocked only where the driver refused to free it.
void ergebnis_pruefen(const sim::XmsDriver& x, size_t eigene_vorher) {
  bool frei_verweigert = false;
  for (const sim::XmsCall& c : x.log()) frei_verweigert |= c.function == 0x0A && c.injected;
  const std::vector<sim::XmsHandleInfo> h = x.handle_list();
  size_t gesperrt = 0, offen = 0;
  if (h.size() < eigene_vorher) fail("the machine's own XMS blocks were freed");
  for (size_t i = eigene_vorher; i < h.size(); ++i) {
    if (h[i].locks > 1) fail("a new XMS block locked " + std::to_string(h[i].locks) + " times");
    (h[i].locks ? gesperrt : offen) += 1;
  }
  if (gesperrt > 255) fail(std::to_string(gesperrt) + " new locked XMS blocks");
  if (offen > (frei_verweigert ? 1u : 0u)) fail(std::to_string(offen) + " new unlocked XMS blocks");
}

// Windows takes every free block: the total free after the run against the
// target the run read (sXms.lUebrig), `vorher` KB having been free.
void regel_pruefen(const sim::XmsDriver& x, const sim::Profile& p, uint32_t vorher,
                   const std::vector<std::string>& args, const std::string& ausgabe, bool refused) {
  bool gefragt = false, gestoert = false, frei_verweigert = false;
  uint32_t allokationen = 0;
  for (const sim::XmsCall& c : x.log()) {
    gefragt |= c.function == 0x88;
    gestoert |= c.injected;
    frei_verweigert |= c.function == 0x0A && c.injected;
    allokationen += c.function == 0x89 ? 1 : 0;
  }
  if (!gefragt) {
    if (allokationen) fail("XMS allocations without a query of the free memory");
    if (!refused && !ausgabe.empty()) fail("standard output: " + ausgabe.substr(0, 200));
    return;  // an option error ended the run before the driver
  }
  const uint32_t ziel = sXms.lUebrig, nachher = x.free_kb();
  // Without /ra the line of the target not met goes to standard output,
  // with the total of the last 88h (the driver's answer, right or not).
  uint32_t zuletzt = 0;
  for (const sim::XmsCall& c : x.log()) zuletzt = c.function == 0x88 ? c.edx_out : zuletzt;
  const std::string zeile = "XMSKAPPE: Ziel nicht genau erreicht: frei bleiben " +
                            std::to_string(zuletzt) + " KB statt " + std::to_string(ziel) + " KB";
  if (!refused && !ausgabe.empty() && ausgabe != zeile + "\n" && ausgabe != zeile + "\r\n") {
    fail("standard output: " + ausgabe.substr(0, 200));
  }
  if (!refused && !ausgabe.empty() && (allokationen == 0 || zuletzt == ziel)) {
    fail("the line of the target not met, but " + std::to_string(allokationen) +
         " allocations and " + std::to_string(zuletzt) + " KB free: " + ausgabe);
  }
  const std::string zahlen = std::to_string(vorher) + " KB free before, " +
                             std::to_string(nachher) + " KB after, target " + std::to_string(ziel) +
                             " KB";
  if ((vorher <= ziel || p.xms.version < 0x0300) && allokationen) {
    fail("an allocation with no reservation to make: " + zahlen);
  }
  if (vorher > ziel && nachher < ziel && !frei_verweigert)
    fail("less than the target left: " + zahlen);
  bool ohne = false;  // /? or /a: the run may reserve nothing
  for (size_t i = 1; i < args.size(); ++i) {
    ohne |= args[i].find("/?") != std::string::npos || args[i].find("/a") != std::string::npos;
  }
  if (vorher > ziel && p.xms.version >= 0x0300 && !gestoert && !ohne && nachher != ziel) {
    fail("not exactly the target left in all: " + zahlen);
  }
}

int run_input(const uint8_t* data, size_t size) {
  size_t i = 0;
  auto u8 = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  const uint8_t m = u8(), dos = u8(), xms = u8();

  std::vector<std::string> args = {"C:\\XMSKAPPE.EXE"};
  while (i < size && args.size() <= kMaxArgs) {
    std::string a;
    while (i < size && data[i] != 0) {
      if (a.size() < kMaxArgLaenge) a += static_cast<char>(data[i]);
      ++i;
    }
    ++i;  // the 0 byte
    args.push_back(a);
  }

  sim::install(nullptr);
  const sim::Profile profile = profil(m, dos, xms);
  sim::TestHost host(std::vector<sim::ScriptKey>(kTasten, sim::ScriptKey(sim::key::enter)));
  auto pc = std::make_unique<sim::Pc>(profile, host);
  host.on_fatal = [](const std::string& why) {
    if (why.find("keyboard script exhausted") != std::string::npos) throw OhneTasten{};
    fail("the machine stopped: " + why);
  };
  host.on_exit = [](uint8_t code) {
    fail("the program ended through DOS with " + std::to_string(code));
  };
  std::string ausgabe;
  host.on_output = [&ausgabe](char c) {
    if (ausgabe.size() < 65536) ausgabe += c;
  };
  sim::install(pc.get());
  abtest::library_reset();
  const size_t eigene_vorher = pc->xms.handle_list().size();
  const uint32_t frei_vorher = pc->xms.free_kb();

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int rc = -1;
  try {
    rc = xmskappe_test_main(static_cast<int>(args.size()), argv.data());
  } catch (const OhneTasten&) {
    fail("more than " + std::to_string(kTasten) + " waits for a key");
  }
  const bool knapp = (m & 0x80) && !dos;  // 1 KB: too little for the screens
  if (rc != 0 && !(knapp && rc == 8)) fail("main returned " + std::to_string(rc));
  std::vector<sim::McbInfo> kette;
  if (!pc->dos.walk(&kette)) fail("the MCB chain is broken");
  handles_pruefen(pc->xms);
  ergebnis_pruefen(pc->xms, eigene_vorher);
  regel_pruefen(pc->xms, profile, frei_vorher, args, ausgabe, pc->dos.refused() != 0 || knapp);

  sim::install(nullptr);
  pc.reset();
  abtest::library_reset();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return run_input(data, size);
}
