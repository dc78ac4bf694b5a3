// SPDX-License-Identifier: MIT
#include "ImageFiles.h"

#include <cstdio>
#include <cstdlib>

#include <gif_lib.h>
#include <jpeglib.h>

namespace fixtures {
namespace {

// Writes the low 16 bits, low byte first, as BMP stores numbers; the OS/2 header's width and
// height go through here, so values above 65535 lose their high bits.
void Append16(Bytes& b, uint32_t v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
// 0x12345678 becomes 78 56 34 12.
void Append32(Bytes& b, uint32_t v) {
    Append16(b, v & 0xFFFF);
    Append16(b, v >> 16);
}

// Drops low bits to make a 16-bit pixel: 5-6-5 with bitfields, matching the masks MakeBmp writes,
// else 5-5-5. For example, 0xFF8040 in 5-6-5 is 0xF800 | 0x0400 | 0x08 = 0xFC08. Other depths keep
// rgb, whose bytes written low first are blue, green, red.
uint32_t Pack(uint32_t rgb, int bits, bool bitfields) {
    uint32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    if (bits == 16 && bitfields) return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);  // 565
    if (bits == 16) return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);              // 555
    return rgb;
}

// The RLE branch returns before the padding; every other row is padded to a multiple of four
// bytes, as BMP requires.
Bytes EncodeRow(int width, int y, const BmpForm& form, const std::vector<uint32_t>& palette, const IndexFunction& index) {
    Bytes row;
    if (form.coding == BmpForm::Rle) {
        // One encoded run per pixel (RLE4 repeats the high nibble), then end of line.
        for (int x = 0; x < width; x++) {
            int i = index(x, y);
            row.push_back(1);
            row.push_back(static_cast<uint8_t>(form.bits == 4 ? (i << 4) | i : i));
        }
        // Escape 0 0 ends the line; MakeBmp adds the end-of-bitmap escape after the last row.
        row.push_back(0);
        row.push_back(0);
        return row;
    }
    if (form.bits <= 8) {
        // Pixels are packed most significant bits first: at 4 bits, indices 3 then 5 make byte
        // 0x35.
        int perByte = 8 / form.bits, accumulated = 0, count = 0;
        for (int x = 0; x < width; x++) {
            accumulated = accumulated << form.bits | index(x, y);
            if (++count == perByte) {
                row.push_back(static_cast<uint8_t>(accumulated));
                accumulated = count = 0;
            }
        }
        // For example, 10 pixels at 1 bit leave count 2, shifted left by 6 so they stay in the
        // high bits.
        if (count) row.push_back(static_cast<uint8_t>(accumulated << (form.bits * (perByte - count))));
    } else {
        for (int x = 0; x < width; x++) {
            // Above 8 bits the index picks a palette colour, so it must lie within the palette.
            uint32_t v = Pack(palette[index(x, y)], form.bits, form.coding == BmpForm::Bitfields);
            if (form.bits == 32) v |= static_cast<uint32_t>(form.alpha) << 24;
            for (int k = 0; k < form.bits / 8; k++) row.push_back((v >> (8 * k)) & 255);
        }
    }
    while (row.size() % 4) row.push_back(0);
    return row;
}

}  // namespace

// jpeg_mem_dest allocates and grows the buffer. Components and colour space must be set before
// jpeg_set_defaults, which derives the stored colour space from them. The YCCK and Adobe-marker
// changes come after it so the defaults do not undo them. libjpeg's standard error manager exits
// the process on an error.
Bytes MakeJpeg(int width, int height, const PixelFunction& pixel, JpegKind kind, int quality, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    bool cmyk = kind == JpegKind::AdobeCmyk || kind == JpegKind::Ycck || kind == JpegKind::PlainCmyk;
    info.input_components = kind == JpegKind::Grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (kind == JpegKind::Ycck) jpeg_set_colorspace(&info, JCS_YCCK);
    if (kind == JpegKind::PlainCmyk) info.write_Adobe_marker = FALSE;
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; x++) {
            uint32_t c = pixel(x, y);
            int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            JSAMPLE* s = &row[static_cast<size_t>(x) * info.input_components];
            if (kind == JpegKind::Grey) {
                // Grey keeps only the green byte: 0x406080 is stored as 0x60.
                s[0] = static_cast<JSAMPLE>(g);
            } else if (!cmyk) {
                s[0] = r, s[1] = g, s[2] = b;
            } else if (kind == JpegKind::PlainCmyk) {
                // For example, 0xC04020 becomes 3F BF DF 00.
                s[0] = 255 - r, s[1] = 255 - g, s[2] = 255 - b, s[3] = 0;  // ink amounts
            } else {
                s[0] = r, s[1] = g, s[2] = b, s[3] = 255;  // Adobe's inverted form
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied out before jpeg_destroy_compress; the buffer from jpeg_mem_dest is the caller's to
    // free.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// When the encoder already wrote as many headers as scans, or more, nothing is added.
Bytes ManyScanJpeg(int width, int height, int scans) {
    Bytes jpeg = MakeJpeg(width, height, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0x404040u : 0xC0C0C0u; },
                          JpegKind::Grey, 75, true);
    // Outside the tables only scan headers hold FF DA: coded data stuffs every FF.
    int found = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); i++)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) found++;
    // Empty scans: a header for coefficients 1 to 63 of the one component, and no data.
    const Bytes empty = {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0};
    // end() - 2 is the end-of-image marker, so the added scans come before it.
    for (; found < scans; found++) jpeg.insert(jpeg.end() - 2, empty.begin(), empty.end());
    return jpeg;
}

