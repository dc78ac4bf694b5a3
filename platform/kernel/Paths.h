// SPDX-License-Identifier: MIT
// Helpers shared by the kernel's file services.
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {

// The native (UTF-8 byte) form of a UTF-16 path; false, with the last error set, when
// the path is too long for this platform.
bool ToNativePath(LPCWSTR path, std::string& native);
// The last-error code that stands for an errno value.
DWORD ErrorFromErrno(int error);
// The running executable's real path (UTF-8 bytes); empty when it cannot be read.
std::string ExecutablePath();

}  // namespace platform
