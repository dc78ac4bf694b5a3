// Runs this test executable again for one test, under a shell prefix such as environment
// settings or limits; gives the exit status and what the child wrote.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "foundation/ModulePaths.h"

struct ChildRun {
    int status;
    std::string output;
};

inline ChildRun RunSelf(const std::string& prefix, const std::string& test) {
    TempFolder folder;
    std::string output = folder / "output.txt";
    std::string command = prefix + " '" + GetModulePath() + "' --gtest_filter=" + test + " >'" + output + "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return {status, text.str()};
}

// What the parent passed to the child run; null in the parent.
inline const char* ChildArgument() { return std::getenv("GLIMMERDECK_CHILD"); }
