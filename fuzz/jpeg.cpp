// SPDX-License-Identifier: MIT
// Any bytes as a photo named .jpg, loaded from a file for a fuzzed target size: the
// load gives a picture or fails without one, and leaves no bitmap or DC behind.
#include "ScratchFolder.h"
#include "pictures/cImage.h"
#include "platform/testing.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string photo;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("GLIMMERDECK_BACKEND", "headless", 1);
    photo = ScratchFolder("jpeg") + "/photo.JPG";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Taken from the end, so the file itself starts at the input's first byte.
    int targetWidth = input.ConsumeIntegralInRange(-1, 400);
    int targetHeight = input.ConsumeIntegralInRange(-1, 400);
    std::string bytes = input.ConsumeRemainingBytesAsString();
    FILE* file = std::fopen(photo.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    int bitmaps = testing_hooks::LiveBitmaps(), dcs = testing_hooks::LiveDCs();
    {
        cImage image;
        bool loaded = image.Load(photo.c_str(), targetWidth, targetHeight);
        if (loaded != (image.Bitmap != nullptr)) __builtin_trap();
        if (loaded) {
            int width = image.GetWidth(), height = image.GetHeight();
            if (width < 4 || height < 4 || width % 4 || height % 4) __builtin_trap();
        }
    }
    if (testing_hooks::LiveBitmaps() != bitmaps || testing_hooks::LiveDCs() != dcs) __builtin_trap();
    return 0;
}
