// SPDX-License-Identifier: MIT
// The picture is never held whole: rows stream from the decoder into a small window
// of source rows, and each stretch of output rows is scaled as soon as the rows it
// reads are there, with the same scaler StretchBlt uses.
#include "pictures/PreparedPhoto.h"

#include "foundation/PhotoNames.h"
#include "pictures/Fitting.h"
#include "pictures/JpegDecode.h"
#include "pictures/QuarterTurn.h"
#include "platform/scaling.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Output rows scaled together.
const int kOutputRows = 48;
// The largest picture decoded whole to be turned: a handheld's photos, never a 12 MP
// one on a desktop screen.
const size_t kWholeBytes = size_t(8) << 20;

// x8r8g8b8 pixels as packed B,G,R.
void Pack(const std::vector<DWORD>& pixels, BYTE* out) {
    for (const DWORD pixel : pixels) {
        out[0] = static_cast<BYTE>(pixel);
        out[1] = static_cast<BYTE>(pixel >> 8);
        out[2] = static_cast<BYTE>(pixel >> 16);
        out += 3;
    }
}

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
    return photo.autoRotate && ((photo.height < photo.width && pictureWidth < pictureHeight) ||
                                (photo.width < photo.height && pictureHeight < pictureWidth));
}

struct Stream {
    PreparedPhoto* photo;
    const std::atomic<bool>* stop;
    int pictureWidth = 0, pictureHeight = 0;
    int fitWidth = 0, fitHeight = 0;
    size_t rowBytes = 0;
    std::vector<BYTE> window;  // source rows [first, first + count), from row `unused` on
    int first = 0, count = 0, unused = 0;
    int nextOutput = 0;
    int keepFrom = 0;  // the first source row still to be read
    std::vector<DWORD> scaled;
    bool failed = false;
    bool whole = false;  // the picture cannot be streamed

    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }

    // Scales every stretch of output rows whose source rows are all in the window.
    void Scale(bool all) {
        while (!failed && nextOutput < fitHeight) {
            const int end = std::min(nextOutput + kOutputRows, fitHeight);
            int from = 0, to = 0;
            StretchRowSpan(pictureHeight, fitHeight, nextOutput, end, &from, &to);
            if (to > first + count && !all) break;
            if (from < first || to > first + count || Stopped()) {
                failed = true;
                break;
            }
            // The scaler reads rows from..to only: top may point before the window.
            PixelRows source{Row(0) - static_cast<ptrdiff_t>(first) * static_cast<ptrdiff_t>(rowBytes),
                             static_cast<ptrdiff_t>(rowBytes), pictureWidth, pictureHeight, 3};
            scaled.resize(static_cast<size_t>(fitWidth) * (end - nextOutput));
            if (!StretchRows(source, fitWidth, fitHeight, nextOutput, end, scaled.data(), fitWidth * 4)) {
                failed = true;
                break;
            }
            Pack(scaled, photo->pixels.data() + static_cast<size_t>(nextOutput) * fitWidth * 3);
            nextOutput = end;
            // Rows above what the next stretch reads are done with.
            if (nextOutput < fitHeight)
                StretchRowSpan(pictureHeight, fitHeight, nextOutput, std::min(nextOutput + kOutputRows, fitHeight),
                               &keepFrom, &to);
        }
    }

    // Row k of the window.
    BYTE* Row(int k) { return window.data() + (unused + static_cast<size_t>(k)) * rowBytes; }

    // Rows above below are done with; the rest moves to the front only once the space
    // before it outgrows it, so each row moves about once.
    void Drop(int below) {
        if (below > first) {
            const int gone = std::min(below - first, count);
            first += gone;
            count -= gone;
            unused += gone;
        }
        if (unused > 0 && unused >= count) {
            std::memmove(window.data(), Row(0), count * rowBytes);
            unused = 0;
        }
    }

    // Appends rows of the stored width (or, rows null, rows of padding), zero beyond it.
    void Append(const BYTE* rows, size_t storedBytes, int n) {
        if (first + count + n > pictureHeight) n = pictureHeight - first - count;
        if (n <= 0) return;
        Drop(keepFrom);
        // The window only grows: a vector zeroes whatever it grows by.
        const size_t needed = (unused + static_cast<size_t>(count) + n) * rowBytes;
        if (window.size() < needed) window.resize(needed);
        for (int i = 0; i < n; ++i) {
            BYTE* out = Row(count + i);
            const size_t copied = rows ? storedBytes : 0;
            if (copied) std::memcpy(out, rows + i * storedBytes, copied);
            std::memset(out + copied, 0, rowBytes - copied);
        }
        count += n;
    }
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
    s.pictureWidth = pictureWidth;
    s.pictureHeight = pictureHeight;
    s.fitWidth = photo.fitted.right - photo.fitted.left;
    s.fitHeight = photo.fitted.bottom - photo.fitted.top;
    s.rowBytes = static_cast<size_t>(pictureWidth) * 3;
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
    PixelRows shown{bits + static_cast<ptrdiff_t>(pictureHeight - 1) * pictureWidth * 3, -pictureWidth * 3,
                    pictureWidth, pictureHeight, 3};
    PixelBlock turned;
    // Cut to multiples of 8 and turned a quarter counter-clockwise; a picture with
    // nothing left after the cut stays as it is.
    const int w8 = static_cast<int>(pictureWidth * 0.125) * 8, h8 = static_cast<int>(pictureHeight * 0.125) * 8;
    if (Turns(photo, pictureWidth, pictureHeight) && w8 > 0 && h8 > 0) {
        turned = PixelBlock(static_cast<size_t>(w8) * h8 * 3);
        if (turned.empty()) return false;
        for (int y = 0; y < h8; ++y)
            TurnRows(shown.top + y * shown.stride, w8, 1, y, turned.data(), h8, 3);
        shown = {turned.data() + static_cast<ptrdiff_t>(w8 - 1) * h8 * 3, -h8 * 3, h8, w8, 3};
        photo.turns = 1;
    }
    if (!Fit(photo, shown.width, shown.height)) return false;
    const int fitWidth = photo.fitted.right - photo.fitted.left, fitHeight = photo.fitted.bottom - photo.fitted.top;
    std::vector<DWORD> scaled(static_cast<size_t>(fitWidth) * fitHeight);
    if (!StretchRows(shown, fitWidth, fitHeight, 0, fitHeight, scaled.data(), fitWidth * 4)) return false;
    Pack(scaled, photo.pixels.data());
    return true;
}

