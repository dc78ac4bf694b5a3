// SPDX-License-Identifier: MIT
// The decoder's working picture: top-down rows of B,G,R bytes.
#pragma once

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

struct PictureView {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // the top row first
    ptrdiff_t stride = 0;             // bytes from one row to the next
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // packed rows, width * 3 bytes each

    PictureView View() const { return {width, height, pixels.data(), static_cast<ptrdiff_t>(width) * 3}; }
};

// A picture that fits the source's dimensions; false when too large or the memory is not there.
bool Allocate(Picture& picture, int width, int height);

// BMP and GIF files held in memory. False for anything they cannot decode;
// transparent is the colour for transparent pixels (B,G,R).
bool DecodeBmp(const uint8_t* data, size_t size, Picture& out);
bool DecodeGif(const uint8_t* data, size_t size, const uint8_t transparent[3], Picture& out);

// Area-averaged shrink of source to width x height (each no larger than the source's).
bool Shrink(const PictureView& source, int width, int height, Picture& out);

}  // namespace imgdecmp
