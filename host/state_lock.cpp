#include "host/state_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/signals.h"

namespace runner {

namespace {
constexpr int kWaitSliceMs = 20;  // a run waiting for the lock looks for a signal this often
}  // namespace

StateLock::Taken StateLock::take(const std::string& target, const std::function<void()>& waiting,
                                 std::string* error) {
  release();
  const std::string path = target + ".lock";
  bool told = false;
  // A run that ends removes the lock file it made while others may wait on
  // it: after the lock is had, the name must still lead to this file, or
  // the next attempt takes the new one.
  for (;;) {
    bool created = true;
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      created = false;
      fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
    }
    if (fd < 0) {
      *error = path + ": " + strerror(errno) + " (the lock of the state file)";
      return Taken::kFailed;
    }
    struct stat st;
    // Given up. A lock file is removed only by the run that holds its lock
    // (another may have opened it meanwhile and wait for it or hold it).
    auto give_up = [&](Taken t) {
      close(fd);
      return t;
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      *error = path + ": not a regular file (the lock of the state file)";
      return give_up(Taken::kFailed);
    }
    // Tried again and again rather than waited for in the kernel, so that a
    // signal always ends the wait.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        *error = path + ": " + strerror(errno) + " (the lock of the state file)";
        return give_up(Taken::kFailed);
      }
      if (stop_signal() != 0) return give_up(Taken::kInterrupted);
      if (!told && waiting) waiting();
      told = true;
      usleep(kWaitSliceMs * 1000);
    }
    struct stat now;
    if (stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
      path_ = path;
      fd_ = fd;
      created_ = created;
      if (created) set_forced_exit_lock(path);
      return Taken::kYes;
    }
    close(fd);
  }
}

void StateLock::release() {
  if (fd_ < 0) return;
  if (created_) {
    unlink(path_.c_str());  // still locked: nobody else holds this name
    set_forced_exit_lock("");
  }
  close(fd_);
  fd_ = -1;
  created_ = false;
}

}  // namespace runner
