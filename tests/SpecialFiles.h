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
#include <mutex>
#include <string>
#include <thread>

// A FIFO at path. Should code under test wait in its open for a writer, a watchdog opens
// it for writing once a generous bound has passed, so the test fails (Rescued) instead
// of hanging.
class GuardedFifo {
public:
    explicit GuardedFifo(std::string path) : path_(std::move(path)) {
        made_ = mkfifo(path_.c_str(), 0600) == 0;
        watchdog_ = std::thread([this] { Watch(); });
    }
    ~GuardedFifo() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watchdog_.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    // Whether some open had to be released by the watchdog.
    bool Rescued() {
        std::lock_guard<std::mutex> lock(mutex_);
        return rescued_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
        while (!done_) {
            // A writer that comes and goes lets a waiting reader's open return.
            int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                rescued_ = true;
                close(writer);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }

    std::string path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool rescued_ = false;
    std::thread watchdog_;
};

// A listening Unix-domain socket at path, closed (its file stays) with the object.
class SocketFile {
public:
    explicit SocketFile(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 1) != 0) {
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
