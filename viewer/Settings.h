// SPDX-License-Identifier: MIT
// The settings the viewer keeps between runs: the folder, the slide-show interval and the
// photo on screen.
#pragma once

#include "foundation/cString.h"

// Replaces the settings file with CurrentFolder, SlideShowTimeOut, StartArgument and
// ShownPhoto (when it lies in CurrentFolder); failures are not reported.
void SaveSettings();
// Reads the settings file: SlideShowTimeOut and ShownPhoto from it, its folder into folder
// and the previous start's argument into argument when asked. False, with all left alone,
// when no document could be loaded.
bool ReadSettings(cString& folder, cString* argument = nullptr);
