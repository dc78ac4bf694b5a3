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
// Interlaced rows arrive in passes, so such a picture is held whole: a bound of its own.
constexpr size_t kMaxInterlacedBytes = size_t(1) << 30;

struct Context {
    spng_ctx* ctx = spng_ctx_new(0);
    ~Context() { spng_ctx_free(ctx); }
};

void ToBgr(const uint8_t* in, bool wide, int width, uint8_t* out) {
    if (wide) {
        const auto* samples = reinterpret_cast<const uint16_t*>(in);
        for (int x = 0; x < width; ++x, samples += 4, out += 3) {
            out[0] = OnBlack16(samples[2], samples[3]);
            out[1] = OnBlack16(samples[1], samples[3]);
            out[2] = OnBlack16(samples[0], samples[3]);
        }
    } else {
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = OnBlack8(in[2], in[3]);
            out[1] = OnBlack8(in[1], in[3]);
            out[2] = OnBlack8(in[0], in[3]);
        }
    }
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
        if (header.interlace_method) {
            size_t bytes = 0;
            if (spng_decoded_image_size(png.ctx, format, &bytes) != 0 || bytes > kMaxInterlacedBytes) return false;
            std::vector<uint8_t> whole(bytes);
            if (spng_decode_image(png.ctx, whole.data(), bytes, format, SPNG_DECODE_TRNS) != 0) return false;
            for (int y = 0; y < height; ++y) {
                ToBgr(whole.data() + y * rowBytes, wide, width, out.Row());
                if (!out.Put(y)) return false;
            }
            return true;
        }
        if (spng_decode_image(png.ctx, nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
            return false;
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
