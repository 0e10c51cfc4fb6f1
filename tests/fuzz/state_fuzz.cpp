// libFuzzer target: the XMS state file of --state. Each input is the file's
// text, read with options giving a driver of 33, 50 and 128 handle entries
// (HIMEM's default, DOSBox's, HIMEM's most); a file that records its own
// driver is read with that. A finding is a sanitizer report, a
// hang, or a check below failing (abort with a message):
//  - a refused text has a message of one printable line "f:LINE: why" that
//    names a line of the text (0 for a text without lines);
//  - an accepted one is a state the driver can hold; written out again
//    (state_text) it reads back as the same state and as the same text, a
//    driver resumed with it gives it back, and that text cut short is
//    refused;
//  - an accepted state written to a file by the runner (write_state_file)
//    reads back from that file as the same state.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/state_file.h"
#include "host/text.h"
#include "platform/sim/memory.h"
#include "platform/sim/xms.h"

namespace {

std::string g_dir;  // this process's folder for the state files written

[[noreturn]] void fail(const std::string& what, const std::string& text) {
  fprintf(stderr, "state_fuzz: %s\nstate file (%zu bytes): [%s]\n", what.c_str(), text.size(),
          runner::printable(text).c_str());
  abort();
}

void remove_dir() {
  unlink((g_dir + "/s.xms").c_str());
  rmdir(g_dir.c_str());
}

// The same memory and blocks, in any order (a driver gives them in handle order).
bool same(sim::XmsState a, sim::XmsState b) {
  const auto by_handle = [](const sim::XmsBlock& x, const sim::XmsBlock& y) {
    return x.handle < y.handle;
  };
  std::sort(a.blocks.begin(), a.blocks.end(), by_handle);
  std::sort(b.blocks.begin(), b.blocks.end(), by_handle);
  return a == b;
}

// Lines as a reader of lines counts them: a last line without its line
// feed counts too.
size_t lines_of(const std::string& t) {
  size_t n = static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
  if (!t.empty() && t.back() != '\n') ++n;
  return n;
}

void refused(const std::string& text, const std::string& error) {
  if (runner::printable(error) != error || error.find('\n') != std::string::npos) {
    fail("message not one printable line: " + error, text);
  }
  size_t i = 2, line = 0;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9' && line < 100000000) {
    line = line * 10 + static_cast<size_t>(error[i++] - '0');
  }
  if (error.compare(0, 2, "f:") != 0 || i == 2 || error.compare(i, 2, ": ") != 0 ||
      i + 2 == error.size()) {
    fail("message not \"f:LINE: why\": " + error, text);
  }
  const size_t lines = lines_of(text);
  if (lines == 0 ? line != 0 : line < 1 || line > lines) {
    fail("message names line " + std::to_string(line) + " of a text of " + std::to_string(lines) +
             " lines: " + error,
         text);
  }
}

void accepted(const std::string& text, const runner::StateDriver& d, const sim::XmsState& s) {
  const std::string where = " (" + runner::driver_text(d) + ")";
  if (!sim::XmsDriver::check_state(s, d.table_entries, nullptr, d.free_entries).empty()) {
    fail("accepted a state no driver holds" + where, text);
  }
  const std::string again = runner::state_text(s, d);
  sim::XmsState back;
  std::string error;
  runner::StateDriver d2;  // the file's own driver, whatever the options say
  if (!runner::parse_state(again, "f", &d2, &back, &error) || !same(back, s) || !(d2 == d)) {
    fail("the state written out does not read back as the state" + where + ": " + error, text);
  }
  if (runner::state_text(back, d2) != again)
    fail("the state written out twice gives two texts" + where, text);
  sim::Memory mem;
  sim::XmsProfile p;
  runner::apply_driver(d, &p);
  p.resume = true;
  p.saved = s;
  if (!same(sim::XmsDriver(mem, p).state(), s))
    fail("a driver resumed with the state lost blocks" + where, text);
  for (size_t cut : {again.size() / 2, again.size() - 1, again.size() - 4}) {
    runner::StateDriver d3 = d;
    if (runner::parse_state(again.substr(0, cut), "f", &d3, &back, &error)) {
      fail("the state written out, cut after " + std::to_string(cut) + " bytes, was read" + where,
           text);
    }
  }
  const std::string path = g_dir + "/s.xms";
  std::string file;
  if (!runner::write_state_file(path, s, d, &error))
    fail("the state file could not be written: " + error, text);
  runner::StateDriver d4;
  if (runner::read_state_file(path, &file, &error) != runner::StateRead::kRead ||
      !runner::parse_state(file, path, &d4, &back, &error) || !same(back, s) || !(d4 == d)) {
    fail("the state file written does not read back as the state" + where + ": " + error, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/state_fuzz.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  if (mkdtemp(name.data()) == nullptr) {
    perror("state_fuzz: mkdtemp");
    abort();
  }
  g_dir = name.data();
  atexit(remove_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (uint16_t entries : {uint16_t{33}, uint16_t{50}, uint16_t{128}}) {
    sim::XmsState s;
    std::string error;
    runner::StateDriver d;  // the options' driver: a file of version 2 is read with it
    d.table_entries = entries;
    if (runner::parse_state(text, "f", &d, &s, &error)) {
      accepted(text, d, s);
    } else {
      refused(text, error);
    }
  }
  return 0;
}
