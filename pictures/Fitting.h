// SPDX-License-Identifier: MIT
// Where a picture lies when it is fitted and centred in a rendering.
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