// After the marker come a 2-byte length and a 1-byte precision, so height is at i+5 and width at
// i+7, both big-endian. Only the first SOF0 or SOF2 changes, and a file with neither comes back
// unchanged.
Bytes WithFrameSize(Bytes jpeg, int width, int height) {
    for (size_t i = 0; i + 8 < jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close result counts too, since buffered bytes are written on close.
    return std::fclose(file) == 0 && ok;
}

// Offsets 18 and 22 are width and height behind the 14-byte file header; the RLE data still covers
// only 4 x 4 pixels.
Bytes RleBmpBomb() {
    Bytes bmp = MakeBmp(4, 4, BmpForm{8, BmpForm::Rle}, {0xFF0000, 0x00FF00}, [](int x, int y) { return (x + y) & 1; });
    Put32(bmp, 18, 16000);
    Put32(bmp, 22, 16000);
    return bmp;
}

// Offsets 6 and 8 are the screen's width and height after the 6-byte signature; the image inside
// stays 1 x 1.
Bytes GifScreenBomb() {
    Bytes gif = MakeGif(1, 1, {0xFF0000, 0x00FF00}, [](int, int) { return 1; }, false);
    Put16(gif, 6, 16000);
    Put16(gif, 8, 16000);
    return gif;
}

Bytes JpegSizeBomb() { return WithFrameSize(MakeJpeg(16, 16, [](int, int) { return 0x808080u; }), 65500, 65500); }

Bytes ProgressiveJpegBomb() {
    Bytes jpeg = WithFrameSize(MakeJpeg(16, 16, [](int, int) { return 0x808080u; }, JpegKind::Grey, 75, true), 16000,
                               16000);
    // Comment segments make the file as large as such a claim needs to be believed.
    const Bytes comment = {0xFF, 0xFE, 0xFF, 0xFF};
    for (int i = 0; i < 16; i++) {
        // Zeros go in first, then the header in front of them: marker, length 0xFFFF (which counts
        // itself), then 65533 zeros. Sixteen such segments add about a megabyte.
        jpeg.insert(jpeg.begin() + 2, 0xFFFF - 2, 0);
        jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
    }
    return jpeg;
}

// Offsets count from the byte-order mark, after the six-byte prefix. In the thumbnail form the
// empty first directory points to 14, that is 8 + 2 + 4, just behind itself. ExifForm{6} gives MM
// 002A 00000008 0001 0112 0003 00000001 0006 0000 00000000.
Bytes ExifBlock(const ExifForm& form) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; i++) {
            int shift = form.littleEndian ? 8 * i : 8 * (size - 1 - i);
            b.push_back(static_cast<uint8_t>(value >> shift));
        }
    };
    b.push_back(form.littleEndian ? 'I' : 'M');
    b.push_back(form.littleEndian ? 'I' : 'M');
    put(42, 2);
    put(8, 4);  // the first directory follows the header
    if (form.inThumbnailDirectory) {
        put(0, 2);   // no entries ...
        put(14, 4);  // ... and the thumbnail's directory next
    }
    put(1, 2);
    put(form.tag, 2);
    put(form.type, 2);
    put(form.count, 4);
    // One or two SHORTs sit left-aligned in the 4-byte value field; otherwise value fills all four
    // bytes.
    if (form.type == 3 && form.count <= 2)
        put(form.value, 2), put(0, 2);
    else
        put(form.value, 4);
    put(0, 4);  // no next directory
    return b;
}