bool TakeRows(void* context, const BYTE* rows, int columns, int count) {
    auto& s = *static_cast<Stream*>(context);
    if (s.failed) return false;
    s.Append(rows, static_cast<size_t>(columns) * 3, count);
    s.Scale(false);
    return !s.failed;
}

}  // namespace

PixelBlock::PixelBlock(size_t size) : data_(static_cast<BYTE*>(AllocatePixelBlock(size))), size_(data_ ? size : 0) {}

PixelBlock::~PixelBlock() { FreePixelBlock(data_, size_); }

PixelBlock::PixelBlock(PixelBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        FreePixelBlock(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool StampFile(const char* path, FileStamp& stamp) {
    std::error_code error;
    const std::filesystem::path file(path);
    const auto size = std::filesystem::file_size(file, error);
    if (error) return false;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return false;
    stamp.size = size;
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return true;
}

bool PreparePhoto(const char* path, int width, int height, bool autoRotate, const std::atomic<bool>* stop,
                  PreparedPhoto& out) {
    if (!IsJpegName(path) || width <= 0 || height <= 0) return false;
    out = PreparedPhoto{};
    out.path = path;
    out.width = width;
    out.height = height;
    out.autoRotate = autoRotate;
    if (!StampFile(path, out.stamp)) return false;

    Stream stream;
    stream.photo = &out;
    stream.stop = stop;
    JpegTarget target{PlaceStream, TakeRows, &stream, true};
    bool prepared = DecodeJpegFile(path, width, height, target) && !stream.failed;
    if (prepared) {
        // Rows the decoder did not write are the picture's padding: black.
        stream.Append(nullptr, 0, stream.pictureHeight);
        stream.Scale(true);
        prepared = !stream.failed && stream.nextOutput == stream.fitHeight;
    } else if (stream.whole && !(stop && stop->load())) {
        PixelBlock picture;
        JpegTarget whole{PlaceWhole, nullptr, &picture, true};
        prepared = DecodeJpegFile(path, width, height, whole) && FitWhole(out, picture.data());
    }
    FileStamp after;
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
