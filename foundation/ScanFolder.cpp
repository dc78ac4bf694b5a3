// SPDX-License-Identifier: MIT
#include "foundation/ScanFolder.h"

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
    const char* suffix;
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
    cString suffix(request.suffix);
    do {
        const char* name = WideToNarrow(data.cFileName);
        if (std::strcmp(name, ".") == 0) {
            request.visited.insert(IdentityOf(data));
            continue;
        }
        if (std::strcmp(name, "..") == 0) continue;
        // A full path too long for the platform could not be opened anyway: left out.
        std::string fullPath;
        if (request.fullPaths && !JoinPath(fullPath, folder, name)) continue;
        cString listed(request.fullPaths ? fullPath.c_str() : name);
        if (request.recursive && IsFolder(data)) {
            subFolders.Append(listed);
            subFolderIds.push_back(IdentityOf(data));
        } else if (!request.suffix) {
            if (IsFolder(data)) result.Append(listed);
        } else if (listed.EndsWith(suffix, true)) {
            result.Append(listed);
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

cList& ScanFolder(const char* folder, const char* suffix, bool fullPaths, bool recursive) {
    static cList result;
    result.Clear();
    ScanRequest request{suffix, fullPaths, recursive, {}};
    ScanOne(folder ? folder : "", request, result);
    return result;
}