// The big-endian length counts its own two bytes, so contents must stay below 65534 bytes.
Bytes WithApp1(Bytes jpeg, const Bytes& contents) {
    Bytes segment = {0xFF, 0xE1, static_cast<uint8_t>((contents.size() + 2) >> 8),
                     static_cast<uint8_t>((contents.size() + 2) & 255)};
    segment.insert(segment.end(), contents.begin(), contents.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = value & 255;
    bytes[at + 1] = (value >> 8) & 255;
}
void Put32(Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

// The file size and pixel offset are placeholders, patched once they are known. The OS/2 header
// has no compression field, so for OS/2 the RLE and bitfields forms change only the pixel bytes.
Bytes MakeBmp(int width, int height, const BmpForm& form, const std::vector<uint32_t>& palette,
              const IndexFunction& index) {
    Bytes b = {'B', 'M'};
    Append32(b, 0);  // file size, set below
    Append32(b, 0);
    Append32(b, 0);  // offset of the pixels, set below
    const bool indexed = form.bits <= 8;
    const bool masks = form.coding == BmpForm::Bitfields;
    if (form.os2) {
        Append32(b, 12);
        Append16(b, width);
        Append16(b, height);
        Append16(b, 1);
        Append16(b, form.bits);
    } else {
        Append32(b, 40);
        Append32(b, width);
        Append32(b, static_cast<uint32_t>(form.topDown ? -height : height));
        Append16(b, 1);
        Append16(b, form.bits);
        // BMP's compression codes are 1 for RLE8, 2 for RLE4, 3 for bitfields and 0 for none.
        uint32_t compression = form.coding == BmpForm::Rle ? (form.bits == 8 ? 1 : 2) : masks ? 3 : 0;
        Append32(b, compression);
        Append32(b, 0);
        Append32(b, 2835);
        Append32(b, 2835);
        Append32(b, indexed ? static_cast<uint32_t>(palette.size()) : 0);
        Append32(b, 0);
        if (masks && form.bits == 16) {
            Append32(b, 0xF800), Append32(b, 0x07E0), Append32(b, 0x001F);
        } else if (masks) {
            Append32(b, 0xFF0000), Append32(b, 0x00FF00), Append32(b, 0x0000FF);
        }
    }
    if (indexed) {
        for (uint32_t c : palette) {
            b.push_back(c & 255);
            b.push_back((c >> 8) & 255);
            b.push_back((c >> 16) & 255);
            // OS/2 palette entries have no fourth byte.
            if (!form.os2) b.push_back(0);
        }
    }
    Put32(b, 10, static_cast<uint32_t>(b.size()));
    for (int i = 0; i < height; i++) {
        // Rows are stored bottom row first unless the picture is top-down.
        int y = form.topDown ? i : height - 1 - i;
        Bytes row = EncodeRow(width, y, form, palette, index);
        b.insert(b.end(), row.begin(), row.end());
    }
    // Escape 0 1 ends the bitmap.
    if (form.coding == BmpForm::Rle) {
        b.push_back(0);
        b.push_back(1);
    }
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

namespace {

// UserData is the Bytes given to EGifOpen; returning length tells giflib that all of it was taken.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

// EGifCloseFile writes the trailer and frees the encoder; GifFreeMapObject then releases the map
// built here.
Bytes MakeGif(int width, int height, const std::vector<uint32_t>& palette, const IndexFunction& index,
              bool interlaced, int transparentIndex) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    // Colour tables hold a power of two entries, at least 2: 3 colours give 4 and 5 give 8, with
    // the extra entries black.
    int size = 2;
    while (size < static_cast<int>(palette.size())) size *= 2;
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); i++)
        colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16), static_cast<GifByteType>(palette[i] >> 8),
                                  static_cast<GifByteType>(palette[i])};
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    // Selects GIF89a, which the graphics control extension needs.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    if (transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    std::vector<GifPixelType> line(width);
    // An interlaced image is written in its four passes; the encoder does not reorder.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    // For example, a 10-row picture goes out as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    for (int pass = 0; pass < (interlaced ? 4 : 1); pass++) {
        for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1) {
            for (int x = 0; x < width; x++) line[x] = static_cast<GifPixelType>(index(x, y));
            EGifPutLine(gif, line.data(), width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace fixtures
