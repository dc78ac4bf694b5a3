// SPDX-License-Identifier: MIT
// The orientation a camera recorded in a JPEG's EXIF block.
#pragma once

#include "platform/types.h"

// data, size: the contents of an APP1 segment. 2 to 8 when it is an EXIF block whose
// first directory holds a valid orientation tag; 1 (upright as stored) for anything
// else: another kind of APP1, no tag, a tag out of range, or a damaged block.
int ExifOrientation(const BYTE* data, unsigned size);
