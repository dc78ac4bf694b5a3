// SPDX-License-Identifier: MIT
// Read-only files behind handles of the handle table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kernel/Handles.h"
#include "kernel/Paths.h"
#include "kernel/RegularFile.h"
#include "platform/kernel.h"
#include "platform/testing.h"

namespace {

// The file owns its descriptor, which CloseHandle closes before deleting the file.
struct OpenFile {
    int descriptor;
};

OpenFile* LookupFile(HANDLE file) { return platform::LookupGiven<OpenFile>(file, platform::HandleKind::File); }

}  // namespace

// Only exactly GENERIC_READ with OPEN_EXISTING is accepted; any write or create request is
// refused.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
    // Files are only read through handles; writing goes through the C runtime.
    if (!fileName || (access & ~GENERIC_READ) != 0 || !(access & GENERIC_READ) || disposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path;
    if (!platform::ToNativePath(fileName, path)) return INVALID_HANDLE_VALUE;
    int descriptor = platform::OpenRegularFile(path.c_str());
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    return platform::NewHandle(platform::HandleKind::File, new OpenFile{descriptor});
}

DWORD GetFileSize(HANDLE file, LPDWORD highSize) {
    OpenFile* open = LookupFile(file);
    struct stat status;
    if (!open || fstat(open->descriptor, &status) != 0) {
        // Only an fstat failure sets the last error here.
        if (open) SetLastError(platform::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(status.st_size);
    // With highSize any size fits, e.g. 5 GiB gives high 1 and low 1073741824. Without it, a size
    // of INVALID_FILE_SIZE or more could not be told apart from failure, so it is refused.
    if (highSize) {
        *highSize = static_cast<DWORD>(size >> 32);
    } else if (size >= INVALID_FILE_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    // The last error is cleared on success, so a caller can tell a real low part of 0xFFFFFFFF
    // from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped) {
    if (read) *read = 0;
    OpenFile* open = LookupFile(file);
    if (!open) return FALSE;
    if (!buffer && toRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    // read may return fewer bytes than asked, so this loops until toRead bytes are read or end of
    // file.
    while (total < toRead) {
        ssize_t got = ::read(open->descriptor, static_cast<char*>(buffer) + total, toRead - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            SetLastError(platform::ErrorFromErrno(errno));
            // The bytes read before the error are still reported.
            if (read) *read = total;
            return FALSE;
        }
        if (got == 0) break;  // end of file: success with fewer bytes
        total += static_cast<DWORD>(got);
    }
    if (read) *read = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    OpenFile* open = LookupFile(object);
    if (!open) return FALSE;
    // The handle leaves the table before its file is freed, so no lookup can find freed memory.
    platform::FreeHandle(object);
    close(open->descriptor);
    delete open;
    return TRUE;
}

namespace testing_hooks {
// This counts File handles still open, so a test can catch one that was never closed.
int LiveFiles() { return platform::CountHandles(platform::HandleKind::File); }
}  // namespace testing_hooks
