// SPDX-License-Identifier: MIT
// Puts the rows of a stored picture where they belong when it is shown upright, by
// the orientation codes cameras record (1 to 8).
#pragma once

#include "platform/types.h"

// Bytes past the last row PlaceRows may read.
const int kRowsSlack = 1;

// True for 5 to 8, whose upright picture is as wide as the stored one is high.
bool SwapsSides(int orientation);

// How an orientation puts a stored pixel upright: exchange x and y (swap), then count the
// upright x and y from the far side (mirrorX, mirrorY). Any other code: as stored.
struct OrientationSteps {
    bool swap, mirrorX, mirrorY;
};
OrientationSteps StepsOf(int orientation);

// The stored picture is width x height 24-bit pixels; target is its upright form, a
// bottom-up DIB with packed rows (height x width for 5 to 8, else width x height).
// rows: count packed rows, top row first, each of columns pixels (the left part of
// the stored row), that are stored rows firstY to firstY + count - 1. Rows are read
// in words, so kRowsSlack bytes past the last row must be readable.
//   1 as stored, 2 mirrored left-right, 3 half turn, 4 mirrored top-bottom,
//   5 transposed, 6 quarter turn clockwise, 7 transverse, 8 quarter turn counter-clockwise.
// Any other code places the rows as stored.
void PlaceRows(int orientation, const BYTE* rows, int columns, int count, int firstY, int width, int height,
               BYTE* target);
