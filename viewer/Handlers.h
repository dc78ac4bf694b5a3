// SPDX-License-Identifier: MIT
// The handlers the entry registers on the main window and on its picture control.
// Each returns true (handled).
#pragma once

#include "toolkit/cwImage.h"
#include "toolkit/cwWindow.h"

// Taps on the bands along the screen's edges, one tenth of its longer side wide.
bool WindowClick(cwWindow* window, int x, int y);
bool WindowDestroy(cwWindow* window);
// Keeps the picture control over the whole client area.
bool WindowResize(cwWindow* window, int width, int height);
// Makes the main window full screen and starts a slide show that is on.
bool WindowActivate(cwWindow* window);
// Stops the slide show's timer while another window is in front.
bool WindowDeActivate(cwWindow* window);
// One slide-show step: the next photo with the next effect in turn.
bool WindowTimer(cwWindow* window);

bool ImageClick(cwImage* image, int x, int y);
// A double tap in the centre toggles between fitted and 1:1 there; on an edge band it
// is a plain tap.
bool ImageDoubleClick(cwImage* image, int x, int y);
// The wheel with Ctrl held zooms about the pointer, a step of kZoomStep per notch.
bool WindowControlWheel(cwWindow* window, int steps, int x, int y);
const double kZoomStep = 1.25;
// A drag to the left shows the next photo, to the right the previous one.
bool ImageDragX(cwImage* image, int delta);
// A drag downwards shows the first photo, upwards the last one.
bool ImageDragY(cwImage* image, int delta);
// What the input waiting in the queue does first to the photo just shown: nothing that
// replaces it, a move to another photo, or the end of the program before any of that.
enum class Waiting { Nothing, Move, End };
Waiting WhatWaits(cwImage* image);
// True when a key, a turn of the wheel, a tap or drag that moves to another photo or
// ends the program, or the end of the program waits: a transition then gives way.
bool ImageGiveWay(cwImage* image);
