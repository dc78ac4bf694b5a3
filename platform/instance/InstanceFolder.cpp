// SPDX-License-Identifier: MIT
#include "instance/InstanceFolder.h"

#include "kernel/Utf.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// A real folder (not a link) owned by this user, closed to group and others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// Makes the folder when missing; a folder that exists must already be private.
bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

// FNV-1a: short names for texts too long for a path; the server compares the whole key.
uint64_t Hash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

bool Named(const char* text) { return text && *text; }

bool SameName(const char* a, const char* b) {
    if (!a) return false;
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

// ":0.1", "unix:0" and ":0" are one X server: the host "unix" is the local one, and the
// screen number after the display's dot picks a screen of the same server.
std::string XServer(std::string display) {
    size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    size_t dot = display.find('.', colon);
    if (dot != std::string::npos) display.erase(dot);
    if (display.compare(0, colon, "unix") == 0) display.erase(0, colon);
    return display;
}

std::string FolderName(const char* kind, const std::string& name) {
    std::string folder = kind;
    std::string hex;
    for (unsigned char byte : name) AppendHex(hex, byte, 2);
    if (hex.size() > 32) {
        hex = "h";
        AppendHex(hex, Hash(name), 16);
    }
    return folder + "-" + hex;
}

}  // namespace

void AppendHex(std::string& out, uint64_t value, int digits) {
    static const char kHex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

std::string ChooseInstanceFolder(const char* runtimeDir, const char* tmpBase, std::string* refused) {
    if (runtimeDir && runtimeDir[0] == '/' && IsPrivateFolder(runtimeDir)) {
        std::string folder = std::string(runtimeDir) + "/glimmerdeck";
        if (MakePrivateFolder(folder)) return folder;
    }
    std::string folder = std::string(tmpBase ? tmpBase : "") + "/glimmerdeck-" + std::to_string(getuid());
    if (tmpBase && tmpBase[0] == '/' && MakePrivateFolder(folder)) return folder;
    if (refused) *refused = folder;
    return std::string();
}

std::string InstanceFolderFor(const char* runtimeDir, const char* tmpBase) {
    std::string refused;
    std::string folder = ChooseInstanceFolder(runtimeDir, tmpBase, &refused);
    static std::atomic<bool> said{false};
    if (folder.empty() && !said.exchange(true)) {
        std::fprintf(stderr,
                     "glimmerdeck: %s is not a folder of this user closed to others; "
                     "single instance is off\n",
                     refused.c_str());
    }
    return folder;
}

std::string InstanceDisplay(const char* videoDriver, const char* x11Display, const char* waylandDisplay) {
    bool x11 = Named(x11Display), wayland = Named(waylandDisplay);
    if (SameName(videoDriver, "wayland")) x11 = false;
    if (SameName(videoDriver, "kmsdrm")) x11 = wayland = false;
    if (x11) return FolderName("x11", XServer(x11Display));
    if (wayland) return FolderName("wayland", waylandDisplay);
    return "console";
}

std::string InstanceFolder() {
    std::string folder = InstanceFolderFor(std::getenv("XDG_RUNTIME_DIR"), "/tmp");
    if (folder.empty()) return folder;
    folder += "/" + InstanceDisplay(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                    std::getenv("WAYLAND_DISPLAY"));
    return MakePrivateFolder(folder) ? folder : std::string();
}

std::string InstanceKey(const std::u16string& className) {
    std::string utf8;
    for (size_t i = 0; i < className.size();) {
        char32_t c;
        i += DecodeUtf16(className.data() + i, className.size() - i, c);
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        // Encoded as UTF-8 (a lone surrogate as its three bytes): only the hex text is used.
        unsigned char bytes[4];
        utf8.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(c, bytes));
    }
    std::string key;
    for (unsigned char byte : utf8) AppendHex(key, byte, 2);
    return key;
}

std::string InstanceSocketPath(const std::string& folder, const std::string& key) {
    if (folder.empty()) return std::string();
    const size_t room = sizeof(sockaddr_un{}.sun_path) - 1;
    std::string path = folder + "/" + key + ".sock";
    if (path.size() <= room) return path;
    path = folder + "/h";
    AppendHex(path, Hash(key), 16);
    path += ".sock";
    return path.size() <= room ? path : std::string();
}

}  // namespace platform
