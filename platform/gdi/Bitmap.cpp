// SPDX-License-Identifier: MIT
#include "gdi/Bitmap.h"

#include "gdi/DeviceContext.h"
#include "gdi/PixelBlock.h"
#include "kernel/Handles.h"
#include "platform/background.h"
#include "platform/kernel.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Blocks of a few MB and more (screens, renderings, photos) are mapped (see MapBlock).
constexpr size_t kMapFrom = size_t(4) << 20;

void FreeBlock(uint8_t* bits, size_t capacity) {
    if (!bits) return;
    if (capacity >= kMapFrom)
        UnmapBlock(bits, capacity);
    else
        std::free(bits);
}

// pixman addresses pixels with int offsets, so a bitmap's bytes must fit an int.
constexpr int64_t kMaxBitmapBytes = INT_MAX;

Bitmap* Wrap(Bitmap* b) {
    pixman_format_code_t format = b->bitsPixel == 24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8;
    // A bottom-up bitmap is wrapped from its last row with a negative stride: no copy.
    b->image = pixman_image_create_bits(format, b->width, b->height, reinterpret_cast<uint32_t*>(b->TopRow()),
                                        static_cast<int>(b->Stride()));
    if (!b->image) {
        FreeBitmap(b);
        return nullptr;
    }
    return b;
}

HBITMAP g_stock = nullptr;

// Photos of one folder tend to have one size: the last big block released is kept for
// the next big bitmap that fits it well, already faulted in.
constexpr size_t kKeepFrom = size_t(8) << 20;
struct {
    uint8_t* bits = nullptr;
    size_t capacity = 0;
} g_spare;

// The first screen-sized bitmap (the first rendering) is made ready on another thread
// while the display opens and the first photo is decoded: mapped and written page by page,
// since the first touch of fresh memory is what costs (a fault per page, slow under a
// hypervisor). A bitmap of that size asked for before the block is ready is made as
// usual, and the block is dropped when it is done, so it never lingers unused.
struct {
    std::mutex lock;
    size_t size = 0;         // what is being made ready; 0 when nothing is
    uint8_t* bits = nullptr; // the ready block
    bool abandoned = false;
} g_prepared;

bool FitsWell(size_t size, size_t capacity) { return size <= capacity && size >= capacity / 4 * 3; }

// The prepared block when it is ready and fits size, else null.
uint8_t* TakePrepared(size_t size, size_t& capacity) {
    std::lock_guard<std::mutex> hold(g_prepared.lock);
    if (g_prepared.size == 0 || !FitsWell(size, g_prepared.size)) return nullptr;
    uint8_t* bits = g_prepared.bits;
    if (!bits) {
        g_prepared.abandoned = true;  // asked for too early: the thread drops it
        return nullptr;
    }
    capacity = g_prepared.size;
    g_prepared.bits = nullptr;
    g_prepared.size = 0;
    return bits;  // written with zeros only
}

uint8_t* AllocatePixels(size_t size, size_t& capacity) {
    if (size >= kMapFrom)
        if (uint8_t* bits = TakePrepared(size, capacity)) return bits;
    if (size >= kKeepFrom && g_spare.bits && size <= g_spare.capacity && size >= g_spare.capacity / 4 * 3) {
        uint8_t* bits = g_spare.bits;
        capacity = g_spare.capacity;
        g_spare.bits = nullptr;
        std::memset(bits, 0, size);
        return bits;
    }
    capacity = size;
    if (size >= kMapFrom) return MapBlock(size);
    return static_cast<uint8_t*>(std::calloc(size, 1));
}

void ReleasePixels(uint8_t* bits, size_t capacity) {
    if (capacity >= kKeepFrom) {
        FreeBlock(g_spare.bits, g_spare.capacity);
        g_spare.bits = bits;
        g_spare.capacity = capacity;
        return;
    }
    FreeBlock(bits, capacity);
}

}  // namespace

