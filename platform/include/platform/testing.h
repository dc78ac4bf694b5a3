// SPDX-License-Identifier: MIT
// Test hooks of the platform layer (headless backend). Not for the system's own code.
#pragma once

#include "platform/types.h"

namespace testing_hooks {

// The emulated screen.
int ScreenWidth();
int ScreenHeight();
// 0x00RRGGBB of a screen pixel; 0 outside the screen.
DWORD ScreenPixel(int x, int y);
// Writes the screen as a PNG file; false on failure.
bool SaveScreenPng(const char* path);

// Milliseconds on the virtual clock.
uint64_t VirtualTime();

// Live objects, to prove that nothing leaks.
int LiveBitmaps();
int LiveDCs();
// Open file and folder-enumeration handles.
int LiveFiles();
int LiveFinds();

// Makes GetModuleFileNameW report path as the executable's; null restores the real one.
void SetExecutablePath(const char* path);

// How many times changed screen areas were handed to the display.
int PresentCount();
// The pixels of the last present that carried changes, and their bounds (may be null).
int64_t LastPresentedPixels(RECT* bounds);

// Input pushed into the backend's queue, in screen coordinates.
void PushPenDown(int x, int y);
void PushPenUp(int x, int y);
void PushKey(int virtualKey);
void PushWheel(int delta);
// The pen (or mouse with its button held) moves while down.
void PushPenMove(int x, int y);
// A second finger touches, moves and lifts while the pen is down.
void PushSecondDown(int x, int y);
void PushSecondMove(int x, int y);
void PushSecondUp(int x, int y);
// The display window gains or loses the keyboard focus, or is minimised (or hidden) and
// restored, as when the user turns to another program and back.
void PushDisplayFocus(bool focused);
void PushDisplayMinimised(bool minimised);
// The display takes a new size in pixels (the device turned, the window was resized).
void PushDisplaySize(int width, int height);

// Input that arrives when the virtual clock reaches atMs (milliseconds on VirtualTime's
// clock; a time already past arrives at once). A loop waiting for messages runs the clock
// on to it; it goes to the window under the point at that moment, so a script of taps can
// be set up before calling code that opens windows and runs loops of its own. Events of
// the same time arrive in the order they were scheduled, after pushed input.
void SchedulePenDown(uint64_t atMs, int x, int y);
void SchedulePenUp(uint64_t atMs, int x, int y);
// Pen-down and pen-up at the same point and time.
void ScheduleTap(uint64_t atMs, int x, int y);
void ScheduleKey(uint64_t atMs, int virtualKey);
void ScheduleWheel(uint64_t atMs, int delta);
// The wheel turned with a Ctrl key held, the pointer at x, y.
void ScheduleControlWheel(uint64_t atMs, int delta, int x, int y);
void SchedulePenMove(uint64_t atMs, int x, int y);
void ScheduleSecondDown(uint64_t atMs, int x, int y);
void ScheduleSecondMove(uint64_t atMs, int x, int y);
void ScheduleSecondUp(uint64_t atMs, int x, int y);
// The display window is closed at atMs.
void ScheduleClose(uint64_t atMs);

// Makes LoadLibraryW look for modules in folder only (null: the usual places).
void SetModuleFolder(const char* folder);

// The last request of the shell module's SHFullScreen: window and SHFS_* flags; false
// when none was made.
bool LastFullScreenRequest(HWND* window, DWORD* flags);
// Makes MessageBoxW show its box on the emulated screen even on the headless backend.
void UseOnScreenMessageBox(bool onScreen);
// The last title the window system gave the display (UTF-8): the active window's text.
const char* DisplayTitle();
// The display window was closed.
void PushClose();
// Destroys every window and forgets queued messages, timers, a pending quit and input
// not taken yet (pushed or scheduled), so that each test starts from an empty desktop.
void ResetWindows();

// Makes the UI scale (text size and the toolkit's metrics) scale; 0 goes back to the
// display's own.
void SetUiScale(int scale);

// Turns the single-instance channel on or off for this process (headless: off).
void UseInstanceChannel(bool on);

}  // namespace testing_hooks
