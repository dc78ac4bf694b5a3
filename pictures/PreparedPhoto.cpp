// SPDX-License-Identifier: MIT
// The picture is never held whole: rows stream from the decoder into the platform's
// row scaler, which keeps only the rows the next output row reads and gives the pixels
// StretchBlt would.
#include "pictures/PreparedPhoto.h"

#include "foundation/PhotoNames.h"
#include "pictures/DecoderModule.h"
#include "pictures/DibHeader.h"
#include "pictures/Fitting.h"
#include "pictures/JpegDecode.h"
#include "pictures/QuarterTurn.h"
#include "platform/scaling.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The largest picture decoded whole to be turned: a handheld's photos, never a 12 MP
// one on a desktop screen.
const size_t kWholeBytes = size_t(8) << 20;

// Where the picture lies in the rendering, as the rendering computes it, with memory for
// it. False for a fitting that is drawn another way (unscaled, or empty).
bool Fit(PreparedPhoto& photo, int pictureWidth, int pictureHeight) {
    const RECT place = FittedPlace(photo.width, photo.height, pictureWidth, pictureHeight);
    const int fitWidth = place.right - place.left, fitHeight = place.bottom - place.top;
    if (fitWidth <= 0 || fitHeight <= 0 || (fitWidth == pictureWidth && fitHeight == pictureHeight)) return false;
    photo.fitted = place;
    photo.pixels = PixelBlock(static_cast<size_t>(fitWidth) * fitHeight * 3);
    return !photo.pixels.empty();
}

// Whether the rendering turns a picture of that size first.
bool Turns(const PreparedPhoto& photo, int pictureWidth, int pictureHeight) {
    return photo.autoRotate && TurnsToShow(photo.width, photo.height, pictureWidth, pictureHeight);
}

struct Stream {
    PreparedPhoto* photo;
    const std::atomic<bool>* stop;
    RowScaler scaler;
    bool whole = false;  // the picture cannot be streamed

    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

void* PlaceStream(void* context, const BITMAPINFO& header, int orientation) {
    auto& s = *static_cast<Stream*>(context);
    PreparedPhoto& photo = *s.photo;
    photo.header = header;
    const int pictureWidth = header.bmiHeader.biWidth, pictureHeight = header.bmiHeader.biHeight;
    if (header.bmiHeader.biBitCount != 24 || pictureWidth <= 0 || pictureHeight <= 0) return nullptr;
    // Rows of a picture that is turned, as stored or for the rendering, are not rows
    // of the picture shown: it is decoded whole instead.
    if (orientation != 1 || Turns(photo, pictureWidth, pictureHeight)) {
        s.whole = true;
        return nullptr;
    }
    if (!Fit(photo, pictureWidth, pictureHeight)) return nullptr;
    const int fitWidth = photo.fitted.right - photo.fitted.left, fitHeight = photo.fitted.bottom - photo.fitted.top;
    if (!s.scaler.Start(pictureWidth, pictureHeight, fitWidth, fitHeight, photo.pixels.data(), fitWidth * 3, 3))
        return nullptr;
    return &s;  // not written to: the rows come through TakeRows
}

// A picture decoded whole goes into a block of its own, if it is small.
void* PlaceWhole(void* context, const BITMAPINFO& header, int) {
    auto& block = *static_cast<PixelBlock*>(context);
    const size_t bytes = static_cast<size_t>(header.bmiHeader.biWidth) * header.bmiHeader.biHeight * 3;
    if (header.bmiHeader.biBitCount != 24 || bytes > kWholeBytes) return nullptr;
    block = PixelBlock(bytes);
    return block.data();
}

// Turns the whole picture as the rendering would, then fits it.
bool FitWhole(PreparedPhoto& photo, const BYTE* bits) {
    const int pictureWidth = photo.header.bmiHeader.biWidth, pictureHeight = photo.header.bmiHeader.biHeight;
    struct {
        const BYTE* top;
        ptrdiff_t stride;
        int width, height;
    } shown{bits + static_cast<ptrdiff_t>(pictureHeight - 1) * pictureWidth * 3, -pictureWidth * 3, pictureWidth,
            pictureHeight};
    PixelBlock turned;
    // Cut to multiples of 8 and turned a quarter counter-clockwise; a picture with
    // nothing left after the cut stays as it is.
    const int w8 = CutToEight(pictureWidth), h8 = CutToEight(pictureHeight);
    if (Turns(photo, pictureWidth, pictureHeight) && w8 > 0 && h8 > 0) {
        turned = PixelBlock(static_cast<size_t>(w8) * h8 * 3);
        if (turned.empty()) return false;
        for (int y = 0; y < h8; ++y)
            TurnRows(shown.top + y * shown.stride, w8, 1, y, turned.data(), h8, 3);
        shown = {turned.data() + static_cast<ptrdiff_t>(w8 - 1) * h8 * 3, -h8 * 3, h8, w8};
        photo.turns = 1;
    }
    if (!Fit(photo, shown.width, shown.height)) return false;
    const int fitWidth = photo.fitted.right - photo.fitted.left, fitHeight = photo.fitted.bottom - photo.fitted.top;
    RowScaler scaler;
    return scaler.Start(shown.width, shown.height, fitWidth, fitHeight, photo.pixels.data(), fitWidth * 3, 3) &&
           scaler.Take({shown.top, shown.stride, 0, shown.height, static_cast<size_t>(shown.width) * 3}) &&
           scaler.Done();
}

bool TakeRows(void* context, const BYTE* rows, int columns, int count) {
    auto& s = *static_cast<Stream*>(context);
    const size_t bytes = static_cast<size_t>(columns) * 3;
    return !s.Stopped() && s.scaler.Take({rows, static_cast<ptrdiff_t>(bytes), s.scaler.NextRow(), count, bytes});
}

// The decoder module's rows: fitted as they come, or kept bottom-up to be turned whole
// (the module's picture is never larger than the target's square).
struct ModuleStream {
    Stream stream;
    PixelBlock whole;
    int width = 0;
};

bool ModuleSize(void* context, int width, int height) {
    auto& m = *static_cast<ModuleStream*>(context);
    PreparedPhoto& photo = *m.stream.photo;
    photo.header = DibHeader(width, height, 24);
    m.width = width;
    if (Turns(photo, width, height)) {
        m.stream.whole = true;
        m.whole = PixelBlock(static_cast<size_t>(width) * height * 3);
        return !m.whole.empty();
    }
    if (!Fit(photo, width, height)) return false;
    const int fitWidth = photo.fitted.right - photo.fitted.left, fitHeight = photo.fitted.bottom - photo.fitted.top;
    return m.stream.scaler.Start(width, height, fitWidth, fitHeight, photo.pixels.data(), fitWidth * 3, 3);
}

bool ModuleRow(void* context, const BYTE* pixels, int y) {
    auto& m = *static_cast<ModuleStream*>(context);
    if (m.stream.Stopped()) return false;
    const size_t bytes = static_cast<size_t>(m.width) * 3;
    if (!m.stream.whole) return TakeRows(&m.stream, pixels, m.width, 1);
    const int height = m.stream.photo->header.bmiHeader.biHeight;
    std::memcpy(m.whole.data() + static_cast<size_t>(height - 1 - y) * bytes, pixels, bytes);
    return true;
}

bool PrepareFromModule(PreparedPhoto& out, const std::atomic<bool>* stop) {
    std::vector<BYTE> bytes;
    if (!ReadPhotoFile(out.path.c_str(), &out.stamp, bytes)) return false;
    ModuleStream m;
    m.stream.photo = &out;
    m.stream.stop = stop;
    if (!DecodeModuleRows(bytes, DecoderMaxSide(out.path.c_str(), out.width, out.height),
                          {ModuleSize, ModuleRow, &m}) ||
        m.stream.Stopped())
        return false;
    return m.stream.whole ? FitWhole(out, m.whole.data()) : m.stream.scaler.Finish();
}

}  // namespace

