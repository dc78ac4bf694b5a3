// SPDX-License-Identifier: MIT
#include "instance/InstanceSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// How often a connect is tried again while the listener's backlog is full: a Unix-domain
// socket cannot be polled for room in another socket's backlog.
constexpr int kConnectRetryMs = 5;

}  // namespace

// The deadline is a point on the steady clock, so changes to the wall clock neither lengthen nor
// shorten a wait.
Deadline DeadlineIn(int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }

int MillisecondsLeft(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A passed deadline gives 0, not a negative count, because poll would treat a negative timeout
    // as waiting forever.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path so that the copy below, which includes the
    // terminator, fits.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

ConnectResult ConnectWithin(const std::string& path, Deadline deadline, int& fd) {
    fd = -1;
    sockaddr_un address;
    if (!SocketAddress(path, address)) return ConnectResult::Failed;
    // The socket is non-blocking, so a full backlog makes connect fail with EAGAIN at once instead
    // of waiting past the deadline.
    int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketFd < 0) return ConnectResult::Failed;
    for (;;) {
        if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            fd = socketFd;
            return ConnectResult::Connected;
        }
        int error = errno;
        if (error == EINTR) continue;
        ConnectResult result = ConnectResult::Failed;
        // ENOENT means no socket file exists; ECONNREFUSED means a file exists but nothing accepts
        // on it. Both mean nobody listens.
        if (error == ECONNREFUSED || error == ENOENT) result = ConnectResult::Refused;
        if (error == EAGAIN) {
            // The backlog is full: its owner is stopped or flooded. Try again shortly.
            int left = MillisecondsLeft(deadline);
            if (left > 0) {
                // A poll on no descriptors is only a sleep, cut to the time left: with 3 ms left
                // it sleeps 3 ms, not 5.
                poll(nullptr, 0, left < kConnectRetryMs ? left : kConnectRetryMs);
                continue;
            }
            // The deadline passed while the backlog was still full.
            result = ConnectResult::Busy;
        }
        close(socketFd);
        return result;
    }
}

bool PeerIsThisUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    // The size check makes sure the kernel filled the whole ucred before its uid is trusted.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
    return peer.uid == getuid();
}

bool SendWithin(int fd, const std::string& text, Deadline deadline) {
    size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL: a peer that vanished must not end this process with SIGPIPE.
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Any error other than EAGAIN or EWOULDBLOCK ends the send. A zero return for a nonempty
        // remainder also counts as failure.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        pollfd p{fd, POLLOUT, 0};
        int left = MillisecondsLeft(deadline);
        // An interrupted poll loops back to send. A timed-out poll also loops, and that send then
        // meets left == 0 and fails.
        if (left == 0 || (poll(&p, 1, left) < 0 && errno != EINTR)) return false;
    }
    return true;
}

}  // namespace platform
