// SPDX-License-Identifier: MIT
#include "pictures/cImage.h"

#include "pictures/DecoderModule.h"
#include "pictures/MemoryDC.h"

#include "foundation/Convert.h"
#include "foundation/PhotoNames.h"
#include "platform/imgdecmp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The decoder's data callback gets no pointer to the loading object, so the file
// image it reads from is process-wide. One load at a time.
struct {
    const BYTE* Data;
    int Size;
    int Position;
} MemoryReader;

DWORD ReadFromMemory(LPSTR buffer, DWORD capacity, LPARAM) {
    DWORD left = static_cast<DWORD>(MemoryReader.Size - MemoryReader.Position);
    DWORD n = capacity < left ? capacity : left;
    std::memcpy(buffer, MemoryReader.Data + MemoryReader.Position, n);
    MemoryReader.Position += static_cast<int>(n);
    return n;
}

const int kDecoderBufferSize = 10240;

const UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;

}  // namespace

cImage::cImage()
    : cObject("cImage"),
      Bitmap(nullptr),
      AutoRotate(false),
      RenderDC(nullptr),
      RenderWidth(0),
      RenderHeight(0),
      RenderBitmap(nullptr),
      RenderPreviousBitmap(nullptr),
      Turned(false),
      Coarse(false),
      Pending(nullptr) {}

cImage::~cImage() {
    Settle();
    if (Bitmap) DeleteObject(Bitmap);
    DeleteRendering();
}

void cImage::DeleteRendering() { FreeMemoryDC(RenderDC, RenderBitmap, RenderPreviousBitmap); }

void cImage::Release() {
    // The rendering goes first, so that the picture's block is the last one freed:
    // the platform keeps that one for the next picture, which is usually as large.
    Settle();
    DeleteRendering();
    Turned = false;
    Coarse = false;
    Source.clear();
    if (Bitmap) {
        DeleteObject(Bitmap);
        Bitmap = nullptr;
        RenderWidth = 0;
        RenderHeight = 0;
    }
}

int cImage::GetWidth() {
    BITMAP info{};
    if (!Bitmap || !GetObjectW(Bitmap, sizeof(info), &info)) return 0;
    return info.bmWidth;
}

int cImage::GetHeight() {
    BITMAP info{};
    if (!Bitmap || !GetObjectW(Bitmap, sizeof(info), &info)) return 0;
    return info.bmHeight;
}

void cImage::SetAutoRotate(bool autoRotate) { AutoRotate = autoRotate; }

bool cImage::Load(const char* path, int targetWidth, int targetHeight) {
    if (!path) return false;
    Log(LOG_TRACE, "Loading Image %s", path);
    Release();
    Source = path;

    if (DecodesAsJpeg(path)) return LoadJpeg(path, targetWidth, targetHeight);
    const bool jpegName = IsJpegName(path);

    HANDLE file = CreateFileW(NarrowToWide(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !file) return false;
    DWORD size = GetFileSize(file, nullptr);
    // The reader counts in int; a file that does not fit is refused like one too
    // large to measure.
    if (size == INVALID_FILE_SIZE || size > static_cast<DWORD>(INT_MAX)) {
        CloseHandle(file);
        return false;
    }
    BYTE* data = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (!data) {
        CloseHandle(file);
        return false;
    }
    DWORD read = 0;
    if (!ReadFile(file, data, size, &read, nullptr)) read = 0;
    CloseHandle(file);

    // Newer formats are decoded for the target, as a JPEG is: fitted into a square of
    // its longer side, so a turn to the screen still finds enough pixels.
    const int maxSide = DecoderMaxSide(path, targetWidth, targetHeight);
    bool result = LoadFromMemory(data, static_cast<int>(read), maxSide);
    Source = path;  // the load from memory started afresh
    std::free(data);
    // Bytes no decoder knows under a JPEG name: the JPEG decoder says what is wrong.
    if (jpegName && !Bitmap) return LoadJpeg(path, targetWidth, targetHeight);
    return result;
}

bool cImage::LoadPreview(const char* path, int targetWidth, int targetHeight) {
    if (!path || !DecodesAsJpeg(path)) return Load(path, targetWidth, targetHeight);
    Log(LOG_TRACE, "Loading Image %s", path);
    Release();
    Source = path;
    Coarse = true;
    return LoadJpeg(path, targetWidth, targetHeight, true);
}

void cImage::Pass(const char* path) {
    Log(LOG_TRACE, "Loading Image %s", path);
    Release();
    Source = path;
    Coarse = true;
}

bool cImage::LoadFromMemory(const BYTE* data, int size, int maxSide) {
    Release();
    MemoryReader.Data = data;
    MemoryReader.Size = size;
    MemoryReader.Position = 0;

    BYTE buffer[kDecoderBufferSize];
    DECOMPRESSIMAGEINFO request{};
    request.dwSize = sizeof(request);
    request.pbBuffer = buffer;
    request.dwBufferMax = kDecoderBufferSize;
    request.dwBufferCurrent = 0;
    request.phBM = &Bitmap;
    request.ppImageRender = nullptr;
    request.iBitDepth = 24;
    request.lParam = 0;
    request.hdc = nullptr;
    request.iScale = 100;
    request.iMaxWidth = maxSide;
    request.iMaxHeight = maxSide;
    request.pfnGetData = ReadFromMemory;
    request.pfnImageProgress = nullptr;
    request.crTransparentOverride = CLR_INVALID;

    HMODULE library = LoadLibraryW(u"imgdecmp.dll");
    if (!library) {
        MessageBoxW(nullptr, u"Cannot load image. Library imgdecmp.dll not found", u"Image load error", kErrorBox);
        std::exit(1);
    }
    auto decompress = reinterpret_cast<DECOMPRESSIMAGEINDIRECT>(GetProcAddressW(library, u"DecompressImageIndirect"));
    if (!decompress) {
        FreeLibrary(library);
        MessageBoxW(nullptr, u"Cannot find entry point in imgdecmp.dll", u"Image load error", kErrorBox);
        std::exit(1);
    }
    decompress(&request);
    FreeLibrary(library);
    MemoryReader.Data = nullptr;  // the caller frees the file image next
    MemoryReader.Size = MemoryReader.Position = 0;
    return true;
}
