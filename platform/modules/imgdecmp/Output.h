// SPDX-License-Identifier: MIT
// The decoder's output: a bottom-up 24-bit DIB section at most the request's maximum
// size, filled from the source's rows as the decoders produce them, so a file that
// claims a huge picture never costs more than what is delivered.
#pragma once

#include "platform/scaling.h"
#include "platform/windows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imgdecmp {

// Sources above this many pixels are refused before anything is allocated.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr long long kMaxPixels = 1000LL * 1000;  // fuzzing: every run stays fast, the refusal is still reached
#else
constexpr long long kMaxPixels = 256LL * 1000 * 1000;
#endif

class Output {
public:
    // scale in percent; a maximum of 0 or less leaves that side free.
    Output(HDC hdc, int scale, int maxWidth, int maxHeight)
        : hdc_(hdc), scale_(scale), maxWidth_(maxWidth), maxHeight_(maxHeight) {}
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Makes the bitmap for a source of width x height; false when the source is too large
    // or the memory is not there.
    bool Start(int width, int height);
    // Room for one source row of B,G,R bytes, filled before each Put.
    uint8_t* Row() { return row_.data(); }
    // Delivers what Row() holds as the next source row (rows come from the top, each once).
    // False when the memory is not there.
    bool Put();
    // Delivers the next source row as one colour (B,G,R) throughout.
    bool PutUniform(const uint8_t colour[3]);
    // The finished bitmap, now the caller's (rows not delivered are black); null when Start
    // did not succeed.
    HBITMAP Finish();

private:
    HDC hdc_;
    int scale_, maxWidth_, maxHeight_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int next_ = 0;  // the next source row
    HBITMAP bitmap_ = nullptr;
    uint8_t* top_ = nullptr;  // the picture's top row, the last in memory
    ptrdiff_t stride_ = 0;    // negative: bottom-up
    bool shrinking_ = false;
    std::vector<uint8_t> row_;
    RowScaler scaler_;
};

// BMP and GIF files held in memory, delivered into out. False for anything they cannot
// decode; transparent is the colour for transparent pixels (B,G,R).
bool DecodeBmp(const uint8_t* data, size_t size, Output& out);
bool DecodeGif(const uint8_t* data, size_t size, const uint8_t transparent[3], Output& out);

}  // namespace imgdecmp
