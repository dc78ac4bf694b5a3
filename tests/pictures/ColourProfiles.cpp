// SPDX-License-Identifier: MIT
#include "ColourProfiles.h"

#include <lcms2.h>

namespace fixtures {

Bytes DisplayP3Profile() {
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE p3 = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    // Parameters for Little CMS curve type 4 (gamma, a, b, c, d), which follow the sRGB transfer
    // curve.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &p3, curves);
    cmsUInt32Number size = 0;
    Bytes bytes;
    // The first call, with a null buffer, only reports the size; the second call fills the buffer,
    // and the result is empty on any failure.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    if (profile) cmsCloseProfile(profile);
    // One curve serves all three channels, so it is freed once.
    cmsFreeToneCurve(curve);
    return bytes;
}

}  // namespace fixtures
