// SPDX-License-Identifier: MIT
// Starting SDL's video on a display that really shows something.
#pragma once

#include <string>

namespace platform {

// Starts SDL's video subsystem on a real display (X11, Wayland, a console); SDL's
// drivers that show nothing do not count. False, with the reason in whyNot, when none
// opens.
bool StartSdlVideo(std::string& whyNot);

// What the user can do when no display opened, for where the user is: a desktop
// session whose display is gone, or a console whose display device cannot be opened.
std::string NoDisplayAdvice();

}  // namespace platform
