// SPDX-License-Identifier: MIT
#include "foundation/ListBlocks.h"

#include <cstdio>
#include <cstdlib>

// Each block starts with this header: Next links to the older block behind it (in Used) or to the
// next spare, Taken counts the bytes already handed out, and the handed-out bytes begin kHeader
// bytes after the block's start.
struct ListBlocks::Block {
    Block* Next;
    size_t Taken;
    size_t Size;  // bytes after the header
};

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kFirstBlock = 1024;
// Blocks grow by doubling up to this; big enough that a huge folder takes few of them.
constexpr size_t kLargestBlock = size_t(1) << 20;
// The three header fields rounded up to kAlign, so that the first byte after the header keeps
// max_align_t alignment; with an 8-byte size_t and a 16-byte alignment, 24 rounds up to 32.
constexpr size_t kHeader = (sizeof(size_t) * 3 + kAlign - 1) & ~(kAlign - 1);

size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

template <typename Block>
void FreeChain(Block* block) {
    while (block) {
        Block* next = block->Next;
        std::free(block);
        block = next;
    }
}

}  // namespace

ListBlocks::~ListBlocks() {
    FreeChain(Used);
    FreeChain(Spare);
}

void* ListBlocks::Take(size_t size) {
    // A zero size becomes one, so that each call returns a distinct address. The rounding keeps
    // the next offset aligned: with kAlign 16, a request of 20 takes 32.
    size = RoundUp(size ? size : 1);
    if (!Used || Used->Size - Used->Taken < size) {
        Block* block = Spare;
        // Only the first spare is tried; when it is too small, it stays in Spare and a fresh block
        // is allocated instead.
        if (block && block->Size >= size) {
            Spare = block->Next;
        } else {
            // A fresh block doubles the current one, up to 1 MiB, but never less than the request:
            // 1024, 2048 and so on up to 1048576, while a 3 MB request gets a block of exactly its
            // size.
            size_t bytes = Used ? Used->Size * 2 : kFirstBlock;
            if (bytes > kLargestBlock) bytes = kLargestBlock;
            if (bytes < size) bytes = size;
            block = static_cast<Block*>(std::malloc(kHeader + bytes));
            if (!block) {
                std::fputs("Out of memory for a list\n", stderr);
                std::abort();
            }
            block->Size = bytes;
        }
        // The new block goes in front, and whatever space the previous block had left stays unused
        // until Reuse.
        block->Next = Used;
        block->Taken = 0;
        Used = block;
    }
    void* at = reinterpret_cast<char*>(Used) + kHeader + Used->Taken;
    Used->Taken += size;
    return at;
}

void ListBlocks::Reuse() {
    while (Used) {
        Block* next = Used->Next;
        Used->Next = Spare;
        Spare = Used;
        Used = next;
    }
}

// The other chain is spliced in after Used, so Used keeps filling its free space.
void ListBlocks::Adopt(ListBlocks& other) {
    if (other.Used) {
        // Other's blocks go behind the one being filled here.
        Block* last = other.Used;
        while (last->Next) last = last->Next;
        if (Used) {
            last->Next = Used->Next;
            Used->Next = other.Used;
        } else {
            Used = other.Used;
        }
        other.Used = nullptr;
    }
    // Swapping the spares, rather than merging them, hands other the spares held here.
    Block* spare = Spare;
    Spare = other.Spare;
    other.Spare = spare;
}
