// libFuzzer target: the key file of --keys=@FILE. Each input is the file's
// bytes, read through the runner's command line. A finding is a sanitizer
// report, a hang, or a check below failing (abort with a message):
//  - the file is read as the recorder reads a key script (words of 1 to 4
//    hexadecimal digits between blanks, tabs, line ends and ^Z, ';' to the
//    end of a line a comment): accepted exactly when every word is one, and
//    then its keys in order;
//  - a refused file has a message of one printable line that names the
//    option, the file and the line and column of the first word that is
//    none, and quotes that word;
//  - the keys of an accepted file, written out again as a key file (with
//    blanks, tabs, CR LF, comments and ^Z between them) and as a --keys
//    list of key words, read back as the same keys.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/keys.h"
#include "host/options.h"
#include "host/program.h"
#include "host/text.h"

namespace {

std::string g_path;  // this process's key file

[[noreturn]] void fail(const std::string& what, const std::string& file) {
  fprintf(stderr, "keys_fuzz: %s\nfile (%zu bytes): [%s]\n", what.c_str(), file.size(),
          runner::printable(file).c_str());
  abort();
}

void remove_file() { unlink(g_path.c_str()); }

void write_file(const std::string& text) {
  FILE* f = fopen(g_path.c_str(), "wb");
  if (f == nullptr || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
    fprintf(stderr, "keys_fuzz: cannot write %s\n", g_path.c_str());
    abort();
  }
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A; }
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file as the recorder reads it: its keys, or the offset of the first
// word that is no key word (npos: accepted).
size_t read_model(const std::string& t, std::vector<uint16_t>* keys) {
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == ';') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (blank(t[i])) {
      ++i;
    } else {
      const size_t start = i;
      unsigned v = 0;
      while (i < t.size() && hex(t[i]) >= 0) {
        v = v * 16 + static_cast<unsigned>(hex(t[i]));
        ++i;
      }
      if (i == start || i - start > 4 || (i < t.size() && !blank(t[i]) && t[i] != ';'))
        return start;
      keys->push_back(static_cast<uint16_t>(v));
    }
  }
  return std::string::npos;
}

bool read_back(const std::string& text, std::vector<uint16_t>* keys, std::string* error) {
  write_file(text);
  return runner::read_key_file(g_path, keys, error);
}

// The keys as a key file, the separators chosen by `seed`.
std::string key_file(const std::vector<uint16_t>& keys, size_t seed) {
  static const char* const kBetween[] = {" ",    "\n",   "\t", "\r\n", " ; ein Kommentar 12 zz\n",
                                         "\x1A", "  \t "};
  std::string t = seed % 3 == 0 ? "; keys\r\n" : "";
  char w[8];
  for (size_t i = 0; i < keys.size(); ++i) {
    snprintf(w, sizeof w, (seed + i) % 2 ? "%04X" : "%x", keys[i]);
    t += w;
    t += kBetween[(seed + i) % (sizeof kBetween / sizeof kBetween[0])];
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/keys_fuzz.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    perror("keys_fuzz: mkstemp");
    abort();
  }
  close(fd);
  g_path = name.data();
  atexit(remove_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (size > runner::kMaxKeyFileBytes) return 0;
  write_file(text);

  std::vector<uint16_t> want;
  const size_t bad = read_model(text, &want);
  const bool too_many = bad == std::string::npos && want.size() > runner::kMaxScriptKeys;

  runner::Options o;
  std::string error;
  const bool ok = runner::parse_command_line(runner::program("xmskappe", "XMSKAPPE.EXE", nullptr),
                                             {"--keys=@" + g_path}, &o, &error);
  if (!ok) {
    if (bad == std::string::npos && !too_many)
      fail("a key file of key words refused: " + error, text);
    if (runner::printable(error) != error || error.find('\n') != std::string::npos) {
      fail("message not one printable line: " + error, text);
    }
    const std::string head = "--keys: " + g_path + ": ";
    if (error.compare(0, head.size(), head) != 0)
      fail("message names not the option and the file: " + error, text);
    if (too_many) return 0;
    size_t line = 1, column = 1;
    for (size_t i = 0; i < bad; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const std::string at =
        "line " + std::to_string(line) + ", column " + std::to_string(column) + ": \"";
    if (error.compare(head.size(), at.size(), at) != 0) {
      fail("message does not name the line and column of the first bad word (" + at + "): " + error,
           text);
    }
    size_t end = bad;
    while (end < text.size() && end - bad < 20 && !blank(text[end]) && text[end] != ';') ++end;
    const std::string word = runner::shown(text.substr(bad, end - bad));
    if (error.compare(head.size() + at.size(), word.size() + 1, word + "\"") != 0) {
      fail("message does not quote the bad word \"" + word + "\": " + error, text);
    }
    return 0;
  }
  if (bad != std::string::npos)
    fail("a word that is no key word accepted at offset " + std::to_string(bad), text);
  if (o.keys != want) fail("the keys are not the file's words in order", text);
  if (!o.keys_given) fail("--keys=@FILE not taken as given keys", text);

  std::vector<uint16_t> again;
  const std::string out = key_file(o.keys, size);
  if (!read_back(out, &again, &error) || again != o.keys) {
    fail("the keys written out as a key file do not read back: [" + runner::printable(out) + "] " +
             error,
         text);
  }
  std::string list;
  char w[12];
  for (uint16_t k : o.keys) {
    snprintf(w, sizeof w, "%s0x%04X", list.empty() ? "" : ",", k);
    list += w;
  }
  if (!runner::parse_keys(list, &again, &error) || again != o.keys) {
    fail("the keys as a list of key words do not read back: " + error, text);
  }
  return 0;
}
