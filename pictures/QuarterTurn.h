// The pixel work of a quarter turn counter-clockwise between two packed pictures.
#pragma once

#include "platform/types.h"

// source: width x height pixels, rows bottom row first and packed (no end padding);
// target: height x width pixels in the same layout. The pixel at memory row r,
// column x of the source lands at memory row x, column height - 1 - r of the target.
void QuarterTurn(const BYTE* source, BYTE* target, int width, int height, int bytesPerPixel);
