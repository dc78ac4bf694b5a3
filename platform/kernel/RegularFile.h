// SPDX-License-Identifier: MIT
// Opening files for reading without ever waiting on what is not a file.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A read-only descriptor of the regular file at path (links followed), or -1 with the
// last error set: ERROR_ACCESS_DENIED for a folder, ERROR_NOT_SUPPORTED for a FIFO,
// device or socket. Never blocks on the open, even for a FIFO without a writer.
int OpenRegularFile(const char* path);

// The whole text of a small regular file, opened as OpenRegularFile opens it. False when
// it cannot be opened or read, or holds more than maxBytes (a link to /dev/zero, a log
// put in its place): a small text that grew without bound is no longer the text.
bool ReadSmallFile(const char* path, size_t maxBytes, std::string& text);

}  // namespace platform
