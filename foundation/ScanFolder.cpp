// SPDX-License-Identifier: MIT
#include "foundation/ScanFolder.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Convert.h"
#include "platform/kernel.h"

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

struct ScanRequest {
    // Null: folders only. Otherwise a null-terminated list of endings, any of which selects.
    const char* const* suffixes;
    bool fullPaths;
    bool recursive;
    // Folders whose listing has started, so a link back to an ancestor (or to any folder
    // already listed) is never followed.
    std::set<Identity> visited;
};

// Writes "first/second" into path; false when it is too long for the platform.
bool JoinPath(std::string& path, const char* first, const char* second) {
    path.assign(first).append(PATH_SEPARATOR_TEXT).append(second);
    return path.size() < MAX_PATH;
}

bool IsFolder(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

Identity IdentityOf(const WIN32_FIND_DATAW& data) { return {data.VolumeId, data.FileIndex}; }

// A suffix that can be matched on an entry's UTF-16 name before it is converted: ASCII
// without a separator. Every other character converts to bytes outside ASCII and back, so
// the narrow name ends with such a suffix (letter case aside) exactly when the wide one does.
bool MatchableWide(const char* suffix) {
    for (const char* at = suffix; *at; ++at)
        if (static_cast<unsigned char>(*at) >= 0x80 || *at == PATH_SEPARATOR) return false;
    return true;
}

bool AllMatchableWide(const char* const* suffixes) {
    for (; *suffixes; ++suffixes)
        if (!MatchableWide(*suffixes)) return false;
    return true;
}

// Whether name, longer than suffix, ends with it without regard to ASCII letter case.
bool WideEndsWith(const WCHAR* name, size_t nameLength, const char* suffix, size_t suffixLength) {
    const WCHAR* tail = name + (nameLength - suffixLength);
    for (size_t i = 0; i < suffixLength; ++i) {
        WCHAR c = tail[i];
        if (c >= 0x80) return false;
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

// Whether a name longer than every suffix could end with one of them.
bool WideEndsWithAny(const WCHAR* name, size_t nameLength, const char* const* suffixes) {
    for (; *suffixes; ++suffixes) {
        const size_t suffixLength = std::strlen(*suffixes);
        if (nameLength <= suffixLength || WideEndsWith(name, nameLength, *suffixes, suffixLength)) return true;
    }
    return false;
}

bool EndsWithAny(const std::string& name, const char* const* suffixes) {
    for (; *suffixes; ++suffixes) {
        const size_t suffixLength = std::strlen(*suffixes);
        if (name.size() >= suffixLength && _stricmp(name.c_str() + (name.size() - suffixLength), *suffixes) == 0)
            return true;
    }
    return false;
}

size_t WideLength(const WCHAR* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

void ScanOne(const char* folder, ScanRequest& request, cList& result) {
    // A pattern too long for the platform is refused: the folder contributes nothing.
    std::string pattern;
    if (!JoinPath(pattern, folder, "*")) return;
    // Kept off the stack, as are the paths: a frame per level of a deep tree must stay small.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    WIN32_FIND_DATAW& data = *found;
    HANDLE find = FindFirstFileW(NarrowToWide(pattern.c_str()), &data);
    if (find == INVALID_HANDLE_VALUE) return;

    cList subFolders;
    std::vector<Identity> subFolderIds;
    bool wideMatch = request.suffixes && AllMatchableWide(request.suffixes);
    std::string listed;
    do {
        bool isFolder = IsFolder(data);
        // A large folder holds mostly entries another suffix selects: those are passed
        // over before any conversion. A name no longer than the suffix takes the full test.
        if (wideMatch && !(request.recursive && isFolder) &&
            !WideEndsWithAny(data.cFileName, WideLength(data.cFileName), request.suffixes))
            continue;
        const char* name = WideToNarrow(data.cFileName);
        if (std::strcmp(name, ".") == 0) {
            request.visited.insert(IdentityOf(data));
            continue;
        }
        if (std::strcmp(name, "..") == 0) continue;
        // A full path too long for the platform could not be opened anyway: left out.
        if (request.fullPaths) {
            if (!JoinPath(listed, folder, name)) continue;
        } else {
            listed.assign(name);
        }
        if (request.recursive && isFolder) {
            subFolders.AppendFrom(listed.c_str());
            subFolderIds.push_back(IdentityOf(data));
        } else if (!request.suffixes) {
            if (isFolder) result.AppendFrom(listed.c_str());
        } else if (EndsWithAny(listed, request.suffixes)) {
            result.AppendFrom(listed.c_str());
        }
    } while (FindNextFileW(find, &data));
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

}  // namespace

cList& ScanFolderForAny(const char* folder, const char* const* suffixes, bool fullPaths, bool recursive) {
    static cList result;
    result.Clear();
    ScanRequest request{suffixes, fullPaths, recursive, {}};
    ScanOne(folder ? folder : "", request, result);
    return result;
}

cList& ScanFolder(const char* folder, const char* suffix, bool fullPaths, bool recursive) {
    const char* const one[2] = {suffix, nullptr};
    return ScanFolderForAny(folder, suffix ? one : nullptr, fullPaths, recursive);
}
