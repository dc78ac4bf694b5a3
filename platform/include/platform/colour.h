// SPDX-License-Identifier: MIT
// Conversion of decoded pixels from a photo's own colour space to sRGB, the screen's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class ColourToSrgb {
public:
    ColourToSrgb() = default;
    ~ColourToSrgb();
    ColourToSrgb(const ColourToSrgb&) = delete;
    ColourToSrgb& operator=(const ColourToSrgb&) = delete;

    // From an embedded ICC profile of an RGB or grey picture; false (and no conversion)
    // for a profile that cannot be read or used.
    bool FromIcc(const void* profile, size_t size);
    // From coding-independent code points (ITU-T H.273 colour primaries and transfer
    // characteristics); false for sRGB itself and for what is not supported.
    bool FromCodePoints(int primaries, int transfer);
    // Whether pixels change at all.
    bool Converts() const { return transform_ != nullptr; }
    // Converts count pixels of B,G,R bytes in place.
    void Apply(uint8_t* pixels, size_t count) const;

private:
    void Reset();
    void* transform_ = nullptr;
};

}  // namespace platform
