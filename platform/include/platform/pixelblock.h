// SPDX-License-Identifier: MIT
// Memory for pixels that goes back to the system as soon as it is freed, whichever
// thread frees it: a picture held for a while and then dropped leaves nothing resident.
#pragma once

#include <cstddef>

// Zeroed; null when there is none (or bytes is 0).
void* AllocatePixelBlock(size_t bytes);
void FreePixelBlock(void* block, size_t bytes);
