// SPDX-License-Identifier: MIT
#include "foundation/ScanFolder.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

struct ScanRequest {
    // Null: folders only. Otherwise a null-terminated list of endings, any of which selects.
    const char* const* suffixes;
    bool fullPaths;
    bool recursive;
    // Only files whose names are not hidden (start with '.'): a photo list's selection.
    bool visibleFilesOnly;
    // Folders whose listing has started, so a link back to an ancestor (or to any folder
    // already listed) is never followed.
    std::set<Identity> visited;
};

// Writes "first/second" into path; false when it is too long for the platform.
bool JoinPath(std::string& path, const char* first, const char* second) {
    path.assign(first).append(PATH_SEPARATOR_TEXT).append(second);
    return path.size() < MAX_PATH;
}

bool IsFolder(const WIN32_FIND_DATAA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

Identity IdentityOf(const WIN32_FIND_DATAA& data) { return {data.VolumeId, data.FileIndex}; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether text ends with suffix, ASCII letters compared without regard to case (as
// _stricmp does).
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength) {
    if (length < suffixLength) return false;
    const char* tail = text + (length - suffixLength);
    for (size_t i = 0; i < suffixLength; ++i)
        if (FoldAscii(tail[i]) != FoldAscii(suffix[i])) return false;
    return true;
}

// Whether a name could end with one of the suffixes: it does, or it is no longer than
// one of them (such a name takes the test on its whole path).
bool MayEndWithAny(const char* name, size_t length, const char* const* suffixes) {
    for (; *suffixes; ++suffixes) {
        size_t suffixLength = std::strlen(*suffixes);
        if (length <= suffixLength || EndsWith(name, length, *suffixes, suffixLength)) return true;
    }
    return false;
}

bool EndsWithAny(const std::string& text, const char* const* suffixes) {
    for (; *suffixes; ++suffixes)
        if (EndsWith(text.c_str(), text.size(), *suffixes, std::strlen(*suffixes))) return true;
    return false;
}

void ScanOne(const char* folder, ScanRequest& request, cList& result) {
    // A pattern too long for the platform is refused: the folder contributes nothing.
    std::string pattern;
    if (!JoinPath(pattern, folder, "*")) return;
    // Kept off the stack, as are the paths: a frame per level of a deep tree must stay small.
    // The names come as the file system holds them: a large folder is not converted to
    // UTF-16 and back name by name.
    auto found = std::make_unique<WIN32_FIND_DATAA>();
    WIN32_FIND_DATAA& data = *found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;

    cList subFolders;
    std::vector<Identity> subFolderIds;
    std::string listed;
    do {
        const char* name = data.cFileName;
        bool isFolder = IsFolder(data);
        size_t length = std::strlen(name);
        // A large folder holds mostly entries another suffix selects: those are passed
        // over before anything else.
        if (request.suffixes && !(request.recursive && isFolder) && !MayEndWithAny(name, length, request.suffixes))
            continue;
        if (std::strcmp(name, ".") == 0) {
            request.visited.insert(IdentityOf(data));
            continue;
        }
        if (std::strcmp(name, "..") == 0) continue;
        // A full path too long for the platform could not be opened anyway: left out.
        if (request.fullPaths) {
            if (!JoinPath(listed, folder, name)) continue;
        } else {
            listed.assign(name, length);
        }
        if (request.recursive && isFolder) {
            subFolders.AppendFrom(listed.c_str());
            subFolderIds.push_back(IdentityOf(data));
        } else if (!request.suffixes) {
            if (isFolder) result.AppendFrom(listed.c_str());
        } else if ((!request.visibleFilesOnly || (!isFolder && name[0] != '.')) &&
                   EndsWithAny(listed, request.suffixes)) {
            result.AppendFrom(listed.c_str());
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    found.reset();

    for (int index = 0; index < subFolders.GetCount(); ++index) {
        if (request.visited.count(subFolderIds[index])) continue;
        const cString& listed = subFolders.GetAt(index);
        if (request.fullPaths) {
            ScanOne(listed.GetText(), request, result);
            continue;
        }
        std::string path;
        if (JoinPath(path, folder, listed.GetText())) ScanOne(path.c_str(), request, result);
    }
}

cList& Scan(const char* folder, const char* const* suffixes, bool fullPaths, bool recursive, bool visibleFilesOnly) {
    static cList result;
    result.Clear();
    ScanRequest request{suffixes, fullPaths, recursive, visibleFilesOnly, {}};
    ScanOne(folder ? folder : "", request, result);
    return result;
}

}  // namespace

cList& ScanFilesForAny(const char* folder, const char* const* suffixes, bool fullPaths, bool recursive) {
    return Scan(folder, suffixes, fullPaths, recursive, true);
}

cList& ScanFolder(const char* folder, const char* suffix, bool fullPaths, bool recursive) {
    const char* const one[2] = {suffix, nullptr};
    return Scan(folder, suffix ? one : nullptr, fullPaths, recursive, false);
}
