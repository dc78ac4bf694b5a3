// SPDX-License-Identifier: MIT
// The decoder's output: a picture at most the request's maximum size, upright, in sRGB,
// made from the source's rows as the decoders produce them, so that a file that claims
// a huge picture never costs more than what is delivered. Its rows go into memory the
// caller places (a DIB section, or plain memory) or to the caller one at a time.
#pragma once

#include "platform/colour.h"
#include "platform/scaling.h"
#include "platform/windows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imgdecmp {

// Sources above this many pixels are refused before anything is allocated.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr long long kMaxPixels = 1000LL * 1000;  // fuzzing: every run stays fast, the refusal is still reached
#else
constexpr long long kMaxPixels = 256LL * 1000 * 1000;
#endif

// Where the finished rows go; the callbacks of DECODEIMAGEROWSINFO.
struct Target {
    BYTE* (*place)(void* context, int width, int height, ptrdiff_t* stride);
    BOOL (*row)(void* context, const BYTE* row, int y);  // null: the rows stay in place
    void* context;
    bool quiet = false;  // nothing said on the standard error stream
};

class Output {
public:
    // scale in percent; a maximum of 0 or less leaves that side free.
    Output(const Target& target, int scale, int maxWidth, int maxHeight)
        : target_(target), scale_(scale), maxWidth_(maxWidth), maxHeight_(maxHeight) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The orientation the picture was stored in (1 to 8, as EXIF counts): the finished
    // picture is upright. Set before Start.
    void SetOrientation(int orientation) { orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1; }
    // The conversion of the delivered colours to sRGB, applied once to each finished row.
    platform::ColourToSrgb& Colour() { return colour_; }
    // The size Start makes of a source of width x height, for decoders that shrink by themselves.
    void FittedSize(int width, int height, int& fitWidth, int& fitHeight) const;
    // Places the picture for a source of width x height; false when the source is too
    // large, the memory is not there or the caller gave none.
    bool Start(int width, int height);
    // Room for one source row of B,G,R bytes, filled before each Put.
    uint8_t* Row() { return row_.data(); }
    // Delivers what Row() holds as source row y. Rows come in order from the top, each
    // once; rows skipped are black. False for a row out of order or out of the picture,
    // when the memory is not there, or when the caller wants no more rows.
    bool Put(int y);
    // Delivers source row y as one colour (B,G,R) throughout.
    bool PutUniform(int y, const uint8_t colour[3]);
    // Rows not delivered are black. True when every row of the picture is in its place or
    // handed over.
    bool Finish();
    // Says on the standard error stream why a file is not shown, unless the caller is quiet.
    __attribute__((format(printf, 2, 3))) void Refuse(const char* format, ...) const;

private:
    // Makes y the next row, the rows skipped black.
    bool MoveTo(int y);
    // Rows from the next up to end are black.
    bool BlackUntil(int end);
    // Fitted row y is written where out points: converted, and handed over when streaming.
    bool Finished(uint8_t* out, int y);
    static void Scaled(void* context, int y);
    // Writes the rows held apart upright into their place.
    bool Orient();

    Target target_;
    int orientation_ = 1;
    platform::ColourToSrgb colour_;
    int fitWidth_ = 0, fitHeight_ = 0;
    std::vector<uint8_t> stored_;  // the fitted rows as stored, when they need turning
    int scale_, maxWidth_, maxHeight_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int next_ = 0;  // the next source row
    uint8_t* placed_ = nullptr;  // the caller's memory: the upright picture's top row
    ptrdiff_t placedStride_ = 0;
    uint8_t* top_ = nullptr;  // where the fitted rows go as they are made
    ptrdiff_t stride_ = 0;    // 0 when each row is handed over before the next
    bool shrinking_ = false;
    bool ok_ = true;  // no row was refused
    std::vector<uint8_t> row_;
    std::vector<uint8_t> fitted_;  // one fitted row, when rows are handed over
    RowScaler scaler_;
};

// Files held in memory, delivered into out. False for anything they cannot decode;
// transparent is the colour for transparent pixels (B,G,R). Alpha is laid on black.
bool DecodeBmp(const uint8_t* data, size_t size, Output& out);
bool DecodeGif(const uint8_t* data, size_t size, const uint8_t transparent[3], Output& out);
bool DecodePng(const uint8_t* data, size_t size, Output& out);
bool DecodeWebp(const uint8_t* data, size_t size, Output& out);
bool DecodeHeif(const uint8_t* data, size_t size, Output& out);
bool DecodeTiff(const uint8_t* data, size_t size, Output& out);
bool DecodeJxl(const uint8_t* data, size_t size, Output& out);
// Whether the data starts as a file of that format.
bool IsPng(const uint8_t* data, size_t size);
bool IsWebp(const uint8_t* data, size_t size);
bool IsHeif(const uint8_t* data, size_t size);
bool IsTiff(const uint8_t* data, size_t size);
bool IsJxl(const uint8_t* data, size_t size);

// The orientation tag (1 to 8) of an EXIF block, with or without its "Exif\0\0" head; 1
// when there is none.
int ExifOrientation(const uint8_t* data, size_t size);

// Lays a colour on black: channel x alpha / max, rounded.
inline uint8_t OnBlack8(unsigned channel, unsigned alpha) { return static_cast<uint8_t>((channel * alpha + 127) / 255); }
// A 16-bit channel on black, reduced to 8 bits, rounded.
inline uint8_t OnBlack16(uint32_t channel, uint32_t alpha) {
    const uint64_t premultiplied = (static_cast<uint64_t>(channel) * alpha + 32767) / 65535;
    return static_cast<uint8_t>((premultiplied * 255 + 32767) / 65535);
}

}  // namespace imgdecmp
