// SPDX-License-Identifier: MIT
// Whole-file replacement for the settings file: a crash, a full disk or a failed write
// leaves the old text, and the replaced file keeps its place, mode and owner.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

#include "kernel/Paths.h"
#include "kernel/TrustedPath.h"
#include "platform/kernel.h"

namespace platform {
namespace {

// Fails like opening path for writing would, without changing it: a read-only file is
// the user's way of keeping it.
DWORD CheckWritable(const std::string& path, struct stat& status, bool& exists) {
    exists = stat(path.c_str(), &status) == 0;
    if (!exists) return errno == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(errno);
    if (S_ISDIR(status.st_mode)) return ERROR_ACCESS_DENIED;
    if (!S_ISREG(status.st_mode)) return ERROR_NOT_SUPPORTED;
    int probe = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (probe < 0) return ErrorFromErrno(errno);
    close(probe);
    return ERROR_SUCCESS;
}

// Temporaries are the file's name, a dot, eight hex digits and ".tmp".
constexpr char kTemporaryFormat[] = ".%08x.tmp";
constexpr size_t kTemporarySuffixLength = 1 + 8 + 4;
// A temporary this old belongs to a save that was killed: a running one takes milliseconds.
constexpr time_t kStaleSeconds = 60;

// A new file beside path; -1 when the folder refuses it.
int CreateBeside(const std::string& path, bool closed, std::string& temporary) {
    static std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 8; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, kTemporaryFormat, static_cast<unsigned>(random()));
        temporary = path + suffix;
        // A file that replaces another starts closed to everyone else until it has its
        // mode; a new one gets what creating it through fopen would give.
        int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              closed ? 0600 : 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// The old file's owner where this process may set it, then its mode. When its group
// cannot be kept, the group's rights go too, so that no other group gains them.
void TakeOwnerAndMode(int descriptor, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0)
            mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    }
    fchmod(descriptor, mode);
}

bool WriteAll(int descriptor, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(descriptor, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    // The new text is in place already; a folder that cannot be flushed only leaves the
    // rename to the system's own write-back.
    fsync(descriptor);
    close(descriptor);
}

bool IsTemporaryOf(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + kTemporarySuffixLength || name.compare(0, base.size(), base) != 0) return false;
    const char* suffix = name.c_str() + base.size();
    if (suffix[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
    for (int digit = 1; digit <= 8; ++digit) {
        char c = suffix[digit];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Removes what saves of file that were killed before their rename left behind: only this
// user's regular files of the exact temporary pattern, and only stale ones.
void RemoveStaleTemporaries(const std::string& file) {
    std::string folder = FolderOf(file);
    std::string base = file.substr(file.rfind('/') + 1);
    DIR* entries = opendir(folder.c_str());
    if (!entries) return;
    time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryOf(entry->d_name, base)) continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
        if (status.st_mtime > now - kStaleSeconds) continue;
        unlink(path.c_str());
    }
    closedir(entries);
}

// Says once on standard error why a file is not written, so a user who wonders why the
// settings do not stick learns it without a log.
void SayRefusedOnce(const char* path, const std::string& untrusted) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    std::fprintf(stderr, "glimmerdeck: not writing %s: other users may change %s\n", path, untrusted.c_str());
}

}  // namespace
}  // namespace platform

// Other hard links to the old file keep the old text: a rename replaces one name only.
BOOL ReplaceFileContents(const char* path, const void* data, size_t size) {
    using namespace platform;
    if (!path || !*path || (!data && size > 0)) {
        SetLastError(path && *path ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string target;
    std::string untrusted;
    if (!FindTrustedFile(path, target, untrusted)) {
        if (!untrusted.empty()) SayRefusedOnce(path, untrusted);
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    struct stat old;
    bool exists = false;
    if (DWORD refused = CheckWritable(target, old, exists); refused != ERROR_SUCCESS) {
        SetLastError(refused);
        return FALSE;
    }
    std::string temporary;
    int descriptor = CreateBeside(target, exists, temporary);
    if (descriptor < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    if (exists) TakeOwnerAndMode(descriptor, old);
    // The text must be on the disk before its name is: otherwise a power loss right
    // after the rename can leave an empty file where the old one was.
    int failure = 0;
    bool written = WriteAll(descriptor, data, size) && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (written && rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (!written || failure) {
        unlink(temporary.c_str());
        // A write that fell short is the caller's write fault; a refused rename says why.
        SetLastError(written ? ErrorFromErrno(failure) : ERROR_WRITE_FAULT);
        return FALSE;
    }
    SyncFolder(FolderOf(target));
    RemoveStaleTemporaries(target);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
