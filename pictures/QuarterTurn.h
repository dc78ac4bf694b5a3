// SPDX-License-Identifier: MIT
// The pixel work of a quarter turn, a band of rows at a time.
#pragma once

#include "platform/types.h"

// rows: count packed rows of width pixels, top row first, that are rows firstY to
// firstY + count - 1 of the picture (counted from the top). target: the turned
// picture, bottom-up and packed, targetWidth (the picture's height) pixels wide and
// width rows high. The pixel at column x of picture row y lands at memory row x,
// column y of the target: the picture's top edge becomes the left edge. Clockwise, it
// lands at memory row width - 1 - x, column targetWidth - 1 - y: the top edge becomes
// the right edge.
void TurnRows(const BYTE* rows, int width, int count, int firstY, BYTE* target, int targetWidth, int bytesPerPixel,
              bool clockwise = false);
