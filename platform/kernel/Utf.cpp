// SPDX-License-Identifier: MIT
#include "kernel/Utf.h"

#include <cstring>

namespace platform {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The lead byte sets the sequence length and its payload bits, and each continuation byte adds six
// more. For E2 82 AC the lead gives count 3 and code 2, then 0x82 makes 0x82 and 0xAC makes
// 0x20AC.
int DecodeUtf8(const unsigned char* text, size_t length, char32_t& code) {
    unsigned char lead = text[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int count;
    char32_t minimum;
    // C0 and C1 are left out because they could only spell values below 0x80, and F5 and up would
    // pass 0x10FFFF.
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
    // A sequence cut off by the end of the buffer is refused before any byte at or past length is
    // read.
    if (length < static_cast<size_t>(count)) return 0;
    for (int i = 1; i < count; ++i) {
        if (!IsContinuation(text[i])) return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    // The minimum catches overlong forms (E0 80 80 gives 0, under 0x800), the upper bound catches
    // F4 90 and up, and surrogate values are refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return count;
}

// Values under 0x10000, lone surrogates among them, go out as one unit. Above that, 0x10000 is
// taken off and the 20 bits left are split ten and ten: 0x1F600 becomes 0xF600, so D83D and DE00.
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

// The bytes are built in a local array so the count comes back even when out is null.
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

// Only a high surrogate followed by a low one is joined. D83D DE00 gives 0x10000 + 0xF400 + 0x200
// = 0x1F600; anything else is returned as its single unit.
int DecodeUtf16(const char16_t* text, size_t length, char32_t& code) {
    code = text[0];
    if (code >= 0xD800 && code <= 0xDBFF && length > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    return 1;
}

}  // namespace platform
