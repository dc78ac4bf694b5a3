// SPDX-License-Identifier: MIT
// UTF-16 forms of test paths, through the platform's own conversion.
#pragma once

#include <string>

#include "platform/kernel.h"

inline std::u16string Wide(const std::string& narrow) {
    // One more unit than the narrow bytes leaves room for the terminator.
    std::u16string wide(narrow.size() + 1, u'\0');
    int written = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    // The count includes the terminator, hence the minus one; a failed conversion gives the empty
    // text.
    wide.resize(written > 0 ? written - 1 : 0);
    return wide;
}

inline std::string Narrow(const WCHAR* wide) {
    // A result that does not fit in MAX_PATH * 3 bytes fails and comes back empty.
    std::string narrow(MAX_PATH * 3, '\0');
    int written =
        WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(written > 0 ? written - 1 : 0);
    return narrow;
}
