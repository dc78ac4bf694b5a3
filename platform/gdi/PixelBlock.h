// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Zeroed memory mapped on huge-page boundaries (few faults when it is first written),
// given back to the system by UnmapBlock. Any thread.
uint8_t* MapBlock(size_t size);
void UnmapBlock(uint8_t* bits, size_t size);

}  // namespace platform
