// SPDX-License-Identifier: MIT
#include "foundation/cTextConverter.h"

#include <cstdlib>

#include "platform/kernel.h"

namespace {

// Resizes buffer to hold count elements of size bytes each (larger or smaller).
template <typename Char>
Char* Resize(Char*& buffer, int count) {
    void* resized = std::realloc(buffer, static_cast<size_t>(count) * sizeof(Char));
    if (!resized) return nullptr;
    buffer = static_cast<Char*>(resized);
    return buffer;
}

}  // namespace

// Left usable after destruction: objects destroyed later at exit may still convert.
cTextConverter::~cTextConverter() {
    std::free(Narrow);
    std::free(Wide);
    Narrow = nullptr;
    Wide = nullptr;
}

char* cTextConverter::WideToNarrow(const WCHAR* text) {
    if (!text) text = u"";
    // Sized from what the conversion needs: up to three bytes for one UTF-16 unit.
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || !Resize(Narrow, needed) ||
        WideCharToMultiByte(CP_ACP, 0, text, -1, Narrow, needed, nullptr, nullptr) != needed) {
        if (!Resize(Narrow, 1)) return const_cast<char*>("");
        Narrow[0] = '\0';
    }
    return Narrow;
}

WCHAR* cTextConverter::NarrowToWide(const char* text) {
    if (!text) text = "";
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= 0 || !Resize(Wide, needed) || MultiByteToWideChar(CP_ACP, 0, text, -1, Wide, needed) != needed) {
        if (!Resize(Wide, 1)) return const_cast<WCHAR*>(u"");
        Wide[0] = u'\0';
    }
    return Wide;
}
