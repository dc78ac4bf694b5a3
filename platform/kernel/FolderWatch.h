// SPDX-License-Identifier: MIT
// Change notification's side in the message loop. The kernel knows neither the display
// nor the windows: the layers above register how to wake the loop and post its messages.
#pragma once

#include "platform/types.h"

namespace platform {

// wake is called from the watch thread when records arrive: it makes a waiting loop look.
void SetChangeWake(void (*wake)());
// On the loop's thread: hands each watch whose records wait, once until they are read,
// to post with its window, message and handle. Cheap when nothing changed.
void PostWaitingChanges(void (*post)(HWND window, UINT message, HANDLE change));

}  // namespace platform
