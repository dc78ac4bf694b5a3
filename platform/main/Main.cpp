// SPDX-License-Identifier: MIT
// The process entry of every Glimmerdeck program: hands the command line to WinMain.
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winmain.h"
#include "kernel/CommandLine.h"

#include <cstdio>
#include <string>

namespace {

// The trace log goes to standard output: a line at a time even to a file or a pipe, so a
// log kept by a service manager is whole when the program is stopped. Runs before the
// process-wide objects, which may log as they are made.
__attribute__((constructor(101))) void LogByLine() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

}  // namespace

int main(int argc, char** argv) {
    std::u16string commandLine = platform::JoinCommandLine(argc, argv);
    // Opens the display now: the window shows from the start, and the choice of backend
    // (and any message about it) comes before the program's own output. Options (--help,
    // --version) are answered without one; the program opens it when it needs it.
    if (argc < 2 || argv[1][0] != '-') GetSystemMetrics(SM_CXSCREEN);
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
