/*
 * Turns the simulated PC's video memory into Screen values, and those into text or the recorder's
 * files. The BIOS data area decides what is read: size, page, cursor and segment come from it, and
 * the cells are then copied as pairs of character and attribute. The text form and the file form
 * are both built from that copy, so neither needs the machine again. The rest looks after the
 * output folders: it makes them, names the files, and recognizes and removes those of an earlier
 * run. Failures come back as false with a message.
 */
#include "host/screens.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "host/cp437.h"
#include "host/new_file.h"
#include "platform/bda.h"
// The recorder's file format is defined once, for REC.EXE, RECDUMP.EXE and
// the simulated PC's recorders alike.
#include "host/screen_record.h"

namespace runner {

namespace bda = platform::bda;

// Success replaces the whole of *out, so delay_ms and poll have to be set after the call, as
// ScriptedRun::record does. On failure *out keeps its old value.
bool capture(const sim::Pc& pc, ScreenKind kind, Screen* out, std::string* why) {
  const sim::Memory& m = pc.mem;
  const uint16_t cols = m.bda(bda::kVideoColumns);
  uint16_t rows = static_cast<uint16_t>(m.bda(bda::kVideoRowsMinus1) + 1);
  if (rows < 2) rows = 25;  // a BIOS without the rows byte
  // These limits also keep both numbers within the single byte that each has in the record's
  // header, and the cells within 132 x 60 x 2 = 15840 bytes, less than one segment.
  if (cols == 0 || cols > rec::kMaxColumns || rows > rec::kMaxRows) {
    *why = "the BIOS data area describes a screen of " + std::to_string(cols) + " x " +
           std::to_string(rows) + " cells";
    return false;
  }
  Screen s;
  s.kind = kind;
  s.page = m.bda(bda::kVideoPage);
  s.mode = m.bda(bda::kVideoMode);
  s.cols = cols;
  s.rows = rows;
  // The data area holds cursor positions for eight pages, hence the mask. The low byte is the
  // column, the high byte the row: 0A05h is row 10, column 5.
  const uint16_t cursor = m.bda(bda::kCursorPos, s.page & 7);
  s.cursor_col = static_cast<uint8_t>(cursor);
  s.cursor_row = static_cast<uint8_t>(cursor >> 8);
  const uint16_t type = m.bda(bda::kCursorType);
  s.cursor_start = static_cast<uint8_t>(type >> 8);
  s.cursor_end = static_cast<uint8_t>(type);
  const uint16_t height = m.bda(bda::kVideoCharHeight);
  s.char_height = static_cast<uint8_t>(height == 0 || height > 32 ? 16 : height);
  // The CRT controller's port tells the adapters apart: 3B4h is the monochrome one, with its text
  // memory at B000h, while colour text is at B800h.
  s.mono = m.bda(bda::kCrtcAddress) == 0x3B4;
  s.blink = (m.bda(bda::kVideoModeControl) & 0x20) != 0;
  const uint16_t seg = s.mono ? 0xB000 : 0xB800;
  const uint16_t start = m.bda(bda::kVideoPageStart);
  s.cells.resize(2u * cols * rows);
  // Offsets wrap inside the segment, as the recorder's string move does.
  for (uint32_t i = 0; i < s.cells.size(); ++i) {
    s.cells[i] = m.rd8(seg, static_cast<uint16_t>(start + i));
  }
  *out = std::move(s);
  return true;
}

std::string cp437_utf8(uint8_t c) { return cp437_utf8_of(c); }

std::string screen_text(const Screen& s, size_t number, bool cells) {
  std::string out;
  char head[96];
  const char* what = s.kind == ScreenKind::kWait ? "wait for key" : "final";
  // `what` may point into this buffer, so it has to live until the heading is formatted.
  char delay[40];
  if (s.kind == ScreenKind::kDelay) {
    snprintf(delay, sizeof delay, "delay of %u ms", static_cast<unsigned>(s.delay_ms));
    what = delay;
  } else if (s.kind == ScreenKind::kPoll) {
    snprintf(delay, sizeof delay, "key test %u", static_cast<unsigned>(s.poll));
    what = delay;
  }
  snprintf(head, sizeof head, "=== screen %zu: %s (page %u, %ux%u) ===\n", number, what,
           static_cast<unsigned>(s.page), static_cast<unsigned>(s.cols),
           static_cast<unsigned>(s.rows));
  out += head;
  for (uint16_t r = 0; r < s.rows; ++r) {
    // At 80 columns, the cell in row 1, column 2 has its character at 2 * (80 + 2) = 164 and its
    // attribute at 165.
    for (uint16_t c = 0; c < s.cols; ++c) out += cp437_utf8(s.cells[2u * (r * s.cols + c)]);
    out += '\n';
  }
  if (cells) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "--- attributes ---\n";
    for (uint16_t r = 0; r < s.rows; ++r) {
      for (uint16_t c = 0; c < s.cols; ++c) {
        const uint8_t a = s.cells[2u * (r * s.cols + c) + 1];
        out += kHex[a >> 4];
        out += kHex[a & 15];
      }
      out += '\n';
    }
  }
  return out;
}

