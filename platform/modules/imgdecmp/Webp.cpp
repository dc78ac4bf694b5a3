// SPDX-License-Identifier: MIT
// WebP through libwebp: the first frame of an animation on its canvas, shrunk by the
// decoder itself to the size delivered, so memory follows the output.
#include "Output.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <new>
#include <vector>

namespace imgdecmp {
namespace {

// Owns the demuxer so that every return from DecodeWebp deletes it. The demuxer reads from the
// caller's bytes, so those bytes must outlive this object.
struct Demuxer {
    WebPDemuxer* demux;
    ~Demuxer() { WebPDemuxDelete(demux); }
};

// A chunk of the container (EXIF, ICCP); empty when there is none.
WebPData Chunk(WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator chunk;
    WebPData found{nullptr, 0};
    // Asks for the first chunk of that kind; libwebp numbers chunks from 1. When there is none,
    // found stays {nullptr, 0}. The returned bytes point into the container, not into the
    // iterator, so they stay usable after the release while the demuxer lives.
    if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) found = chunk.chunk;
    WebPDemuxReleaseChunkIterator(&chunk);
    return found;
}

// Multiplies in 64 bits before dividing, so value * to cannot overflow int, and the result
// truncates. For example, a 100-pixel offset on a 1000-wide canvas fitted to 250 gives
// 100*250/1000 = 25. The caller's canvas check keeps from above zero.
int Scaled(int value, int to, int from) { return static_cast<int>(static_cast<long long>(value) * to / from); }

}  // namespace

bool IsWebp(const uint8_t* data, size_t size) {
    // Checks only the "RIFF" and "WEBP" tags; the size field in bytes 4 to 7 is not read.
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool DecodeWebp(const uint8_t* data, size_t size, Output& out) {
    WebPData whole{data, size};
    Demuxer demuxer{WebPDemux(&whole)};
    if (!demuxer.demux) return false;
    const int width = static_cast<int>(WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_WIDTH));
    const int height = static_cast<int>(WebPDemuxGetI(demuxer.demux, WEBP_FF_CANVAS_HEIGHT));
    // The size limit is checked on the canvas before anything is allocated, and the product is
    // taken in 64 bits.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
    const WebPData exif = Chunk(demuxer.demux, "EXIF");
    // Orientation and the colour profile are set on the output before Start is called further
    // down.
    out.SetOrientation(ExifOrientation(exif.bytes, exif.size));
    const WebPData icc = Chunk(demuxer.demux, "ICCP");
    if (icc.size) out.Colour().FromIcc(icc.bytes, icc.size);

    WebPIterator frame;
    // Frame 1 is the first frame, since numbering starts at 1. From here on, every path must reach
    // the iterator release below.
    if (!WebPDemuxGetFrame(demuxer.demux, 1, &frame)) return false;
    int fitWidth, fitHeight;
    // fitWidth and fitHeight are the delivered canvas, and all frame geometry below is scaled by
    // the ratio of fitted to canvas size.
    out.FittedSize(width, height, fitWidth, fitHeight);
    // The frame's place on the shrunk canvas.
    const int left = Scaled(frame.x_offset, fitWidth, width), top = Scaled(frame.y_offset, fitHeight, height);
    int frameWidth = Scaled(frame.width, fitWidth, width), frameHeight = Scaled(frame.height, fitHeight, height);
    // A thin frame can scale to zero: width 3 on a 1000-wide canvas fitted to 100 gives 3*100/1000
    // = 0, which is raised to 1.
    if (frameWidth < 1) frameWidth = 1;
    if (frameHeight < 1) frameHeight = 1;
    // A frame reaching past the canvas is cut at the edge. One starting at or beyond the edge is
    // left with zero or less, and the check before decoding turns that into failure.
    if (left + frameWidth > fitWidth) frameWidth = fitWidth - left;
    if (top + frameHeight > fitHeight) frameHeight = fitHeight - top;

    WebPDecoderConfig config;
    bool ok = frameWidth > 0 && frameHeight > 0 && WebPInitDecoderConfig(&config);
    std::vector<uint8_t> pixels;
    if (ok) {
        try {
            // The buffer holds only the frame, at 4 bytes a pixel. A failed allocation makes the
            // call return false instead of throwing.
            pixels.resize(static_cast<size_t>(frameWidth) * frameHeight * 4);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) {
        // The decoder scales while it decodes, so no full-size copy of the frame is ever held.
        config.options.use_scaling = frameWidth != frame.width || frameHeight != frame.height;
        config.options.scaled_width = frameWidth;
        config.options.scaled_height = frameHeight;
        // Premultiplied: what alpha leaves of each colour is the colour on black.
        config.output.colorspace = MODE_bgrA;
        // The decoder writes straight into pixels. WebPFreeDecBuffer does not free external
        // memory, so the vector keeps the result.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = pixels.data();
        config.output.u.RGBA.stride = frameWidth * 4;
        config.output.u.RGBA.size = pixels.size();
        // Decodes the frame's own bitstream, not the whole container.
        ok = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) == VP8_STATUS_OK;
        WebPFreeDecBuffer(&config.output);
    }
    WebPDemuxReleaseIterator(&frame);
    if (!ok || !out.Start(fitWidth, fitHeight)) return false;
    // Rows outside the frame are black. Because the pixels are premultiplied, dropping alpha
    // leaves transparent areas black as well.
    const uint8_t black[3] = {0, 0, 0};
    for (int y = 0; y < fitHeight; ++y) {
        if (y < top || y >= top + frameHeight) {
            if (!out.PutUniform(y, black)) return false;
            continue;
        }
        uint8_t* row = out.Row();
        // Zeroing the row makes the columns left and right of the frame black.
        std::memset(row, 0, static_cast<size_t>(fitWidth) * 3);
        const uint8_t* in = pixels.data() + static_cast<size_t>(y - top) * frameWidth * 4;
        // Copies the first three bytes of each bgrA pixel unchanged, so the output gets blue,
        // green, red order.
        for (int x = 0; x < frameWidth; ++x, in += 4) std::memcpy(row + static_cast<size_t>(left + x) * 3, in, 3);
        if (!out.Put(y)) return false;
    }
    return true;
}

}  // namespace imgdecmp
