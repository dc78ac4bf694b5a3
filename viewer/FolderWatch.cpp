// SPDX-License-Identifier: MIT
#include "viewer/FolderWatch.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Convert.h"
#include "platform/windows.h"
#include "viewer/Application.h"
#include "viewer/Navigation.h"

namespace {

// Posted to the main window when the folder's changes wait to be read.
constexpr UINT kFolderChanged = WM_USER + 0x100;
// Timers of the main window besides the slide show's.
constexpr UINT_PTR kSettleTimer = 0x5701;
constexpr UINT_PTR kRelistTimer = 0x5702;
// A burst is taken as one once the folder has rested this long, or this long after its
// first change when it goes on changing.
constexpr UINT kRestMs = 300;
constexpr DWORD kLongestWaitMs = 1200;
// How often a folder that tells of no changes is listed again.
constexpr UINT kRelistMs = 10000;
// The transition that brings on the photo after a deleted one, as a step forward does.
constexpr int kNextEffect = 39;

HANDLE Change = INVALID_HANDLE_VALUE;
WNDPROC ToolkitProc = nullptr;
// Names of files created in the folder and not yet closed.
std::set<std::string> Writing;
// Names moved to another name in the folder, to the new name; and the last one moved away.
std::unordered_map<std::string, std::string> Renamed;
std::string MovedAway;
DWORD FirstChange = 0;
bool Settling = false;

std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void TakeRecords() {
    if (Change == INVALID_HANDLE_VALUE) return;
    alignas(FILE_NOTIFY_INFORMATION) char buffer[16 * 1024];
    DWORD returned = 0, available = 0;
    while (CeGetFileNotificationInfo(Change, 0, buffer, sizeof buffer, &returned, &available) && returned > 0) {
        for (DWORD at = 0;;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
            WCHAR name[MAX_PATH];
            size_t units = std::min<size_t>(record->FileNameLength / sizeof(WCHAR), MAX_PATH - 1);
            std::memcpy(name, record->FileName, units * sizeof(WCHAR));
            name[units] = u'\0';
            NoteFolderChange(record->Action, WideToNarrow(name));
            if (record->NextEntryOffset == 0) break;
            at += record->NextEntryOffset;
        }
    }
}

void Settled(HWND window, UINT, UINT_PTR, DWORD) {
    KillTimer(window, kSettleTimer);
    Settling = false;
    TakeRecords();
    FollowFolder();
}

void Relist(HWND, UINT, UINT_PTR, DWORD) { FollowFolder(); }

LRESULT WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kFolderChanged) return CallWindowProcW(ToolkitProc, window, message, wParam, lParam);
    if (reinterpret_cast<HANDLE>(wParam) != Change) return 0;  // a watch closed since
    TakeRecords();
    DWORD now = GetTickCount();
    if (!Settling) {
        Settling = true;
        FirstChange = now;
    }
    // Each change puts the update off until the folder rests, but not for ever.
    if (now - FirstChange < kLongestWaitMs) SetTimer(window, kSettleTimer, kRestMs, Settled);
    return 0;
}

}  // namespace

void WatchFolder() {
    HWND window = MainWindow.GetHandle();
    if (!window || !IsWindow(window)) return;
    StopWatching();
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
    if (current != WatchProc) {
        ToolkitProc = current;
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc));
    }
    Change = FindFirstChangeNotificationW(NarrowToWide(CurrentFolder.GetText()), FALSE,
                                          FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (Change != INVALID_HANDLE_VALUE) {
        PostChangeNotifications(Change, window, kFolderChanged);
    } else {
        MainLog.Log(LOG_INFO, "Folder listed again every %u s", kRelistMs / 1000);
        SetTimer(window, kRelistTimer, kRelistMs, Relist);
    }
}

void FollowOverdue() {
    HWND window = MainWindow.GetHandle();
    if (Settling && GetTickCount() - FirstChange >= kLongestWaitMs) Settled(window, WM_TIMER, kSettleTimer, 0);
}

void StopWatching() {
    HWND window = MainWindow.GetHandle();
    if (window && IsWindow(window)) {
        KillTimer(window, kSettleTimer);
        KillTimer(window, kRelistTimer);
    }
    if (Change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(Change);
    Change = INVALID_HANDLE_VALUE;
    Writing.clear();
    Renamed.clear();
    MovedAway.clear();
    Settling = false;
}

void NoteFolderChange(DWORD action, const char* name) {
    if (!*name) {
        Writing.clear();
    } else if (action == FILE_ACTION_ADDED) {
        Writing.insert(name);
    } else {
        Writing.erase(name);
    }
    // A move within the folder comes as its old name, then at once its new one.
    if (action == FILE_ACTION_RENAMED_NEW_NAME && !MovedAway.empty()) Renamed[MovedAway] = name;
    MovedAway = action == FILE_ACTION_RENAMED_OLD_NAME ? name : "";
}

bool FollowFolder() {
    cList scanned;
    ListPhotos(CurrentFolder.GetText(), scanned);
    std::vector<std::string> listed;
    listed.reserve(static_cast<size_t>(scanned.GetCount()));
    for (int index = 0; index < scanned.GetCount(); ++index) {
        const char* path = scanned.GetAt(index).GetText();
        if (Writing.empty() || !Writing.count(BaseName(path))) listed.emplace_back(path);
    }
    if (listed.empty()) {
        Renamed.clear();
        return false;
    }

    std::vector<std::string> old;
    old.reserve(static_cast<size_t>(PhotoList.GetCount()));
    for (int index = 0; index < PhotoList.GetCount(); ++index) old.emplace_back(PhotoList.GetAt(index).GetText());
    const int oldListed = std::min(ListedPhotos, static_cast<int>(old.size()));
    if (std::equal(listed.begin(), listed.end(), old.begin(), old.begin() + oldListed)) {
        Renamed.clear();
        return false;
    }

    std::unordered_map<std::string, int> place;
    place.reserve(listed.size());
    for (size_t index = 0; index < listed.size(); ++index) place.emplace(listed[index], static_cast<int>(index));
    int current = CurrentIndex;
    bool gone = false;
    if (current < oldListed) {
        const std::string& shown = old[static_cast<size_t>(current)];
        auto found = place.find(shown);
        if (found == place.end()) {
            // Renamed on screen: the same photo under its new name.
            auto renamed = Renamed.find(BaseName(shown.c_str()));
            if (renamed != Renamed.end()) found = place.find(CurrentFolder.GetText() + std::string("/") + renamed->second);
        }
        if (found != place.end()) {
            current = found->second;
        } else {
            // The photo after it that is still there, else the first, as Next would wrap.
            gone = true;
            int next = 0;
            for (int later = current + 1; later < oldListed; ++later) {
                auto still = place.find(old[static_cast<size_t>(later)]);
                if (still != place.end()) {
                    next = still->second;
                    break;
                }
            }
            current = next;
        }
    } else {
        current = static_cast<int>(listed.size()) + (current - oldListed);
    }

    Renamed.clear();
    PhotoList.Clear();
    for (const std::string& path : listed) PhotoList.AppendFrom(path.c_str());
    for (size_t index = static_cast<size_t>(oldListed); index < old.size(); ++index) PhotoList.AppendFrom(old[index].c_str());
    ListedPhotos = static_cast<int>(listed.size());
    CurrentIndex = std::clamp(current, 0, PhotoList.GetCount() - 1);
    MainLog.Log(LOG_DEBUG, "FollowFolder %d", PhotoList.GetCount());
    if (gone && IsWindow(MainWindow.GetHandle())) ShowPhoto(kNextEffect);
    return true;
}
