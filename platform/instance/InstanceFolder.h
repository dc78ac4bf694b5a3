// SPDX-License-Identifier: MIT
// Where the single-instance channel keeps its sockets, and how a window class
// becomes a socket name.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Appends the lowest digits hex digits of value, lower case: the channel's names and
// requests carry bytes this way.
void AppendHex(std::string& out, uint64_t value, int digits);

// The per-user folder for channel sockets: "<runtimeDir>/glimmerdeck" when runtimeDir is
// a folder of this user that nobody else may enter, else "<tmpBase>/glimmerdeck-<uid>".
// Each folder is made with mode 0700 when missing and accepted only when lstat shows a
// real folder owned by this user with no group or other access. Empty when neither is
// safe; refused (when not null) then names the last folder refused.
std::string ChooseInstanceFolder(const char* runtimeDir, const char* tmpBase, std::string* refused = nullptr);

// ChooseInstanceFolder, and when no folder is safe, one line on standard error the first
// time in the process: the channel, and so the single instance, is off.
std::string InstanceFolderFor(const char* runtimeDir, const char* tmpBase);

// The display a process shows on, as a folder name: "x11-" and the hex of the X display
// without its screen number, "wayland-" and the hex of the Wayland socket, or "console".
// SDL's video driver choice (SDL_VIDEODRIVER) decides between them when it names one;
// otherwise X11 comes first, as SDL tries it first. A long name is hashed.
std::string InstanceDisplay(const char* videoDriver, const char* x11Display, const char* waylandDisplay);

// InstanceFolderFor this process's $XDG_RUNTIME_DIR and /tmp, with a folder of its own for
// this process's display inside: one instance per display. Empty when none is safe.
std::string InstanceFolder();

// The class name as the channel compares it: lower-cased (class names compare without
// regard to case), UTF-8, hex-encoded so that no byte of it can act on a path.
std::string InstanceKey(const std::u16string& className);

// The socket path for a key inside folder; a hashed name when the hex text would not fit
// a Unix socket address. Empty when folder is empty or even that would not fit.
std::string InstanceSocketPath(const std::string& folder, const std::string& key);

}  // namespace platform
