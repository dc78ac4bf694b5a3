// SPDX-License-Identifier: MIT
#include "kernel/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kernel/Paths.h"
#include "platform/kernel.h"

namespace platform {

int OpenRegularFile(const char* path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // O_NONBLOCK: opening a FIFO waits for a writer and some devices wait for a carrier;
    // a photo folder may hold either under any name. O_NOCTTY: a terminal never becomes ours.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        // A socket cannot be opened at all; it is not a file either.
        SetLastError(errno == ENXIO ? ERROR_NOT_SUPPORTED : ErrorFromErrno(errno));
        return -1;
    }
    struct stat status;
    DWORD refused = ERROR_SUCCESS;
    if (fstat(descriptor, &status) != 0) {
        refused = ErrorFromErrno(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refused = ERROR_ACCESS_DENIED;
    } else if (!S_ISREG(status.st_mode)) {
        refused = ERROR_NOT_SUPPORTED;
    } else {
        // Reads of a regular file never wait anyway; the flag goes so that nothing
        // downstream sees EAGAIN.
        int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) refused = ErrorFromErrno(errno);
    }
    if (refused != ERROR_SUCCESS) {
        close(descriptor);
        SetLastError(refused);
        return -1;
    }
    return descriptor;
}

bool ReadSmallFile(const char* path, size_t maxBytes, std::string& text) {
    text.clear();
    int descriptor = OpenRegularFile(path);
    if (descriptor < 0) return false;
    char chunk[4096];
    bool fits = true;
    for (;;) {
        ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            fits = got == 0;
            break;
        }
        if (text.size() + static_cast<size_t>(got) > maxBytes) {
            fits = false;
            break;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    close(descriptor);
    if (!fits) text.clear();
    return fits;
}

}  // namespace platform

FILE* OpenFileForReading(const char* path) {
    int descriptor = platform::OpenRegularFile(path);
    if (descriptor < 0) return nullptr;
    FILE* file = fdopen(descriptor, "rb");
    if (!file) {
        SetLastError(platform::ErrorFromErrno(errno));
        close(descriptor);
    }
    return file;
}
