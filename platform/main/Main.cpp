// SPDX-License-Identifier: MIT
// The process entry of every Glimmerdeck program: hands the command line to WinMain.
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winmain.h"
#include "kernel/CommandLine.h"

#include <string>

int main(int argc, char** argv) {
    std::u16string commandLine = platform::JoinCommandLine(argc, argv);
    // Opens the display now: the window shows from the start, and the choice of backend
    // (and any message about it) comes before the program's own output.
    GetSystemMetrics(SM_CXSCREEN);
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
