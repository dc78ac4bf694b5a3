// SPDX-License-Identifier: MIT
// UTF-8 <-> UTF-16 for CP_ACP and CP_UTF8. Linux file names are bytes, not text: every
// byte that does not start a valid UTF-8 sequence maps alone to U+DC80..U+DCFF and back,
// so any name survives a round trip.
#include "platform/kernel.h"

#include "kernel/Utf.h"

#include <cstring>

namespace platform {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int DecodeUtf8(const unsigned char* text, size_t length, char32_t& code) {
    unsigned char lead = text[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int count;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        minimum = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        minimum = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        minimum = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (length < static_cast<size_t>(count)) return 0;
    for (int i = 1; i < count; ++i) {
        if (!IsContinuation(text[i])) return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return count;
}

int EncodeUtf16(char32_t code, char16_t* out) {
    if (code < 0x10000) {
        if (out) out[0] = static_cast<char16_t>(code);
        return 1;
    }
    code -= 0x10000;
    if (out) {
        out[0] = static_cast<char16_t>(0xD800 + (code >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    return 2;
}

int EncodeUtf8(char32_t code, unsigned char* out) {
    unsigned char bytes[4];
    int count;
    if (code < 0x80) {
        bytes[0] = static_cast<unsigned char>(code);
        count = 1;
    } else if (code < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 2;
    } else if (code < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 3;
    } else {
        bytes[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
        bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        bytes[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        count = 4;
    }
    if (out) std::memcpy(out, bytes, count);
    return count;
}

int DecodeUtf16(const char16_t* text, size_t length, char32_t& code) {
    code = text[0];
    if (code >= 0xD800 && code <= 0xDBFF && length > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    return 1;
}

}  // namespace platform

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
