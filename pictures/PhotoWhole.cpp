// SPDX-License-Identifier: MIT
#include "pictures/PhotoWhole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pictures/DecoderModule.h"
#include "pictures/DibHeader.h"

bool PhotoWhole::Start(const std::string& path, int pictureWidth, int pictureHeight, bool turned) {
    Drop();
    // One decode at a time: while one let go still finishes, the picture stays enlarged.
    if (!retired_.empty() || path.empty() || pictureWidth <= 0 || pictureHeight <= 0 || !ReadyDecoderModule())
        return false;
    auto shared = std::make_shared<Shared>();
    shared->turned = turned;
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    turned_ = turned;
    // The task holds the shared part itself: it outlives a region dropped meanwhile.
    work_ = StartBackground(
        [shared, path](const std::atomic<bool>& stop) {
            shared->stop = &stop;
            std::vector<BYTE> bytes;
            bool ok = ReadPhotoFile(path.c_str(), nullptr, bytes) && !stop;
            ModuleRows rows{
                [](void* context, int width, int height) {
                    auto& s = *static_cast<Shared*>(context);
                    std::unique_lock<std::mutex> hold(s.lock);
                    s.uprightWidth = width;
                    s.uprightHeight = height;
                    s.changed.notify_all();
                    // The bitmap is a handle: the windows' thread makes it.
                    s.changed.wait(hold, [&] { return s.bits || s.refused || s.stop->load(); });
                    return s.bits != nullptr && !s.stop->load();
                },
                [](void* context, const BYTE* pixels, int y) {
                    auto& s = *static_cast<Shared*>(context);
                    if (s.stop->load(std::memory_order_relaxed)) return false;
                    if (y >= s.keepHeight) return true;
                    if (!s.turned) {
                        std::memcpy(s.bits + size_t(y) * s.stride, pixels, size_t(s.keepWidth) * 3);
                        return true;
                    }
                    // A quarter counter-clockwise: the row becomes column y, read upwards.
                    for (int x = 0; x < s.keepWidth; x++) {
                        BYTE* to = s.bits + size_t(s.keepWidth - 1 - x) * s.stride + size_t(y) * 3;
                        std::memcpy(to, pixels + size_t(x) * 3, 3);
                    }
                    return true;
                },
                shared.get()};
            ok = ok && DecodeModuleRows(bytes, 0, rows);
            std::lock_guard<std::mutex> hold(shared->lock);
            shared->ok = ok;
            shared->done = true;
            shared->changed.notify_all();
        },
        [shared] {
            std::lock_guard<std::mutex> hold(shared->lock);
            shared->changed.notify_all();
        });
    if (!work_) return false;
    shared_ = shared;
    return true;
}

void PhotoWhole::Serve(Shared& s) {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.uprightWidth || s.bits || s.refused || s.done) return;
    // The picture as it was before the turn; its cut to multiples of 8 is cut here too.
    int pictureUprightWidth = turned_ ? pictureHeight_ : pictureWidth_;
    int pictureUprightHeight = turned_ ? pictureWidth_ : pictureHeight_;
    double across = double(s.uprightWidth) / pictureUprightWidth, down = double(s.uprightHeight) / pictureUprightHeight;
    // The picture's cut makes both a little large; the smaller is the closer.
    double enlarged = std::min(across, down);
    int keepWidth = std::min(s.uprightWidth, int(std::lround(pictureUprightWidth * enlarged)));
    int keepHeight = std::min(s.uprightHeight, int(std::lround(pictureUprightHeight * enlarged)));
    // Nothing finer than the picture, or not the photo the picture came from.
    bool finer = enlarged > 1 + 1e-9 && std::abs(across - down) < 0.02 * enlarged;
    int width = turned_ ? keepHeight : keepWidth, height = turned_ ? keepWidth : keepHeight;
    void* bits = nullptr;
    if (finer) {
        BITMAPINFO header = DibHeader(width, -height, 24);
        HDC screen = GetDC(nullptr);
        Bitmap = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
    }
    if (!Bitmap || !bits) {
        if (Bitmap) DeleteObject(Bitmap);
        Bitmap = nullptr;
        s.refused = true;
    } else {
        Width = width;
        Height = height;
        s.keepWidth = keepWidth;
        s.keepHeight = keepHeight;
        s.stride = (size_t(width) * 3 + 3) / 4 * 4;
        s.bits = static_cast<BYTE*>(bits);
    }
    s.changed.notify_all();
}

bool PhotoWhole::Serve() {
    if (!shared_) return Bitmap != nullptr;
    Serve(*shared_);
    return Bitmap != nullptr;
}

bool PhotoWhole::WaitForSize() {
    if (!shared_) return Bitmap != nullptr;
    Shared& s = *shared_;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        s.changed.wait(hold, [&] { return s.uprightWidth || s.done.load(); });
    }
    return Serve();
}

void PhotoWhole::Wait() {
    if (!work_) return;
    WaitForSize();
    JoinBackground(work_);
    work_ = 0;
}

void PhotoWhole::JoinRetired() {
    for (auto it = retired_.begin(); it != retired_.end();) {
        if (!it->second->done) {
            ++it;
            continue;
        }
        JoinBackground(it->first);
        it = retired_.erase(it);
    }
}

void PhotoWhole::Drop() {
    JoinRetired();
    if (work_) {
        bool writing;
        {
            std::lock_guard<std::mutex> hold(shared_->lock);
            writing = shared_->bits != nullptr;
            shared_->refused = true;
            shared_->changed.notify_all();
        }
        // Rows being written are stopped at the next row. A decoder still working out the
        // picture does not look at the stop: it is let finish on its own and joined later,
        // so a step to the next photo does not wait for it.
        if (writing) {
            StopBackground(work_);
        } else {
            retired_.emplace_back(work_, shared_);
        }
    }
    work_ = 0;
    shared_.reset();
    if (Bitmap) DeleteObject(Bitmap);
    Bitmap = nullptr;
    Width = Height = 0;
}

PhotoWhole::~PhotoWhole() {
    Drop();
    for (auto& [work, shared] : retired_) StopBackground(work);
}
