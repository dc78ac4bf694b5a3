// SPDX-License-Identifier: MIT
// TIFF through libtiff's RGBA reader, a band of rows at a time, as stored: the output
// turns them upright by the file's orientation. The first page only.
#include "Output.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace imgdecmp {
namespace {

// Compressed data expands at most about this much: a size it could not back is refused.
constexpr uint64_t kMaxInflation = 1100;
// The band buffer has width * 64 pixels whatever the height. At 10000 pixels wide that is
// 2,560,000 bytes.
constexpr int kBandRows = 64;

// The in-memory file that libtiff reads through the callbacks below. Seek may set the position
// past the end, and Read then gives 0.
struct Memory {
    const uint8_t* data;
    toff_t size;
    toff_t position;
};

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t wanted) {
    auto* memory = static_cast<Memory*>(handle);
    // Reads at or past the end give 0, and anything shorter is cut to what remains.
    if (wanted <= 0 || memory->position >= memory->size) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(wanted), memory->size - memory->position);
    std::memcpy(buffer, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<tmsize_t>(n);
}
// Writing gives 0 bytes because the file is opened for reading only.
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<Memory*>(handle);
    // Any whence other than SEEK_CUR or SEEK_END counts from the start. A sum that would pass
    // UINT64_MAX gives -1 and leaves the position unchanged.
    toff_t base = whence == SEEK_CUR ? memory->position : whence == SEEK_END ? memory->size : 0;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    memory->position = base + offset;
    return memory->position;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<Memory*>(handle)->size; }
// With no mapping, and "m" in the open mode, libtiff reads only through Read.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}
// Errors and warnings are swallowed, so nothing reaches the standard error stream.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct File {
    TIFF* tiff = nullptr;
    ~File() {
        if (tiff) TIFFClose(tiff);
    }
};

}  // namespace

// Only the byte order mark and 42 of the eight-byte header are compared.
bool IsTiff(const uint8_t* data, size_t size) {
    return size >= 8 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
}

bool DecodeTiff(const uint8_t* data, size_t size, Output& out) {
    // memory is declared before file, so it outlives the TIFF handle that reads from it.
    Memory memory{data, size, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    // No single allocation by libtiff may exceed 256 MB.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(256) << 20);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    File file;
    file.tiff = TIFFClientOpenExt("photo", "rm", &memory, Read, Write, Seek, Close, Size, Map, Unmap, options);
    // The options are no longer needed once open returns, whether or not it succeeded.
    TIFFOpenOptionsFree(options);
    if (!file.tiff) return false;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(file.tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(file.tiff, TIFFTAG_IMAGELENGTH, &height))
        return false;
    TIFFGetFieldDefaulted(file.tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(file.tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(file.tiff, TIFFTAG_ORIENTATION, &orientation);
    // Output takes int sizes, so a side above INT32_MAX is refused.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
        static_cast<long long>(width) * height > kMaxPixels)
        return false;
    // For 1000 x 1000 with 3 samples of 8 bits, (24000 + 7) / 8 * 1000 = 3,000,000 bytes, which a
    // file of fewer than 2728 bytes is refused for.
    const uint64_t rawBytes = (static_cast<uint64_t>(width) * samples * bits + 7) / 8 * height;
    if (rawBytes > static_cast<uint64_t>(size) * kMaxInflation) return false;
    uint32_t iccSize = 0;
    void* icc = nullptr;
    if (TIFFGetField(file.tiff, TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc) out.Colour().FromIcc(icc, iccSize);

    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(file.tiff, message) || !TIFFRGBAImageBegin(&image, file.tiff, 0, message)) return false;
    // Asking for the file's own orientation keeps its rows as stored, top-down.
    image.req_orientation = orientation;
    out.SetOrientation(orientation);
    // If Start fails, no band is made and the loop never runs, but the image is still ended below.
    bool ok = out.Start(static_cast<int>(width), static_cast<int>(height));
    std::vector<uint32_t> band;
    if (ok) {
        try {
            band.resize(static_cast<size_t>(width) * kBandRows);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // For a height of 150, the bands start at 0, 64 and 128 and hold 64, 64 and 22 rows.
    for (uint32_t first = 0; ok && first < height; first += kBandRows) {
        const uint32_t rows = std::min<uint32_t>(kBandRows, height - first);
        image.row_offset = static_cast<int>(first);
        image.col_offset = 0;
        ok = TIFFRGBAImageGet(&image, band.data(), width, rows) != 0;
        for (uint32_t y = 0; ok && y < rows; ++y) {
            // Colours come premultiplied by their alpha: laid on black already.
            const uint32_t* in = band.data() + static_cast<size_t>(y) * width;
            uint8_t* row = out.Row();
            for (uint32_t x = 0; x < width; ++x, row += 3) {
                // The channels are unpacked from each 32-bit pixel into the B, G, R order that
                // Output wants.
                row[0] = static_cast<uint8_t>(TIFFGetB(in[x]));
                row[1] = static_cast<uint8_t>(TIFFGetG(in[x]));
                row[2] = static_cast<uint8_t>(TIFFGetR(in[x]));
            }
            // The rows reach Put in order, each once.
            ok = out.Put(static_cast<int>(first + y));
        }
    }
    // This runs on every path after TIFFRGBAImageBegin succeeded.
    TIFFRGBAImageEnd(&image);
    return ok;
}

}  // namespace imgdecmp
