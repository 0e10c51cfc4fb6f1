// libFuzzer target: the runner's command line (build/xmskappe's machine
// options and where the tool's arguments begin). Input: the arguments,
// separated by line feeds. A finding is a sanitizer report, a hang, or a
// check below failing (abort with a message):
//  - a refused command line has a message of one printable line that
//    names an option;
//  - an accepted one hands the tool exactly the arguments from the first
//    one without "--" (or after "--") on, unchanged, and every argument
//    before them is a machine option;
//  - the machine it describes can be built and is its preset's (kPresets:
//    first MCB, the preset's low free block, XMS handles and free memory):
//    the DOS memory chain is whole and ends at A000h, the block behind the
//    program's holds exactly what --dos-free says and every other free
//    block is the preset's low one; extended memory is what --xms-free says
//    (free blocks with the 64 KB blocks between them), within 4 GiB - 1 KiB;
//    one key for each item of --keys.
// Every preset of --machine has its row in kPresets (checked at start).
// The state file and the key file have their own targets (state_fuzz,
// keys_fuzz).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/program.h"
#include "platform/sim/pc.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::vector<std::string>& args) {
  fprintf(stderr, "runner_fuzz: %s\narguments:\n", what.c_str());
  for (const std::string& a : args) fprintf(stderr, "  [%s]\n", a.c_str());
  abort();
}

bool starts_with(const std::string& s, const char* p) { return s.compare(0, strlen(p), p) == 0; }

std::string value_of(const std::vector<std::string>& opts, const char* name) {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& o : opts) {
    if (starts_with(o, prefix.c_str())) return o.substr(prefix.size());
  }
  return std::string();
}

bool has(const std::vector<std::string>& opts, const char* name) {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& o : opts) {
    if (starts_with(o, prefix.c_str()) || o == name) return true;
  }
  return false;
}

// What each preset of --machine gives a program, as measured in its
// emulator (platform/sim/*_profile.h say where): the first MCB, the free
// block in the DOS region in front of the program (0 paragraphs: none),
// the XMS driver's handle entries and its free memory (at the preset's
// own RAM). A new preset is a new row.
struct Preset {
  const char* machine;
  uint16_t first_mcb;
  uint16_t low_free_mcb;
  uint16_t low_free_paragraphs;
  uint16_t xms_table_entries;
  uint32_t xms_free_kb;
};
const Preset kPresets[] = {
    {"default", 0x0158, 0, 0, 33, 2097152},       {"dosbox", 0x016F, 0x0171, 4, 50, 63424},
    {"dosbox-x", 0x0450, 0, 0, 50, 1047488},      {"qemu", 0x0270, 0x0272, 6, 49, 2095834},
    {"qemu-q35", 0x0270, 0x0272, 6, 49, 2095830}, {"bochs", 0x0270, 0x0272, 6, 49, 2095898},
};

const Preset* preset_of(const std::string& machine) {
  for (const Preset& p : kPresets) {
    if (machine == p.machine) return &p;
  }
  return nullptr;
}

runner::Program tool() { return runner::program("xmskappe", "XMSKAPPE.EXE", nullptr); }

// The words of --machine as --help lists them ("--machine=a|b|c").
std::vector<std::string> machine_words() {
  const std::string h = runner::help_text(tool());
  const std::string key = "--machine=";
  const size_t at = h.find(key);
  std::vector<std::string> words;
  if (at == std::string::npos) return words;
  const size_t from = at + key.size();
  const size_t to = h.find_first_of(" \n", from);
  std::string list = h.substr(from, to - from);
  size_t pos = 0;
  for (;;) {
    const size_t bar = list.find('|', pos);
    words.push_back(list.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  return words;
}

// The DOS chain of the machine: the block behind the program's holds what
// --dos-free says, the only other free block is the preset's low one,
// which is left out only where it does not fit in front of the program.
void check_dos(const sim::Pc& pc, const Preset& preset, const std::string& dos_free,
               const std::vector<std::string>& args) {
  std::vector<sim::McbInfo> chain;
  if (!pc.dos.walk(&chain)) fail("DOS memory chain broken", args);
  const sim::McbInfo& last = chain.back();
  if (static_cast<uint32_t>(last.mcb) + last.size + 1 != sim::DosMemory::kTop) {
    fail("DOS memory chain does not end at A000h", args);
  }
  if (chain.front().mcb != preset.first_mcb) fail("the first MCB is not the preset's", args);
  size_t prog = chain.size();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].mcb + 1u == pc.dos.psp()) prog = i;
  }
  if (prog == chain.size()) fail("no block of the program's PSP in the chain", args);
  const uint32_t behind =
      prog + 1 < chain.size() && chain[prog + 1].owner == 0 ? chain[prog + 1].size : 0;
  if (!dos_free.empty()) {
    uint64_t bytes = 0;
    std::string why;
    if (!runner::parse_size(dos_free, &bytes, &why))
      fail("an accepted --dos-free does not parse: " + why, args);
    if (behind != bytes / 16)
      fail("the block behind the program's is not what --dos-free says", args);
  }
  if (prog + 2 < chain.size() || (prog + 1 < chain.size() && behind == 0)) {
    fail("a block behind the program's free one", args);
  }
  uint32_t low = 0;
  for (size_t i = 0; i < prog; ++i) {
    if (chain[i].owner != 0) continue;
    if (chain[i].mcb != preset.low_free_mcb || chain[i].size != preset.low_free_paragraphs ||
        low != 0) {
      fail("a free block in front of the program that is not the preset's", args);
    }
    low = chain[i].size;
  }
  const uint32_t room =
      static_cast<uint32_t>(preset.low_free_mcb) + preset.low_free_paragraphs + 1 + 2;
  if (preset.low_free_paragraphs != 0 && low == 0 && chain[prog].mcb >= room) {
    fail("the preset's low free block is missing", args);
  }
  if (pc.dos.total_free() != behind + low)
    fail("free conventional memory is not that of its free blocks", args);
}

}  // namespace

