// Files the runner writes for the user (pictures and records of the
// screens, the state file): each one a new file under a unique name beside
// its place, renamed over that name at the end. Whatever stood there (a
// symbolic link to another file, a hard link, an older picture) is
// replaced, never written through, and a reader never sees half a file.
#pragma once

#include <stddef.h>

#include <string>

namespace runner {

// Writes `n` bytes from `p` as the new file `path` with permissions `mode`
// (-1: 0666 less the umask). False with "path: why" in *error; then nothing
// at `path` changed and no temporary file is left. A directory in the way
// is refused.
bool write_new_file(const std::string& path, const void* p, size_t n, std::string* error,
                    int mode = -1);

}  // namespace runner
