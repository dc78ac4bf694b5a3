// SPDX-License-Identifier: MIT
// JPEG XL through libjxl, which turns the picture upright by its own orientation, into
// 8-bit RGBA with its own rounding; the first frame of an animation. The decoder fills
// a picture of the file's size before its rows reach the output: this library's
// callback for pieces of rows, tried instead, hands them over in no set order and
// raised the peak of a 12 MP photo from 112 to 209 MB.
#include "Output.h"

#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>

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
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(jxl.decoder);
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(jxl.decoder, &info) != JXL_DEC_SUCCESS) return false;
            const bool sideways = info.orientation >= JXL_ORIENT_TRANSPOSE;
            width = static_cast<int>(sideways ? info.ysize : info.xsize);
            height = static_cast<int>(sideways ? info.xsize : info.ysize);
            if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
            JxlResizableParallelRunnerSetThreads(jxl.runner,
                                                 JxlResizableParallelRunnerSuggestThreads(info.xsize, info.ysize));
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            TakeColour(jxl.decoder, out);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t bytes = 0;
            if (JxlDecoderImageOutBufferSize(jxl.decoder, &format, &bytes) != JXL_DEC_SUCCESS ||
                bytes != static_cast<size_t>(width) * height * 4)
                return false;
            try {
                pixels.resize(bytes);
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (JxlDecoderSetImageOutBuffer(jxl.decoder, &format, pixels.data(), bytes) != JXL_DEC_SUCCESS)
                return false;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break;  // the first frame is all that is shown
        } else {
            return false;  // an error, or a file that ends before its picture does
        }
    }
    if (pixels.empty() || !out.Start(width, height)) return false;
    const bool alpha = info.alpha_bits > 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels.data() + static_cast<size_t>(y) * width * 4;
        uint8_t* row = out.Row();
        for (int x = 0; x < width; ++x, in += 4, row += 3) {
            const unsigned a = alpha ? in[3] : 255;
            row[0] = OnBlack8(in[2], a);
            row[1] = OnBlack8(in[1], a);
            row[2] = OnBlack8(in[0], a);
        }
        if (!out.Put(y)) return false;
    }
    return true;
}

}  // namespace imgdecmp
