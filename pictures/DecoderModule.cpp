// SPDX-License-Identifier: MIT
#include "pictures/DecoderModule.h"

#include "foundation/PhotoNames.h"
#include "platform/imgdecmp.h"
#include "platform/kernel.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <new>

namespace {

// Null until ReadyDecoderModule stores the entry; atomic because one thread stores it and others
// load it in DecodeModuleRows.
std::atomic<DECODEIMAGEROWS> g_decodeRows{nullptr};

// Passes the size to the caller's size callback; a non-null return lets the module go on, null
// makes it give up. The pointer is a dummy, since the pixels arrive through Row.
BYTE* Place(void* context, int width, int height, ptrdiff_t*) {
    const auto& rows = *static_cast<const ModuleRows*>(context);
    // Nothing is written here: the rows are handed over.
    static BYTE unused;
    return rows.size(rows.context, width, height) ? &unused : nullptr;
}

BOOL Row(void* context, const BYTE* pixels, int y) {
    const auto& rows = *static_cast<const ModuleRows*>(context);
    return rows.row(rows.context, pixels, y);
}

}  // namespace

// Returns false only when two bytes were read and they are not FF D8; a file that will not open or
// holds fewer than two bytes returns true.
bool DecodesAsJpeg(const char* path) {
    if (!IsJpegName(path)) return false;
    FILE* file = OpenFileForReading(path);
    if (!file) return true;
    unsigned char start[2] = {};
    const bool other = std::fread(start, 1, 2, file) == 2 && !(start[0] == 0xFF && start[1] == 0xD8);
    std::fclose(file);
    return !other;
}

// Non-positive target sides become the screen's, then the longer side wins: a target of 0 by 300
// on a 1920 by 1080 screen gives 1920.
int DecoderMaxSide(const char* path, int targetWidth, int targetHeight) {
    // A JPEG name that reaches the module holds another format: decoded as those are.
    if (!IsDecodedForTarget(path) && !IsJpegName(path)) return 1000;
    if (targetWidth <= 0) targetWidth = GetSystemMetrics(SM_CXSCREEN);
    if (targetHeight <= 0) targetHeight = GetSystemMetrics(SM_CYSCREEN);
    return targetWidth > targetHeight ? targetWidth : targetHeight;
}

bool ReadyDecoderModule() {
    // Once stored, the entry is reused; threads that race here both store the same entry.
    if (g_decodeRows.load()) return true;
    HMODULE library = LoadLibraryW(u"imgdecmp.dll");
    if (!library) return false;
    auto entry = reinterpret_cast<DECODEIMAGEROWS>(GetProcAddressW(library, u"DecodeImageRows"));
    // The platform keeps a module mapped once loaded: the entry outlives the handle.
    FreeLibrary(library);
    if (entry) g_decodeRows.store(entry);
    return entry != nullptr;
}

bool ReadPhotoFile(const char* path, const FileStamp* expected, std::vector<BYTE>& bytes) {
    FILE* file = OpenFileForReading(path);
    if (!file) return false;
    FileStamp opened;
    // With a stamp, the file just opened must match it, so a file replaced since it was stamped is
    // refused.
    bool ok = !expected || (StampOpenFile(fileno(file), opened) && opened == *expected);
    long size = -1;
    if (ok && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    ok = ok && size >= 0 && size <= INT_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    try {
        if (ok) bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // An empty file reads 0 of 0 bytes and succeeds with no bytes; on false, bytes may already
    // have been resized.
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return ok;
}

bool DecodeModuleRows(const std::vector<BYTE>& bytes, int maxSide, const ModuleRows& rows) {
    const DECODEIMAGEROWS decode = g_decodeRows.load();
    if (!decode) return false;
    DECODEIMAGEROWSINFO info{};
    info.dwSize = sizeof info;
    info.pbData = bytes.data();
    info.cbData = static_cast<DWORD>(bytes.size());
    // Both bounds take maxSide, so the limit applies to the longer side of the picture.
    info.iScale = 100;
    info.iMaxWidth = maxSide;
    info.iMaxHeight = maxSide;
    info.pfnPlace = Place;
    info.pfnRow = Row;
    // Place and Row cast this back to the caller's ModuleRows.
    info.context = const_cast<ModuleRows*>(&rows);
    return decode(&info) == S_OK;
}
