// SPDX-License-Identifier: MIT
// A closer look at part of a photo: where a picture decoded at a reduced scale came from,
// and a region of the photo's own pixels decoded on a thread of its own.
#pragma once

#include <atomic>
#include <string>

#include "platform/background.h"
#include "platform/windows.h"

// How a picture lies in its JPEG file: the photo's pixels per picture pixel (1, 2, 4 or
// 8) and the recorded orientation. reduction 0: not a JPEG, or not this picture's file.
struct PhotoSource {
    std::string path;
    int reduction = 0;
    int orientation = 1;
    int storedWidth = 0, storedHeight = 0;  // the padded picture as decoded, before it was put upright
    int pictureWidth = 0, pictureHeight = 0;
    bool turned = false;  // the picture was turned a quarter counter-clockwise from upright
};

// Reads the header of path and finds how the picture (pictureWidth x pictureHeight as
// shown, turned or not) was decoded from it.
PhotoSource FindPhotoSource(const char* path, int pictureWidth, int pictureHeight, bool turned);

// One region in the making or made: the picture's area [left, right) x [top, bottom)
// (picture pixels) at detail region pixels per picture pixel, as a 24-bit DIB section.
class PhotoRegion {
public:
    PhotoRegion() = default;
    PhotoRegion(const PhotoRegion&) = delete;
    PhotoRegion& operator=(const PhotoRegion&) = delete;
    ~PhotoRegion() { Drop(); }

    // Starts decoding area of the picture at detail (a power of two, at most the source's
    // reduction) in the background; drops the region held before. False when it cannot.
    bool Start(const PhotoSource& source, RECT area, int detail);
    // The region is complete: Bitmap may be drawn.
    bool Ready() const { return Ended() && ok_.load(); }
    // The decode ended, well or not.
    bool Ended() const { return !worker_ || done_.load(); }
    // Waits for the decode to end.
    void Wait();
    // Stops any decode and frees the region.
    void Drop();
    bool Holds() const { return Bitmap != nullptr; }

    HBITMAP Bitmap = nullptr;
    RECT Area{};
    int Detail = 0;

private:
    BackgroundWork worker_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<bool> ok_{false};
};

// Decodes the region straight into bits (a top-down 24-bit DIB of the area times detail,
// rows a multiple of 4 bytes); stops early, returning false, when stop is set.
bool DecodeRegion(const PhotoSource& source, RECT area, int detail, BYTE* bits, const std::atomic<bool>& stop);
