// SPDX-License-Identifier: MIT
#include "viewer/Application.h"

// Defined together so they are constructed in this order and destroyed in reverse.
cList PhotoList;
cString CurrentFolder;
cString StartArgument;
cString ShownPhoto;
cwWindow MainWindow("cwWindow");
cwImage MainImage;
cObject MainLog("Main");

int CurrentIndex = 0;
int SlideShowTimeOut = 0;
int TimerEffect = 0;
bool ShuffleSlideShow = false;
