// SPDX-License-Identifier: MIT
// What the shell module was asked to do, kept in the platform library.
#pragma once

#include "platform/types.h"

namespace platform::user {

// Records a full-screen request (window and SHFS_* flags).
void RecordFullScreen(HWND window, DWORD flags);

}  // namespace platform::user
