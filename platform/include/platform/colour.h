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
    // From an embedded ICC profile of a CMYK picture whose samples are ink amounts, or
    // their inverse (as Adobe's programs write them); false for a profile of another kind.
    bool FromCmykIcc(const void* profile, size_t size, bool inverted);
    // Whether B,G,R pixels change at all.
    bool Converts() const { return transform_ != nullptr && !cmyk_; }
    // Whether CMYK samples are converted by the profile.
    bool ConvertsCmyk() const { return transform_ != nullptr && cmyk_; }
    // Converts count pixels of B,G,R bytes in place.
    void Apply(uint8_t* pixels, size_t count) const;
    // Converts count pixels of C,M,Y,K bytes into B,G,R ones.
    void ApplyCmyk(const uint8_t* cmyk, uint8_t* bgr, size_t count) const;

private:
    void Reset();
    void* transform_ = nullptr;
    bool cmyk_ = false;
};

}  // namespace platform
