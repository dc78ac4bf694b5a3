// SPDX-License-Identifier: MIT
// What the program says about its command line: the usage, its version, bad options.
#pragma once

#include <string>

// The help text, made from the help's tables (Help.h).
std::string UsageText();
// The help text on standard output.
void PrintUsage();
// The version line on standard output.
void PrintVersion();
// Names the option that is not known on standard error, with a hint.
void PrintBadOption(const char* option);
// Names the option whose value is not one it takes on standard error, with a hint.
void PrintBadValue(const char* option);
