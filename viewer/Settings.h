// SPDX-License-Identifier: MIT
// The settings the viewer keeps between runs: the folder, the slide-show interval and the
// photo on screen.
#pragma once

#include "foundation/cString.h"

// Replaces the settings file with CurrentFolder, SlideShowTimeOut and ShownPhoto (when it
// lies in CurrentFolder); failures are not reported.
void SaveSettings();
// Reads the settings file: SlideShowTimeOut and ShownPhoto from it, and its folder into
// folder. False, with all left alone, when no document could be loaded.
bool ReadSettings(cString& folder);
