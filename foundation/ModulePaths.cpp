// SPDX-License-Identifier: MIT
#include "foundation/ModulePaths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Convert.h"
#include "platform/kernel.h"

namespace {

constexpr char kSettingsExtension[] = ".cfg";
// The settings of a program whose folder the user may not write (a system-wide install).
constexpr WCHAR kUserSettingsFolder[] = u"glimmerdeck";
constexpr char kUserSettingsFile[] = "glimmerdeck.cfg";

char modulePath[MAX_PATH];
char settingsPath[MAX_PATH + sizeof kSettingsExtension];

// Copies text into buffer when it fits whole; a text that does not fit gives the empty text.
void CopyWhole(char* buffer, size_t size, const char* text) {
    size_t length = std::strlen(text);
    if (length >= size) length = 0;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// Points settingsPath into the user's own settings folder. With none, the settings are
// not kept at all: a system install never writes beside itself.
void UseUserSettingsFolder() {
    WCHAR folder[MAX_PATH];
    settingsPath[0] = '\0';
    const char* narrow = GetUserSettingsFolder(kUserSettingsFolder, folder, MAX_PATH) ? WideToNarrow(folder) : "";
    size_t length = std::strlen(narrow);
    if (length == 0 || length + 1 + sizeof kUserSettingsFile > sizeof settingsPath) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "glimmerdeck: no home folder to keep the settings in; they are not saved\n");
        said = true;
        return;
    }
    std::memcpy(settingsPath, narrow, length);
    settingsPath[length] = PATH_SEPARATOR;
    std::memcpy(settingsPath + length + 1, kUserSettingsFile, sizeof kUserSettingsFile);
}

}  // namespace

const char* GetModulePath() {
    WCHAR wide[MAX_PATH];
    if (GetModuleFileNameW(nullptr, wide, MAX_PATH) == 0) wide[0] = u'\0';
    CopyWhole(modulePath, sizeof modulePath, WideToNarrow(wide));
    return modulePath;
}

const char* GetModuleFolder(const char* path) {
    // Grows to any path, so a long path is never cut into another, shorter one.
    static char* folder = nullptr;
    static size_t capacity = 0;
    if (!path) path = GetModulePath();
    size_t length = std::strlen(path);
    // path may be this function's own earlier result, which then fits without growing.
    if (length + 1 > capacity) {
        char* grown = static_cast<char*>(std::realloc(folder, length + 1));
        if (!grown) return "";
        folder = grown;
        capacity = length + 1;
    }
    std::memmove(folder, path, length + 1);
    char* separator = std::strrchr(folder, PATH_SEPARATOR);
    if (separator) {
        *separator = '\0';
    } else {
        folder[0] = '\0';
    }
    return folder;
}

const char* GetSettingsPath() {
    const char* path = GetModulePath();
    size_t length = std::strlen(path);
    if (length == 0) {
        settingsPath[0] = '\0';
        return settingsPath;
    }
    // Only a '.' in the file name starts an extension, not one in a folder above it.
    const char* fileName = std::strrchr(path, PATH_SEPARATOR);
    fileName = fileName ? fileName + 1 : path;
    const char* dot = std::strrchr(fileName, '.');
    size_t kept = dot ? static_cast<size_t>(dot - path) : length;
    std::memcpy(settingsPath, path, kept);
    std::memcpy(settingsPath + kept, kSettingsExtension, sizeof kSettingsExtension);
    if (IsSystemInstallFolder(NarrowToWide(GetModuleFolder(path)))) UseUserSettingsFolder();
    return settingsPath;
}

const char* GetPhotoStartFolder() {
    const char* program = GetModuleFolder(nullptr);
    if (!IsSystemInstallFolder(NarrowToWide(program))) return program;
    static char pictures[MAX_PATH];
    WCHAR wide[MAX_PATH];
    if (GetUserPicturesFolder(wide, MAX_PATH) == 0) return program;
    CopyWhole(pictures, sizeof pictures, WideToNarrow(wide));
    return pictures[0] ? pictures : program;
}
