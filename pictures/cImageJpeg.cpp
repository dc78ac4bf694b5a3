// SPDX-License-Identifier: MIT
// JPEG decoding straight into a bottom-up 24-bit DIB section, scaled in the decoder.
#include "pictures/cImage.h"

#include "pictures/DibHeader.h"
#include "pictures/JpegDecode.h"
#include "pictures/ExifOrientation.h"
#include "pictures/InputBounds.h"
#include "pictures/Orientation.h"
#include "platform/colour.h"

#include <algorithm>
#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

// The marker reader's count of bytes it passed over is in the library's internal
// header; the record has kept that field since the 6b interface.
#define JPEG_INTERNALS
#include <jpeglib.h>

namespace {

// What is wrong with a file is said once: the photo is loaded again on every visit. The
// file is told by its name and stamp, so that one written in its place is a new file.
__attribute__((format(printf, 2, 3))) void SayOnce(const std::string* file, const char* format, ...) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard lock(mutex);
        if (file && !told.insert(*file + '\n' + format).second) return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// A fatal library error comes back here instead of ending the process.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void ReturnToLoader(j_common_ptr info) {
    (*info->err->output_message)(info);  // keep the library's message on stderr
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Photos have about ten scans. Every scan passes over the whole picture, so a file of
// thousands of empty ones would hold the viewer for minutes: past this many the file
// counts as unreadable.
const int kMaxScans = 100;

struct ScanLimit {
    jpeg_progress_mgr manager{};
    const std::string* file = nullptr;
    bool quiet = false;
    const std::atomic<bool>* stop = nullptr;
};

void LimitScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
    // Asked to stop: the decode fails quietly between two rows or passes.
    if (!MayReadOn(limit->stop, 0)) std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
    if (info->input_scan_number <= kMaxScans) return;
    if (!limit->quiet) SayOnce(limit->file, "JPEG has too many scans: stopped at scan %d\n", info->input_scan_number);
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// The file read through a buffer of our own, so that a read can end the decode: when
// the library has passed over too many bytes looking for a marker (a hole of gigabytes
// after the start marker costs nothing on disk), or when the work is asked to stop.
struct BoundedSource {
    jpeg_source_mgr manager{};
    FILE* file = nullptr;
    const std::string* identity = nullptr;
    bool quiet = false;
    const std::atomic<bool>* stop = nullptr;
    JOCTET buffer[64 * 1024];
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void StartReading(j_decompress_ptr) {}

boolean FillBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<BoundedSource*>(info->src);
    const uint64_t passedOver = info->marker ? info->marker->discarded_bytes : 0;
    if (!MayReadOn(source->stop, passedOver)) {
        if (!source->quiet && passedOver > kMaxBytesBetweenParts)
            SayOnce(source->identity, "JPEG has no marker in %llu bytes\n", static_cast<unsigned long long>(passedOver));
        std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
    }
    size_t got = std::fread(source->buffer, 1, sizeof source->buffer, source->file);
    if (got == 0) {
        // As the library's own file source does: a file cut short ends as if it ended here.
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

void SkipBytes(j_decompress_ptr info, long count) {
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        FillBuffer(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void EndReading(j_decompress_ptr) {}

void UseBoundedSource(jpeg_decompress_struct& info, BoundedSource& source) {
    source.manager.init_source = StartReading;
    source.manager.fill_input_buffer = FillBuffer;
    source.manager.skip_input_data = SkipBytes;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = EndReading;
    info.src = &source.manager;
}

// A progressive file keeps the coefficients of the whole picture, at its full size,
// whatever the scale the decode asks for: two bytes for each of 64 samples of every
// block of every component. A file of a megabyte can ask for gigabytes.
const long long kMaxCoefficientBytes = 192LL * 1024 * 1024;

long long CoefficientBytes(const jpeg_decompress_struct& info) {
    long long bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        // Rows of blocks are kept in whole groups of the component's sampling factor.
        const long long rows = (component.height_in_blocks + component.v_samp_factor - 1) / component.v_samp_factor *
                               component.v_samp_factor;
        const long long columns = (component.width_in_blocks + component.h_samp_factor - 1) /
                                  component.h_samp_factor * component.h_samp_factor;
        bytes += rows * columns * DCTSIZE2 * static_cast<long long>(sizeof(JCOEF));
    }
    return bytes;
}

// Even a flat picture costs its Huffman-coded scans a bit per 8 x 8 block, so a
// complete file holds at most 512 pixels per byte. A file cut short still shows
// (the library fills the rest); one claiming far more is a bomb, not a photo.
const long long kMaxPixelsPerByte = 16 * 512;

// A quiet decode says nothing; a warning stops it, so that the loud decode that may
// follow prints what it always printed.
void ReturnQuietly(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
void StopAtWarning(j_common_ptr info, int level) {
    if (level < 0) ReturnQuietly(info);
}

// Rows decoded together before they are put in their upright place: a turn writes
// each target row a run of this many pixels, long enough to fill whole cache lines.
const int kBandRows = 128;
const int kHandedRows = 16;
const int kExifMarker = JPEG_APP0 + 1;
// The embedded colour profile, in as many APP2 pieces as it takes.
const int kProfileMarker = JPEG_APP0 + 2;

// The decoded size never exceeds this many pixels, whatever the file claims.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
const long long kMaxPixels = 1000LL * 1000;  // fuzzing: every run stays fast, the refusal is still reached
#else
const long long kMaxPixels = 256LL * 1000 * 1000;
#endif
const long kDecoderMemory = 512L * 1024 * 1024;

int ScaleDenominator(int ratio) {
    if (ratio > 8) return 8;
    if (ratio > 4) return 4;
    if (ratio > 2) return 2;
    return 1;
}

// The fewest eighths of the picture that still cover its fitted place on the target,
// either way up; never more than the load's own scale would give.
unsigned CoveringEighths(JDIMENSION width, JDIMENSION height, int targetWidth, int targetHeight) {
    const double w = width, h = height;
    const double asIs = std::min(targetWidth / w, targetHeight / h), turned = std::min(targetWidth / h, targetHeight / w);
    const double needed = std::min(1.0, std::max(asIs, turned));
    const int side = static_cast<int>(std::max(width, height)), targetSide = std::max(targetWidth, targetHeight);
    const int most = 8 / ScaleDenominator(targetSide > 0 ? side / targetSide : 0);
    int eighths = 1;
    while (eighths < most && eighths < needed * 8 - 1e-9) ++eighths;
    return static_cast<unsigned>(eighths);
}

// Padded size: the next multiple of 4 strictly above the decoded size.
int Padded(JDIMENSION size) { return static_cast<int>(size * 0.25) * 4 + 4; }

// Photoshop writes its CMYK (and YCCK) inverted, and marks such files with an
// Adobe segment; plain CMYK stores ink amounts.
void CmykToBgr(const JSAMPLE* cmyk, BYTE* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION i = 0; i < width; i++, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<BYTE>((y * k + 127) / 255);
        bgr[1] = static_cast<BYTE>((m * k + 127) / 255);
        bgr[2] = static_cast<BYTE>((c * k + 127) / 255);
    }
}


}  // namespace

int RecordedOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != kExifMarker) continue;
        int orientation = ExifOrientation(marker->data, marker->data_length);
        if (orientation != 1) return orientation;
    }
    return 1;
}

