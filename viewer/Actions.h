// SPDX-License-Identifier: MIT
// What the edge zones and keys do besides moving through the photos. Each returns true.
#pragma once

// The interval a switched-on slide show gets, in seconds.
constexpr int kSlideShowSeconds = 3;

// Adds a photo chosen in the file chooser to the end of the list and shows it; turns
// the slide show off.
bool FileClick();
// Shows the photos of a folder chosen in the folder chooser; a folder without photos
// changes nothing.
bool FolderClick();
// Switches the slide show: off keeps the negated interval, on is always 3 seconds. Saved.
bool TimerClick();
// Ends the main loop; the main window still exists when it returns.
bool ExitClick();
