// SPDX-License-Identifier: MIT
// A photo-like test picture made by code: smooth gradients, hard edges and fine texture.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <vector>

namespace gdi_bench {

// B,G,R bytes, top row first, no padding.
std::vector<uint8_t> MakePhoto(int width, int height);

// A DIB of the picture: 24-bit bottom-up, as the JPEG loader makes them.
HBITMAP PhotoDib(const std::vector<uint8_t>& bgr, int width, int height);

// The picture as a q90 JPEG in memory, and its full-size decode on one thread.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& bgr, int width, int height, int quality);
bool DecodeJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rgb);

// Writes B,G,R rows as a binary PPM; false on failure.
bool WritePpm(const char* path, const uint8_t* bgr, int width, int height, ptrdiff_t stride, int bytesPixel);

}  // namespace gdi_bench
