// SPDX-License-Identifier: MIT
// UTF-8 <-> UTF-16 for CP_ACP and CP_UTF8. Linux file names are bytes, not text: every
// byte that does not start a valid UTF-8 sequence maps alone to U+DC80..U+DCFF and back,
// so any name survives a round trip.
#include "platform/kernel.h"

#include "kernel/Utf.h"

#include <cstring>

namespace {

using namespace platform;

constexpr char32_t kReplacement = 0xFFFD;

bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

// Adds count units to the output (only counted when capacity is 0); false, with the last
// error set, when they do not fit or the total passes what an int can report.
template <typename Unit>
bool Store(const Unit* units, int count, Unit* out, int capacity, size_t& written) {
    if (capacity > 0) {
        if (written + count > static_cast<size_t>(capacity)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return false;
        }
        std::memcpy(out + written, units, count * sizeof(Unit));
    }
    written += count;
    if (written > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

size_t WideLength(LPCWSTR text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int cbMulti, LPWSTR wide, int cchWide) {
    if (!KnownCodePage(codePage) || !multi || cbMulti == 0 || cbMulti < -1 || cchWide < 0 ||
        (cchWide > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(multi);
    // With -1 the terminator is converted and counted too.
    size_t length = cbMulti == -1 ? std::strlen(multi) + 1 : static_cast<size_t>(cbMulti);
    size_t needed = 0;
    for (size_t at = 0; at < length;) {
        char32_t code;
        int used = DecodeUtf8(text + at, length - at, code);
        if (used == 0) {
            code = 0xDC00 + text[at];
            used = 1;
        }
        WCHAR units[2];
        if (!Store(units, EncodeUtf16(code, units), wide, cchWide, needed)) return 0;
        at += used;
    }
    return static_cast<int>(needed);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multi, int cbMulti,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (usedDefaultChar) *usedDefaultChar = FALSE;
    if (!KnownCodePage(codePage) || !wide || cchWide == 0 || cchWide < -1 || cbMulti < 0 ||
        (cbMulti > 0 && !multi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cchWide == -1 ? WideLength(wide) + 1 : static_cast<size_t>(cchWide);
    auto* out = reinterpret_cast<unsigned char*>(multi);
    size_t needed = 0;
    for (size_t at = 0; at < length;) {
        char32_t code;
        size_t used = DecodeUtf16(wide + at, length - at, code);
        bool escapedByte = false;
        if (code >= 0xDC80 && code <= 0xDCFF) {
            escapedByte = true;  // a byte that was not valid UTF-8 goes back as itself
        } else if (IsSurrogate(code)) {
            code = kReplacement;  // any other lone surrogate has no bytes of its own
            if (usedDefaultChar) *usedDefaultChar = TRUE;
        }
        unsigned char bytes[4];
        int count;
        if (escapedByte) {
            bytes[0] = static_cast<unsigned char>(code - 0xDC00);
            count = 1;
        } else {
            count = EncodeUtf8(code, bytes);
        }
        if (!Store(bytes, count, out, cbMulti, needed)) return 0;
        at += used;
    }
    return static_cast<int>(needed);
}
