// SPDX-License-Identifier: MIT
#include "gdi/UiScale.h"

#include "gdi/Screen.h"
#include "platform/testing.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kBaseDpi = 96;
constexpr int kBaseShorterSide = 1080;
// Reports of fewer or more pixels per inch than this come from broken monitor data.
constexpr int kLowestDpi = 50, kHighestDpi = 1200;

int forcedScale = 0;

int Rounded(int value, int unit) { return (value + unit / 2) / unit; }

}  // namespace

int UiScaleFor(const char* setting, int dpi, int width, int height) {
    if (setting && *setting) {
        char* end = nullptr;
        long value = std::strtol(setting, &end, 10);
        if (*end == '\0' && value >= 1 && value <= kMaxUiScale) return static_cast<int>(value);
    }
    int scale = Rounded(std::max(0, std::min(width, height)), kBaseShorterSide);
    if (dpi >= kLowestDpi && dpi <= kHighestDpi) scale = std::max(scale, Rounded(dpi, kBaseDpi));
    return std::clamp(scale, 1, kMaxUiScale);
}

int UiScale() {
    if (forcedScale) return forcedScale;
    static int scale = 0;
    if (scale) return scale;
    // Text drawn into bitmaps before any window exists must not open the display: until it
    // is open only the setting counts, and nothing is decided for good.
    Screen* screen = Screen::IfOpen();
    if (!screen) return UiScaleFor(std::getenv("GLIMMERDECK_SCALE"), 0, 0, 0);
    scale = UiScaleFor(std::getenv("GLIMMERDECK_SCALE"), CurrentBackend().Dpi(), screen->Width(), screen->Height());
    return scale;
}

}  // namespace platform

namespace testing_hooks {

void SetUiScale(int scale) { platform::forcedScale = scale > 0 ? std::min(scale, platform::kMaxUiScale) : 0; }

}  // namespace testing_hooks
