// SPDX-License-Identifier: MIT
// JPEG XL through libjxl, which turns the picture upright by its own orientation, into
// 8-bit RGBA with its own rounding; the first frame of an animation. The decoder's
// threads hand over pieces of rows in no set order: a row goes on to the output once it
// is whole and every row above it has gone, so only the rows in flight are held.
#include "Output.h"

#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace imgdecmp {
namespace {

struct Decoder {
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    void* runner = JxlResizableParallelRunnerCreate(nullptr);
    ~Decoder() {
        JxlDecoderDestroy(decoder);
        JxlResizableParallelRunnerDestroy(runner);
    }
};

bool IsSrgb(const JxlColorEncoding& colour) {
    return colour.color_space == JXL_COLOR_SPACE_RGB && colour.white_point == JXL_WHITE_POINT_D65 &&
           colour.primaries == JXL_PRIMARIES_SRGB && colour.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// A picture coded in its own colours is converted from them; one coded in XYB is asked
// for in sRGB straight away.
void TakeColour(JxlDecoder* decoder, Output& out) {
    JxlColorEncoding srgb{};
    srgb.color_space = JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    JxlDecoderSetPreferredColorProfile(decoder, &srgb);
    JxlColorEncoding data{};
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &data) ==
            JXL_DEC_SUCCESS &&
        (IsSrgb(data) || data.color_space == JXL_COLOR_SPACE_GRAY))
        return;
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS ||
        size == 0 || size > (size_t(64) << 20))
        return;
    std::vector<uint8_t> icc(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(), size) ==
        JXL_DEC_SUCCESS)
        out.Colour().FromIcc(icc.data(), icc.size());
}

// The rows begun and not yet handed on, shared by the decoder's threads.
struct Rows {
    Output* out;
    int width = 0, height = 0;
    bool alpha = false;
    std::mutex mutex;
    std::vector<std::unique_ptr<uint8_t[]>> begun;  // B,G,R on black
    std::vector<int> filled;                        // pixels arrived per row
    int next = 0;                                   // the next row the output takes
    bool ok = true;

    bool Start() {
        try {
            begun.resize(static_cast<size_t>(height));
            filled.assign(static_cast<size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Rows are handed on in order while they are whole; at the end, whatever arrived.
    void HandOn(bool all) {
        for (; ok && next < height && (all || filled[next] >= width); ++next) {
            if (!begun[next]) continue;  // never begun: black
            std::memcpy(out->Row(), begun[next].get(), static_cast<size_t>(width) * 3);
            begun[next].reset();
            ok = out->Put(next);
        }
    }
};

void TakePixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    auto& rows = *static_cast<Rows*>(opaque);
    uint8_t* row;
    {
        std::lock_guard lock(rows.mutex);
        if (!rows.ok || y >= static_cast<size_t>(rows.height) || x > static_cast<size_t>(rows.width) ||
            count > static_cast<size_t>(rows.width) - x || static_cast<int>(y) < rows.next)
            return;
        auto& begun = rows.begun[y];
        if (!begun) begun.reset(new (std::nothrow) uint8_t[static_cast<size_t>(rows.width) * 3]());
        if (!begun) {
            rows.ok = false;
            return;
        }
        row = begun.get();
    }
    // Each pixel arrives once: the threads write apart, and the row stays until it is whole.
    const auto* in = static_cast<const uint8_t*>(pixels);
    uint8_t* out = row + x * 3;
    for (size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const unsigned a = rows.alpha ? in[3] : 255;
        out[0] = OnBlack8(in[2], a);
        out[1] = OnBlack8(in[1], a);
        out[2] = OnBlack8(in[0], a);
    }
    std::lock_guard lock(rows.mutex);
    rows.filled[y] += static_cast<int>(count);
    rows.HandOn(false);
}

}  // namespace

bool IsJxl(const uint8_t* data, size_t size) {
    const JxlSignature signature = JxlSignatureCheck(data, size);
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

bool DecodeJxl(const uint8_t* data, size_t size, Output& out) {
    Decoder jxl;
    if (!jxl.decoder || !jxl.runner ||
        JxlDecoderSubscribeEvents(jxl.decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(jxl.decoder, JxlResizableParallelRunner, jxl.runner) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(jxl.decoder, data, size) != JXL_DEC_SUCCESS)
        return false;
    JxlDecoderCloseInput(jxl.decoder);
    JxlBasicInfo info{};
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Rows rows;
    rows.out = &out;
    bool started = false;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(jxl.decoder);
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(jxl.decoder, &info) != JXL_DEC_SUCCESS) return false;
            const bool sideways = info.orientation >= JXL_ORIENT_TRANSPOSE;
            rows.width = static_cast<int>(sideways ? info.ysize : info.xsize);
            rows.height = static_cast<int>(sideways ? info.xsize : info.ysize);
            rows.alpha = info.alpha_bits > 0;
            if (rows.width <= 0 || rows.height <= 0 ||
                static_cast<long long>(rows.width) * rows.height > kMaxPixels)
                return false;
            JxlResizableParallelRunnerSetThreads(jxl.runner,
                                                 JxlResizableParallelRunnerSuggestThreads(info.xsize, info.ysize));
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            TakeColour(jxl.decoder, out);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            if (started || rows.width <= 0 || !rows.Start() || !out.Start(rows.width, rows.height) ||
                JxlDecoderSetImageOutCallback(jxl.decoder, &format, TakePixels, &rows) != JXL_DEC_SUCCESS)
                return false;
            started = true;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break;  // the first frame is all that is shown
        } else {
            return false;  // an error, or a file that ends before its picture does
        }
        if (!rows.ok) return false;
    }
    if (!started) return false;
    rows.HandOn(true);
    return rows.ok;
}

}  // namespace imgdecmp
