// SPDX-License-Identifier: MIT
// The module's entries: a file pulled through the caller's callback becomes a bottom-up
// 24-bit DIB section shrunk to fit the caller's maximum size; a file in memory becomes
// the same picture in the caller's memory, or rows handed over one at a time.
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

bool Decode(const uint8_t* bytes, size_t size, const uint8_t transparent[3], Output& picture) {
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

// The picture of DecompressImageIndirect goes into a new DIB section.
struct Dib {
    HDC hdc;
    HBITMAP bitmap = nullptr;
    ~Dib() {
        if (bitmap) DeleteObject(bitmap);
    }
};

BYTE* PlaceInDib(void* context, int width, int height, ptrdiff_t* stride) {
    auto& dib = *static_cast<Dib*>(context);
    if (dib.bitmap) return nullptr;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    header.bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * height);
    void* bits = nullptr;
    dib.bitmap = CreateDIBSection(dib.hdc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib.bitmap || !bits) return nullptr;
    *stride = -static_cast<ptrdiff_t>(rowBytes);
    return static_cast<BYTE*>(bits) + rowBytes * (height - 1);  // bottom-up: the top row is the last
}

}  // namespace
}  // namespace imgdecmp

using namespace imgdecmp;

extern "C" __attribute__((visibility("default"))) HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* info) {
    if (!info || !info->phBM || info->dwSize < sizeof(DECOMPRESSIMAGEINFO)) return E_INVALIDARG;
    std::vector<uint8_t> data;
    if (!PullSource(info, data)) return E_FAIL;
    uint8_t transparent[3] = {0, 0, 0};
    if (info->crTransparentOverride != CLR_INVALID) {
        transparent[0] = GetBValue(info->crTransparentOverride);
        transparent[1] = GetGValue(info->crTransparentOverride);
        transparent[2] = GetRValue(info->crTransparentOverride);
    }
    Dib dib{info->hdc};
    Output output({PlaceInDib, nullptr, &dib}, info->iScale, info->iMaxWidth, info->iMaxHeight);
    if (!Decode(data.data(), data.size(), transparent, output) || !output.Finish()) return E_FAIL;
    *info->phBM = dib.bitmap;
    dib.bitmap = nullptr;
    if (info->pfnImageProgress) info->pfnImageProgress(nullptr, TRUE, info->lParam);
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DecodeImageRows(DECODEIMAGEROWSINFO* info) {
    if (!info || info->dwSize < sizeof(DECODEIMAGEROWSINFO) || !info->pfnPlace || (!info->pbData && info->cbData))
        return E_INVALIDARG;
    static const uint8_t kBlack[3] = {0, 0, 0};
    Output output({info->pfnPlace, info->pfnRow, info->context, true}, info->iScale, info->iMaxWidth, info->iMaxHeight);
    return Decode(info->pbData, info->cbData, kBlack, output) && output.Finish() ? S_OK : E_FAIL;
}
