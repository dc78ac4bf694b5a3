// SPDX-License-Identifier: MIT
// The executable as a module: its path and the handle that stands for it.
#include <optional>
#include <string>

#include "kernel/Handles.h"
#include "kernel/Paths.h"
#include "platform/kernel.h"
#include "platform/testing.h"

namespace {

// Set by tests to try paths the executable really has on devices.
std::optional<std::string> executableOverride;

HMODULE ExecutableHandle() {
    static char executable;
    static HMODULE handle =
        static_cast<HMODULE>(platform::NewHandle(platform::HandleKind::Other, &executable));
    return handle;
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ExecutableHandle();
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module && module != ExecutableHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    if (executableOverride) {
        path = *executableOverride;
    } else {
        path = platform::ExecutablePath();
        if (path.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
    }
    int needed = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    // A path cut to fit would name another file: refuse it whole.
    if (needed <= 0 || static_cast<DWORD>(needed) > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        fileName[0] = u'\0';
        return 0;
    }
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, fileName, static_cast<int>(size));
    return static_cast<DWORD>(needed - 1);
}

namespace testing_hooks {
void SetExecutablePath(const char* path) {
    if (path) {
        executableOverride = path;
    } else {
        executableOverride.reset();
    }
}
}  // namespace testing_hooks
