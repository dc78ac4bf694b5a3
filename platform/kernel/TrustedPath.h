// SPDX-License-Identifier: MIT
// Finding the file a path names when the file is to be replaced: only links and folders
// that no other user can change are followed.
#pragma once

#include <string>

namespace platform {

// The folder part of path ("." for a bare name, "/" for a name in the root).
std::string FolderOf(const std::string& path);

// The file path names, following its links one at a time, so that a link whose target
// does not exist yet still leads to it. Every link and every folder on the way must be
// owned by this user or root; a folder on the way that others may write must be sticky
// (then they cannot replace what is ours in it), and the folder the file is in may not be
// written by others at all. False with errno set on failure; when the path was refused for
// trust, untrusted names the link or folder that others may change.
bool FindTrustedFile(const std::string& path, std::string& file, std::string& untrusted);

}  // namespace platform
