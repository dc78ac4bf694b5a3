// SPDX-License-Identifier: MIT
// UTF-16 text of the platform's callers as a UTF-8 std::string, for the layer's own use.
#pragma once

#include "platform/kernel.h"

#include <string>

namespace platform {

// The empty string for null or unconvertible text.
inline std::string NarrowText(LPCWSTR text) {
    if (!text) return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(size - 1);
    return out;
}

}  // namespace platform