namespace {

// Reads the header and decodes into the memory target gives, upright by the
// orientation the camera recorded; fileBytes is the file's size, -1 when unknown. A
// fatal error leaves this function by longjmp.
bool Decode(jpeg_decompress_struct& info, const std::string& identity, long fileBytes, int targetWidth, int targetHeight, JpegTarget& target,
            platform::ColourToSrgb& colour) {
    jpeg_save_markers(&info, kExifMarker, 0xFFFF);
    jpeg_save_markers(&info, kProfileMarker, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // Whatever the file holds, the picture is 24-bit B,G,R: the library converts
    // grey and colour itself; CMYK and YCCK come out as CMYK for the loop below.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = info.saw_Adobe_marker;
    JOCTET* profile = nullptr;
    unsigned int profileBytes = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileBytes)) {
        if (cmyk)
            colour.FromCmykIcc(profile, profileBytes, inverted);
        else
            colour.FromIcc(profile, profileBytes);
        std::free(profile);
    }
    const int orientation = RecordedOrientation(info);
    if (fileBytes >= 0 &&
        static_cast<long long>(info.image_width) * info.image_height > fileBytes * kMaxPixelsPerByte) {
        if (!target.quiet) SayOnce(&identity, "JPEG claims %ux%u in %ld bytes\n", info.image_width, info.image_height, fileBytes);
        return false;
    }
    if (jpeg_has_multiple_scans(&info) && CoefficientBytes(info) > kMaxCoefficientBytes) {
        if (!target.quiet)
            SayOnce(&identity, "JPEG is progressive and too large: %ux%u\n", info.image_width, info.image_height);
        return false;
    }

