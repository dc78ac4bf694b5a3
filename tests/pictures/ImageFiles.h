// SPDX-License-Identifier: MIT
// JPEG, BMP and GIF files made by code (libjpeg's and giflib's encoders, BMP byte by
// byte). Free of the test framework, so the fuzz seeds, the benchmarks' photos and the
// sample photos are made by the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;
// 0x00RRGGBB of the pixel at column x, row y counted from the top.
using PixelFunction = std::function<uint32_t(int x, int y)>;
// Which colour of the palette each pixel has.
using IndexFunction = std::function<int(int x, int y)>;

enum class JpegKind { Colour, Grey, AdobeCmyk, Ycck, PlainCmyk };
// A baseline JPEG of the picture; CMYK kinds store the colour with no black ink.
Bytes MakeJpeg(int width, int height, const PixelFunction& pixel, JpegKind kind = JpegKind::Colour, int quality = 95,
               bool progressive = false);
// A progressive grey JPEG followed by empty scans until the file holds scans of them.
Bytes ManyScanJpeg(int width, int height, int scans);
// The JPEG with the size in its frame header replaced.
Bytes WithFrameSize(Bytes jpeg, int width, int height);

// An EXIF block (APP1 contents) whose first directory holds one entry, by default the
// orientation as one SHORT; big-endian ("MM") unless littleEndian.
struct ExifForm {
    int value;
    bool littleEndian = false;
    int tag = 0x0112;
    int type = 3;   // 3 SHORT, 4 LONG
    int count = 1;  // more than fits in four bytes: the value lies at offset value
    bool inThumbnailDirectory = false;  // behind an empty first directory
};
Bytes ExifBlock(const ExifForm& form);
// The JPEG with an APP1 segment of contents inserted right after its start marker.
Bytes WithApp1(Bytes jpeg, const Bytes& contents);

struct BmpForm {
    int bits;                 // 1, 4, 8, 16, 24 or 32
    enum Coding { Plain, Rle, Bitfields } coding = Plain;
    bool topDown = false;
    bool os2 = false;         // the 12-byte OS/2 1.x header with 3-byte palette entries
    int alpha = 0;            // the fourth byte of 32-bit pixels
};

Bytes MakeBmp(int width, int height, const BmpForm& form, const std::vector<uint32_t>& palette,
              const IndexFunction& index);

// transparentIndex < 0: none.
Bytes MakeGif(int width, int height, const std::vector<uint32_t>& palette, const IndexFunction& index,
              bool interlaced, int transparentIndex = -1);

// Small files that claim huge pictures: an RLE BMP of 16000 x 16000, a GIF whose screen
// is 16000 x 16000, a JPEG of 65500 x 65500, a progressive JPEG of a megabyte that claims
// 16000 x 16000 (its scans would keep half a gigabyte of coefficients).
Bytes RleBmpBomb();
Bytes GifScreenBomb();
Bytes JpegSizeBomb();
Bytes ProgressiveJpegBomb();

// Writes bytes as the file at path; false when it could not be written whole.
bool WriteFile(const std::string& path, const Bytes& bytes);

void Put16(Bytes& bytes, size_t at, uint32_t value);
void Put32(Bytes& bytes, size_t at, uint32_t value);

}  // namespace fixtures
