// SPDX-License-Identifier: MIT
// JPEG decoding into memory of the caller's choice: the seam between the picture's
// load and the work done ahead on another thread.
#pragma once

#include "platform/filestamp.h"
#include "platform/windows.h"

#include <atomic>

// Where a decoded picture goes. place receives the upright picture's header (a
// bottom-up 24-bit DIB) and the orientation the camera recorded, and gives the memory
// for it, or null to give up. With rows set, the rows are handed over instead, a band
// at a time from the top (count packed rows of columns pixels, the decoded width), and
// the memory place gives is not written; rows returning false ends the decode.
struct JpegTarget {
    void* (*place)(void* context, const BITMAPINFO& header, int orientation);
    bool (*rows)(void* context, const BYTE* rows, int columns, int count);
    void* context;
    // Nothing is written on the standard error stream, and a warning fails the decode.
    bool quiet;
    // Read while the file is read; when it turns true the decode fails soon after.
    const std::atomic<bool>* stop = nullptr;
    // When set, the decode fails unless the file it opened has this stamp.
    const FileStamp* expected = nullptr;
    // Decoded at the smallest scale n/8 whose picture still covers its fitted place on the
    // target, either way up, instead of the load's: a quick preview of a large photo.
    bool covering = false;
};

struct jpeg_decompress_struct;
// The orientation of the first EXIF block that records one (markers saved while the header
// was read); 1 when none does.
int RecordedOrientation(const jpeg_decompress_struct& info);

// Decodes the file as a picture's load does for the target size (0 or less: the
// screen's). False when the file cannot be opened or decoded, or place gave nothing.
bool DecodeJpegFile(const char* path, int targetWidth, int targetHeight, JpegTarget& target);
