// SPDX-License-Identifier: MIT
// The layer's one UTF-8 and UTF-16 coder: the code-page conversions, the text drawing, the
// folder order and the display title all read and write text through these.
#pragma once

#include <cstddef>

namespace platform {

// Decodes one well-formed UTF-8 sequence at text[0..length); returns its byte count, or 0
// when the first byte cannot start one (invalid, overlong, surrogate, truncated).
int DecodeUtf8(const unsigned char* text, size_t length, char32_t& code);
// Decodes one character of UTF-16 at text[0..length) (length > 0): a surrogate pair, else
// one unit, a lone surrogate coming back as itself. Returns the units used (1 or 2).
int DecodeUtf16(const char16_t* text, size_t length, char32_t& code);
// Writes the UTF-8 bytes of code (a lone surrogate as its three bytes) to out, when not
// null; returns how many it takes (1 to 4).
int EncodeUtf8(char32_t code, unsigned char* out);
// Writes the UTF-16 units of code to out, when not null; returns how many (1 or 2).
int EncodeUtf16(char32_t code, char16_t* out);

inline bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

}  // namespace platform
