// SPDX-License-Identifier: MIT
// The program entry a Glimmerdeck program defines. The platform's own main builds the
// command line (the arguments joined by single spaces, as one UTF-16 text), opens the
// display, calls WinMain and returns its status as the process's exit status.
#pragma once

#include "platform/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
