// SPDX-License-Identifier: MIT
// The settings the viewer keeps between runs: the folder and the slide-show interval.
#pragma once

#include "foundation/cString.h"

// Replaces the settings file with CurrentFolder, SlideShowTimeOut and StartArgument;
// failures are not reported.
void SaveSettings();
// Reads the settings file: SlideShowTimeOut from it, its folder into folder and the
// previous start's argument into argument when asked. False, with all left alone, when no
// document could be loaded.
bool ReadSettings(cString& folder, cString* argument = nullptr);
