// The lock that keeps two runs off one XMS state file: one PC, one run at
// a time. It is an exclusive lock (flock) on FILE.lock beside FILE, held
// from before FILE is read until the run has ended; a second run waits.
// A FILE that is a symbolic link is locked as the file it leads to.
// The driver replaces FILE by renaming a new file over it, so the lock
// cannot sit on FILE itself. A lock file this run created is removed at
// the end; one that was there before (a user's file of that name) stays.
#pragma once

#include <functional>
#include <string>

namespace runner {

class StateLock {
 public:
  StateLock() = default;
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
  ~StateLock() { release(); }

  enum class Taken { kYes, kFailed, kInterrupted };
  // Takes the lock for the state file `target`, the file that the driver
  // writes (its links followed: runs through a link and through the file's
  // own name share the lock); `waiting` is called once, before
  // waiting for another run. kFailed with a message for a lock file that
  // cannot be made or is not a regular file; kInterrupted when an ending
  // signal came while it waited (host/signals.h). A lock file this run made
  // is also removed when the process ends at once on a signal.
  Taken take(const std::string& target, const std::function<void()>& waiting, std::string* error);
  void release();

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
};

}  // namespace runner
