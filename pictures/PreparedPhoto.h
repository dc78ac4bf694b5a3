// SPDX-License-Identifier: MIT
// A photo prepared on another thread, in plain memory: what a picture's Load and the
// Render after it would make of the file, without the decoded picture itself (the
// rendering is all a fast show needs; the picture is decoded again behind it).
#pragma once

#include "platform/filestamp.h"
#include "pictures/PixelBlock.h"
#include "platform/windows.h"

#include <atomic>
#include <cstdint>
#include <string>

struct PreparedPhoto {
    std::string path;
    int width = 0, height = 0;  // the target of the load and the size of the rendering
    bool autoRotate = false;
    FileStamp stamp;
    bool jpeg = false;    // decoded by the JPEG decoder, else by the decoder module
    BITMAPINFO header{};  // the picture as the load makes it
    int turns = 0;        // quarter turns the rendering makes first (0 or 1)
    RECT fitted{};        // where the picture lies in the rendering
    PixelBlock pixels;    // the fitted picture: 24-bit B,G,R rows from the top, packed
};

// Decodes the photo at path and fits it into width x height, on the calling thread and
// touching no handle. False for a photo this does not prepare (its load or rendering then
// takes the usual way): not a photo's name, unreadable, a decoder warning, a large JPEG
// picture that is turned (as stored or for the rendering), shown unscaled, or changed
// while it was read; every name but a JPEG's also when ReadyDecoderModule was not called
// or failed.
// stop is read now and then; when it turns true the work ends early with false.
bool PreparePhoto(const char* path, int width, int height, bool autoRotate, const std::atomic<bool>* stop,
                  PreparedPhoto& out);

// Writes the fitted picture into a top-down 32-bit rendering (rowBytes apart).
void CopyFitted(const PreparedPhoto& photo, BYTE* rendering, int rowBytes);
