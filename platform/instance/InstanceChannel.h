// SPDX-License-Identifier: MIT
// The single-instance channel: each process answers, through a Unix-domain socket per
// top-level window class, whether it has a window of that class and activates it on
// request. Only processes of the same user may talk (both sides check the peer's uid).
// No peer can hold either side: a request gives up after a short deadline, and the
// channel's thread serves all its clients at once, each with a deadline of its own.
#pragma once

#include "platform/types.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class InstanceChannel {
public:
    // wake is called from the channel's thread when an activation request is waiting
    // for TakeActivations; it must be thread-safe.
    explicit InstanceChannel(std::function<void()> wake);
    // Stops answering and removes this channel's sockets.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Starts answering for className (counted: each Listen wants one StopListening).
    // Replaces a stale socket, under a lock on the folder so that two processes that
    // both found it stale cannot remove each other's new one; false when the channel
    // cannot be opened or another process (even a stopped one) owns the class.
    bool Listen(const std::u16string& className);
    // Stops answering for className once its last Listen is undone.
    void StopListening(const std::u16string& className);

    // Whether a process of this user answers for className within a short deadline; a
    // process that does not answer in time counts as none.
    static bool FindRemote(const std::u16string& className);
    // Asks that process to activate its window of className; true when it accepted in time.
    static bool ActivateRemote(const std::u16string& className);
    // Hands that process's window of className a copy of data (WM_COPYDATA); true when it
    // accepted in time. data must be at most MAX_COPYDATA bytes.
    static bool CopyRemote(const std::u16string& className, uintptr_t kind, const std::string& data);

    // What another process asked of a window class, in the order asked.
    struct Request {
        std::u16string className;
        bool activate;     // else a copy of data
        uintptr_t kind;    // the copy's dwData
        std::string data;  // the copy's bytes
    };
    // The requests waiting since the last call (loop thread).
    std::vector<Request> TakeRequests();

    // Removes every socket file of this channel (at process exit).
    void RemoveSockets();

private:
    struct Listener {
        std::u16string className;
        std::string path;
        int fd = -1;
        int uses = 0;
    };

    // A connection being read: its request must be whole before its deadline.
    struct Client {
        int fd;
        std::string key;
        std::string request;
        std::chrono::steady_clock::time_point deadline;
    };

    void Serve();
    void Accept(int listenerFd, const std::string& key, std::vector<Client>& clients);
    // Reads what the client sent; true when it is done with (answered or dropped).
    bool Read(Client& client);
    void Answer(const Client& client);
    void Poke();

    std::function<void()> wake_;
    std::mutex mutex_;
    std::map<std::string, Listener> listeners_;  // by key
    std::vector<int> closing_;                   // closed by the thread, which may be polling them
    std::vector<Request> requests_;
    int pokeRead_ = -1;
    int pokeWrite_ = -1;
    bool stopping_ = false;
    std::thread thread_;
};

// The channel of this process; it wakes the display backend's wait.
InstanceChannel& ProcessInstanceChannel();

// A handle standing for another process's window of className (the same handle for the
// same class, so repeated look-ups use no more handles).
HWND RemoteWindowHandle(const std::u16string& className);
// The class name behind a remote window handle; false when hwnd is not one.
bool RemoteWindowClass(HWND hwnd, std::u16string& className);

}  // namespace platform
