// SPDX-License-Identifier: MIT
// Scaling in plain memory with the default stretch mode: the pixels StretchBlt draws
// when it scales a whole picture, computed from rows that arrive one band at a time,
// without any handle, so that a decoder or a thread other than the one that runs the
// windows may scale a picture it never holds whole.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <memory>

// Rows of 3-byte pixels (B,G,R) handed to the scaler: rows [first, first + count) of the
// picture, the first of them at `rows`, `stride` bytes apart. Each row gives `bytes`
// bytes; the rest of a shorter row is black.
struct PixelBand {
    const BYTE* rows;
    ptrdiff_t stride;
    int first;
    int count;
    size_t bytes;
};

// Scales a picture whose rows arrive in order from the top. It holds only the window of
// source rows the next output row reads, and writes each output row as soon as those rows
// are there. The output equals StretchBlt's from the whole picture (held as a 24-bit
// bitmap) to a bitmap of the output's size whenever the two sizes differ.
class RowScaler {
public:
    RowScaler();
    ~RowScaler();
    RowScaler(const RowScaler&) = delete;
    RowScaler& operator=(const RowScaler&) = delete;

    // Prepares for a width x height picture spread over destWidth x destHeight. Output row y
    // goes to out + y * outStride (negative for bottom-up) as outBytes-byte pixels: 3 for
    // B,G,R, 4 for x8r8g8b8. False when a size is not positive, outBytes is neither, or the
    // tables would not fit in memory.
    bool Start(int width, int height, int destWidth, int destHeight, BYTE* out, ptrdiff_t outStride, int outBytes);
    // Set after Start: called right after each output row is written, with its index; with an outStride of
    // 0 every row lands in the same memory, which then holds one row at a time.
    void OnRow(void (*written)(void* context, int y), void* context);
    // The row the next band must start with.
    int NextRow() const;
    // Takes the band's rows; rows past the picture's height are ignored. False when the band
    // does not start at NextRow(), or there is no memory.
    bool Take(const PixelBand& band);
    // Takes one row of one colour throughout (B,G,R).
    bool TakeUniform(const BYTE colour[3]);
    // Rows not taken are black; writes every output row still to come.
    bool Finish();
    // Every output row is written.
    bool Done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
