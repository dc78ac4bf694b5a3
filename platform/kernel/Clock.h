// SPDX-License-Identifier: MIT
// What Sleep and GetTickCount run on. The layers above register it: the display
// backend owns the clock (real, or virtual in tests), and the screen presents what was
// drawn before each Sleep, so the kernel knows neither.
#pragma once

#include <cstdint>

namespace platform {

struct Clock {
    int64_t (*now)();           // milliseconds
    void (*sleep)(int64_t ms);  // waits that long on this clock
};

// Replaces the clock; until one is set, the system's monotonic clock.
void SetClock(Clock clock);
// Sleep calls hook first (null: nothing).
void SetBeforeSleep(void (*hook)());

}  // namespace platform
