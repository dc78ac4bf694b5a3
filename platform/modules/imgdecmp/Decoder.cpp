// SPDX-License-Identifier: MIT
// The module's entry: pulls the file through the caller's callback, decodes it and
// delivers a bottom-up 24-bit DIB section shrunk to fit the caller's maximum size.
#include "Output.h"

#include "platform/imgdecmp.h"
#include "platform/windows.h"

#include <cstring>
#include <new>
#include <vector>

namespace imgdecmp {

namespace {

// A source larger than this is not read at all.
const size_t kMaxSourceBytes = static_cast<size_t>(1) << 31;

bool PullSource(DECOMPRESSIMAGEINFO* info, std::vector<uint8_t>& data) {
    if (!info->pfnGetData || !info->pbBuffer || info->dwBufferMax == 0) return false;
    try {
        for (;;) {
            DWORD n = info->pfnGetData(reinterpret_cast<LPSTR>(info->pbBuffer), info->dwBufferMax, info->lParam);
            if (n == 0) break;
            if (n > info->dwBufferMax || data.size() + n > kMaxSourceBytes) return false;
            info->dwBufferCurrent = n;
            data.insert(data.end(), info->pbBuffer, info->pbBuffer + n);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Decode(DECOMPRESSIMAGEINFO* info, Output& picture) {
    std::vector<uint8_t> data;
    if (!PullSource(info, data)) return false;
    uint8_t transparent[3] = {0, 0, 0};
    if (info->crTransparentOverride != CLR_INVALID) {
        transparent[0] = GetBValue(info->crTransparentOverride);
        transparent[1] = GetGValue(info->crTransparentOverride);
        transparent[2] = GetRValue(info->crTransparentOverride);
    }
    const uint8_t* bytes = data.data();
    const size_t size = data.size();
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size, picture);
    if (size >= 6 && std::memcmp(bytes, "GIF8", 4) == 0) return DecodeGif(bytes, size, transparent, picture);
    // Each format is known by its first bytes, whatever the file's name says.
    static const struct {
        bool (*is)(const uint8_t*, size_t);
        bool (*decode)(const uint8_t*, size_t, Output&);
    } kFormats[] = {
        {IsPng, DecodePng}, {IsWebp, DecodeWebp}, {IsHeif, DecodeHeif}, {IsTiff, DecodeTiff}, {IsJxl, DecodeJxl},
    };
    for (const auto& format : kFormats)
        if (format.is(bytes, size)) return format.decode(bytes, size, picture);
    return false;
}

}  // namespace
}  // namespace imgdecmp

using namespace imgdecmp;

extern "C" __attribute__((visibility("default"))) HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* info) {
    if (!info || !info->phBM || info->dwSize < sizeof(DECOMPRESSIMAGEINFO)) return E_INVALIDARG;
    Output output(info->hdc, info->iScale, info->iMaxWidth, info->iMaxHeight);
    if (!Decode(info, output)) return E_FAIL;
    HBITMAP bitmap = output.Finish();
    if (!bitmap) return E_FAIL;
    *info->phBM = bitmap;
    if (info->pfnImageProgress) info->pfnImageProgress(nullptr, TRUE, info->lParam);
    return S_OK;
}
