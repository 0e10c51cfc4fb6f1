#include "host/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runner {

bool write_new_file(const std::string& path, const void* p, size_t n, std::string* error,
                    int mode) {
  std::string tmp = path + ".XXXXXX";
  // O_EXCL under a fresh name: nothing that stands there is opened.
  const int fd = mkostemp(&tmp[0], O_CLOEXEC);
  if (fd < 0) {
    *error = path + ": " + strerror(errno);
    return false;
  }
  if (mode < 0) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = static_cast<int>(0666 & ~mask);
  }
  bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
  int why = ok ? 0 : errno;
  const char* b = static_cast<const char*>(p);
  for (size_t done = 0; ok && done < n;) {
    const ssize_t w = write(fd, b + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok)
      done += static_cast<size_t>(w);
    else
      why = w < 0 ? errno : ENOSPC;  // nothing taken: no room
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  // Named as the user knows it: the temporary name is gone with it.
  if (!ok) {
    *error = path + ": write failed: " + strerror(why != 0 ? why : EIO);
  } else if (rename(tmp.c_str(), path.c_str()) != 0) {
    // A directory in the way stays (EISDIR).
    *error = path + ": " + strerror(errno);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace runner
