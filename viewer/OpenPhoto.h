// SPDX-License-Identifier: MIT
// A photo named on the command line: shown in its folder at start-up, or handed to the
// viewer already running, which then shows it.
#pragma once

#include "platform/types.h"

// The dwData of the WM_COPYDATA that hands over a photo: its absolute path, narrow text
// without the terminator.
constexpr uintptr_t kHandedPhoto = 0x50484F54;

// Scans the folder of photo (an absolute path) and points CurrentIndex at the photo, as
// if the user had chosen the folder and stepped to it: the folder is saved. False, with
// PhotoList empty, when the folder has no photo. saveWhenShown as for ScanPhotos.
bool FindPhoto(const char* photo, bool saveWhenShown = false);

// After a photo the user named was loaded: one line on the standard error stream saying
// why it is not shown, when it is not (a name of no photo format, a file that cannot be
// read or decoded).
void SayWhyNotShown(const char* photo);
// At a start whose folder holds no photo: one line saying so when it holds other files.
void SayNoPhotos(const char* folder);

// Hands photo to the running viewer's main window; true when it took it.
bool HandOverPhoto(HWND viewer, const char* photo);

// Lets the main window take photos handed over by a later start.
void AcceptHandedPhotos();
