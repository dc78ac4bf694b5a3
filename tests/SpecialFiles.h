// SPDX-License-Identifier: MIT
// Files that are not regular files, made for a test: a FIFO and a listening socket.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Runs rescue, again and again, once a generous bound has passed without the watchdog
// being destroyed: a call that would wait for good is released, and the test fails on
// Fired() instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue, std::chrono::seconds bound = std::chrono::seconds(10))
        : rescue_(std::move(rescue)), thread_([this, bound] { Watch(bound); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool Fired() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    void Watch(std::chrono::seconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, bound, [this] { return done_; })) return;
        while (!done_) {
            fired_ = true;
            rescue_();
            wake_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }

    std::function<void()> rescue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// A FIFO at path. Should code under test wait in its open for a writer, the watchdog
// lets it go by coming and going as a writer.
class GuardedFifo {
public:
    explicit GuardedFifo(std::string path)
        : path_(std::move(path)), made_(mkfifo(path_.c_str(), 0600) == 0), watchdog_([this] {
              int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
              if (writer >= 0) close(writer);
          }) {}

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    // Whether some open had to be let go.
    bool Rescued() { return watchdog_.Fired(); }

private:
    std::string path_;
    bool made_;
    Watchdog watchdog_;
};

// The address of a Unix-domain socket at path.
inline sockaddr_un UnixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A Unix-domain stream socket bound to path (its file made), or -1.
inline int BoundSocket(const std::string& path) {
    sockaddr_un address = UnixAddress(path);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// A listening Unix-domain socket at path, closed (its file stays) with the object.
class SocketFile {
public:
    explicit SocketFile(const std::string& path) {
        fd_ = BoundSocket(path);
        if (fd_ >= 0 && listen(fd_, 1) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~SocketFile() {
        if (fd_ >= 0) close(fd_);
    }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;
    bool Made() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
