// SPDX-License-Identifier: MIT
// Shared pieces of BitBlt and StretchBlt.
#pragma once

#include "gdi/DeviceContext.h"

namespace platform {

// Copies the part of src's (sx, sy, w, h) that lies inside src's bitmap to dest's (dx, dy),
// within what dest may draw. Coordinates are the targets' pixel coordinates.
void CopyPixels(const DeviceContext* dest, int64_t dx, int64_t dy, int64_t w, int64_t h, const DeviceContext* src,
                int64_t sx, int64_t sy);

// Composites image (whose (0, 0) lies at (x, y) of the target) into the part of region the
// DC may draw, and records the change. Frees nothing.
void PutImage(const DeviceContext* dest, pixman_image_t* image, int x, int y, const pixman_region32_t* region);

}  // namespace platform