std::vector<uint8_t> record_bytes(const Screen& s) {
  std::vector<uint8_t> b = {'S',
                            'C',
                            static_cast<uint8_t>(s.cols),
                            static_cast<uint8_t>(s.rows),
                            s.page,
                            s.mode,
                            s.cursor_col,
                            s.cursor_row};
  static_assert(rec::kHeaderBytes == 8, "recorder header: 8 bytes");
  b.insert(b.end(), s.cells.begin(), s.cells.end());
  return b;
}

bool write_record(const std::string& dir, const std::vector<const Screen*>& screens,
                  size_t keys_given_out, size_t keys_in_script, std::string* error,
                  unsigned extra) {
  // Three digits name 1000 screens; more would wrap onto the first files.
  const size_t named = screens.size() < kMaxRecordFiles ? screens.size() : kMaxRecordFiles;
  for (size_t i = 0; i < named; ++i) {
    char name[16];
    rec::file_name(name, static_cast<uint16_t>(i));
    const std::vector<uint8_t> b = record_bytes(*screens[i]);
    // The first file that fails ends the work, before RECINFO.TXT is written.
    if (!write_new_file(dir + "/" + name, b.data(), b.size(), error)) return false;
  }
  // Large enough for every count at its full 64-bit length plus the cursor line, so n stays below
  // the size and the subtraction for the second snprintf cannot wrap.
  char info[200];
  int n = snprintf(info, sizeof info,
                   "screens %zu\r\nlost %zu\r\nkeys %zu\r\nscript %zu\r\nextra %u\r\n", named,
                   screens.size() - named, keys_given_out, keys_in_script, extra);
  // The cursor's shape that the last screen (the one at the end) left, as
  // RECDUMP.EXE reads it from the BIOS data area.
  if (!screens.empty()) {
    n += snprintf(info + n, sizeof info - static_cast<size_t>(n), "cursor %02X%02X\r\n",
                  static_cast<unsigned>(screens.back()->cursor_start),
                  static_cast<unsigned>(screens.back()->cursor_end));
  }
  // Written before too many screens are reported, so the counts are on disk even when the result
  // is false: 1200 screens give "screens 1000" and "lost 200".
  if (!write_new_file(dir + "/RECINFO.TXT", info, static_cast<size_t>(n), error)) return false;
  if (named < screens.size()) {
    *error = "--record=" + dir + ": " + std::to_string(screens.size()) +
             " screens recorded, SCR000.DMP to SCR999.DMP name " + std::to_string(kMaxRecordFiles) +
             ": the last " + std::to_string(screens.size() - named) +
             " are lost (RECINFO.TXT counts them)";
    return false;
  }
  return true;
}

std::string picture_name(size_t index, size_t count) {
  int width = 3;
  // The highest index, not the count, sets the width: 1000 screens end at 999 and keep three
  // digits, 1001 end at 1000 and get four. A count of 0 must not wrap below zero.
  for (size_t n = count > 0 ? count - 1 : 0; n >= 1000; n /= 10) ++width;
  char name[40];
  snprintf(name, sizeof name, "screen-%0*zu.png", width, index);
  return name;
}

namespace {

// Looks at the half-open range [from, to); an empty one does not count as digits.
bool all_digits(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool picture_file(const std::string& n) {
  // "screen-" and ".png" take 11 characters, so a longer name has at least one between them. The
  // size is tested first because compare throws when its position lies beyond the end.
  return n.size() > 11 && n.compare(0, 7, "screen-") == 0 &&
         n.compare(n.size() - 4, 4, ".png") == 0 && all_digits(n, 7, n.size() - 4);
}

bool record_file(const std::string& n) {
  if (n == "RECINFO.TXT") return true;
  std::string u = n;
  for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u.size() == 10 && u.compare(0, 3, "SCR") == 0 && u.compare(6, 4, ".DMP") == 0 &&
         all_digits(u, 3, 6);
}

// Names are collected first and unlinked after closedir, because what readdir returns is
// unspecified for entries removed during the scan.
bool remove_earlier(const std::string& dir, bool (*ours)(const std::string& name),
                    const std::vector<std::string>& keep, std::string* error) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    *error = dir + ": " + strerror(errno);
    return false;
  }
  std::vector<std::string> gone;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (!ours(name) || std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    struct stat st;
    // lstat judges a symbolic link itself, so a link to a directory is still removed. An entry
    // that cannot be examined is left alone.
    if (lstat((dir + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    gone.push_back(name);
  }
  closedir(d);
  for (const std::string& name : gone) {
    const std::string path = dir + "/" + name;
    // A file that has vanished since the scan is as good as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      *error = path + ": not removed (a file of an earlier run): " + strerror(errno);
      return false;
    }
  }
  return true;
}

bool make_dirs(const std::string& dir, std::string* error) {
  // Each prefix that ends before a slash is made in turn: "a/b/c" gives "a", "a/b", "a/b/c".
  // Starting at 1 keeps a leading slash from yielding an empty name.
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = part + ": " + strerror(errno);
      return false;
    }
  }
  struct stat st;
  // mkdir reports EEXIST for a plain file too, so only this check proves that the path is a
  // directory. It also refuses an empty path, for which the loop does nothing.
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = dir + ": not a directory";
    return false;
  }
  return true;
}

}  // namespace runner
