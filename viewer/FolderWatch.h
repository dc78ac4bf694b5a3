// SPDX-License-Identifier: MIT
// The shown folder is followed while the viewer runs: photos written into it join the
// list at their place, photos deleted or moved away leave it, and the photo on screen
// stays there. A burst of changes is taken as one.
#pragma once

#include "platform/types.h"

// Follows CurrentFolder from now on (again after a folder change); nothing before the
// main window exists. A folder whose file system tells of no changes is listed again
// every ten seconds instead, while the viewer waits for input.
void WatchFolder();
// Brings the list up to changes that have waited too long: the timer that takes a burst
// as one waits for a pause in the input, which a user at the keys may not leave.
void FollowOverdue();
// Stops following; while the main window still exists.
void StopWatching();

// Takes in one change of the folder's files (a FILE_ACTION_* and the file's name; an
// empty name: changes were lost). A file created and not yet closed is left out of the
// list until it is.
void NoteFolderChange(DWORD action, const char* name);
// Lists CurrentFolder again and brings PhotoList up to it: the scan's photos, in the
// scan's order, then those added by hand as they were. CurrentIndex follows the photo on
// screen; when that photo left the folder, the one after it is shown. A folder that now
// lists no photo changes nothing. True when the list changed.
bool FollowFolder();
