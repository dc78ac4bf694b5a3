// SPDX-License-Identifier: MIT
// Folder enumeration: "folder/*" lists every entry, "." and ".." included, in natural
// order, so the listing is the same on every run whatever order the file system keeps.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/Handles.h"
#include "kernel/NaturalOrder.h"
#include "kernel/Paths.h"
#include "platform/kernel.h"
#include "platform/testing.h"

namespace {

struct Entry {
    std::string name;
    unsigned char type;  // as readdir gives it
    uint64_t inode;
};

struct Search {
    int folder;  // kept open so each entry is looked at when it is handed out
    uint64_t device;
    std::vector<Entry> entries;
    size_t next;
};

// Splits "folder/*" into its folder; the empty folder is the root, a bare "*" the current one.
bool FolderOfPattern(const std::string& pattern, std::string& folder) {
    if (pattern == "*") {
        folder.assign(1, '.');
        return true;
    }
    size_t length = pattern.size();
    if (length < 2 || pattern[length - 1] != '*' || pattern[length - 2] != PATH_SEPARATOR) return false;
    folder = pattern.substr(0, length - 1);
    return true;
}

void Describe(const Search& search, const Entry& entry, WIN32_FIND_DATAW* data) {
    bool folder = entry.type == DT_DIR;
    uint64_t device = search.device;
    uint64_t inode = entry.inode;
    // Plain files need no look: readdir told what they are. Folders are looked at for the
    // identity of what is mounted there, links for what they point to.
    if (entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
        struct stat status;
        if (fstatat(search.folder, entry.name.c_str(), &status, 0) == 0 ||
            fstatat(search.folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            folder = S_ISDIR(status.st_mode);
            device = static_cast<uint64_t>(status.st_dev);
            inode = static_cast<uint64_t>(status.st_ino);
        }
    }
    const std::string& name = entry.name;
    DWORD attributes = 0;
    if (folder) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data->VolumeId = device;
    data->FileIndex = inode;
    // A name is at most 255 bytes, well inside cFileName.
    if (MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, data->cFileName, MAX_PATH) == 0) data->cFileName[0] = u'\0';
}

Search* LookupSearch(HANDLE find) {
    auto* search = platform::Lookup<Search>(find, platform::HandleKind::Find);
    if (!search) SetLastError(ERROR_INVALID_HANDLE);
    return search;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    std::string nativePattern;
    std::string folder;
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!platform::ToNativePath(pattern, nativePattern)) return INVALID_HANDLE_VALUE;
    if (!FolderOfPattern(nativePattern, folder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    DIR* listing = fdopendir(dup(descriptor));
    if (!listing) {
        SetLastError(platform::ErrorFromErrno(errno));
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status;
    uint64_t device = fstat(descriptor, &status) == 0 ? static_cast<uint64_t>(status.st_dev) : 0;
    auto* search = new Search{descriptor, device, {}, 0};
    while (dirent* entry = readdir(listing)) {
        search->entries.push_back(Entry{entry->d_name, entry->d_type, static_cast<uint64_t>(entry->d_ino)});
    }
    closedir(listing);
    std::sort(search->entries.begin(), search->entries.end(), [](const Entry& a, const Entry& b) {
        return platform::CompareNatural(a.name.c_str(), b.name.c_str()) < 0;
    });
    HANDLE find = platform::NewHandle(platform::HandleKind::Find, search);
    if (!FindNextFileW(find, data)) {
        FindClose(find);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return find;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    Search* search = LookupSearch(find);
    if (!search) return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Describe(*search, search->entries[search->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    Search* search = LookupSearch(find);
    if (!search) return FALSE;
    platform::FreeHandle(find);
    close(search->folder);
    delete search;
    return TRUE;
}

namespace testing_hooks {
int LiveFinds() { return platform::CountHandles(platform::HandleKind::Find); }
}  // namespace testing_hooks
