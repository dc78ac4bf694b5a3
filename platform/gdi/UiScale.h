// SPDX-License-Identifier: MIT
// The UI scale: a whole factor for the UI font and the toolkit's pixel metrics, so that
// text and rows keep about the same physical size on screens with small pixels.
#pragma once

namespace platform {

// The factor for setting (GLIMMERDECK_SCALE, may be null), a display of dpi pixels per
// inch (0: not known) and screen size: the setting when it is a whole number from 1 to
// kMaxUiScale; else the larger of the DPI against 96 and the shorter side against 1080,
// each rounded to the nearest whole number, at least 1.
int UiScaleFor(const char* setting, int dpi, int width, int height);
constexpr int kMaxUiScale = 8;

// The factor of this process, decided when first asked once the display is open.
int UiScale();

}  // namespace platform