    if (targetWidth <= 0) targetWidth = GetSystemMetrics(SM_CXSCREEN);
    if (targetHeight <= 0) targetHeight = GetSystemMetrics(SM_CYSCREEN);
    int imageSide = static_cast<int>(info.image_width > info.image_height ? info.image_width : info.image_height);
    int targetSide = targetWidth > targetHeight ? targetWidth : targetHeight;
    info.scale_denom = ScaleDenominator(targetSide > 0 ? imageSide / targetSide : 0);
    if (target.covering) {
        info.scale_num = CoveringEighths(info.image_width, info.image_height, targetWidth, targetHeight);
        info.scale_denom = 8;
    }

    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);

    const int width = Padded(info.output_width), height = Padded(info.output_height);
    if (static_cast<long long>(width) * height > kMaxPixels) {
        if (!target.quiet) SayOnce(&identity, "JPEG too large: %ux%u\n", info.output_width, info.output_height);
        return false;
    }
    // The padding is part of the picture and turns with it.
    const bool swap = SwapsSides(orientation);
    const BITMAPINFO header = DibHeader(swap ? height : width, swap ? width : height, 24);

    void* bits = target.place(target.context, header, orientation);
    if (!bits) return false;

    jpeg_start_decompress(&info);
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                          info.output_width * 4, 1)
                              : nullptr;
    // A picture stored upright is decoded straight into place; any other passes
    // through a band of rows that goes to its upright place whole, so the
    // picture is never held twice. The band's rows are packed, which the library's
    // own row arrays are not.
    const size_t bandStride = static_cast<size_t>(info.output_width) * 3;
    // Rows handed over are used at once: a short band holds less.
    const int bandRows = std::min(static_cast<int>(info.output_height), target.rows ? kHandedRows : kBandRows);
    BYTE* band = nullptr;
    if (orientation != 1 || target.rows)
        band = static_cast<BYTE*>((*info.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                           bandStride * bandRows + kRowsSlack));
    int banded = 0, bandTop = 0;
    bool taken = true;
    auto placeBand = [&] {
        if (target.rows)
            taken = target.rows(target.context, band, static_cast<int>(info.output_width), banded);
        else
            PlaceRows(orientation, band, static_cast<int>(info.output_width), banded, bandTop, width, height,
                      static_cast<BYTE*>(bits));
        bandTop += banded;
        banded = 0;
    };
    const long stride = static_cast<long>(width) * 3;
    // The top row of the picture is the last row in memory.
    BYTE* row = band ? nullptr : static_cast<BYTE*>(bits) + (height - 1) * stride;
    while (info.output_scanline < info.output_height) {
        BYTE* out = band ? band + banded * bandStride : row;
        JSAMPROW samples = cmyk ? cmykRow[0] : out;
        if (jpeg_read_scanlines(&info, &samples, 1) != 1) break;
        if (colour.ConvertsCmyk())
            colour.ApplyCmyk(cmykRow[0], out, info.output_width);
        else if (cmyk)
            CmykToBgr(cmykRow[0], out, info.output_width, inverted);
        colour.Apply(out, info.output_width);
        if (!band) row -= stride;
        if (band && ++banded == bandRows) placeBand();
        if (!taken) return false;
    }
    if (band && banded) placeBand();
    if (!taken) return false;
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool DecodeJpegFile(const char* path, int targetWidth, int targetHeight, JpegTarget& target) {
    FILE* file = OpenFileForReading(path);  // a FIFO named .jpg must not block the loop
    if (!file) return false;
    FileStamp opened;
    const bool stamped = StampOpenFile(fileno(file), opened);
    if (target.expected && !(stamped && opened == *target.expected)) {
        std::fclose(file);
        return false;
    }
    std::string identity = path;
    if (stamped)
        for (const uint64_t part : {opened.device, opened.inode, opened.size, static_cast<uint64_t>(opened.changed)})
            identity += ' ' + std::to_string(part);

    const long fileBytes = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);

    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = target.quiet ? ReturnQuietly : ReturnToLoader;
    if (target.quiet) trap.manager.emit_message = StopAtWarning;
    ScanLimit progress;
    progress.manager.progress_monitor = LimitScans;
    progress.quiet = target.quiet;
    progress.file = &identity;
    progress.stop = target.stop;
    BoundedSource source;
    source.file = file;
    source.quiet = target.quiet;
    source.identity = &identity;
    source.stop = target.stop;
    bool decoded = false;
    // Outside the jump's reach, so that a fatal error still frees its transform.
    platform::ColourToSrgb colour;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = kDecoderMemory;
        info.progress = &progress.manager;
        UseBoundedSource(info, source);
        decoded = Decode(info, identity, fileBytes, targetWidth, targetHeight, target, colour);
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return decoded;
}

namespace {

// The picture of a load goes into a new DIB section.
void* PlaceInDibSection(void* context, const BITMAPINFO& header, int) {
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    *static_cast<HBITMAP*>(context) = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    return bits;
}

}  // namespace

bool cImage::LoadJpeg(const char* path, int targetWidth, int targetHeight, bool covering) {
    JpegTarget target{PlaceInDibSection, nullptr, &Bitmap, false};
    target.covering = covering;
    bool decoded = DecodeJpegFile(path, targetWidth, targetHeight, target);
    if (!decoded && Bitmap) {
        DeleteObject(Bitmap);
        Bitmap = nullptr;
    }
    return decoded;
}
