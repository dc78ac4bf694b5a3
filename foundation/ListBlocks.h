// SPDX-License-Identifier: MIT
// Memory a list takes its cells and their texts from: a few growing blocks instead of
// one allocation per element, all given back at once.
#pragma once

#include <cstddef>

class ListBlocks {
public:
    ListBlocks() = default;
    ListBlocks(const ListBlocks&) = delete;
    ListBlocks& operator=(const ListBlocks&) = delete;
    ~ListBlocks();

    // size bytes aligned for any type; ends the process when memory runs out.
    void* Take(size_t size);
    // Forgets everything taken; the blocks stay for the next fill, so that a list filled
    // again and again (a folder's scan) touches no fresh memory.
    void Reuse();
    // Moves every block of other in use here, and gives other the blocks kept here for
    // reuse: a list that takes another's elements leaves it its memory.
    void Adopt(ListBlocks& other);

private:
    struct Block;
    Block* Used = nullptr;   // the block taken from, older ones behind it
    Block* Spare = nullptr;  // empty blocks for reuse
};
