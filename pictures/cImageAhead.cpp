// SPDX-License-Identifier: MIT
// Loading a photo that was prepared ahead: the picture is made as Load makes it, its
// pixels are decoded again behind the scenes while the prepared fitting is shown.
#include "pictures/cImage.h"

#include "pictures/DecoderModule.h"
#include "pictures/JpegDecode.h"
#include "pictures/PreparedPhoto.h"
#include "platform/background.h"

#include <cstring>
#include <vector>

struct cImage::Behind {
    PreparedPhoto photo;
    int turns = 0;  // quarter turns made since the load
    void* bits = nullptr;
    BackgroundWork decoder = 0;
    bool decoded = false;  // read once the decoder is joined
};

namespace {

struct Fill {
    const BITMAPINFO* header;
    void* bits;
};

// The decode goes into the picture made for it, if the file still decodes to that size.
void* PlaceInPicture(void* context, const BITMAPINFO& header, int) {
    const Fill& fill = *static_cast<Fill*>(context);
    const BITMAPINFOHEADER& want = fill.header->bmiHeader;
    return header.bmiHeader.biWidth == want.biWidth && header.bmiHeader.biHeight == want.biHeight &&
                   header.bmiHeader.biBitCount == want.biBitCount
               ? fill.bits
               : nullptr;
}

struct ModuleFill {
    Fill fill;
    const std::atomic<bool>* stop;
};

bool SameSize(void* context, int width, int height) {
    const BITMAPINFOHEADER& want = static_cast<ModuleFill*>(context)->fill.header->bmiHeader;
    return width == want.biWidth && height == want.biHeight;
}

// Rows of the bottom-up DIB section are padded to four bytes.
bool PutRow(void* context, const BYTE* pixels, int y) {
    const auto& m = *static_cast<ModuleFill*>(context);
    if (m.stop && m.stop->load(std::memory_order_relaxed)) return false;
    const BITMAPINFOHEADER& want = m.fill.header->bmiHeader;
    const size_t bytes = static_cast<size_t>(want.biWidth) * 3, rowBytes = (bytes + 3) & ~size_t(3);
    std::memcpy(static_cast<BYTE*>(m.fill.bits) + (want.biHeight - 1 - y) * rowBytes, pixels, bytes);
    return true;
}

bool DecodeInto(const PreparedPhoto& photo, void* bits, const std::atomic<bool>* stop) {
    Fill fill{&photo.header, bits};
    if (!photo.jpeg) {
        std::vector<BYTE> bytes;
        ModuleFill m{fill, stop};
        return ReadPhotoFile(photo.path.c_str(), &photo.stamp, bytes) &&
               DecodeModuleRows(bytes, DecoderMaxSide(photo.path.c_str(), photo.width, photo.height),
                                {SameSize, PutRow, &m});
    }
    JpegTarget target{PlaceInPicture, nullptr, &fill, true, stop, &photo.stamp};
    return DecodeJpegFile(photo.path.c_str(), photo.width, photo.height, target);
}

}  // namespace

bool cImage::LoadPrepared(PreparedPhoto& prepared) {
    Log(LOG_TRACE, "Loading Image %s", prepared.path.c_str());
    Release();
    Source = prepared.path;
    // The same calls as the load's own, so handles and counts come out the same.
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    Bitmap = CreateDIBSection(screen, &prepared.header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!Bitmap || !bits) {
        if (Bitmap) DeleteObject(Bitmap);
        Bitmap = nullptr;
        return false;
    }
    auto* behind = new Behind;
    behind->photo = std::move(prepared);
    behind->bits = bits;
    // The decoder reads only what the behind record holds, which lives until it is joined.
    behind->decoder = StartBackground(
        [behind](const std::atomic<bool>& stop) { behind->decoded = DecodeInto(behind->photo, behind->bits, &stop); });
    if (!behind->decoder) behind->decoded = DecodeInto(behind->photo, bits, nullptr);
    Pending = behind;
    return true;
}

void cImage::WaitForPixels() {
    if (Pending) JoinBackground(Pending->decoder);
}

bool cImage::Settle() {
    WaitForPixels();
    const bool whole = !Pending || Pending->decoded;
    delete Pending;
    Pending = nullptr;
    return whole;
}

void cImage::CountTurn() {
    if (Pending) Pending->turns++;
}

bool cImage::DrawPrepared(int width, int height, const RECT& want) {
    if (!Pending || Pending->photo.pixels.empty() || Pending->turns != Pending->photo.turns) return false;
    const PreparedPhoto& photo = Pending->photo;
    if (photo.width != width || photo.height != height || photo.fitted.left != want.left ||
        photo.fitted.top != want.top || photo.fitted.right != want.right || photo.fitted.bottom != want.bottom)
        return false;
    BITMAP rendering{};
    if (!GetObjectW(RenderBitmap, sizeof(rendering), &rendering) || !rendering.bmBits ||
        rendering.bmBitsPixel != 32 || rendering.bmWidth != width || rendering.bmHeight != height)
        return false;
    CopyFitted(photo, static_cast<BYTE*>(rendering.bmBits), rendering.bmWidthBytes);
    // Shown once; the memory goes back now.
    Pending->photo.pixels = PixelBlock();
    return true;
}
