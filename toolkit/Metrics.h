// SPDX-License-Identifier: MIT
// The toolkit's pixel metrics are made for a screen of 96 pixels per inch; on a screen of
// smaller pixels the platform reports a multiple of that, and every metric grows by the
// same whole factor, so rows stay big enough for a finger and text stays readable.
#pragma once

#include <algorithm>

#include "platform/windows.h"

namespace toolkit_metrics {

constexpr int kBaseDpi = 96;

// The whole factor, at least 1.
inline int UiScale() { return std::max(1, GetDeviceCaps(nullptr, LOGPIXELSY) / kBaseDpi); }

// A length of `pixels` at factor 1, in this screen's pixels.
inline int Scaled(int pixels) { return pixels * UiScale(); }

}  // namespace toolkit_metrics
