// SPDX-License-Identifier: MIT
#include "platform/filestamp.h"

#include <sys/stat.h>

namespace {

void Take(const struct stat& status, FileStamp& stamp) {
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<uint64_t>(status.st_size);
    // The change time in nanoseconds: 5 s and 20 ns give 5000000020.
    stamp.changed = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

}  // namespace

// stat follows symbolic links, so the stamp describes the target. On failure the stamp is left as
// it was.
bool StampFile(const char* path, FileStamp& stamp) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    Take(status, stamp);
    return true;
}

// This stamps the file the descriptor already has open, whatever its path names now.
bool StampOpenFile(int descriptor, FileStamp& stamp) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    Take(status, stamp);
    return true;
}
