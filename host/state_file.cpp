// The state file's text: written, read and checked.
#include "host/state_file.h"

#include <sstream>
#include <vector>

namespace runner {

namespace {

constexpr const char* kMagic = "SIMXMS";
constexpr unsigned kVersion = 2;
constexpr const char* kEnd = "end";

// A decimal number that fits 32 bits, nothing else.
bool parse_u32(const std::string& s, uint32_t* out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace

std::string state_text(const sim::XmsState& s) {
  std::string text = std::string(kMagic) + ' ' + std::to_string(kVersion) + '\n';
  text += "extended_kb " + std::to_string(s.total_kb) + '\n';
  for (const sim::XmsBlock& b : s.blocks) {
    text += "handle " + std::to_string(b.handle) + ' ' + std::to_string(b.offset_kb) + ' ' +
            std::to_string(b.size_kb) + ' ' + std::to_string(b.locks) + '\n';
  }
  return text + kEnd + '\n';
}

bool parse_state(const std::string& text, const std::string& path, uint16_t handles,
                 sim::XmsState* out, std::string* error) {
  auto fail = [&](int line, const std::string& why) {
    *error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
  }
  const int count = static_cast<int>(lines.size());
  int n = 0;
  while (n < count && split_words(lines[n]).empty()) ++n;
  if (n == count) return fail(count, "empty file");
  const std::vector<std::string> head = split_words(lines[n]);
  uint32_t version = 0;
  if (head.size() != 2 || head[0] != kMagic || !parse_u32(head[1], &version)) {
    return fail(n + 1, std::string("not an XMS state file (expected \"") + kMagic + " " +
                           std::to_string(kVersion) + "\")");
  }
  if (version == 1) {
    return fail(n + 1, "a state file of version 1, without the end line that tells a whole file "
                       "from one cut short; --reboot starts it fresh");
  }
  if (version != kVersion) return fail(n + 1, "unsupported version " + head[1]);
  // The end line, whole, and nothing behind it: else the file was cut short.
  const std::string end = std::string("\n") + kEnd + "\n";
  if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) {
    return fail(count, std::string("cut short: the last line is not \"") + kEnd + "\"");
  }

  sim::XmsState s;
  std::vector<int> block_line;
  bool have_total = false;
  const int last = count - 1;  // the end line
  for (++n; n < last; ++n) {
    const std::vector<std::string> w = split_words(lines[n]);
    if (w.empty()) continue;
    if (!have_total) {
      if (w.size() != 2 || w[0] != "extended_kb" || !parse_u32(w[1], &s.total_kb)) {
        return fail(n + 1, "expected \"extended_kb <KB>\"");
      }
      have_total = true;
      const std::string why = sim::XmsDriver::check_state(s, handles);
      if (!why.empty()) return fail(n + 1, why);
      continue;
    }
    uint32_t handle = 0, offset = 0, size = 0, locks = 0;
    if (w.size() != 5 || w[0] != "handle" || !parse_u32(w[1], &handle) ||
        !parse_u32(w[2], &offset) || !parse_u32(w[3], &size) || !parse_u32(w[4], &locks)) {
      return fail(n + 1, "expected \"handle <number> <offset KB> <size KB> <lock count>\"");
    }
    if (handle > 0xFFFF) {
      return fail(n + 1, "handle " + w[1] + " outside 1.." + std::to_string(handles - 1));
    }
    if (locks > 0xFF) return fail(n + 1, "lock count " + w[4] + " above 255");
    s.blocks.push_back(sim::XmsBlock{static_cast<uint16_t>(handle), offset, size,
                                     static_cast<uint8_t>(locks)});
    block_line.push_back(n + 1);
  }
  if (!have_total) return fail(count, "\"extended_kb\" line missing");
  size_t bad = 0;
  const std::string why = sim::XmsDriver::check_state(s, handles, &bad);
  if (!why.empty()) return fail(bad < block_line.size() ? block_line[bad] : count, why);
  *out = std::move(s);
  return true;
}

bool replaceable_state(const std::string& path, std::string* why) {
  std::string text;
  switch (read_state_file(path, &text, why)) {
    case StateRead::kMissing:
      return true;
    case StateRead::kFailed:
      return false;
    case StateRead::kRead:
      break;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) continue;
    if (w[0] == kMagic) return true;
    break;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;  // empty
  *why = path + ": not an XMS state file";
  return false;
}

}  // namespace runner
