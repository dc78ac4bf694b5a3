// SPDX-License-Identifier: MIT
// Colour profiles made by Little CMS, for photos that carry one.
#pragma once

#include "ImageFiles.h"

namespace fixtures {

// Display P3: its primaries, D65 white and the sRGB curve; the profile's bytes.
Bytes DisplayP3Profile();

}  // namespace fixtures
