// SPDX-License-Identifier: MIT
// WideToNarrow and NarrowToWide with buffers of the calling module: every source file
// that includes this header gets converters of its own, so a result stays valid until
// the same file converts again in the same direction.
#pragma once

#include "foundation/cTextConverter.h"

namespace {

cTextConverter ModuleConverter;

// text converted from UTF-16 to the narrow code page, in this file's narrow buffer.
[[maybe_unused]] inline char* WideToNarrow(const WCHAR* text) { return ModuleConverter.WideToNarrow(text); }
// text converted from the narrow code page to UTF-16, in this file's wide buffer.
[[maybe_unused]] inline WCHAR* NarrowToWide(const char* text) { return ModuleConverter.NarrowToWide(text); }

}  // namespace
