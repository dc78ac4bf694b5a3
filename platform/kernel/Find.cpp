// SPDX-License-Identifier: MIT
// Folder enumeration: "folder/*" lists every entry, "." and ".." included, in natural
// order, so the listing is the same on every run whatever order the file system keeps.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/Handles.h"
#include "kernel/NaturalOrder.h"
#include "kernel/Paths.h"
#include "platform/kernel.h"
#include "platform/testing.h"

namespace {

// Names and keys live in the listing's one block of text: no allocation per entry.
struct Entry {
    uint32_t name;       // offset of the name, zero-terminated
    uint32_t key;        // offset of its place in the natural order (NaturalKey), while sorting
    uint32_t keyLength;
    unsigned char type;  // as readdir gives it
    uint64_t inode;
};

// A folder's entries in natural order, and what the folder looked like when they were read.
struct Listing {
    uint64_t device = 0;
    uint64_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool settled = false;  // the folder had not changed for a while when it was read
    timespec readAt{};     // monotonic
    std::vector<Entry> entries;
    std::string text;

    const char* Name(const Entry& entry) const { return text.data() + entry.name; }
    std::string_view Key(const Entry& entry) const { return {text.data() + entry.key, entry.keyLength}; }
};

struct Search {
    int folder;  // kept open so each entry is looked at when it is handed out
    uint64_t device;
    std::shared_ptr<const Listing> listing;
    size_t next;
};

// How long a listing may stand in for reading its folder again: the start-up scans a
// folder several times within a moment (one pass per kind of photo, twice).
constexpr long kReuseMs = 2000;

// The last folder read, kept for its next search while it stays unchanged.
std::shared_ptr<const Listing> g_lastListing;

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}
bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
long MillisecondsSince(const timespec& then) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - then.tv_sec) * 1000 + (now.tv_nsec - then.tv_nsec) / 1000000;
}

// File systems whose time stamps tick in seconds (FAT's two, exFAT, ISO 9660, HFS,
// UDF, and FUSE ones that may be any of them): a change within a tick leaves the
// folder's stamps as they were, so their listings are never reused. Some say so only by
// their stamps: ext2 and ext3 with small inodes share ext4's type.
bool CoarseTimes(int descriptor, const struct stat& folder) {
    if (folder.st_mtim.tv_nsec == 0 && folder.st_ctim.tv_nsec == 0) return true;
    struct statfs system;
    if (fstatfs(descriptor, &system) != 0) return true;
    switch (static_cast<uint32_t>(system.f_type)) {
        case 0x4d44:      // FAT
        case 0x2011BAB0:  // exFAT
        case 0x9660:      // ISO 9660
        case 0x4244:      // HFS
        case 0x482b:      // HFS+
        case 0x15013346:  // UDF
        case 0x65735546:  // FUSE
            return true;
        default:
            return false;
    }
}

bool StillShows(const Listing& listing, const struct stat& folder) {
    return listing.settled && listing.device == static_cast<uint64_t>(folder.st_dev) &&
           listing.inode == static_cast<uint64_t>(folder.st_ino) && Same(listing.modified, folder.st_mtim) &&
           Same(listing.changed, folder.st_ctim) && MillisecondsSince(listing.readAt) < kReuseMs;
}

// Reads the open folder's entries and sorts them by their natural keys; null on failure
// (the last error set).
std::shared_ptr<const Listing> ReadListing(int descriptor, const struct stat& folder, const timespec& readAt) {
    DIR* stream = fdopendir(dup(descriptor));
    if (!stream) {
        SetLastError(platform::ErrorFromErrno(errno));
        return nullptr;
    }
    auto listing = std::make_shared<Listing>();
    std::vector<Entry>& entries = listing->entries;
    // A folder's size in bytes bounds its number of entries from above for the usual file
    // systems (an entry takes at least a dozen bytes): room for them at once spares the
    // copies, and the fresh memory they touch, of growing the list step by step (up to a
    // quarter of a million; a folder that once held many more grows its list as it goes).
    size_t expected = static_cast<size_t>(std::min<off_t>(std::max<off_t>(folder.st_size, 0) / 12, 1 << 18)) + 2;
    entries.reserve(expected);
    std::string& text = listing->text;
    text.reserve(expected * 32);
    std::string key;
    while (dirent* entry = readdir(stream)) {
        platform::NaturalKey(entry->d_name, key);
        size_t length = std::strlen(entry->d_name);
        // Offsets are 32 bits: a listing past 4 GB of names stops there.
        if (text.size() + length + key.size() + 1 > UINT32_MAX) break;
        Entry listed{static_cast<uint32_t>(text.size()), 0, static_cast<uint32_t>(key.size()), entry->d_type,
                     static_cast<uint64_t>(entry->d_ino)};
        text.append(entry->d_name, length + 1);
        listed.key = static_cast<uint32_t>(text.size());
        text.append(key);
        entries.push_back(listed);
    }
    closedir(stream);
    const Listing& sorted = *listing;
    std::sort(entries.begin(), entries.end(), [&sorted](const Entry& a, const Entry& b) {
        int order = sorted.Key(a).compare(sorted.Key(b));
        return order != 0 ? order < 0 : std::strcmp(sorted.Name(a), sorted.Name(b)) < 0;
    });
    // The names again in the listing's order and without the keys: every search walks
    // them from the start, and a big folder's are then read in one sweep of memory.
    std::string names;
    names.reserve(text.size());
    for (Entry& entry : entries) {
        const char* name = sorted.Name(entry);
        entry.name = static_cast<uint32_t>(names.size());
        entry.key = entry.keyLength = 0;
        names.append(name, std::strlen(name) + 1);
    }
    text = std::move(names);

    listing->device = static_cast<uint64_t>(folder.st_dev);
    listing->inode = static_cast<uint64_t>(folder.st_ino);
    listing->modified = folder.st_mtim;
    listing->changed = folder.st_ctim;
    // A change made after the folder was looked at gets a time stamp at or after readAt;
    // one made within readAt's own tick could leave the stamp as it was, so such a
    // folder is read again next time.
    listing->settled = Before(folder.st_mtim, readAt) && Before(folder.st_ctim, readAt) && !CoarseTimes(descriptor, folder);
    clock_gettime(CLOCK_MONOTONIC, &listing->readAt);
    return listing;
}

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

