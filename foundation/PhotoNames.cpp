// SPDX-License-Identifier: MIT
#include "foundation/PhotoNames.h"

#include <cstring>

#include "platform/windows.h"

namespace {

const char* const kJpeg[] = {".JPG", ".JPEG", ".JPE", ".JFIF", nullptr};
const char* const kBmp[] = {".BMP", nullptr};
const char* const kGif[] = {".GIF", nullptr};
const char* const kPng[] = {".PNG", nullptr};
const char* const kWebp[] = {".WEBP", nullptr};
const char* const kHeif[] = {".HEIC", ".HEIF", nullptr};
const char* const kAvif[] = {".AVIF", nullptr};
const char* const kTiff[] = {".TIF", ".TIFF", nullptr};
const char* const kJxl[] = {".JXL", nullptr};

const int kJpegGroup = 0;

}  // namespace

const PhotoGroup kPhotoGroups[] = {
    {"JPEG", kJpeg, true}, {"BMP", kBmp, false}, {"GIF", kGif, false}, {"PNG", kPng, true},
    {"WebP", kWebp, true}, {"HEIF", kHeif, true}, {"AVIF", kAvif, true}, {"TIFF", kTiff, true},
    {"JPEG XL", kJxl, true},
};
const int kPhotoGroupCount = sizeof(kPhotoGroups) / sizeof(kPhotoGroups[0]);

int PhotoGroupOf(const char* path) {
    if (!path) return -1;
    const size_t length = std::strlen(path);
    for (int group = 0; group < kPhotoGroupCount; ++group) {
        for (const char* const* suffix = kPhotoGroups[group].suffixes; *suffix; ++suffix) {
            const size_t suffixLength = std::strlen(*suffix);
            if (length >= suffixLength && _stricmp(path + length - suffixLength, *suffix) == 0) return group;
        }
    }
    return -1;
}

bool IsPhotoName(const char* path) { return PhotoGroupOf(path) >= 0; }

bool IsJpegName(const char* path) { return PhotoGroupOf(path) == kJpegGroup; }

bool IsDecodedForTarget(const char* path) {
    const int group = PhotoGroupOf(path);
    return group >= 0 && kPhotoGroups[group].forTarget;
}
