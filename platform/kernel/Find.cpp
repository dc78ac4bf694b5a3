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

struct Search {
    int folder;  // kept open so each entry is looked at when it is handed out
    std::vector<std::string> names;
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

void Describe(const Search& search, const std::string& name, WIN32_FIND_DATAW* data) {
    struct stat status;
    // What a symbolic link points to counts; a dangling link is listed as itself.
    if (fstatat(search.folder, name.c_str(), &status, 0) != 0 &&
        fstatat(search.folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        std::memset(&status, 0, sizeof status);
    }
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    data->VolumeId = static_cast<uint64_t>(status.st_dev);
    data->FileIndex = static_cast<uint64_t>(status.st_ino);
    // A name is at most 255 bytes, well inside cFileName.
    int written = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, data->cFileName, MAX_PATH);
    if (written == 0) data->cFileName[0] = u'\0';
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
    auto* search = new Search{descriptor, {}, 0};
    while (dirent* entry = readdir(listing)) search->names.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(search->names.begin(), search->names.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareNatural(a.c_str(), b.c_str()) < 0;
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
    if (search->next >= search->names.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Describe(*search, search->names[search->next++], data);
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
