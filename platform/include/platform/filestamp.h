// SPDX-License-Identifier: MIT
// What tells a file apart from another one put in its place or from itself changed.
#pragma once

#include <cstdint>

// Device and inode name the file; its size and its change time, which only the kernel
// sets (a copied modification time leaves it new), tell whether it was written since.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// False when the file cannot be looked at.
bool StampFile(const char* path, FileStamp& stamp);
// The same for an open descriptor: the file that is being read, whatever its name names now.
bool StampOpenFile(int descriptor, FileStamp& stamp);
