// SPDX-License-Identifier: MIT
// PNG through libspng, a row at a time: 8-bit rows as RGBA8, 16-bit ones as RGBA16 so
// that the reduction to 8 bits rounds; alpha is laid on black. An animated PNG shows its
// default image, which is its first frame.
#include "Output.h"

#include <spng.h>

#include <cstring>
#include <new>
#include <vector>

namespace imgdecmp {
namespace {

// Deflate expands at most about 1032 to 1: image data that could not come from the
// file's bytes is refused before anything of its size is made.
constexpr uint64_t kMaxInflation = 1100;

// Adam7's passes: where each starts and how far apart its pixels are. The last pass
// brings the odd rows whole; every pass before it, pixels of the even rows only.
struct Pass {
    int x, dx;
};
constexpr Pass kPasses[7] = {{0, 8}, {4, 8}, {0, 4}, {2, 4}, {0, 2}, {1, 2}, {0, 1}};

struct Context {
    spng_ctx* ctx = spng_ctx_new(0);
    ~Context() { spng_ctx_free(ctx); }
};

// The pixels first, first + step, ... of a row of RGBA samples, laid on black as B,G,R.
void ToBgr(const uint8_t* in, bool wide, int width, uint8_t* out, int first = 0, int step = 1) {
    if (wide) {
        const auto* samples = reinterpret_cast<const uint16_t*>(in);
        for (int x = first; x < width; x += step) {
            const uint16_t* s = samples + static_cast<size_t>(x) * 4;
            uint8_t* o = out + static_cast<size_t>(x) * 3;
            o[0] = OnBlack16(s[2], s[3]);
            o[1] = OnBlack16(s[1], s[3]);
            o[2] = OnBlack16(s[0], s[3]);
        }
    } else {
        for (int x = first; x < width; x += step) {
            const uint8_t* s = in + static_cast<size_t>(x) * 4;
            uint8_t* o = out + static_cast<size_t>(x) * 3;
            o[0] = OnBlack8(s[2], s[3]);
            o[1] = OnBlack8(s[1], s[3]);
            o[2] = OnBlack8(s[0], s[3]);
        }
    }
}

// An interlaced picture row by row as the passes bring them: the even rows are held (as
// B,G,R, a quarter of the 16-bit samples' size) until the last pass, whose odd rows go
// straight on, each after the even row above it.
bool DecodeInterlaced(spng_ctx* ctx, bool wide, int width, int height, Output& out) {
    const size_t rowBytes = static_cast<size_t>(width) * (wide ? 8 : 4), bgrBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> row(rowBytes), even(bgrBytes * ((static_cast<size_t>(height) + 1) / 2));
    int put = 0;  // the next row the output takes
    auto putEven = [&](int y) {
        std::memcpy(out.Row(), even.data() + static_cast<size_t>(y / 2) * bgrBytes, bgrBytes);
        return out.Put(y);
    };
    for (;;) {
        spng_row_info info{};
        if (spng_get_row_info(ctx, &info) != 0) return false;
        const int result = spng_decode_row(ctx, row.data(), rowBytes);
        if (result != 0 && result != SPNG_EOI) return false;
        const int y = static_cast<int>(info.row_num);
        if (info.pass < 0 || info.pass > 6 || y >= height) return false;
        if (info.pass < 6) {
            if (y % 2) return false;  // no pass before the last brings an odd row
            ToBgr(row.data(), wide, width, even.data() + static_cast<size_t>(y / 2) * bgrBytes,
                  kPasses[info.pass].x, kPasses[info.pass].dx);
        } else {
            if (y < put || (y - 1 >= put && !putEven(y - 1))) return false;
            ToBgr(row.data(), wide, width, out.Row());
            if (!out.Put(y)) return false;
            put = y + 1;
        }
        if (result == SPNG_EOI) break;
    }
    // A picture of one row has no last pass.
    for (int y = put + put % 2; y < height; y += 2)
        if (!putEven(y)) return false;
    return true;
}

// The orientation of an eXIf chunk the library has not read yet: one behind the image
// data, which is allowed, is only reached after the rows have gone. The chunks are
// walked by their lengths, read no further than the file holds.
int OrientationBehindImage(const uint8_t* data, size_t size) {
    for (size_t at = 8; size - at >= 12;) {
        const uint32_t length = static_cast<uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        if (length > size - at - 12) break;
        if (std::memcmp(data + at + 4, "eXIf", 4) == 0) return ExifOrientation(data + at + 8, length);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += 12 + static_cast<size_t>(length);
    }
    return 1;
}

}  // namespace

bool IsPng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool DecodePng(const uint8_t* data, size_t size, Output& out) {
    Context png;
    if (!png.ctx || spng_set_png_buffer(png.ctx, data, size) != 0) return false;
    spng_set_image_limits(png.ctx, 1u << 20, 1u << 20);
    // Text and other chunks beyond the picture are skipped, never gathered without end.
    spng_set_chunk_limits(png.ctx, size_t(16) << 20, size_t(64) << 20);
    spng_ihdr header{};
    if (spng_get_ihdr(png.ctx, &header) != 0) return false;
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    if (static_cast<long long>(width) * height > kMaxPixels) return false;
    const uint64_t channels = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                              : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR     ? 3
                              : header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2 : 1;
    const uint64_t rawBytes = (static_cast<uint64_t>(width) * channels * header.bit_depth + 7) / 8 * height;
    if (rawBytes > static_cast<uint64_t>(size) * kMaxInflation) return false;

    spng_exif exif{};
    out.SetOrientation(spng_get_exif(png.ctx, &exif) == 0
                           ? ExifOrientation(reinterpret_cast<const uint8_t*>(exif.data), exif.length)
                           : OrientationBehindImage(data, size));
    spng_iccp icc{};
    if (spng_get_iccp(png.ctx, &icc) == 0) out.Colour().FromIcc(icc.profile, icc.profile_len);

    const bool wide = header.bit_depth == 16;
    const int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    const size_t rowBytes = static_cast<size_t>(width) * (wide ? 8 : 4);
    if (!out.Start(width, height)) return false;
    try {
        if (spng_decode_image(png.ctx, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
            return false;
        if (header.interlace_method) return DecodeInterlaced(png.ctx, wide, width, height, out);
        std::vector<uint8_t> row(rowBytes);
        for (int y = 0; y < height; ++y) {
            const int result = spng_decode_row(png.ctx, row.data(), rowBytes);
            if (result != 0 && result != SPNG_EOI) return false;
            ToBgr(row.data(), wide, width, out.Row());
            if (!out.Put(y)) return false;
            if (result == SPNG_EOI) break;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace imgdecmp
