// SPDX-License-Identifier: MIT
// The default stretch mode's kernel for pictures whose rows arrive one at a time, in any
// order: each row is resampled across as it comes and added to the output rows it
// weighs on, so only the output is held, never the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/ResampleKernels.h"

namespace platform {

class RowResampler {
public:
    // Prepares for a sourceWidth x sourceHeight picture spread over destWidth x destHeight;
    // false when a size is not positive or the tables would not fit in memory.
    bool Start(int sourceWidth, int sourceHeight, int destWidth, int destHeight);
    // Room for one source row of B,G,R bytes, filled by the caller before each Add.
    uint8_t* Row() { return row_.data(); }
    // Adds what Row() holds as source row y; each row is added once.
    void Add(int y);
    // Adds source row y as one colour throughout, without reading Row().
    void AddUniform(int y, uint8_t blue, uint8_t green, uint8_t red);
    // Writes the output as rows of B,G,R bytes from top, stride bytes apart (negative
    // for bottom-up).
    void Finish(uint8_t* top, ptrdiff_t stride) const;

private:
    void Accumulate(int y, const uint32_t* pixels, bool uniform);

    int sourceWidth_ = 0, sourceHeight_ = 0, destWidth_ = 0, destHeight_ = 0;
    resample::Taps across_, down_;
    std::vector<uint8_t> row_;
    std::vector<uint32_t> resampled_;
    std::vector<int32_t> sums_;  // per output pixel B,G,R, in weight units
    std::vector<int32_t> flat_;  // per output row B,G,R of its uniform source rows
};

}  // namespace platform
