// The state file in the file system: read with a bound, replaced by a new
// file, never when read-only; and the state file of one run.
#include "host/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/new_file.h"

namespace runner {

namespace {

std::string octal_mode(mode_t m) {
  char buf[8];
  snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m & 07777));
  return buf;
}

}  // namespace

StateRead read_state_file(const std::string& path, std::string* text, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return StateRead::kMissing;
    *error = path + ": " + strerror(errno);
    return StateRead::kFailed;
  }
  struct stat st;
  const std::string too_big =
      path + ": larger than " + std::to_string(kStateMaxBytes) + " bytes, not an XMS state file";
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

bool write_state_file(const std::string& name, const sim::XmsState& s, const StateDriver& d,
                      std::string* error) {
  const std::string path = state_target(name);
  const std::string read_only = read_only_state(path);
  if (!read_only.empty()) {
    *error = read_only;
    return false;
  }
  const std::string text = state_text(s, d);
  // The file keeps its permissions (a new one gets those of the umask).
  struct stat st;
  const int mode = stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  return write_new_file(path, text.data(), text.size(), error, mode);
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
  options_driver_ = driver_ = state_driver(*xms);
  save_error_.clear();
  switch (lock_.take(state_target(path), waiting, error)) {
    case StateLock::Taken::kYes: break;
    case StateLock::Taken::kFailed: return Opened::kRefused;
    case StateLock::Taken::kInterrupted: return Opened::kInterrupted;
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
    if (!write_state_file(path, state, driver_, error)) return Opened::kNotWritten;
  } else {
    std::string text;
    switch (read_state_file(path, &text, error)) {
      case StateRead::kMissing:
        // The first run on this PC: the file appears with its first change.
        return Opened::kReady;
      case StateRead::kFailed: return Opened::kRefused;
      case StateRead::kRead: break;
    }
    if (!parse_state(text, path, &driver_, &state, error)) return Opened::kRefused;
    held_pc_ = true;
    apply_driver(driver_, xms);
  }
  xms->resume = true;
  xms->saved = std::move(state);
  return Opened::kReady;
}

void StateFile::save(const sim::XmsDriver& xms) {
  if (!save_error_.empty()) return;
  write_state_file(path_, xms.state(), driver_, &save_error_);
}

}  // namespace runner