bool PreparePhoto(const char* path, int width, int height, bool autoRotate, const std::atomic<bool>* stop,
                  PreparedPhoto& out) {
    if (!IsPhotoName(path) || width <= 0 || height <= 0) return false;
    out = PreparedPhoto{};
    out.path = path;
    out.width = width;
    out.height = height;
    out.autoRotate = autoRotate;
    if (!StampFile(path, out.stamp)) return false;
    FileStamp after;
    out.jpeg = DecodesAsJpeg(path);
    if (!out.jpeg)
        return PrepareFromModule(out, stop) && StampFile(path, after) && after == out.stamp;

    Stream stream;
    stream.photo = &out;
    stream.stop = stop;
    // The decodes read the very file stamped, not one put in its place since.
    JpegTarget target{PlaceStream, TakeRows, &stream, true, stop, &out.stamp};
    // Rows the decoder did not write are the picture's padding: black.
    bool prepared = DecodeJpegFile(path, width, height, target) && !stream.Stopped() && stream.scaler.Finish();
    if (!prepared && stream.whole && !(stop && stop->load())) {
        PixelBlock picture;
        JpegTarget whole{PlaceWhole, nullptr, &picture, true, stop, &out.stamp};
        prepared = DecodeJpegFile(path, width, height, whole) && FitWhole(out, picture.data());
    }
    return prepared && StampFile(path, after) && after == out.stamp;
}

void CopyFitted(const PreparedPhoto& photo, BYTE* rendering, int rowBytes) {
    const int fitWidth = photo.fitted.right - photo.fitted.left;
    const BYTE* in = photo.pixels.data();
    for (int y = photo.fitted.top; y < photo.fitted.bottom; ++y) {
        auto* out = reinterpret_cast<DWORD*>(rendering + static_cast<ptrdiff_t>(y) * rowBytes) + photo.fitted.left;
        for (int x = 0; x < fitWidth; ++x, in += 3) out[x] = in[0] | in[1] << 8 | static_cast<DWORD>(in[2]) << 16;
    }
}
