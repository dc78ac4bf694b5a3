// SPDX-License-Identifier: MIT
// Change notification through inotify. One piece of background work, alive while a watch
// is open, waits on the inotify descriptor, turns its events into change records and wakes
// the loop, which posts each watch's message; nothing wakes while the folders rest. When
// the platform stops all background work (the loop ends, the screen's memory is replaced)
// events wait in the kernel and the loop starts the reader again on its next look.
#include "kernel/FolderWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/Handles.h"
#include "kernel/Paths.h"
#include "platform/background.h"
#include "platform/kernel.h"

namespace {

// File systems whose folders change behind the kernel's back: inotify tells only of
// changes made on this machine.
bool TellsOfAllChanges(const char* folder) {
    struct statfs system;
    if (statfs(folder, &system) != 0) return true;
    switch (static_cast<unsigned long>(system.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE (sshfs, rclone, ...)
        case 0x01021997:  // 9P
        case 0x73757245:  // Coda
        case 0x5346414F:  // AFS
        case 0x00C36400:  // Ceph
            return false;
        default: return true;
    }
}

// Records waiting beyond this are replaced by one that says changes were lost.
constexpr size_t kMaxWaiting = 256 * 1024;

struct Watch {
    int descriptor = -1;
    HWND window = nullptr;
    UINT message = 0;
    std::string records;  // FILE_NOTIFY_INFORMATION, each aligned to 4 bytes
    bool lost = false;
    bool posted = false;  // the message waits in the queue or its records are being read
};

class Watcher {
public:
    HANDLE Add(const std::string& folder) {
        std::unique_lock lock(mutex_);
        if (inotify_ < 0 && !Start()) return INVALID_HANDLE_VALUE;
        const uint32_t events = IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
        int descriptor = inotify_add_watch(inotify_, folder.c_str(), events);
        if (descriptor < 0) {
            DWORD error = errno == ENOENT ? ERROR_PATH_NOT_FOUND : platform::ErrorFromErrno(errno);
            if (watches_.empty()) {
                lock.unlock();
                Stop();
            }
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        // inotify gives one descriptor per folder: a second watch on it shares the events.
        auto* watch = new Watch;
        watch->descriptor = descriptor;
        watches_.emplace(watch, folder);
        HANDLE handle = platform::NewHandle(platform::HandleKind::Change, watch);
        handles_[watch] = handle;
        return handle;
    }

    void Remove(Watch* watch) {
        std::unique_lock lock(mutex_);
        bool shared = false;
        for (const auto& [other, folder] : watches_) shared = shared || (other != watch && other->descriptor == watch->descriptor);
        if (!shared) inotify_rm_watch(inotify_, watch->descriptor);
        watches_.erase(watch);
        handles_.erase(watch);
        delete watch;
        if (watches_.empty()) {
            lock.unlock();
            Stop();
        }
    }

    bool SetWindow(Watch* watch, HWND window, UINT message) {
        std::lock_guard lock(mutex_);
        watch->window = window;
        watch->message = message;
        watch->posted = false;
        waiting_ = true;
        return true;
    }

    // Moves whole records into buffer; false when the first does not fit.
    bool Take(Watch* watch, char* buffer, DWORD length, DWORD& returned, DWORD& available) {
        std::lock_guard lock(mutex_);
        if (watch->lost) {
            watch->records.clear();
            Append(watch->records, 0, "");
            watch->lost = false;
        }
        size_t taken = 0;
        FILE_NOTIFY_INFORMATION* last = nullptr;
        while (taken < watch->records.size()) {
            auto* record = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(watch->records.data() + taken);
            size_t size = record->NextEntryOffset;
            if (taken + size > length) break;
            std::memcpy(buffer + taken, record, size);
            last = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer + taken);
            taken += size;
        }
        if (!watch->records.empty() && taken == 0) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return false;
        }
        if (last) last->NextEntryOffset = 0;
        watch->records.erase(0, taken);
        returned = static_cast<DWORD>(taken);
        available = static_cast<DWORD>(watch->records.size());
        if (watch->records.empty()) watch->posted = false;
        return true;
    }

    void PostWaiting(void (*post)(HWND, UINT, HANDLE)) {
        if (inotify_.load() >= 0 && !BackgroundRunning(reader_)) Resume();
        if (!waiting_.exchange(false)) return;
        struct Post {
            HWND window;
            UINT message;
            HANDLE handle;
        };
        std::vector<Post> posts;
        {
            std::lock_guard lock(mutex_);
            for (auto& [watch, folder] : watches_) {
                if (!watch->window || watch->posted || (watch->records.empty() && !watch->lost)) continue;
                watch->posted = true;
                posts.push_back({watch->window, watch->message, HandleOf(watch)});
            }
        }
        for (const Post& waiting : posts) post(waiting.window, waiting.message, waiting.handle);
    }

private:
    HANDLE HandleOf(Watch* watch) { return handles_[watch]; }

    // Record layout: three DWORDs, the UTF-16 name, padding to a multiple of 4 bytes.
    static void Append(std::string& records, DWORD action, const char* name) {
        WCHAR wide[MAX_PATH];
        int units = *name ? MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) - 1 : 0;
        if (units < 0) units = 0;
        DWORD nameBytes = static_cast<DWORD>(units * sizeof(WCHAR));
        DWORD size = (3 * sizeof(DWORD) + nameBytes + sizeof(WCHAR) + 3) & ~3u;
        size_t at = records.size();
        records.resize(at + size, '\0');
        DWORD head[3] = {size, action, nameBytes};
        std::memcpy(records.data() + at, head, sizeof head);
        std::memcpy(records.data() + at + sizeof head, wide, nameBytes);
    }

