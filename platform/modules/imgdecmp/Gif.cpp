// SPDX-License-Identifier: MIT
// The first frame of a GIF through giflib, on a canvas of the file's logical screen,
// delivered row by row.
#include "Output.h"

#include <gif_lib.h>

#include <cstring>

namespace imgdecmp {
namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int ReadSource(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* source = static_cast<Source*>(gif->UserData);
    size_t left = source->size - source->position;
    size_t n = wanted < 0 ? 0 : static_cast<size_t>(wanted);
    if (n > left) n = left;
    std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

// Up to the first image: the transparent index of its graphics control block, or -1.
bool SkipToImage(GifFileType* gif, int& transparentIndex) {
    transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type != EXTENSION_RECORD_TYPE) continue;
        int code;
        GifByteType* block;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        while (block) {
            if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) != GIF_ERROR)
                    transparentIndex = control.TransparentColor;
                code = 0;  // only the first sub-block is the control block
            }
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
        }
    }
}

bool DecodeFirstFrame(GifFileType* gif, const uint8_t transparent[3], Output& out) {
    int transparentIndex;
    if (!SkipToImage(gif, transparentIndex)) return false;
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) return false;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || !colours->Colors) return false;

    // A logical screen without an area stands for the frame's own.
    bool screen = gif->SWidth > 0 && gif->SHeight > 0;
    int width = screen ? gif->SWidth : frame.Width;
    int height = screen ? gif->SHeight : frame.Height;
    int left = screen ? frame.Left : 0, top = screen ? frame.Top : 0;
    if (static_cast<long long>(frame.Width) * frame.Height > kMaxPixels) return false;
    if (!out.Start(width, height)) return false;

    // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1. The scaler takes rows in order, so an interlaced frame is
    // kept as colour indexes (a byte a pixel, growing with what the file delivers) until
    // its last pass is read.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<GifPixelType> passes[4];
    std::vector<GifPixelType> line(frame.Width);
    if (frame.Interlace)
        for (int pass = 0; pass < 4; pass++)
            for (int frameRow = kStart[pass]; frameRow < frame.Height; frameRow += kStep[pass]) {
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
                passes[pass].insert(passes[pass].end(), line.begin(), line.end());
            }

    uint8_t* row = out.Row();
    for (int y = 0; y < height; y++) {
        const int frameRow = y - top;
        // Everything outside the first frame shows as transparent.
        if (frameRow < 0 || frameRow >= frame.Height) {
            if (!out.PutUniform(y, transparent)) return false;
            continue;
        }
        const GifPixelType* indexes = line.data();
        if (frame.Interlace) {
            const int pass = frameRow % 8 == 0 ? 0 : frameRow % 8 == 4 ? 1 : frameRow % 2 == 0 ? 2 : 3;
            indexes = &passes[pass][static_cast<size_t>((frameRow - kStart[pass]) / kStep[pass]) * frame.Width];
        } else if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            return false;
        }
        for (int x = 0; x < width; x++) std::memcpy(row + static_cast<size_t>(x) * 3, transparent, 3);
        for (int col = 0; col < frame.Width; col++) {
            int x = left + col;
            if (x < 0 || x >= width) continue;
            int index = indexes[col];
            if (index == transparentIndex || index >= colours->ColorCount) continue;
            uint8_t* pixel = row + static_cast<size_t>(x) * 3;
            pixel[0] = colours->Colors[index].Blue;
            pixel[1] = colours->Colors[index].Green;
            pixel[2] = colours->Colors[index].Red;
        }
        if (!out.Put(y)) return false;
    }
    return true;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, const uint8_t transparent[3], Output& out) {
    Source source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadSource, &error);
    if (!gif) return false;
    bool ok = DecodeFirstFrame(gif, transparent, out);
    DGifCloseFile(gif, &error);
    return ok;
}

}  // namespace imgdecmp
