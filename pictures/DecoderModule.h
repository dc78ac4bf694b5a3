// SPDX-License-Identifier: MIT
// The decoder module's picture of a photo that is not a JPEG, as rows in plain memory:
// what the load makes of the file, made on any thread.
#pragma once

#include "platform/filestamp.h"
#include "platform/windows.h"

#include <cstddef>
#include <vector>

// The longest side the decoder module makes of a photo of that name for the target
// (0 or less: the screen's): the target's longer side, or the module's own bound for
// BMP and GIF.
int DecoderMaxSide(const char* path, int targetWidth, int targetHeight);

// Whether the photo goes to the JPEG decoder: a JPEG name over a JPEG's start marker, or
// over too few bytes to tell (the JPEG decoder then says what is wrong). A JPEG name over
// another format's bytes (a renamed download) goes to the module, which knows the formats
// by their first bytes.
bool DecodesAsJpeg(const char* path);

// Finds the module's entry for DecodeModuleRows. Call on the thread that owns the
// handles before another thread decodes; false when the module or its entry is missing.
bool ReadyDecoderModule();

// The file's bytes, when the file read is the one stamped (null: any), holds at most
// INT_MAX bytes and does not block on reading.
bool ReadPhotoFile(const char* path, const FileStamp* expected, std::vector<BYTE>& bytes);

// Where the rows go: size gets the upright picture's size and returns false to give up;
// row gets each row of B,G,R pixels from the top and returns false to stop.
struct ModuleRows {
    bool (*size)(void* context, int width, int height);
    bool (*row)(void* context, const BYTE* pixels, int y);
    void* context;
};

// Decodes the file's bytes as the load does for maxSide. False when the module is not
// ready, the file does not decode, or the rows were refused.
bool DecodeModuleRows(const std::vector<BYTE>& bytes, int maxSide, const ModuleRows& rows);
