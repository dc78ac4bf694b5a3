// SPDX-License-Identifier: MIT
#include "gdi/PixelBlock.h"

#include "platform/pixelblock.h"

#include <sys/mman.h>

namespace platform {
namespace {

// Blocks are mapped on 2 MB boundaries and marked for transparent huge pages: the first
// touch of a 36 MB photo then costs a few dozen page faults instead of nine thousand. The
// mapping stays page-rounded, so no more memory is resident than with small pages (the
// tail past the last 2 MB boundary keeps them).
constexpr size_t kHugePage = size_t(2) << 20;

size_t PageRounded(size_t size) { return (size + 4095) & ~size_t(4095); }

}  // namespace

uint8_t* MapBlock(size_t size) {
    const size_t length = PageRounded(size);
    void* area = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(area, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<uint8_t*>(aligned);
}

void UnmapBlock(uint8_t* bits, size_t size) {
    if (bits) munmap(bits, PageRounded(size));
}

}  // namespace platform

void* AllocatePixelBlock(size_t bytes) { return bytes ? platform::MapBlock(bytes) : nullptr; }

void FreePixelBlock(void* block, size_t bytes) { platform::UnmapBlock(static_cast<uint8_t*>(block), bytes); }
