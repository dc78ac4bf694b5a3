// SPDX-License-Identifier: MIT
// Opening files for reading without ever waiting on what is not a file.
#pragma once

namespace platform {

// A read-only descriptor of the regular file at path (links followed), or -1 with the
// last error set: ERROR_ACCESS_DENIED for a folder, ERROR_NOT_SUPPORTED for a FIFO,
// device or socket. Never blocks on the open, even for a FIFO without a writer.
int OpenRegularFile(const char* path);

}  // namespace platform
