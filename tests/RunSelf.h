// SPDX-License-Identifier: MIT
// Runs this test executable again for one test, under a shell prefix such as environment
// settings or limits; gives the exit status and what the child wrote.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "platform/kernel.h"

struct ChildRun {
    int status;
    std::string output;
};

// This executable's path (the platform's call, so that every suite can run itself).
inline std::string SelfPath() {
    WCHAR wide[MAX_PATH];
    char narrow[MAX_PATH * 3];
    if (!GetModuleFileNameW(nullptr, wide, MAX_PATH)) return std::string();
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr) <= 0) return std::string();
    return narrow;
}

inline ChildRun RunSelf(const std::string& prefix, const std::string& test) {
    TempFolder folder;
    std::string output = folder / "output.txt";
    std::string command = prefix + " '" + SelfPath() + "' --gtest_filter=" + test + " >'" + output + "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return {status, text.str()};
}

// What the parent passed to the child run; null in the parent.
inline const char* ChildArgument() { return std::getenv("GLIMMERDECK_CHILD"); }
