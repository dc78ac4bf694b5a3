// SPDX-License-Identifier: MIT
#include "pictures/PhotoRegion.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "pictures/DecoderModule.h"
#include "pictures/DibHeader.h"
#include "pictures/JpegDecode.h"
#include "pictures/Orientation.h"

namespace {

// A library error ends the region quietly: the picture already shown stays.
struct QuietTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void Leave(j_common_ptr info) { std::longjmp(reinterpret_cast<QuietTrap*>(info->err)->jump, 1); }
void Silent(j_common_ptr, int) {}

const int kExifMarker = JPEG_APP0 + 1;

int Padded(JDIMENSION size) { return static_cast<int>(size * 0.25) * 4 + 4; }

// The decoder of a file with its header read; closes what it opened.
struct Reader {
    jpeg_decompress_struct info{};
    QuietTrap trap{};
    FILE* file = nullptr;
    bool created = false;

    ~Reader() {
        if (created) jpeg_destroy_decompress(&info);
        if (file) std::fclose(file);
    }
};

// Runs body on a decoder that has read path's header; false when the file or the
// library fails anywhere.
template <typename Body>
bool WithHeader(const char* path, Body body) {
    Reader reader;
    reader.file = OpenFileForReading(path);
    if (!reader.file) return false;
    reader.info.err = jpeg_std_error(&reader.trap.manager);
    reader.trap.manager.error_exit = Leave;
    reader.trap.manager.emit_message = Silent;
    if (setjmp(reader.trap.jump) != 0) return false;
    jpeg_create_decompress(&reader.info);
    reader.created = true;
    jpeg_stdio_src(&reader.info, reader.file);
    jpeg_save_markers(&reader.info, kExifMarker, 0xFFFF);
    jpeg_read_header(&reader.info, TRUE);
    return body(reader.info);
}

// A picture cut to multiples of 8 (by a turn) is up to 7 pixels short of its source.
bool Within(int cut, int whole) { return cut <= whole && cut > whole - 8; }

// Where the pixels of the stored picture go on the shown one, in pixels of one scale:
// stored -> upright by the orientation, then the quarter turn the screen asked for.
struct Placement {
    OrientationSteps steps;
    int uprightWidth, uprightHeight;  // padded, at this scale
    bool turned;
    int shownHeight;  // the turned picture's height, at this scale

    void Show(int sx, int sy, int& x, int& y) const {
        int a = steps.swap ? sy : sx, b = steps.swap ? sx : sy;
        int ux = steps.mirrorX ? uprightWidth - 1 - a : a, uy = steps.mirrorY ? uprightHeight - 1 - b : b;
        x = turned ? uy : ux;
        y = turned ? shownHeight - 1 - ux : uy;
    }
    void Store(int x, int y, int& sx, int& sy) const {
        int ux = turned ? shownHeight - 1 - y : x, uy = turned ? x : y;
        int a = steps.mirrorX ? uprightWidth - 1 - ux : ux, b = steps.mirrorY ? uprightHeight - 1 - uy : uy;
        sx = steps.swap ? b : a;
        sy = steps.swap ? a : b;
    }
};

Placement PlacementOf(const PhotoSource& source, int detail) {
    bool swap = SwapsSides(source.orientation);
    return {StepsOf(source.orientation), (swap ? source.storedHeight : source.storedWidth) * detail,
            (swap ? source.storedWidth : source.storedHeight) * detail, source.turned, source.pictureHeight * detail};
}

}  // namespace

PhotoSource FindPhotoSource(const char* path, int pictureWidth, int pictureHeight, bool turned) {
    PhotoSource source;
    if (!path || !DecodesAsJpeg(path) || pictureWidth <= 0 || pictureHeight <= 0) return source;
    WithHeader(path, [&](jpeg_decompress_struct& info) {
        int orientation = RecordedOrientation(info);
        bool swap = SwapsSides(orientation);
        for (int reduction : {1, 2, 4, 8}) {
            info.scale_num = 1;
            info.scale_denom = static_cast<unsigned>(reduction);
            jpeg_calc_output_dimensions(&info);
            int width = Padded(info.output_width), height = Padded(info.output_height);
            int uprightWidth = swap ? height : width, uprightHeight = swap ? width : height;
            bool fits = turned ? Within(pictureWidth, uprightHeight) && Within(pictureHeight, uprightWidth)
                               : Within(pictureWidth, uprightWidth) && Within(pictureHeight, uprightHeight);
            if (!fits) continue;
            source = {path, reduction, orientation, width, height, pictureWidth, pictureHeight, turned};
            return true;
        }
        return false;
    });
    return source;
}

