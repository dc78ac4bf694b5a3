// SPDX-License-Identifier: MIT
#include "kernel/TrustedPath.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

bool OwnedByUserOrRoot(const struct stat& status) { return status.st_uid == geteuid() || status.st_uid == 0; }

// A group adds no one else when it is this user's private group: no member is listed
// and no other account has it as its primary group. A shared "users" group, a directory
// service's group or a group that several system accounts share are not private.
bool IsPrivateGroup(gid_t gid) {
    static std::mutex lock;
    static std::map<gid_t, bool> known;  // the account databases do not change under us
    std::lock_guard hold(lock);
    if (auto found = known.find(gid); found != known.end()) return found->second;
    bool alone = false;
    const passwd* self = getpwuid(geteuid());
    const std::string name = self ? self->pw_name : "";
    if (const group* entry = getgrgid(gid)) {
        alone = true;
        for (char** member = entry->gr_mem; member && *member; ++member)
            if (name.empty() || name != *member) alone = false;
        setpwent();
        while (const passwd* account = getpwent())
            if (account->pw_gid == gid && account->pw_uid != geteuid()) alone = false;
        endpwent();
    }
    known.emplace(gid, alone);
    return alone;
}

// Entries of a POSIX access ACL as the kernel stores it in "system.posix_acl_access".
constexpr uint16_t kAclUser = 0x02, kAclGroupObject = 0x04, kAclGroup = 0x08, kAclMask = 0x10;
constexpr uint16_t kAclWrite = 0x02;

// Whether the folder's ACL lets another user write: a named user, or a named or owning
// group that is not private, with write in its entry and in the mask. -1 when the
// folder has no ACL beyond its mode bits.
int AclLetsOthersWrite(const std::string& path) {
    unsigned char buffer[4096];
    ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    if (size < 0) return errno == ERANGE ? 1 : -1;  // too many entries to be the user's own
    if (size < 4 || (size - 4) % 8 != 0) return 1;
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    std::vector<Entry> entries;
    uint16_t mask = kAclWrite;
    for (ssize_t at = 4; at < size; at += 8) {
        Entry entry;
        std::memcpy(&entry.tag, buffer + at, 2);
        std::memcpy(&entry.permissions, buffer + at + 2, 2);
        std::memcpy(&entry.id, buffer + at + 4, 4);
        if (entry.tag == kAclMask) mask = entry.permissions;
        entries.push_back(entry);
    }
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return 1;
    for (const Entry& entry : entries) {
        if (!(entry.permissions & mask & kAclWrite)) continue;
        if (entry.tag == kAclUser && entry.id != geteuid()) return 1;
        if (entry.tag == kAclGroup && !IsPrivateGroup(entry.id)) return 1;
        if (entry.tag == kAclGroupObject && !IsPrivateGroup(status.st_gid)) return 1;
    }
    return 0;
}

bool OthersMayWrite(const std::string& path, const struct stat& status) {
    if (status.st_mode & S_IWOTH) return true;
    // With an ACL, the group bits of the mode are its mask: the entries tell who writes.
    if (int acl = AclLetsOthersWrite(path); acl >= 0) return acl == 1;
    return (status.st_mode & S_IWGRP) && !IsPrivateGroup(status.st_gid);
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
    if (!OwnedByUserOrRoot(status) || (OthersMayWrite("/", status) && !(status.st_mode & S_ISVTX)))
        return Refuse(untrusted, "/");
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
        if (!OwnedByUserOrRoot(status) || (OthersMayWrite(here, status) && !(status.st_mode & S_ISVTX)))
            return Refuse(untrusted, here);
        folder = here;
    }
    // The folder the new file is made and renamed in: nobody else may add to it, even
    // where a sticky bit keeps them from removing what is ours.
    const std::string last = folder.empty() ? "/" : folder;
    if (lstat(last.c_str(), &status) != 0) return false;
    if (!OwnedByUserOrRoot(status) || OthersMayWrite(last, status)) return Refuse(untrusted, folder);
    return true;
}

}  // namespace platform
