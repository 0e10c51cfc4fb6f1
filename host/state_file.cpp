#include "host/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string octal_mode(mode_t m) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m & 07777));
  return buf;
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

StateRead read_state_file(const std::string& path, std::string* text, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return StateRead::kMissing;
    *error = path + ": " + strerror(errno);
    return StateRead::kFailed;
  }
  struct stat st;
  const std::string too_big = path + ": larger than " + std::to_string(kStateMaxBytes) +
                              " bytes, not an XMS state file";
  StateRead r = StateRead::kRead;
  if (fstat(fd, &st) != 0) {
    *error = path + ": " + strerror(errno);
    r = StateRead::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file, not an XMS state file";
    r = StateRead::kFailed;
  } else if (st.st_size > static_cast<off_t>(kStateMaxBytes)) {
    *error = too_big;
    r = StateRead::kFailed;
  } else {
    text->clear();
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = path + ": " + strerror(errno);
        r = StateRead::kFailed;
        break;
      }
      if (n == 0) break;
      text->append(buf, static_cast<size_t>(n));
      if (text->size() > kStateMaxBytes) {  // it grew while being read
        *error = too_big;
        r = StateRead::kFailed;
        break;
      }
    }
  }
  close(fd);
  return r;
}

std::string read_only_state(const std::string& path) {
  const std::string target = state_target(path);
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return "";  // a new file
  // The write bits first: the owner's word holds for root too, whom
  // access() would let write anything.
  if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
    return target + ": read-only (mode " + octal_mode(st.st_mode) + "), not replaced";
  }
  return "";
}

bool write_state_file(const std::string& name, const sim::XmsState& s, std::string* error) {
  const std::string path = state_target(name);
  const std::string read_only = read_only_state(path);
  if (!read_only.empty()) {
    *error = read_only;
    return false;
  }
  const std::string text = state_text(s);
  // A name of its own beside the file, so that no other writer meets it;
  // the file keeps its permissions (a new one gets those of the umask).
  std::string tmp = path + ".XXXXXX";
  const int fd = mkostemp(&tmp[0], O_CLOEXEC);
  if (fd < 0) {
    *error = tmp + ": " + strerror(errno);
    return false;
  }
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = fchmod(fd, mode) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (!ok) *error = tmp + ": write failed: " + strerror(errno);
  if (close(fd) != 0 && ok) {
    *error = tmp + ": write failed: " + strerror(errno);
    ok = false;
  }
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    *error = path + ": " + strerror(errno);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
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

bool state_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
}

std::string state_target(const std::string& path) {
  std::string p = path;
  // As many links as the kernel follows; a longer chain or a loop is left
  // as it is (reading it fails before anything is written).
  for (int hops = 0; hops < 40; ++hops) {
    char to[4096];
    const ssize_t n = readlink(p.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) == sizeof to) return p;
    std::string next(to, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = p.substr(0, slash + 1) + next;
    p = next;
  }
  return path;
}

StateFile::Opened StateFile::open(const std::string& path, bool reboot, sim::XmsProfile* xms,
                                  const std::function<void()>& waiting, std::string* error) {
  path_ = path;
  held_pc_ = false;
  save_error_.clear();
  switch (lock_.take(path, waiting, error)) {
    case StateLock::Taken::kYes:
      break;
    case StateLock::Taken::kFailed:
      return Opened::kRefused;
    case StateLock::Taken::kInterrupted:
      return Opened::kInterrupted;
  }
  // A file that is not ours to replace: refused before anything runs, so
  // that no run makes changes that cannot be kept.
  const std::string read_only = read_only_state(path);
  if (!read_only.empty()) {
    *error = read_only + "; nothing was run";
    return Opened::kRefused;
  }
  sim::XmsState state;
  if (reboot) {
    // Only a state file (or none) is replaced: anything else stays as it is.
    if (!replaceable_state(path, error)) {
      *error += "; --reboot replaces only an XMS state file, nothing was changed";
      return Opened::kRefused;
    }
    // The fresh PC is written now, under the lock: a file that cannot be
    // written (a full disk) ends the run here, before the machine starts.
    sim::Memory mem;
    sim::XmsProfile fresh = *xms;
    fresh.resume = false;
    state = sim::XmsDriver(mem, fresh).state();
    if (!write_state_file(path, state, error)) return Opened::kNotWritten;
  } else {
    std::string text;
    switch (read_state_file(path, &text, error)) {
      case StateRead::kMissing:
        // The first run on this PC: the file appears with its first change.
        return Opened::kReady;
      case StateRead::kFailed:
        return Opened::kRefused;
      case StateRead::kRead:
        break;
    }
    if (!parse_state(text, path, xms->handles, &state, error)) return Opened::kRefused;
    held_pc_ = true;
  }
  xms->resume = true;
  xms->saved = std::move(state);
  return Opened::kReady;
}

void StateFile::keep(sim::XmsDriver& xms) {
  xms_ = &xms;
  xms.on_change = [this] {
    if (xms_ == nullptr || !save_error_.empty()) return;
    write_state_file(path_, xms_->state(), &save_error_);
  };
}

void StateFile::forget() {
  if (xms_ != nullptr) xms_->on_change = nullptr;
  xms_ = nullptr;
}

}  // namespace runner