    static DWORD ActionOf(const inotify_event& event, const std::string& folder) {
        if (event.mask & IN_CREATE) {
            // A link or a folder is whole when it appears; a new file is not until closed.
            struct stat status;
            bool fresh = lstat((folder + "/" + event.name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                         status.st_nlink == 1;
            return fresh ? FILE_ACTION_ADDED : FILE_ACTION_MODIFIED;
        }
        if (event.mask & IN_CLOSE_WRITE) return FILE_ACTION_MODIFIED;
        if (event.mask & IN_DELETE) return FILE_ACTION_REMOVED;
        if (event.mask & IN_MOVED_FROM) return FILE_ACTION_RENAMED_OLD_NAME;
        if (event.mask & IN_MOVED_TO) return FILE_ACTION_RENAMED_NEW_NAME;
        return 0;
    }

    bool Start() {
        inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify_ < 0 || pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) {
            SetLastError(platform::ErrorFromErrno(errno));
            if (inotify_ >= 0) close(inotify_);
            inotify_ = -1;
            return false;
        }
        Resume();
        return true;
    }

    // Starts the reader; without a thread the events wait in the kernel for the next try.
    void Resume() {
        char drained[16];
        while (read(stop_[0], drained, sizeof drained) > 0) {
        }
        reader_ = StartBackground([this](const std::atomic<bool>& stop) { Run(stop); },
                                  [this] {
                                      // The pipe is empty and large: the byte always fits.
                                      [[maybe_unused]] ssize_t written = write(stop_[1], "x", 1);
                                  });
    }

    void Stop() {
        if (inotify_ < 0) return;
        StopBackground(reader_);
        reader_ = 0;
        close(stop_[0]);
        close(stop_[1]);
        close(inotify_);
        inotify_ = -1;
    }

    void Run(const std::atomic<bool>& stop) {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!stop) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents) continue;
            ssize_t got = read(inotify_, buffer, sizeof buffer);
            if (got <= 0) continue;
            bool woke = false;
            {
                std::lock_guard lock(mutex_);
                for (ssize_t at = 0; at < got;) {
                    const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
                    woke = Deliver(event) || woke;
                }
            }
            if (woke) {
                waiting_ = true;
                if (void (*wake)() = wake_.load()) wake();
            }
        }
    }

    // Adds the event's record to every watch of its folder; true when one got something.
    bool Deliver(const inotify_event& event) {
        bool delivered = false;
        for (auto& [watch, folder] : watches_) {
            bool overflow = (event.mask & IN_Q_OVERFLOW) != 0;
            if (!overflow && watch->descriptor != event.wd) continue;
            if (overflow || (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
                watch->lost = true;
                delivered = true;
                continue;
            }
            DWORD action = event.len > 0 ? ActionOf(event, folder) : 0;
            if (action == 0) continue;
            if (watch->records.size() > kMaxWaiting)
                watch->lost = true;
            else
                Append(watch->records, action, event.name);
            delivered = true;
        }
        return delivered;
    }

    std::mutex mutex_;
    std::map<Watch*, std::string> watches_;  // each watch and its folder
    std::map<Watch*, HANDLE> handles_;
    std::atomic<int> inotify_{-1};
    int stop_[2] = {-1, -1};
    BackgroundWork reader_ = 0;
    std::atomic<bool> waiting_{false};

public:
    std::atomic<void (*)()> wake_{nullptr};
};

Watcher& TheWatcher() {
    static Watcher watcher;
    return watcher;
}

Watch* LookupWatch(HANDLE change) { return platform::LookupGiven<Watch>(change, platform::HandleKind::Change); }

}  // namespace

namespace platform {

void SetChangeWake(void (*wake)()) { TheWatcher().wake_ = wake; }

void PostWaitingChanges(void (*post)(HWND, UINT, HANDLE)) { TheWatcher().PostWaiting(post); }

}  // namespace platform

HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD) {
    std::string folder;
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!platform::ToNativePath(pathName, folder)) return INVALID_HANDLE_VALUE;
    if (watchSubtree || !TellsOfAllChanges(folder.c_str())) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    return TheWatcher().Add(folder);
}

BOOL CeGetFileNotificationInfo(HANDLE change, DWORD, LPVOID buffer, DWORD bufferLength, LPDWORD bytesReturned,
                               LPDWORD bytesAvailable) {
    Watch* watch = LookupWatch(change);
    if (!watch) return FALSE;
    if (!buffer && bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD returned = 0, available = 0;
    if (!TheWatcher().Take(watch, static_cast<char*>(buffer), bufferLength, returned, available)) return FALSE;
    if (bytesReturned) *bytesReturned = returned;
    if (bytesAvailable) *bytesAvailable = available;
    return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE change) {
    Watch* watch = LookupWatch(change);
    if (!watch) return FALSE;
    platform::FreeHandle(change);
    TheWatcher().Remove(watch);
    return TRUE;
}

BOOL PostChangeNotifications(HANDLE change, HWND window, UINT message) {
    Watch* watch = LookupWatch(change);
    return watch && TheWatcher().SetWindow(watch, window, message) ? TRUE : FALSE;
}
