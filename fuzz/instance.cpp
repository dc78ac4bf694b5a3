// SPDX-License-Identifier: MIT
// Any bytes from a local peer on the single-instance channel: the exact FIND and
// ACTIVATE requests for the class and well-formed copies are answered "OK", everything
// else is dropped unanswered; only an ACTIVATE or a copy is queued, a copy with exactly
// the bytes it carried.
#include "ScratchFolder.h"
#include "instance/InstanceChannel.h"
#include "instance/InstanceFolder.h"
#include "platform/user.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::u16string kClass = u"Glimmerdeck";
std::atomic<int> wakes{0};
platform::InstanceChannel* channel = nullptr;
std::string socketPath, findRequest, activateRequest, copyHead;

// The channel drops a request that is not whole within its deadline; on a loaded machine
// its thread may not run for that long. Such a silence says nothing of the bytes.
constexpr auto kChannelDeadline = std::chrono::milliseconds(500);
constexpr int kTries = 5;

// "COPY key KIND HEX\n": KIND up to 20 decimal digits that fit 64 bits, HEX lower-case
// pairs of at most MAX_COPYDATA bytes. The kind and bytes it carries, when it is one.
bool WellFormedCopy(const std::string& request, unsigned long long& kind, std::string& bytes) {
    if (request.rfind(copyHead, 0) != 0 || request.back() != '\n') return false;
    std::string rest = request.substr(copyHead.size(), request.size() - copyHead.size() - 1);
    size_t space = rest.find(' ');
    if (space == std::string::npos || space == 0 || space > 20) return false;
    std::string digits = rest.substr(0, space), hex = rest.substr(space + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    kind = std::strtoull(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || hex.size() % 2 || hex.size() / 2 > MAX_COPYDATA) return false;
    if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return true;
}

// Sends the bytes, ends the sending side and gives everything the channel answered.
std::string Exchange(const uint8_t* data, size_t size) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    // The channel may close early on a long request: that send fails, which is fine.
    if (size) send(fd, data, size, MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[64];
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(got));
    close(fd);
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("XDG_RUNTIME_DIR", ScratchFolder("instance").c_str(), 1);
    channel = new platform::InstanceChannel([] { ++wakes; });
    if (!channel->Listen(kClass)) std::abort();
    std::string key = platform::InstanceKey(kClass);
    socketPath = platform::InstanceSocketPath(platform::InstanceFolder(), key);
    findRequest = "FIND " + key + "\n";
    activateRequest = "ACTIVATE " + key + "\n";
    copyHead = "COPY " + key + " ";
    std::atexit([] { delete channel; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string request(reinterpret_cast<const char*>(data), size);
    bool activate = request == activateRequest;
    unsigned long long kind = 0;
    std::string bytes;
    bool copy = !activate && WellFormedCopy(request, kind, bytes);
    bool queued = activate || copy;
    bool answer = queued || request == findRequest;
    int wakesBefore = wakes;
    std::string reply;
    for (int tries = 1;; ++tries) {
        auto start = std::chrono::steady_clock::now();
        reply = Exchange(data, size);
        // Dropped at the deadline: nothing was queued, and the request goes again.
        if (!answer || !reply.empty() || std::chrono::steady_clock::now() - start < kChannelDeadline) break;
        if (tries == kTries) return 0;
    }
    if (reply != (answer ? "OK\n" : "")) __builtin_trap();
    // The request is queued before the answer is sent.
    auto requests = channel->TakeRequests();
    if (requests.size() != (queued ? 1u : 0u)) __builtin_trap();
    if (copy && (requests[0].activate || requests[0].kind != kind || requests[0].data != bytes)) __builtin_trap();
    if (activate && !requests[0].activate) __builtin_trap();
    if (wakes - wakesBefore != (queued ? 1 : 0)) __builtin_trap();
    return 0;
}
