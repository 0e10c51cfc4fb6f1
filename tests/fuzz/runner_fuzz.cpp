// libFuzzer target: the runner's command line (build/xmskappe's machine
// options and where the tool's arguments begin). Input: the arguments,
// separated by line feeds. A finding is a sanitizer report, a hang, or a
// check below failing (abort with a message):
//  - a refused command line has a message of one printable line that
//    names an option;
//  - an accepted one hands the tool exactly the arguments from the first
//    one without "--" (or after "--") on, unchanged, and every argument
//    before them is a machine option;
//  - the machine it describes can be built: the DOS memory chain is whole
//    and ends at A000h, extended memory is what --xms-free says (free
//    blocks with the 64 KB blocks between them), within 4 GiB - 1 KiB;
//    one key for each item of --keys.
// An input that begins with "SIMXMS" is an XMS state file's text instead:
//  - a refused one has a message of one printable line "f:LINE: why";
//  - an accepted one is a state the driver can hold, its text reads back
//    as the same state, a driver resumed with it gives it back, and that
//    text cut short anywhere is refused.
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
#include "host/state_file.h"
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

// The same memory and blocks, in any order (a driver gives them in handle order).
bool same(sim::XmsState a, sim::XmsState b) {
  const auto by_handle = [](const sim::XmsBlock& x, const sim::XmsBlock& y) { return x.handle < y.handle; };
  std::sort(a.blocks.begin(), a.blocks.end(), by_handle);
  std::sort(b.blocks.begin(), b.blocks.end(), by_handle);
  return a == b;
}

void state_file(const std::string& text) {
  const std::vector<std::string> input = {text};
  for (uint16_t handles : {uint16_t{128}, uint16_t{50}}) {
    sim::XmsState s;
    std::string error;
    runner::StateDriver d;
    d.handles = handles;
    if (!runner::parse_state(text, "f", &d, &s, &error)) {
      if (error.compare(0, 2, "f:") != 0 || error.find(": ", 2) == std::string::npos) {
        fail("state file message without its place: " + error, input);
      }
      if (runner::printable(error) != error || error.find('\n') != std::string::npos) {
        fail("state file message not one printable line", input);
      }
      continue;
    }
    if (!sim::XmsDriver::check_state(s, d.handles).empty()) fail("accepted a state no driver holds", input);
    const std::string again = runner::state_text(s, d);
    sim::XmsState back;
    runner::StateDriver d2;
    d2.handles = handles;
    if (!runner::parse_state(again, "f", &d2, &back, &error) || !same(back, s) || !(d2 == d)) {
      fail("a state's text does not read back as the state: " + error, input);
    }
    sim::Memory mem;
    sim::XmsProfile p;
    runner::apply_driver(d, &p);
    p.resume = true;
    p.saved = s;
    if (!same(sim::XmsDriver(mem, p).state(), s)) fail("a resumed driver lost blocks", input);
    for (size_t cut : {again.size() / 2, again.size() - 1, again.size() - 4}) {
      runner::StateDriver d3 = d;
      if (runner::parse_state(again.substr(0, cut), "f", &d3, &back, &error)) {
        fail("a state file cut after " + std::to_string(cut) + " bytes was read", input);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 6 && memcmp(data, "SIMXMS", 6) == 0) {
    state_file(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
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
  if (!runner::parse_command_line(runner::program("xmskappe", "XMSKAPPE.EXE", nullptr), args, &o, &error)) {
    if (error.empty() || error.size() > 400) fail("message empty or too long: " + error, args);
    for (unsigned char c : error) {
      if (c < 0x20 || c == 0x7F) fail("control byte in the message: " + error, args);
    }
    if (runner::printable(error) != error) fail("a byte that is not printable UTF-8 in the message", args);
    if (error.find("--") == std::string::npos) fail("message names no option: " + error, args);
    return 0;
  }

  // Where the tool's arguments begin.
  size_t first = 0;
  while (first < args.size() && args[first] != "--" && starts_with(args[first], "--")) ++first;
  std::vector<std::string> opts(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
  if (first < args.size() && args[first] == "--") ++first;
  const std::vector<std::string> tool(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
  if (o.program_args != tool) fail("tool arguments changed or misplaced", args);
  if (o.help) return 0;

  // The machine.
  sim::Profile p = o.profile;
  sim::Pc pc(p);
  std::vector<sim::McbInfo> chain;
  if (!pc.dos.walk(&chain)) fail("DOS memory chain broken", args);
  const sim::McbInfo& last = chain.back();
  if (static_cast<uint32_t>(last.mcb) + last.size + 1 != sim::DosMemory::kTop) {
    fail("DOS memory chain does not end at A000h", args);
  }
  if (has(opts, "--dos-free") && pc.dos.total_free() != p.dos.free_paragraphs) {
    fail("free conventional memory is not what --dos-free says", args);
  }

  const std::string xf = value_of(opts, "--xms-free");
  if (!xf.empty()) {
    uint64_t want_free = 0, blocks = 1;
    size_t pos = 0;
    for (;;) {
      const size_t comma = xf.find(',', pos);
      uint64_t bytes = 0;
      std::string why;
      if (!runner::parse_size(xf.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos),
                              &bytes, &why)) {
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
    if (pc.xms.free_kb() != want_free) fail("free extended memory is not what --xms-free says", args);
    if (pc.xms.handle_list().size() != blocks - 1) fail("not one block between each two free ones", args);
  }

  if (has(opts, "--keys")) {
    const std::string k = value_of(opts, "--keys");
    const size_t items = k.empty() ? 0 : 1 + static_cast<size_t>(std::count(k.begin(), k.end(), ','));
    if (o.keys.size() != items) fail("not one key for each item of --keys", args);
  }
  return 0;
}