// What both kinds of find data say of an entry, the name aside.
template <typename FindData>
const char* Describe(const Search& search, const Entry& entry, FindData* data) {
    const char* name = search.listing->Name(entry);
    bool folder = entry.type == DT_DIR;
    uint64_t device = search.device;
    uint64_t inode = entry.inode;
    // Plain files need no look: readdir told what they are. Folders are looked at for the
    // identity of what is mounted there, links for what they point to.
    if (entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
        struct stat status;
        if (fstatat(search.folder, name, &status, 0) == 0 ||
            fstatat(search.folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            folder = S_ISDIR(status.st_mode);
            device = static_cast<uint64_t>(status.st_dev);
            inode = static_cast<uint64_t>(status.st_ino);
        }
    }
    DWORD attributes = 0;
    if (folder) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data->VolumeId = device;
    data->FileIndex = inode;
    return name;
}

void Describe(const Search& search, const Entry& entry, WIN32_FIND_DATAW* data) {
    const char* name = Describe<WIN32_FIND_DATAW>(search, entry, data);
    // A name is at most 255 bytes, well inside cFileName.
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, data->cFileName, MAX_PATH) == 0) data->cFileName[0] = u'\0';
}

void Describe(const Search& search, const Entry& entry, WIN32_FIND_DATAA* data) {
    const char* name = Describe<WIN32_FIND_DATAA>(search, entry, data);
    size_t length = std::min(std::strlen(name), sizeof data->cFileName - 1);
    std::memcpy(data->cFileName, name, length);
    data->cFileName[length] = '\0';
}

Search* LookupSearch(HANDLE find) { return platform::LookupGiven<Search>(find, platform::HandleKind::Find); }

template <typename FindData>
BOOL FindNext(HANDLE find, FindData* data) {
    Search* search = LookupSearch(find);
    if (!search) return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<Entry>& entries = search->listing->entries;
    if (search->next >= entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Describe(*search, entries[search->next++], data);
    return TRUE;
}

// Opens the search of a native "folder/*" pattern and hands out its first entry.
template <typename FindData>
HANDLE FindFirst(const std::string& nativePattern, FindData* data) {
    std::string folder;
    if (!FolderOfPattern(nativePattern, folder)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Taken before the folder is looked at, on the clock file time stamps come from.
    timespec readAt;
    clock_gettime(CLOCK_REALTIME_COARSE, &readAt);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<const Listing> listing;
    if (g_lastListing && StillShows(*g_lastListing, status)) {
        listing = g_lastListing;
    } else {
        g_lastListing.reset();  // at most one listing is held
        listing = ReadListing(descriptor, status, readAt);
        if (!listing) {
            close(descriptor);
            return INVALID_HANDLE_VALUE;
        }
        g_lastListing = listing;
    }
    auto* search = new Search{descriptor, static_cast<uint64_t>(status.st_dev), listing, 0};
    HANDLE find = platform::NewHandle(platform::HandleKind::Find, search);
    if (!FindNext(find, data)) {
        FindClose(find);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return find;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    std::string nativePattern;
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!platform::ToNativePath(pattern, nativePattern)) return INVALID_HANDLE_VALUE;
    return FindFirst(nativePattern, data);
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string nativePattern(pattern);
    if (nativePattern.size() + 1 > MAX_PATH) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirst(nativePattern, data);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) { return FindNext(find, data); }
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) { return FindNext(find, data); }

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
