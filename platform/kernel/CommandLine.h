// SPDX-License-Identifier: MIT
// The command line as a Windows CE program receives it.
#pragma once

#include <string>

namespace platform {

// The arguments after the program name joined by single spaces, converted from the
// system's code page (undecodable bytes survive as U+DC80..U+DCFF).
std::u16string JoinCommandLine(int argc, const char* const* argv);

}  // namespace platform
