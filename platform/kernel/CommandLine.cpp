// SPDX-License-Identifier: MIT
#include "kernel/CommandLine.h"

#include "platform/kernel.h"

namespace platform {

std::u16string JoinCommandLine(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        // A null entry ends the list even when argc counts further.
        if (!argv[i]) break;
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    // This early return is needed because MultiByteToWideChar refuses a length of 0.
    if (joined.empty()) return std::u16string();
    // The first call only counts UTF-16 units; the second fills a string of exactly that size.
    int size = MultiByteToWideChar(CP_ACP, 0, joined.data(), static_cast<int>(joined.size()), nullptr, 0);
    if (size <= 0) return std::u16string();
    std::u16string wide(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, joined.data(), static_cast<int>(joined.size()), wide.data(), size);
    return wide;
}

}  // namespace platform
