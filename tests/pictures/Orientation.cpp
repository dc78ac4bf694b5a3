// SPDX-License-Identifier: MIT
// Placing decoded rows in their upright place, pixel by pixel, for sizes and bands
// that leave odd columns and rows beside the blocks the copy works in.
#include "pictures/Orientation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where stored pixel (x, y) of a w x h picture is seen upright, by its definition.
struct Upright {
    int u, v;
};
using Place = Upright (*)(int x, int y, int w, int h);
const Place kPlaces[9] = {
    nullptr,
    [](int x, int y, int, int) { return Upright{x, y}; },
    [](int x, int y, int w, int) { return Upright{w - 1 - x, y}; },
    [](int x, int y, int w, int h) { return Upright{w - 1 - x, h - 1 - y}; },
    [](int x, int y, int, int h) { return Upright{x, h - 1 - y}; },
    [](int x, int y, int, int) { return Upright{y, x}; },
    [](int x, int y, int, int h) { return Upright{h - 1 - y, x}; },
    [](int x, int y, int w, int h) { return Upright{h - 1 - y, w - 1 - x}; },
    [](int x, int y, int w, int) { return Upright{y, w - 1 - x}; },
};

TEST(PlaceRows, EveryPixelLandsWhereItsOrientationShowsIt) {
    // A 28 x 20 picture of which 23 x 17 or 24 x 16 were decoded, in bands of 5 (odd
    // columns and rows beside the blocks) or 4 (blocks that end at the rows' ends).
    struct Shape {
        int columns, rows, band;
    } shapes[] = {{23, 17, 5}, {24, 16, 4}};
    const int width = 28, height = 20;
    auto value = [](int x, int y) { return static_cast<BYTE>(x * 7 + y * 31 + 1); };
    for (const Shape& shape : shapes)
        for (int orientation = 1; orientation <= 8; orientation++) {
            SCOPED_TRACE(testing::Message() << shape.columns << " columns, orientation " << orientation);
            const bool swap = SwapsSides(orientation);
            EXPECT_EQ(swap, orientation >= 5);
            const int targetWidth = swap ? height : width, targetHeight = swap ? width : height;
            std::vector<BYTE> target(static_cast<size_t>(targetWidth) * targetHeight * 3, 0);
            for (int firstY = 0; firstY < shape.rows; firstY += shape.band) {
                int count = std::min(shape.band, shape.rows - firstY);
                std::vector<BYTE> stored(static_cast<size_t>(shape.columns) * count * 3 + kRowsSlack);
                for (int k = 0; k < count; k++)
                    for (int x = 0; x < shape.columns; x++)
                        for (int c = 0; c < 3; c++) stored[(k * shape.columns + x) * 3 + c] = value(x, firstY + k) + c;
                PlaceRows(orientation, stored.data(), shape.columns, count, firstY, width, height, target.data());
            }
            std::vector<BYTE> expected(target.size(), 0);
            for (int y = 0; y < shape.rows; y++)
                for (int x = 0; x < shape.columns; x++) {
                    Upright at = kPlaces[orientation](x, y, width, height);
                    size_t offset = (static_cast<size_t>(targetHeight - 1 - at.v) * targetWidth + at.u) * 3;
                    for (int c = 0; c < 3; c++) expected[offset + c] = value(x, y) + c;
                }
            ASSERT_EQ(target, expected);
        }
}

}  // namespace
