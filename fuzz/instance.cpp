// SPDX-License-Identifier: MIT
// Any bytes from a local peer on the single-instance channel: the exact FIND and
// ACTIVATE requests for the class are answered "OK", everything else is dropped
// unanswered, and only an exact ACTIVATE asks for an activation.
#include "kernel/InstanceChannel.h"
#include "kernel/InstanceFolder.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::u16string kClass = u"Glimmerdeck";
std::atomic<int> wakes{0};
platform::InstanceChannel* channel = nullptr;
std::string socketPath, findRequest, activateRequest, folder;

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
    char runtime[] = "/tmp/fuzz-instance-XXXXXX";
    if (!mkdtemp(runtime)) std::abort();
    folder = runtime;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    channel = new platform::InstanceChannel([] { ++wakes; });
    if (!channel->Listen(kClass)) std::abort();
    std::string key = platform::InstanceKey(kClass);
    socketPath = platform::InstanceSocketPath(platform::InstanceFolder(), key);
    findRequest = "FIND " + key + "\n";
    activateRequest = "ACTIVATE " + key + "\n";
    std::atexit([] {
        delete channel;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string request(reinterpret_cast<const char*>(data), size);
    int wakesBefore = wakes;
    std::string reply = Exchange(data, size);
    bool activate = request == activateRequest;
    bool answer = activate || request == findRequest;
    if (reply != (answer ? "OK\n" : "")) __builtin_trap();
    // The activation is queued before the answer is sent.
    if (channel->TakeActivations().size() != (activate ? 1u : 0u)) __builtin_trap();
    if (wakes - wakesBefore != (activate ? 1 : 0)) __builtin_trap();
    return 0;
}
