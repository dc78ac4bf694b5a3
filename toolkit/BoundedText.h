// SPDX-License-Identifier: MIT
// Copies of narrow text into fixed buffers that never write past their end.
#pragma once

#include <cstddef>
#include <cstring>

// Copies text into buffer (size bytes, terminator included). A text that does not fit is
// cut before the last whole UTF-8 character that fits, so the cut converts cleanly.
inline void CopyCut(char* buffer, size_t size, const char* text) {
    if (size == 0) return;
    size_t length = std::strlen(text);
    if (length >= size) {
        length = size - 1;
        // Step back over the continuation bytes of a character the cut would split.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
}