void PrepareBlockAhead(size_t size) {
    if (size < kMapFrom) return;
    {
        std::lock_guard<std::mutex> hold(g_prepared.lock);
        if (g_prepared.size) return;
        g_prepared.size = size;
    }
    BackgroundWork work = StartBackground([size](const std::atomic<bool>& stop) {
        uint8_t* bits = stop ? nullptr : MapBlock(size);
        const size_t page = 4096;
        for (size_t at = 0; bits && at < size && !stop.load(std::memory_order_relaxed); at += page) bits[at] = 0;
        std::lock_guard<std::mutex> hold(g_prepared.lock);
        if (g_prepared.abandoned || !bits || stop) {
            FreeBlock(bits, size);
            g_prepared.size = 0;
            g_prepared.abandoned = false;
            return;
        }
        g_prepared.bits = bits;
    });
    if (!work) {
        std::lock_guard<std::mutex> hold(g_prepared.lock);
        g_prepared.size = 0;
    }
}

Bitmap* NewBitmap(int width, int height, int bitsPixel, bool topDown) {
    if (width <= 0 || height <= 0 || (bitsPixel != 24 && bitsPixel != 32)) return nullptr;
    int64_t rowBytes = ((static_cast<int64_t>(width) * bitsPixel + 31) / 32) * 4;
    if (rowBytes > kMaxBitmapBytes || rowBytes * height > kMaxBitmapBytes) return nullptr;
    auto* b = new Bitmap;
    b->width = width;
    b->height = height;
    b->bitsPixel = bitsPixel;
    b->rowBytes = static_cast<int>(rowBytes);
    b->topDown = topDown;
    b->bits = AllocatePixels(static_cast<size_t>(rowBytes * height), b->capacity);
    b->ownsBits = true;
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    return Wrap(b);
}

Bitmap* WrapBitmap(int width, int height, uint32_t* pixels, int stride) {
    auto* b = new Bitmap;
    b->width = width;
    b->height = height;
    b->bitsPixel = 32;
    b->rowBytes = stride;
    b->bits = reinterpret_cast<uint8_t*>(pixels);
    return Wrap(b);
}

void FreeBitmap(Bitmap* b) {
    if (!b) return;
    if (b->image) pixman_image_unref(b->image);
    if (b->ownsBits) ReleasePixels(b->bits, b->capacity);
    delete b;
}

Bitmap* LookupBitmap(HGDIOBJ handle) { return Lookup<Bitmap>(handle, HandleKind::Bitmap); }

HBITMAP StockBitmap() {
    if (!g_stock) {
        Bitmap* b = NewBitmap(1, 1, 32, true);
        b->stock = true;
        g_stock = static_cast<HBITMAP>(NewHandle(HandleKind::Bitmap, b));
    }
    return g_stock;
}

int LiveBitmapCount() { return CountHandles(HandleKind::Bitmap) - (g_stock ? 1 : 0); }

}  // namespace platform

using namespace platform;

namespace {

HBITMAP Register(Bitmap* b) { return b ? static_cast<HBITMAP>(NewHandle(HandleKind::Bitmap, b)) : nullptr; }

// A DC argument may be null; a non-null one must be alive.
bool DcArgumentOk(HDC dc) { return !dc || LookupDC(dc); }

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    if (bits) *bits = nullptr;
    if (!DcArgumentOk(dc) || !info || section || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Bitmap* b = NewBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, h.biHeight < 0);
    if (!b) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bits) *bits = b->bits;
    return Register(b);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (!DcArgumentOk(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Bitmap* b = NewBitmap(width, height, 32, true);
    if (!b) {
        SetLastError(width > 0 && height > 0 ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Register(b);
}

BOOL DeleteObject(HGDIOBJ object) {
    Bitmap* b = LookupBitmap(object);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (b->stock) return TRUE;  // the shared default lives for the whole process
    if (b->selectedInto) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FreeHandle(object);
    FreeBitmap(b);
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    Bitmap* b = LookupBitmap(object);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    BITMAP bm = {};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = b->rowBytes;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
    bm.bmBits = b->bits;
    std::memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
}
