// SPDX-License-Identifier: MIT
#include "gdi/Screen.h"

#include "backend/Backend.h"
#include "kernel/Clock.h"
#include "platform/background.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

Screen* g_screen = nullptr;

// Memory the display offers (a shared-memory image) costs a page fault per page at its
// first touch, and under a hypervisor a slow one: tens of milliseconds for a 1080p screen,
// on the thread that draws the first frame. Another thread takes them while the program
// reads its settings, lists the folder and decodes the first photo: it asks the kernel to
// back the pages, then reads one byte of each, last page first, so that it meets the first
// drawing (which goes top down) in the middle. Neither step changes what the pages hold,
// so drawing may start at any time.
void TouchInBackground(void* pixels, size_t bytes) {
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = reinterpret_cast<uintptr_t>(pixels) & ~(page - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(pixels) + bytes;
    // No thread to spare: the first drawing takes the faults itself.
    StartBackground([start, end, page](const std::atomic<bool>& stop) {
        if (stop) return;
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        for (uintptr_t at = end - 1; at >= start && at < end && !stop.load(std::memory_order_relaxed); at -= page)
            (void)__atomic_load_n(reinterpret_cast<const uint8_t*>(at), __ATOMIC_RELAXED);
    });
}

}  // namespace

Screen::Screen() {
    ScreenSurface surface;
    if (!CurrentBackend().Open(surface) || surface.width <= 0 || surface.height <= 0) {
        std::fprintf(stderr, "glimmerdeck: the display cannot be opened\n");
        std::abort();
    }
    if (surface.pixels) {
        bitmap_ = WrapBitmap(surface.width, surface.height, surface.pixels, surface.stride);
        if (bitmap_) TouchInBackground(surface.pixels, static_cast<size_t>(surface.stride) * surface.height);
    } else {
        bitmap_ = NewBitmap(surface.width, surface.height, 32, true);
    }
    // The first rendering of a full-screen picture has the screen's size and format.
    PrepareBlockAhead(static_cast<size_t>(surface.width) * surface.height * 4);
    if (!bitmap_) {
        std::fprintf(stderr, "glimmerdeck: no memory for a %dx%d screen\n", surface.width, surface.height);
        std::abort();
    }
    pixman_region32_init(&damage_);
    pixman_region32_init(&lastPresented_);
    openedWidth_ = bitmap_->width;
    openedHeight_ = bitmap_->height;
    // Every frame of an animation paced by Sleep reaches the display.
    SetBeforeSleep(PresentScreen);
}

Screen& Screen::Get() {
    if (!g_screen) g_screen = new Screen;  // lives to process exit, like the display
    return *g_screen;
}

Screen* Screen::IfOpen() { return g_screen; }

void Screen::AddDamage(const pixman_region32_t* region) { pixman_region32_union(&damage_, &damage_, region); }

void Screen::Present() {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&damage_, &count);
    if (count == 0) return;
    std::vector<ScreenRect> rects(count);
    for (int i = 0; i < count; ++i)
        rects[i] = {boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1};
    ScreenSurface surface;
    surface.width = bitmap_->width;
    surface.height = bitmap_->height;
    surface.pixels = reinterpret_cast<uint32_t*>(bitmap_->bits);
    surface.stride = bitmap_->rowBytes;
    pixman_region32_copy(&lastPresented_, &damage_);
    pixman_region32_clear(&damage_);
    ++presents_;
    CurrentBackend().Present(surface, rects.data(), count);
}

bool Screen::Resize(int width, int height) {
    ScreenSurface surface;
    surface.width = width;
    surface.height = height;
    StopAllBackground();  // the backend may free the memory a thread still reads
    if (!CurrentBackend().Resize(surface)) return false;
    Bitmap* next = surface.pixels ? WrapBitmap(width, height, surface.pixels, surface.stride)
                                  : NewBitmap(width, height, 32, true);
    if (!next) return false;
    // The old memory may be the backend's and gone already: only the wrapper is freed.
    FreeBitmap(bitmap_);
    bitmap_ = next;
    pixman_color_t black = {0, 0, 0, 0xFFFF};
    pixman_box32_t all = {0, 0, width, height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, bitmap_->image, &black, 1, &all);
    pixman_region32_fini(&damage_);
    pixman_region32_init_rect(&damage_, 0, 0, unsigned(width), unsigned(height));
    return true;
}

ScreenSurface Screen::Detach() {
    StopAllBackground();  // the memory left behind is the backend's to free
    if (!bitmap_->ownsBits) {
        Bitmap* own = NewBitmap(bitmap_->width, bitmap_->height, 32, true);
        if (!own) return ScreenSurface{};
        for (int y = 0; y < own->height; ++y)
            std::memcpy(own->bits + static_cast<size_t>(y) * own->rowBytes,
                        bitmap_->bits + static_cast<size_t>(y) * bitmap_->rowBytes, static_cast<size_t>(own->width) * 4);
        FreeBitmap(bitmap_);  // a wrapper: the backend's memory is not freed here
        bitmap_ = own;
    }
    ScreenSurface surface;
    surface.width = bitmap_->width;
    surface.height = bitmap_->height;
    surface.pixels = reinterpret_cast<uint32_t*>(bitmap_->bits);
    surface.stride = bitmap_->rowBytes;
    return surface;
}

ScreenSurface DetachScreenPixels() {
    Screen* screen = Screen::IfOpen();
    return screen ? screen->Detach() : ScreenSurface{};
}

void PresentScreen() {
    if (Screen* screen = Screen::IfOpen()) screen->Present();
}

}  // namespace platform
