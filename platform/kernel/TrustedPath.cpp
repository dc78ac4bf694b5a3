// SPDX-License-Identifier: MIT
#include "kernel/TrustedPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace platform {
namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

bool OwnedByUserOrRoot(const struct stat& status) { return status.st_uid == geteuid() || status.st_uid == 0; }

// A group-writable folder of the user's own group adds no one else.
bool OthersMayWrite(const struct stat& status) {
    return (status.st_mode & S_IWOTH) || ((status.st_mode & S_IWGRP) && status.st_gid != getegid());
}

// The names of path's parts, in order; empty parts ("a//b", a trailing '/') drop out.
std::deque<std::string> Parts(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool Refuse(std::string& untrusted, const std::string& path) {
    untrusted = path.empty() ? "/" : path;
    errno = EACCES;
    return false;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FindTrustedFile(const std::string& path, std::string& file, std::string& untrusted) {
    untrusted.clear();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string start = path;
    if (path[0] != '/') {
        char current[PATH_MAX];
        if (!getcwd(current, sizeof current)) return false;
        start = std::string(current) + "/" + path;
    }
    std::deque<std::string> rest = Parts(start);
    // The folder reached so far, free of links; "" is the root.
    std::string folder;
    struct stat status;
    if (lstat("/", &status) != 0) return false;
    if (!OwnedByUserOrRoot(status) || (OthersMayWrite(status) && !(status.st_mode & S_ISVTX))) return Refuse(untrusted, "/");
    int links = 0;
    for (;;) {
        if (rest.empty()) {
            errno = EISDIR;
            return false;
        }
        std::string name = rest.front();
        rest.pop_front();
        bool last = rest.empty();
        if (name == "." || name == "..") {
            if (name == "..") folder = folder.empty() ? folder : FolderOf(folder);
            if (folder == "/") folder.clear();
            continue;
        }
        std::string here = folder + "/" + name;
        if (lstat(here.c_str(), &status) != 0) {
            if (errno != ENOENT || !last) return false;
            file = here;
            break;
        }
        if (S_ISLNK(status.st_mode)) {
            if (!OwnedByUserOrRoot(status)) return Refuse(untrusted, here);
            if (++links > kMaxLinks) {
                errno = ELOOP;
                return false;
            }
            char target[PATH_MAX];
            ssize_t length = readlink(here.c_str(), target, sizeof target - 1);
            if (length < 0) return false;
            std::string next(target, static_cast<size_t>(length));
            std::deque<std::string> parts = Parts(next);
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (!next.empty() && next[0] == '/') folder.clear();
            continue;
        }
        if (last) {
            file = here;
            break;
        }
        if (!S_ISDIR(status.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (!OwnedByUserOrRoot(status) || (OthersMayWrite(status) && !(status.st_mode & S_ISVTX)))
            return Refuse(untrusted, here);
        folder = here;
    }
    // The folder the new file is made and renamed in: nobody else may add to it, even
    // where a sticky bit keeps them from removing what is ours.
    if (lstat(folder.empty() ? "/" : folder.c_str(), &status) != 0) return false;
    if (!OwnedByUserOrRoot(status) || OthersMayWrite(status)) return Refuse(untrusted, folder);
    return true;
}

}  // namespace platform
