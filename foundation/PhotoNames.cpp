// SPDX-License-Identifier: MIT
#include "foundation/PhotoNames.h"

#include <cstring>
#include <vector>

#include "platform/windows.h"

namespace {

// The suffixes are kept in upper case, each list ending with null; PhotoGroupOf matches them
// regardless of case.
const char* const kJpeg[] = {".JPG", ".JPEG", ".JPE", ".JFIF", nullptr};
const char* const kBmp[] = {".BMP", nullptr};
const char* const kGif[] = {".GIF", nullptr};
const char* const kPng[] = {".PNG", nullptr};
const char* const kWebp[] = {".WEBP", nullptr};
const char* const kHeif[] = {".HEIC", ".HEIF", nullptr};
const char* const kAvif[] = {".AVIF", nullptr};
const char* const kTiff[] = {".TIF", ".TIFF", nullptr};
const char* const kJxl[] = {".JXL", nullptr};

const char* const kJpegTypes[] = {"image/jpeg", nullptr};
const char* const kBmpTypes[] = {"image/bmp", nullptr};
const char* const kGifTypes[] = {"image/gif", nullptr};
const char* const kPngTypes[] = {"image/png", nullptr};
const char* const kWebpTypes[] = {"image/webp", nullptr};
const char* const kHeifTypes[] = {"image/heic", "image/heif", nullptr};
const char* const kAvifTypes[] = {"image/avif", nullptr};
const char* const kTiffTypes[] = {"image/tiff", nullptr};
const char* const kJxlTypes[] = {"image/jxl", nullptr};

// The index of the JPEG entry in kPhotoGroups, so IsJpegName only holds while JPEG stays first in
// that table.
const int kJpegGroup = 0;

}  // namespace

// Each entry holds a name, its suffix list, the flag that IsDecodedForTarget reads (false only for
// BMP and GIF), and its media types.
const PhotoGroup kPhotoGroups[] = {
    {"JPEG", kJpeg, true, kJpegTypes},   {"BMP", kBmp, false, kBmpTypes},    {"GIF", kGif, false, kGifTypes},
    {"PNG", kPng, true, kPngTypes},      {"WebP", kWebp, true, kWebpTypes},  {"HEIF", kHeif, true, kHeifTypes},
    {"AVIF", kAvif, true, kAvifTypes},   {"TIFF", kTiff, true, kTiffTypes},  {"JPEG XL", kJxl, true, kJxlTypes},
};
const int kPhotoGroupCount = sizeof(kPhotoGroups) / sizeof(kPhotoGroups[0]);

// Built once, on the first call: every suffix in table order, ending with null. The static vector
// never changes afterwards, so the returned pointer stays valid.
const char* const* PhotoSuffixes() {
    static const std::vector<const char*> all = [] {
        std::vector<const char*> endings;
        for (int group = 0; group < kPhotoGroupCount; ++group)
            for (const char* const* suffix = kPhotoGroups[group].suffixes; *suffix; ++suffix) endings.push_back(*suffix);
        endings.push_back(nullptr);
        return endings;
    }();
    return all.data();
}

// A null path gives -1. The path's end is compared with each suffix in table order, and the first
// match wins. For "IMG_1.jpeg", ".JPG" fails and ".JPEG" matches, giving group 0; a bare ".png"
// also matches group 3.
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

// Only a known group with its flag set counts: "x.gif" is group 2, which has the flag false, so it
// is not.
bool IsDecodedForTarget(const char* path) {
    const int group = PhotoGroupOf(path);
    return group >= 0 && kPhotoGroups[group].forTarget;
}