bool DecodeRegion(const PhotoSource& source, RECT area, int detail, BYTE* bits, const std::atomic<bool>& stop) {
    if (source.reduction % detail != 0 || area.right <= area.left || area.bottom <= area.top) return false;
    const Placement place = PlacementOf(source, detail);
    const int left = area.left * detail, top = area.top * detail;
    const int width = (area.right - area.left) * detail, height = (area.bottom - area.top) * detail;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // The stored rectangle behind the shown one: its opposite corners.
    int ax, ay, bx, by;
    place.Store(left, top, ax, ay);
    place.Store(left + width - 1, top + height - 1, bx, by);
    return WithHeader(source.path.c_str(), [&](jpeg_decompress_struct& info) {
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned>(source.reduction / detail);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        int x0 = std::max(0, std::min(ax, bx)), x1 = std::min<int>(info.output_width, std::max(ax, bx) + 1);
        int y0 = std::max(0, std::min(ay, by)), y1 = std::min<int>(info.output_height, std::max(ay, by) + 1);
        if (x0 >= x1 || y0 >= y1) {
            jpeg_abort_decompress(&info);
            return true;
        }
        // Only the columns and rows the region needs are decoded in full.
        JDIMENSION cropLeft = static_cast<JDIMENSION>(x0), cropWidth = static_cast<JDIMENSION>(x1 - x0);
        jpeg_crop_scanline(&info, &cropLeft, &cropWidth);
        if (y0 > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(y0));
        // From the library's pool: an error leaves by longjmp, past any destructor.
        JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   info.output_width * 3, 1);
        for (int sy = y0; sy < y1; sy++) {
            if (stop.load(std::memory_order_relaxed)) {
                jpeg_abort_decompress(&info);
                return false;
            }
            JSAMPROW samples = rows[0];
            if (jpeg_read_scanlines(&info, &samples, 1) != 1) break;
            for (int sx = x0; sx < x1; sx++) {
                int x, y;
                place.Show(sx, sy, x, y);
                x -= left;
                y -= top;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const JSAMPLE* from = rows[0] + static_cast<size_t>(sx - static_cast<int>(cropLeft)) * 3;
                BYTE* to = bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
        jpeg_abort_decompress(&info);
        return true;
    });
}

bool PhotoRegion::Start(const PhotoSource& source, RECT area, int detail) {
    Drop();
    if (source.reduction == 0 || detail < 1) return false;
    BITMAPINFO header = DibHeader((area.right - area.left) * detail, -(area.bottom - area.top) * detail, 24);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    Bitmap = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!Bitmap || !bits) {
        Drop();
        return false;
    }
    Area = area;
    Detail = detail;
    done_ = false;
    ok_ = false;
    // The task reads only copies and the region's own flags, which outlive it: Drop joins it.
    worker_ = StartBackground([this, source, area, detail, bits](const std::atomic<bool>& stop) {
        ok_ = DecodeRegion(source, area, detail, static_cast<BYTE*>(bits), stop);
        done_ = true;
    });
    if (!worker_) ok_ = DecodeRegion(source, area, detail, static_cast<BYTE*>(bits), std::atomic<bool>(false));
    return true;
}

void PhotoRegion::Wait() {
    JoinBackground(worker_);
    worker_ = 0;
}

void PhotoRegion::Drop() {
    StopBackground(worker_);
    worker_ = 0;
    if (Bitmap) DeleteObject(Bitmap);
    Bitmap = nullptr;
    Detail = 0;
    ok_ = false;
}
