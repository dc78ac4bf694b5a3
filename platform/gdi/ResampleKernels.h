// SPDX-License-Identifier: MIT
// The inner loops of the resampler: a plain form the compiler vectorises for any CPU, and
// an AVX2 form picked at run time where the CPU has it. Weights are Q14 fixed point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::resample {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// Horizontal weights per output come in groups of this many (zero-padded).
constexpr int kTapGroup = 4;
// Bytes a horizontal pass may read past the last pixel it weighs.
constexpr int kRowSlack = 32;

// Combines count rows, bytes [begin, end) of each, with weights into the same bytes of out.
using VerticalFn = void (*)(const uint8_t* const* rows, const int16_t* weights, int count, int begin, int end,
                            uint8_t* out);
// For each of outputs pixels x: taps (count rounded up to kTapGroup, weights zero-padded) of
// bytesPixel-byte pixels from row + start[x] * bytesPixel, written as x8r8g8b8.
using HorizontalFn = void (*)(const uint8_t* row, int bytesPixel, const int* start, const int16_t* weights,
                              int taps, int outputs, uint32_t* out);

void VerticalPlain(const uint8_t* const* rows, const int16_t* weights, int count, int begin, int end, uint8_t* out);
void HorizontalPlain(const uint8_t* row, int bytesPixel, const int* start, const int16_t* weights, int taps,
                     int outputs, uint32_t* out);

// Null when the CPU lacks AVX2.
VerticalFn VerticalAvx2();
HorizontalFn HorizontalAvx2();

// For one axis: per output the first source index (relative to `first`) and its weights,
// `stride` of them per output, of which the first `count` can be non-zero.
struct Taps {
    int count = 0;
    int stride = 0;
    int first = 0;  // the source span every output together reads: [first, last)
    int last = 0;
    std::vector<int> start;
    std::vector<int16_t> weights;
};

// The taps of outputs [from, to) when sourceSize pixels from sourceStart of a
// sourceLength-pixel axis spread over destSize; false when the table would be absurd.
bool MakeTaps(Taps& taps, int sourceLength, double sourceStart, double sourceSize, int destSize, int from, int to);

// Bytes of the row between the passes: the span across reads, with room for the
// horizontal pass's padded taps and slack.
inline size_t MiddleBytes(const Taps& across, int bytesPixel) {
    return static_cast<size_t>(across.last - across.first) * bytesPixel + kTapGroup * 4 + kRowSlack;
}

// Output row y of down: the vertical pass over rows (down.count of them, each pointing at
// the byte of column across.first) into middle, then the horizontal pass into out.
void ScaleRow(const uint8_t* const* rows, const Taps& across, const Taps& down, int y, int bytesPixel,
              uint8_t* middle, uint32_t* out);

struct Kernels {
    VerticalFn vertical;
    HorizontalFn horizontal;
};

// The fastest kernels this CPU runs.
const Kernels& Chosen();

inline uint8_t Clamp8(int32_t v) {
    v = (v + kOne / 2) >> kWeightBits;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace platform::resample
