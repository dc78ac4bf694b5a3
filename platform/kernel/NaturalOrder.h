// SPDX-License-Identifier: MIT
// The order in which folder entries are listed, as a file manager shows them.
#pragma once

namespace platform {

// Negative, zero or positive as a sorts before, with or after b: letters compared without
// regard to case and runs of digits by their value (IMG_2 before IMG_10). Names equal in
// that sense are ordered by their bytes, so the order is total.
int CompareNatural(const char* a, const char* b);

}  // namespace platform
