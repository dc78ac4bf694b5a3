// SPDX-License-Identifier: MIT
// Bounds every decoder keeps while it reads a photo file. A file can claim anything and
// can be a hole of gigabytes that costs nothing on disk; another process may hand such a
// file to a running viewer. So no decoder reads on without finding what it looks for,
// and work asked to stop ends at its next read.
#pragma once

#include <atomic>
#include <cstdint>

// The most bytes a decoder passes over in a row while it looks for the next part of the
// file (a JPEG marker, a chunk header). Photos hold a few bytes of padding at most.
constexpr uint64_t kMaxBytesBetweenParts = 1u << 20;

// Whether a decoder may read on: false once stop (null: never) turned true or once the
// bytes passed over since the last part found exceed the bound.
inline bool MayReadOn(const std::atomic<bool>* stop, uint64_t passedOver) {
    return !(stop && stop->load(std::memory_order_relaxed)) && passedOver <= kMaxBytesBetweenParts;
}
