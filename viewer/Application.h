// SPDX-License-Identifier: MIT
// The viewer's process-wide objects and values, shared by the entry and the handlers.
#pragma once

#include "foundation/cList.h"
#include "foundation/cObject.h"
#include "foundation/cString.h"
#include "toolkit/cwImage.h"
#include "toolkit/cwWindow.h"

// Paths of the photos in the order they are shown; never empty while the main window exists.
extern cList PhotoList;
// The folder whose photos are listed; saved as the settings' folder.
extern cString CurrentFolder;
// The folder or photo this start was given ("" for none), saved so that the next start
// can tell a new argument from the same one given again.
extern cString StartArgument;
// The photo last put on screen, kept in the settings so that a restart resumes there;
// at start-up the one remembered from the last run.
extern cString ShownPhoto;
extern cwWindow MainWindow;
// The picture control that fills the main window.
extern cwImage MainImage;
// Writes the trace lines of the application's functions.
extern cObject MainLog;

// Position in PhotoList of the photo on screen.
extern int CurrentIndex;
// Slide-show interval in seconds: above 0 on, 0 or below off.
extern int SlideShowTimeOut;
// Effect of the next slide-show step; counts up, never reset.
extern int TimerEffect;
// The slide show visits the photos in a random order, each once per round.
extern bool ShuffleSlideShow;
