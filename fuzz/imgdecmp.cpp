// SPDX-License-Identifier: MIT
// Any bytes handed to the image decoder module: it must decode them or fail, never
// read or write out of bounds, and leave no bitmap behind on failure.
#include "platform/imgdecmp.h"
#include "platform/windows.h"

#include <cstring>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t position;
} g_reader;

DWORD Read(LPSTR buffer, DWORD capacity, LPARAM) {
    size_t n = g_reader.size - g_reader.position;
    if (n > capacity) n = capacity;
    std::memcpy(buffer, g_reader.data + g_reader.position, n);
    g_reader.position += n;
    return static_cast<DWORD>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_reader = {data, size, 0};
    BYTE buffer[10240];
    HBITMAP bitmap = nullptr;
    DECOMPRESSIMAGEINFO request{};
    request.dwSize = sizeof(request);
    request.pbBuffer = buffer;
    request.dwBufferMax = sizeof(buffer);
    request.phBM = &bitmap;
    request.iBitDepth = 24;
    request.iScale = 100;
    // Small maximum: the shrink runs on most inputs too.
    request.iMaxWidth = 64;
    request.iMaxHeight = 64;
    request.pfnGetData = Read;
    request.crTransparentOverride = CLR_INVALID;
    HRESULT result = DecompressImageIndirect(&request);
    if (result != S_OK && bitmap) __builtin_trap();
    if (bitmap) {
        BITMAP info{};
        if (!GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth > 64 || info.bmHeight > 64) __builtin_trap();
        DeleteObject(bitmap);
    }
    return 0;
}