// Every preset the runner offers has its row, every row is a preset.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<std::string> words = machine_words();
  if (words.empty()) fail("no --machine line in --help", {});
  for (const std::string& w : words) {
    if (preset_of(w) == nullptr) {
      fail("a preset of --machine without its row in kPresets (tests/fuzz/runner_fuzz.cpp): " + w,
           {});
    }
  }
  for (const Preset& p : kPresets) {
    if (std::find(words.begin(), words.end(), p.machine) == words.end()) {
      fail(std::string("a row of kPresets that --machine does not offer: ") + p.machine, {});
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 0) args.clear();

  runner::Options o;
  std::string error;
  if (!runner::parse_command_line(tool(), args, &o, &error)) {
    if (error.empty() || error.size() > 400) fail("message empty or too long: " + error, args);
    for (unsigned char c : error) {
      if (c < 0x20 || c == 0x7F) fail("control byte in the message: " + error, args);
    }
    if (runner::printable(error) != error)
      fail("a byte that is not printable UTF-8 in the message", args);
    if (error.find("--") == std::string::npos) fail("message names no option: " + error, args);
    return 0;
  }

  // Where the tool's arguments begin.
  size_t first = 0;
  while (first < args.size() && args[first] != "--" && starts_with(args[first], "--")) ++first;
  std::vector<std::string> opts(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
  if (first < args.size() && args[first] == "--") ++first;
  const std::vector<std::string> tool(args.begin() + static_cast<std::ptrdiff_t>(first),
                                      args.end());
  if (o.program_args != tool) fail("tool arguments changed or misplaced", args);
  if (o.help) return 0;

  // The machine.
  const std::string machine = has(opts, "--machine") ? value_of(opts, "--machine") : "default";
  const Preset* preset = preset_of(machine);
  if (preset == nullptr) fail("a preset the oracle does not know: " + machine, args);
  sim::Profile p = o.profile;
  sim::Pc pc(p);
  check_dos(pc, *preset, value_of(opts, "--dos-free"), args);
  if (p.xms.table_entries != preset->xms_table_entries)
    fail("XMS handle entries are not the preset's", args);
  // A preset's free extended memory at its own RAM (--ram gives it other RAM).
  if (!has(opts, "--xms-free") && !has(opts, "--ram") && p.xms.installed &&
      pc.xms.free_kb() != preset->xms_free_kb) {
    fail("free extended memory is not the preset's", args);
  }

  const std::string xf = value_of(opts, "--xms-free");
  if (!xf.empty()) {
    uint64_t want_free = 0, blocks = 1;
    size_t pos = 0;
    for (;;) {
      const size_t comma = xf.find(',', pos);
      uint64_t bytes = 0;
      std::string why;
      if (!runner::parse_size(
              xf.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), &bytes,
              &why)) {
        fail("an accepted --xms-free size does not parse: " + why, args);
      }
      want_free += bytes / 1024;
      if (comma == std::string::npos) break;
      pos = comma + 1;
      ++blocks;
    }
    const uint64_t total = want_free + runner::kXmsSeparatorKb * (blocks - 1);
    if (total > runner::kXmsMaxKb) fail("extended memory beyond 4 GiB - 1 KiB", args);
    if (blocks > runner::kXmsMaxFreeBlocks) fail("too many free blocks", args);
    if (pc.xms.total_kb() != total) fail("extended memory is not what --xms-free says", args);
    if (pc.xms.free_kb() != want_free)
      fail("free extended memory is not what --xms-free says", args);
    if (pc.xms.handle_list().size() != blocks - 1)
      fail("not one block between each two free ones", args);
  }

  if (has(opts, "--keys") &&
      value_of(opts, "--keys").compare(0, 1, "@") != 0) {  // a list, not a file
    const std::string k = value_of(opts, "--keys");
    const size_t items =
        k.empty() ? 0 : 1 + static_cast<size_t>(std::count(k.begin(), k.end(), ','));
    if (o.keys.size() != items) fail("not one key for each item of --keys", args);
  }
  return 0;
}
