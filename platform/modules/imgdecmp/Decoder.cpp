// SPDX-License-Identifier: MIT
// The module's entry: pulls the file through the caller's callback, decodes it and
// delivers a bottom-up 24-bit DIB section shrunk to fit the caller's maximum size.
#include "Picture.h"

#include "platform/imgdecmp.h"
#include "platform/windows.h"

#include <cstring>
#include <new>

namespace imgdecmp {

bool Allocate(Picture& picture, int width, int height) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
    try {
        picture.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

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

// The largest size within maxWidth x maxHeight with the picture's aspect ratio.
void FitSize(int width, int height, int maxWidth, int maxHeight, int& fitWidth, int& fitHeight) {
    fitWidth = width;
    fitHeight = height;
    if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return;
    if (static_cast<long long>(width) * maxHeight >= static_cast<long long>(height) * maxWidth) {
        fitWidth = maxWidth;
        fitHeight = static_cast<int>((static_cast<long long>(height) * maxWidth + width / 2) / width);
    } else {
        fitHeight = maxHeight;
        fitWidth = static_cast<int>((static_cast<long long>(width) * maxHeight + height / 2) / height);
    }
    if (fitWidth < 1) fitWidth = 1;
    if (fitHeight < 1) fitHeight = 1;
}

HBITMAP MakeDib(HDC hdc, const PictureView& picture) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = picture.width;
    header.bmiHeader.biHeight = picture.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    size_t rowBytes = (static_cast<size_t>(picture.width) * 3 + 3) & ~static_cast<size_t>(3);
    header.bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * picture.height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(hdc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // Bottom-up: the top row of the picture is the last row in memory.
    auto* row = static_cast<uint8_t*>(bits) + rowBytes * (picture.height - 1);
    for (int y = 0; y < picture.height; y++, row -= rowBytes)
        std::memcpy(row, picture.pixels + picture.stride * y, static_cast<size_t>(picture.width) * 3);
    return bitmap;
}

bool Decode(DECOMPRESSIMAGEINFO* info, Picture& picture) {
    std::vector<uint8_t> data;
    if (!PullSource(info, data)) return false;
    uint8_t transparent[3] = {0, 0, 0};
    if (info->crTransparentOverride != CLR_INVALID) {
        transparent[0] = GetBValue(info->crTransparentOverride);
        transparent[1] = GetGValue(info->crTransparentOverride);
        transparent[2] = GetRValue(info->crTransparentOverride);
    }
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data.data(), data.size(), picture);
    if (data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0)
        return DecodeGif(data.data(), data.size(), transparent, picture);
    return false;
}

}  // namespace
}  // namespace imgdecmp

using namespace imgdecmp;

extern "C" __attribute__((visibility("default"))) HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* info) {
    if (!info || !info->phBM || info->dwSize < sizeof(DECOMPRESSIMAGEINFO)) return E_INVALIDARG;
    Picture decoded;
    if (!Decode(info, decoded)) return E_FAIL;

    int scale = info->iScale > 0 ? info->iScale : 100;
    int width = static_cast<int>(static_cast<long long>(decoded.width) * scale / 100);
    int height = static_cast<int>(static_cast<long long>(decoded.height) * scale / 100);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    int fitWidth, fitHeight;
    FitSize(width, height, info->iMaxWidth, info->iMaxHeight, fitWidth, fitHeight);

    HBITMAP bitmap = nullptr;
    if (fitWidth == decoded.width && fitHeight == decoded.height) {
        bitmap = MakeDib(info->hdc, decoded.View());
    } else {
        Picture shrunk;
        if (fitWidth > decoded.width || fitHeight > decoded.height) {
            // Enlarging is not this decoder's business: a scale above 100 % keeps the size.
            bitmap = MakeDib(info->hdc, decoded.View());
        } else if (Shrink(decoded.View(), fitWidth, fitHeight, shrunk)) {
            decoded = Picture();
            bitmap = MakeDib(info->hdc, shrunk.View());
        }
    }
    if (!bitmap) return E_OUTOFMEMORY;
    *info->phBM = bitmap;
    if (info->pfnImageProgress) info->pfnImageProgress(nullptr, TRUE, info->lParam);
    return S_OK;
}
