// SPDX-License-Identifier: MIT
// Socket helpers of the single-instance channel. Every wait is bounded by a deadline, so
// that no peer (silent, flooding or stopped) can hold the loop's thread.
#pragma once

#include <sys/un.h>

#include <chrono>
#include <string>

namespace platform {

using Deadline = std::chrono::steady_clock::time_point;

// A deadline ms milliseconds from now.
Deadline DeadlineIn(int ms);
// Milliseconds left until deadline, 0 when it passed.
int MillisecondsLeft(Deadline deadline);

enum class ConnectResult {
    Connected,  // fd is a connected, non-blocking socket
    Refused,    // nobody listens there: no socket, or one its process left behind
    Busy,       // a listener exists but took no connection before the deadline (stopped, flooded)
    Failed,     // anything else
};

// Connects to the Unix-domain socket at path without waiting past deadline.
ConnectResult ConnectWithin(const std::string& path, Deadline deadline, int& fd);
// Whether the peer of a connected Unix-domain socket runs as this user.
bool PeerIsThisUser(int fd);
// Sends text on a non-blocking socket before deadline; never raises SIGPIPE.
bool SendWithin(int fd, const std::string& text, Deadline deadline);
// Fills a socket address; false when path is empty or too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address);

}  // namespace platform
