// SPDX-License-Identifier: MIT
// How a picture is shown in a rendering: turned or not, and where it lies fitted and centred.
#pragma once

#include "platform/windows.h"

// The picture (pictureWidth x pictureHeight, both above 0) scaled to fill width x height
// as far as its aspect ratio allows, centred. The sizes are truncated integer products,
// so the same sizes always give the same place.
inline RECT FittedPlace(int width, int height, int pictureWidth, int pictureHeight) {
    if (static_cast<double>(width) / height < static_cast<double>(pictureWidth) / pictureHeight) {
        const int fitted = pictureHeight * width / pictureWidth;
        const int y = (height - fitted) / 2;
        return {0, y, width, y + fitted};
    }
    const int fitted = pictureWidth * height / pictureHeight;
    const int x = (width - fitted) / 2;
    return {x, 0, x + fitted, height};
}

// Whether a picture is turned a quarter to be shown in width x height: one is wider than
// high and the other higher than wide.
inline bool TurnsToShow(int width, int height, int pictureWidth, int pictureHeight) {
    return (height < width && pictureWidth < pictureHeight) || (width < height && pictureHeight < pictureWidth);
}

// The side a quarter turn keeps of a picture's side: cut down to a multiple of 8 (0 when
// nothing is left, and the picture then stays as it is).
inline int CutToEight(int side) { return static_cast<int>(side * 0.125) * 8; }
