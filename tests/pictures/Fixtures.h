// SPDX-License-Identifier: MIT
// Pictures made by code for the pictures tests: JPEG, BMP and GIF files in a
// temporary folder, and pixel readers for bitmaps and device contexts.
#pragma once

#include "ImageFiles.h"
#include "TempFolder.h"
#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

// Writes bytes as name in folder; the file's path.
std::string WriteBytes(const TempFolder& folder, const std::string& name, const Bytes& bytes);

// The pixels of a bitmap or of the top-left width x height of a DC, top row first.
std::vector<uint32_t> ReadBitmap(HBITMAP bitmap, int& width, int& height);
std::vector<uint32_t> ReadDC(HDC dc, int width, int height);

// A 24-bit bottom-up DIB section filled from pixel.
HBITMAP MakeDib(int width, int height, const PixelFunction& pixel);

// A test whose bitmaps and DCs are all gone again at its end.
class NoLeakTest : public ::testing::Test {
protected:
    void SetUp() override {
        bitmaps_ = testing_hooks::LiveBitmaps();
        dcs_ = testing_hooks::LiveDCs();
    }
    void TearDown() override {
        EXPECT_EQ(testing_hooks::LiveBitmaps(), bitmaps_);
        EXPECT_EQ(testing_hooks::LiveDCs(), dcs_);
    }

private:
    int bitmaps_ = 0, dcs_ = 0;
};

// Colour distance: the largest difference of one channel.
int ChannelDistance(uint32_t a, uint32_t b);

}  // namespace fixtures
