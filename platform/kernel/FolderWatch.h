// SPDX-License-Identifier: MIT
// Change notification's side in the message loop.
#pragma once

namespace platform {

// On the loop's thread: posts the messages of the watches whose records wait. Cheap when
// nothing changed.
void PostWaitingChanges();

}  // namespace platform
