// SPDX-License-Identifier: MIT
#include "kernel/NaturalOrder.h"

#include "kernel/Utf.h"

#include <cstring>

namespace platform {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// One UTF-8 character; a byte that does not start a valid sequence stands alone.
char32_t NextCharacter(const unsigned char*& at) {
    // The terminator is no continuation byte, so decoding stops at it: no need to measure.
    constexpr size_t kLongestSequence = 4;
    char32_t code;
    int used = DecodeUtf8(at, kLongestSequence, code);
    if (used == 0) return *at++;
    at += used;
    return code;
}

// Lower case for the scripts file names commonly use: ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic.
char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Pairs alternate upper, lower; the block shifts parity at U+0139 and again at U+014A.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Compares runs of digits by value: leading zeros skipped, then length, then digits.
int CompareNumbers(const unsigned char*& a, const unsigned char*& b) {
    while (*a == '0' && IsDigit(a[1])) ++a;
    while (*b == '0' && IsDigit(b[1])) ++b;
    const unsigned char* startA = a;
    const unsigned char* startB = b;
    while (IsDigit(*a)) ++a;
    while (IsDigit(*b)) ++b;
    long lengthA = a - startA;
    long lengthB = b - startB;
    if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
    int order = std::memcmp(startA, startB, lengthA);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Appends c as UTF-8, whose byte order is the order of the code points.
void AppendCode(std::string& key, char32_t c) {
    if (c < 0x80) {
        key += static_cast<char>(c);
    } else if (c < 0x800) {
        key += static_cast<char>(0xC0 | (c >> 6));
        key += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        key += static_cast<char>(0xE0 | (c >> 12));
        key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        key += static_cast<char>(0xF0 | (c >> 18));
        key += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        key += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void NaturalKey(const char* name, std::string& key) {
    key.clear();
    const auto* at = reinterpret_cast<const unsigned char*>(name);
    while (*at) {
        if (!IsDigit(*at)) {
            AppendCode(key, Fold(NextCharacter(at)));
            continue;
        }
        // A number: '0' (every other character folds to something below or above the
        // digits, as a digit compares with it), its length without leading zeros (a name
        // is at most 255 bytes, so one byte), then its digits.
        while (*at == '0' && IsDigit(at[1])) ++at;
        const unsigned char* start = at;
        while (IsDigit(*at)) ++at;
        key += '0';
        key += static_cast<char>(at - start);
        key.append(reinterpret_cast<const char*>(start), static_cast<size_t>(at - start));
    }
}

int CompareNatural(const char* left, const char* right) {
    const auto* a = reinterpret_cast<const unsigned char*>(left);
    const auto* b = reinterpret_cast<const unsigned char*>(right);
    while (*a && *b) {
        if (IsDigit(*a) && IsDigit(*b)) {
            int order = CompareNumbers(a, b);
            if (order) return order;
            continue;
        }
        char32_t ca = Fold(NextCharacter(a));
        char32_t cb = Fold(NextCharacter(b));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (*a || *b) return *a ? 1 : -1;
    int order = std::strcmp(left, right);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace platform
