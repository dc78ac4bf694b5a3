// SPDX-License-Identifier: MIT
// HEIC and AVIF through libheif, which turns and mirrors the picture upright by the
// file's own transformations and decodes it whole: the library has no rows to hand out,
// nor a grid's tiles one at a time, so the whole picture it makes has a budget.
#include "Output.h"

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace imgdecmp {
namespace {

// The library's picture of the largest photo shown: a 48 MP phone photo takes 146 MB.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr long long kMaxWholeBytes = 12LL << 20;
#else
// DecodeHeif checks wholeBytes against this before heif_decode_image runs, so a larger picture is
// never decoded.
constexpr long long kMaxWholeBytes = 512LL << 20;
#endif

// On scope exit the image, then the handle, then the context are released, so each early return in
// DecodeHeif frees whatever was made so far.
struct Context {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    ~Context() {
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
    }
};

// An embedded ICC profile is preferred. When there is none, or it cannot be read, or FromIcc
// refuses it, the nclx primaries and transfer code points are used instead, and that profile is
// freed afterwards.
void TakeColour(heif_image_handle* handle, Output& out) {
    std::vector<uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
    if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok &&
        out.Colour().FromIcc(icc.data(), icc.size()))
        return;
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx)
        out.Colour().FromCodePoints(nclx->color_primaries, nclx->transfer_characteristics);
    heif_nclx_color_profile_free(nclx);
}

}  // namespace

// The "ftyp" box type at offset 4 is tested first. The size given to the library is clamped to
// INT_MAX because the call takes an int, and only files the library calls supported are taken.
bool IsHeif(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data + 4, "ftyp", 4) != 0) return false;
    const heif_filetype_result type = heif_check_filetype(data, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    return type == heif_filetype_yes_supported;
}

bool DecodeHeif(const uint8_t* data, size_t size, Output& out) {
    Context heif;
    if (!heif.context) return false;
    // The library's own size limit is set before the file is read.
    heif_context_set_maximum_image_size_limit(heif.context, 1 << 16);
    if (heif_context_read_from_memory_without_copy(heif.context, data, size, nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(heif.context, &heif.handle).code != heif_error_Ok)
        return false;
    const int width = heif_image_handle_get_width(heif.handle), height = heif_image_handle_get_height(heif.handle);
    // The pixel budget is checked on the handle's size before any colour or pixel data is decoded.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
    TakeColour(heif.handle, out);
    const bool alpha = heif_image_handle_has_alpha_channel(heif.handle);
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(heif.handle) > 8;
    // For example, 8000x6000 with alpha at 10 bits needs 48,000,000 × 4 × 2 = 384,000,000 bytes
    // and passes, while 12000x8000 at the same depth needs 768,000,000 bytes and is refused.
    const long long wholeBytes = static_cast<long long>(width) * height * (alpha ? 4 : 3) * (deep ? 2 : 1);
    if (wholeBytes > kMaxWholeBytes) {
        out.Refuse("HEIF too large to decode whole: %dx%d needs %lld MB\n", width, height, wholeBytes >> 20);
        return false;
    }
    // Deep pictures ask for 16-bit little-endian interleaved samples, which the loop below reads
    // as uint16_t.
    const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                    : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    if (heif_decode_image(heif.handle, &heif.image, heif_colorspace_RGB, chroma, nullptr).code != heif_error_Ok)
        return false;
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(heif.image, heif_channel_interleaved, &stride);
    // The decoded size is used instead of the handle's, since the library's transformations can
    // swap width and height.
    const int decodedWidth = heif_image_get_width(heif.image, heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(heif.image, heif_channel_interleaved);
    // Keeping bits within 8 to 16 makes max fit, and keeps max × 65535 within 32 bits.
    const int bits = heif_image_get_bits_per_pixel_range(heif.image, heif_channel_interleaved);
    if (!plane || decodedWidth <= 0 || decodedHeight <= 0 || bits < 8 || bits > 16) return false;
    if (!out.Start(decodedWidth, decodedHeight)) return false;
    const int channels = alpha ? 4 : 3;
    // At 10 bits max is 1023: a sample of 1023 scales to 65535, and 512 scales to (512 × 65535 +
    // 511) / 1023 = 32800.
    const uint32_t max = (1u << bits) - 1;
    for (int y = 0; y < decodedHeight; ++y) {
        // The library's stride is in bytes and may include padding, so each row starts at y ×
        // stride.
        const uint8_t* in = plane + static_cast<ptrdiff_t>(y) * stride;
        uint8_t* row = out.Row();
        // Rows are written blue first: channel c lands in byte 2 − c. Each channel goes to
        // OnBlack8 or OnBlack16 together with its alpha, which is the full value when there is no
        // alpha channel.
        for (int x = 0; x < decodedWidth; ++x, row += 3) {
            if (deep) {
                const auto* s = reinterpret_cast<const uint16_t*>(in) + static_cast<size_t>(x) * channels;
                const uint32_t a = alpha ? s[3] : max;
                // Scaled to 16 bits first, so that one rounding serves every depth.
                for (int c = 0; c < 3; ++c)
                    row[2 - c] = OnBlack16((std::min<uint32_t>(s[c], max) * 65535u + max / 2) / max,
                                          (std::min(a, max) * 65535u + max / 2) / max);
            } else {
                const uint8_t* s = in + static_cast<size_t>(x) * channels;
                const unsigned a = alpha ? s[3] : 255;
                for (int c = 0; c < 3; ++c) row[2 - c] = OnBlack8(s[c], a);
            }
        }
        // Each row is handed over as soon as it is filled, and a refusal from Put ends the decode.
        if (!out.Put(y)) return false;
    }
    return true;
}

}  // namespace imgdecmp
