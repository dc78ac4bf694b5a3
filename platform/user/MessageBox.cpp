#include "kernel/NarrowText.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <cstdio>

// FIXME: the modal box on the emulated screen; for now the headless form only.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::fprintf(stderr, "%s: %s\n", platform::NarrowText(caption).c_str(), platform::NarrowText(text).c_str());
    return IDOK;
}
