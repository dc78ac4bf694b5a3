// SPDX-License-Identifier: MIT
// Little CMS does the colour work; this only builds its transforms.
#include "platform/colour.h"

#include <lcms2.h>

namespace platform {
namespace {

// A damaged profile is no reason to write on the standard error stream.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

struct QuietOnce {
    QuietOnce() { cmsSetLogErrorHandler(Quiet); }
};

// Grey pictures arrive as B,G,R with three equal channels: the first is read as the
// grey, the other two are passed over.
const cmsUInt32Number kGreyInBgr = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);

// The transform from the profile's space to sRGB, for samples laid out as input says
// (0: B,G,R for an RGB profile, grey in B,G,R for a grey one); null for another space.
cmsHTRANSFORM ToSrgb(cmsHPROFILE source, cmsColorSpaceSignature want, cmsUInt32Number input = 0) {
    static QuietOnce quiet;
    if (!source) return nullptr;
    const cmsColorSpaceSignature space = cmsGetColorSpace(source);
    cmsHTRANSFORM transform = nullptr;
    if (space == want || (want == cmsSigRgbData && space == cmsSigGrayData)) {
        if (!input) input = space == cmsSigGrayData ? kGreyInBgr : TYPE_BGR_8;
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        transform = cmsCreateTransform(source, input, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
        cmsCloseProfile(srgb);
    }
    cmsCloseProfile(source);
    return transform;
}

struct Primaries {
    int code;
    cmsCIExyYTRIPLE rgb;
    cmsCIExyY white;
};

const cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
const Primaries kPrimaries[] = {
    {1, {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}}, kD65},      // BT.709, sRGB
    {4, {{0.67, 0.33, 1}, {0.21, 0.71, 1}, {0.14, 0.08, 1}}, {0.310, 0.316, 1}},  // BT.470 M
    {5, {{0.64, 0.33, 1}, {0.29, 0.60, 1}, {0.15, 0.06, 1}}, kD65},            // BT.601 625
    {6, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}, kD65},      // BT.601 525
    {7, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}, kD65},      // SMPTE 240
    {9, {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}, kD65},      // BT.2020
    {11, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, {0.314, 0.351, 1}},  // DCI-P3
    {12, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, kD65},     // Display P3
};

// Parametric curve type 4 of the ICC: the piecewise curves of the standards.
cmsToneCurve* Transfer(int code) {
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const cmsFloat64Number bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
    switch (code) {
        case 2:   // unspecified: taken as sRGB
        case 13: return cmsBuildParametricToneCurve(nullptr, 4, srgb);
        case 1: case 6: case 14: case 15: return cmsBuildParametricToneCurve(nullptr, 4, bt709);
        case 4: return cmsBuildGamma(nullptr, 2.2);
        case 5: return cmsBuildGamma(nullptr, 2.8);
        case 8: return cmsBuildGamma(nullptr, 1.0);
        default: return nullptr;  // PQ, HLG and the rest need more than a curve
    }
}

}  // namespace

ColourToSrgb::~ColourToSrgb() { Reset(); }

void ColourToSrgb::Reset() {
    if (transform_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    transform_ = nullptr;
    cmyk_ = false;
}

bool ColourToSrgb::FromIcc(const void* profile, size_t size) {
    Reset();
    if (!profile || size < 128 || size > (64u << 20)) return false;
    transform_ = ToSrgb(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), cmsSigRgbData);
    return transform_ != nullptr;
}

bool ColourToSrgb::FromCmykIcc(const void* profile, size_t size, bool inverted) {
    Reset();
    if (!profile || size < 128 || size > (64u << 20)) return false;
    // Inverted samples are what the profile's format calls reversed: 255 for no ink.
    transform_ = ToSrgb(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), cmsSigCmykData,
                        inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8);
    cmyk_ = transform_ != nullptr;
    return cmyk_;
}

bool ColourToSrgb::FromCodePoints(int primaries, int transfer) {
    Reset();
    if (primaries == 2) primaries = 1;  // unspecified: taken as sRGB's
    if (primaries == 1 && (transfer == 2 || transfer == 13)) return false;
    const Primaries* found = nullptr;
    for (const Primaries& p : kPrimaries)
        if (p.code == primaries) found = &p;
    cmsToneCurve* curve = Transfer(transfer);
    if (!found || !curve) {
        if (curve) cmsFreeToneCurve(curve);
        return false;
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    transform_ = ToSrgb(cmsCreateRGBProfile(&found->white, &found->rgb, curves), cmsSigRgbData);
    cmsFreeToneCurve(curve);
    return transform_ != nullptr;
}

void ColourToSrgb::Apply(uint8_t* pixels, size_t count) const {
    if (!Converts() || !count) return;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), pixels, pixels, static_cast<cmsUInt32Number>(count));
}

}  // namespace platform

namespace platform {

void ColourToSrgb::ApplyCmyk(const uint8_t* cmyk, uint8_t* bgr, size_t count) const {
    if (!ConvertsCmyk() || !count) return;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), cmyk, bgr, static_cast<cmsUInt32Number>(count));
}

}  // namespace platform
