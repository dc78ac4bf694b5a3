// SPDX-License-Identifier: MIT
// Conversion buffers between the system's narrow text (UTF-8) and the platform's UTF-16.
#pragma once

#include "platform/types.h"

class cTextConverter {
public:
    constexpr cTextConverter() = default;
    cTextConverter(const cTextConverter&) = delete;
    cTextConverter& operator=(const cTextConverter&) = delete;
    ~cTextConverter();

    // text in narrow form, in this converter's narrow buffer (valid until its next call).
    // A null text gives the empty text.
    char* WideToNarrow(const WCHAR* text);
    // text in UTF-16, in this converter's wide buffer (valid until its next call).
    WCHAR* NarrowToWide(const char* text);

private:
    char* Narrow = nullptr;
    WCHAR* Wide = nullptr;
};
