// SPDX-License-Identifier: MIT
// The settings the viewer keeps between runs: the folder and the slide-show interval.
#pragma once

#include "foundation/cString.h"

// Replaces the settings file with CurrentFolder and SlideShowTimeOut; failures are not reported.
void SaveSettings();
// Reads the settings file: SlideShowTimeOut from it, and its folder into folder. False,
// with both left alone, when no document could be loaded.
bool ReadSettings(cString& folder);
