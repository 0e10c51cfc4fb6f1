// The state file's text: written, read and checked.
#include "host/state_file.h"

#include <sstream>
#include <vector>

namespace runner {

namespace {

// Written by state_text and looked for by both parse_state and replaceable_state: with another
// word here, existing files would neither load nor be replaced by --reboot.
constexpr const char* kMagic = "SIMXMS";
constexpr unsigned kVersion = 3;
constexpr const char* kEnd = "end";

// A decimal number that fits 32 bits, nothing else.
bool parse_u32(const std::string& s, uint32_t* out) {
  // Ten digits are the length of 4294967295. The limit also keeps v below 10^10, so the 64-bit sum
  // cannot overflow before the range check; leading zeros count towards it.
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  // Ten digits can still be too many: 4294967296 passes the length check and is refused here, with
  // *out untouched.
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  // Extraction skips any white space, so the CR of a CR LF line disappears and a blank line gives
  // no words.
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace

StateDriver state_driver(const sim::XmsProfile& p) {
  StateDriver d;
  d.table_entries = p.table_entries;
  d.placement = p.placement;
  d.free_entries = p.free_entries;
  return d;
}

// The reverse of state_driver: a field added to StateDriver has to be copied in both, or a loaded
// file would resume with the options' value for it.
void apply_driver(const StateDriver& d, sim::XmsProfile* p) {
  p->table_entries = d.table_entries;
  p->placement = d.placement;
  p->free_entries = d.free_entries;
}

namespace {

const char* placement_word(sim::XmsPlacement p) {
  // These words go into the file as well as into messages, so they must stay the ones driver_line
  // accepts.
  return p == sim::XmsPlacement::kBestFit ? "best-fit" : "first-fit";
}

}  // namespace

std::string driver_text(const StateDriver& d) {
  return std::to_string(d.table_entries) + " handle entries, " + placement_word(d.placement) +
         " placement, free extents " + (d.free_entries ? "taking entries" : "without entries");
}

std::string state_text(const sim::XmsState& s, const StateDriver& d) {
  // The order of the lines is part of the format: parse_state takes the driver's lines,
  // extended_kb and the handles only in this sequence.
  std::string text = std::string(kMagic) + ' ' + std::to_string(kVersion) + '\n';
  text += "handles " + std::to_string(d.table_entries) + '\n';
  text += std::string("placement ") + placement_word(d.placement) + '\n';
  text += std::string("free_entries ") + (d.free_entries ? "yes" : "no") + '\n';
  text += "extended_kb " + std::to_string(s.total_kb) + '\n';
  for (const sim::XmsBlock& b : s.blocks) {
    text += "handle " + std::to_string(b.handle) + ' ' + std::to_string(b.offset_kb) + ' ' +
            std::to_string(b.size_kb) + ' ' + std::to_string(b.locks) + '\n';
  }
  return text + kEnd + '\n';
}

namespace {

// A driver line of version 3 (`index` 0 handles, 1 placement, 2
// free_entries) into *d; false when it is not that line.
bool driver_line(size_t index, const std::vector<std::string>& w, StateDriver* d) {
  // Indexed by the count of driver lines already read, so the order must match kDriverForms and
  // what state_text writes.
  static const char* const kKeys[] = {"handles", "placement", "free_entries"};
  if (w.size() != 2 || w[0] != kKeys[index]) return false;
  if (index == 0) {
    uint32_t v = 0;
    // Entry 0 is unused, so 2 is the smallest table with a usable handle; the upper bound makes
    // the cast to 16 bits lossless.
    if (!parse_u32(w[1], &v) || v < 2 || v > 0xFFFF) return false;
    d->table_entries = static_cast<uint16_t>(v);
  } else if (index == 1) {
    if (w[1] != "first-fit" && w[1] != "best-fit") return false;
    d->placement = w[1] == "best-fit" ? sim::XmsPlacement::kBestFit : sim::XmsPlacement::kFirstFit;
  } else {
    if (w[1] != "yes" && w[1] != "no") return false;
    d->free_entries = w[1] == "yes";
  }
  return true;
}

const char* const kDriverForms[] = {"handles <2..65535>", "placement first-fit|best-fit",
                                    "free_entries yes|no"};
constexpr size_t kDriverLines = 3;

}  // namespace

// Reads in one pass with a fixed order: header, driver lines, extended_kb, handles, with blank
// lines skipped between them. Everything is collected in the local d and s and handed to *driver
// and *out only after the last check, which is why a failure at any point leaves both unchanged.
bool parse_state(const std::string& text, const std::string& path, StateDriver* driver,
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
  // A line feed at the end of the text adds no empty line, so with a whole file lines[count - 1]
  // is the end line. n counts from 0, messages from 1.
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
  // Checked ahead of the end line, which such a file lacks: otherwise it would be reported as cut
  // short.
  if (version == 1) {
    return fail(n + 1,
                "a state file of version 1, without the end line that tells a whole file "
                "from one cut short; --reboot starts it fresh");
  }
  if (version != 2 && version != kVersion) return fail(n + 1, "unsupported version " + head[1]);
  // The end line, whole (with its line feed, a CR before it as in a file
  // of CR LF lines), and nothing behind it: else the file was cut short.
  const auto ends_with = [&text](const std::string& e) {
    // The size comes first because a text shorter than e would make the subtraction wrap and
    // compare throw.
    return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
  };
  if (!ends_with(std::string("\n") + kEnd + "\n") &&
      !ends_with(std::string("\n") + kEnd + "\r\n")) {
    return fail(count, std::string("cut short: the last line is not \"") + kEnd + "\"");
  }
  // A file of version 2 records no driver and is read with the options':
  // a handle beyond its entries may come from a driver with more.
  const std::string v2_hint =
      version != 2 ? ""
                   : " (a state file of version 2 does not record its driver's handle entries; one "
                     "written with --machine=dosbox or --machine=dosbox-x, 50 entries, loads with "
                     "that option)";

  StateDriver d = *driver;
  // Version 2 starts as if its driver lines were already read, so the loop goes straight to
  // extended_kb and d keeps the options' driver.
  size_t driver_lines = version == 2 ? kDriverLines : 0;
  sim::XmsState s;
  std::vector<int> block_line;
  bool have_total = false;
  const int last = count - 1;  // the end line
  for (++n; n < last; ++n) {
    const std::vector<std::string> w = split_words(lines[n]);
    if (w.empty()) continue;
    if (driver_lines < kDriverLines) {
      if (!driver_line(driver_lines, w, &d)) {
        return fail(n + 1, std::string("expected \"") + kDriverForms[driver_lines] + "\"");
      }
      ++driver_lines;
      continue;
    }
    if (!have_total) {
      if (w.size() != 2 || w[0] != "extended_kb" || !parse_u32(w[1], &s.total_kb)) {
        return fail(n + 1, "expected \"extended_kb <KB>\"");
      }
      have_total = true;
      // No block has been read yet, so a complaint here concerns the memory size or the table and
      // is reported at this line instead of at a handle.
      const std::string why = sim::XmsDriver::check_state(s, d.table_entries);
      if (!why.empty()) return fail(n + 1, why);
      continue;
    }
    uint32_t handle = 0, offset = 0, size = 0, locks = 0;
    if (w.size() != 5 || w[0] != "handle" || !parse_u32(w[1], &handle) ||
        !parse_u32(w[2], &offset) || !parse_u32(w[3], &size) || !parse_u32(w[4], &locks)) {
      return fail(n + 1, "expected \"handle <number> <offset KB> <size KB> <lock count>\"");
    }
    // Guards the cast below: 65536 would turn into handle 0. A smaller number beyond the table
    // goes on to check_state after the loop.
    if (handle > 0xFFFF) {
      return fail(n + 1, "handle " + w[1] + " outside 1.." + std::to_string(d.table_entries - 1));
    }
    // The count is kept in 8 bits, where 256 would become 0.
    if (locks > 0xFF) return fail(n + 1, "lock count " + w[4] + " above 255");
    s.blocks.push_back(
        sim::XmsBlock{static_cast<uint16_t>(handle), offset, size, static_cast<uint8_t>(locks)});
    // Runs parallel to s.blocks, so that a block's index leads back to its line even with blank
    // lines between.
    block_line.push_back(n + 1);
  }
  // The end came too early: "SIMXMS 3" followed directly by "end" is told that the handles line
  // was expected.
  if (driver_lines < kDriverLines) {
    return fail(count, std::string("expected \"") + kDriverForms[driver_lines] + "\"");
  }
  if (!have_total) return fail(count, "\"extended_kb\" line missing");
  size_t bad = 0;
  // Checked again with all blocks present; bad receives the index of the block at fault.
  std::string why = sim::XmsDriver::check_state(s, d.table_entries, &bad);
  if (!why.empty()) {
    if (bad < s.blocks.size() && s.blocks[bad].handle >= d.table_entries) {
      why += v2_hint;
    }
    // An index without a block, as when the file lists none, falls back to the last line.
    return fail(bad < block_line.size() ? block_line[bad] : count, why);
  }
  *out = std::move(s);
  *driver = d;
  return true;
}

// Looks only at the first word of the first line that is not blank, so files parse_state refuses,
// such as version 1 or one cut short, can still be replaced.
bool replaceable_state(const std::string& path, std::string* why) {
  std::string text;
  switch (read_state_file(path, &text, why)) {
    case StateRead::kMissing: return true;
    case StateRead::kFailed: return false;
    case StateRead::kRead: break;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) continue;
    if (w[0] == kMagic) return true;
    // The first word decides: a magic word further down does not make this a state file.
    break;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;  // empty
  *why = path + ": not an XMS state file";
  return false;
}

}  // namespace runner
