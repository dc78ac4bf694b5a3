// SPDX-License-Identifier: MIT
// Run-time modules: "x.dll" is the shared object x.so, looked for beside the
// executable and then in the installed module folder.
#include "kernel/Handles.h"
#include "kernel/NarrowText.h"
#include "kernel/Paths.h"
#include "platform/kernel.h"
#include "platform/testing.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

struct Module {
    void* library;
};

// Set by tests to make every search look in one folder only.
std::string g_overrideFolder;
bool g_overridden = false;

std::string ExecutableFolder() {
    std::string path = platform::ExecutablePath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string InstalledFolder() {
    const char* folder = std::getenv("GLIMMERDECK_MODULE_DIR");
    if (folder && *folder) return folder;
#ifdef GLIMMERDECK_MODULE_DIR
    return GLIMMERDECK_MODULE_DIR;
#else
    return std::string();
#endif
}

// "imgdecmp.dll" -> "imgdecmp.so"; other names keep their own form.
std::string SharedObjectName(const std::string& name) {
    size_t n = name.size();
    if (n > 4 && strcasecmp(name.c_str() + n - 4, ".dll") == 0) return name.substr(0, n - 4) + ".so";
    return name;
}

// A module stays mapped once loaded: the decoders' libraries set themselves up when
// they are mapped and do not give all of it back when unmapped, and a viewer loads its
// decoder module once per photo.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

void* OpenIn(const std::string& folder, const std::string& file) {
    if (folder.empty()) return nullptr;
    std::string path = folder + "/" + file;
    return dlopen(path.c_str(), kOpenFlags);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) {
    std::string name = platform::NarrowText(fileName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string file = SharedObjectName(name);
    void* library = nullptr;
    if (file.find('/') != std::string::npos) {
        library = dlopen(file.c_str(), kOpenFlags);
    } else if (g_overridden) {
        library = OpenIn(g_overrideFolder, file);
    } else {
        library = OpenIn(ExecutableFolder(), file);
        if (!library) library = OpenIn(InstalledFolder(), file);
    }
    if (!library) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto* module = new Module{library};
    return static_cast<HMODULE>(platform::NewHandle(platform::HandleKind::Module, module));
}

FARPROC GetProcAddressW(HMODULE handle, LPCWSTR procName) {
    auto* module = platform::Lookup<Module>(handle, platform::HandleKind::Module);
    if (!module || !module->library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::string name = platform::NarrowText(procName);
    void* symbol = name.empty() ? nullptr : dlsym(module->library, name.c_str());
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE handle) {
    auto* module = platform::Lookup<Module>(handle, platform::HandleKind::Module);
    if (!module || !module->library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    dlclose(module->library);
    platform::FreeHandle(handle);
    delete module;
    return TRUE;
}

namespace testing_hooks {

void SetModuleFolder(const char* folder) {
    g_overridden = folder != nullptr;
    g_overrideFolder = folder ? folder : "";
}

}  // namespace testing_hooks
