// SPDX-License-Identifier: MIT
// Any bytes through the UTF-8/UTF-16 conversions: bytes come back as the same bytes,
// counts and written lengths agree, and nothing is written past the given room.
#include "foundation/cTextConverter.h"
#include "platform/kernel.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A guard unit past the room each conversion is given; it must survive.
constexpr char16_t kWideGuard = 0xBEEF;
constexpr char kNarrowGuard = '\x5A';

std::u16string ToWide(const std::string& bytes) {
    int length = static_cast<int>(bytes.size());
    int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) __builtin_trap();
    std::vector<char16_t> wide(needed + 1, kWideGuard);
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed) != needed) __builtin_trap();
    if (wide[needed] != kWideGuard) __builtin_trap();
    // One unit short of the room it needs: refused.
    if (needed > 1 && MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed - 1) != 0)
        __builtin_trap();
    return std::u16string(wide.data(), needed);
}

std::string ToNarrow(const std::u16string& wide) {
    int length = static_cast<int>(wide.size());
    int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) __builtin_trap();
    std::vector<char> narrow(needed + 1, kNarrowGuard);
    if (WideCharToMultiByte(CP_ACP, 0, wide.data(), length, narrow.data(), needed, nullptr, nullptr) != needed)
        __builtin_trap();
    if (narrow[needed] != kNarrowGuard) __builtin_trap();
    return std::string(narrow.data(), needed);
}

bool HasSurrogates(const std::u16string& wide) {
    for (char16_t unit : wide) {
        if (unit >= 0xD800 && unit <= 0xDFFF) return true;
    }
    return false;
}

cTextConverter converter;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);

    // Bytes, terminators included, come back as themselves.
    std::u16string wide = ToWide(bytes);
    if (ToNarrow(wide) != bytes) __builtin_trap();

    // The same through the system's converters, which stop at the first terminator.
    std::string text = bytes.c_str();
    const char* back = converter.WideToNarrow(converter.NarrowToWide(text.c_str()));
    if (text != back) __builtin_trap();

    // The input read as UTF-16: text without surrogates comes back unit for unit; any
    // other converts without overrunning and gives text that converts again.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    if (!units.empty()) {
        std::string narrow = ToNarrow(units);
        std::u16string again = ToWide(narrow);
        if (!HasSurrogates(units) && again != units) __builtin_trap();
        if (ToNarrow(again) != narrow) __builtin_trap();
    }
    return 0;
}
