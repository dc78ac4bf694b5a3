/*
 * Lets one process per user answer for a window class key over a Unix stream socket in the
 * instance folder, and lets other processes send it FIND or ACTIVATE. Listen binds one socket per
 * key and counts its uses; the first one also creates a self-pipe and starts the single thread
 * that runs Serve. Serve polls the pipe and every listening socket, takes one client at a time,
 * and replies "OK" only to a same-user peer whose one line names a verb and the socket's own key.
 * An ACTIVATE queues the class name under mutex_ and calls wake_; the loop's thread collects the
 * queue with TakeActivations. Changes to listeners happen under mutex_ and are followed by Poke,
 * so the thread rebuilds its poll set.
 */
#include "kernel/InstanceChannel.h"

#include "backend/Backend.h"
#include "kernel/Handles.h"
#include "kernel/InstanceFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// A request is one line: a verb, a space, the class key, a newline. Anything longer is
// not ours and is dropped unread.
constexpr size_t kMaxRequest = 512;
// How long either side waits for the other's line before giving up on it.
constexpr int kRequestTimeoutMs = 500;
// Longer than the server's wait, because the server answers one connection at a time and a client
// may queue behind others.
constexpr int kReplyTimeoutMs = 2000;

// Fails for an empty path or one with no room left for its terminator, since sun_path must hold
// both.
bool Address(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// SO_PEERCRED reports the credentials of the process at the other end. Both sides check them: the
// client checks the server, and Serve checks each client.
bool PeerIsThisUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
    return peer.uid == getuid();
}

// Reads one line (newline included) within timeoutMs; false when the peer sends more than
// kMaxRequest bytes, stops early or takes too long.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    // One deadline covers every retry and partial read, so EINTR cannot stretch the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[kMaxRequest];
    line.clear();
    while (line.size() < kMaxRequest) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // Asks for no more than the room left, so line never grows past kMaxRequest. Reaching that
        // size without a newline ends the loop with false.
        ssize_t got = recv(fd, buffer, kMaxRequest - line.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        line.append(buffer, static_cast<size_t>(got));
        size_t end = line.find('\n');
        if (end != std::string::npos) return end + 1 == line.size();  // nothing may follow
    }
    return false;
}

// Loops because send may write only part of the text.
bool SendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL: a peer that vanished must not end this process with SIGPIPE.
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Blocking socket; the caller owns the returned descriptor, and -1 means any failure.
int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!Address(path, address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends "verb key" to the process answering for className and waits for its "OK".
bool Request(const std::u16string& className, const char* verb) {
    // Both processes derive the same key, and so the same socket path, from the class name.
    std::string key = InstanceKey(className);
    int fd = ConnectTo(InstanceSocketPath(InstanceFolder(), key));
    if (fd < 0) return false;
    std::string reply;
    // The peer is checked before the key is sent, so a socket bound by another user never receives
    // the request line.
    bool ok = PeerIsThisUser(fd) && SendAll(fd, std::string(verb) + " " + key + "\n") &&
              ReadLine(fd, reply, kReplyTimeoutMs) && reply == "OK\n";
    close(fd);
    return ok;
}

}  // namespace

InstanceChannel::InstanceChannel(std::function<void()> wake) : wake_(std::move(wake)) {}

// stopping_ is set under the lock and then Poke wakes poll, so Serve returns at the top of its
// loop. The join comes before any listener is closed, so the thread never polls a closed
// descriptor.
InstanceChannel::~InstanceChannel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    Poke();
    if (thread_.joinable()) thread_.join();
    for (auto& [key, listener] : listeners_) {
        unlink(listener.path.c_str());
        close(listener.fd);
    }
    for (int fd : closing_) close(fd);
    if (pokeRead_ >= 0) close(pokeRead_);
    if (pokeWrite_ >= 0) close(pokeWrite_);
}

// A key this process already listens on only gains a use.
bool InstanceChannel::Listen(const std::u16string& className) {
    std::string key = InstanceKey(className);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = listeners_.find(key);
    if (found != listeners_.end()) {
        found->second.uses++;
        return true;
    }
    std::string path = InstanceSocketPath(InstanceFolder(), key);
    sockaddr_un address;
    if (!Address(path, address)) return false;
    // Non-blocking, so an accept4 with nothing pending fails at once and Serve moves on instead of
    // stalling.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    auto bindTo = [&] { return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindTo();
    // EADDRINUSE means the socket file exists. Whether a connect succeeds tells a live owner apart
    // from a leftover file.
    if (!bound && errno == EADDRINUSE) {
        int live = ConnectTo(path);
        if (live >= 0) {  // another process answers for this class
            close(live);
            close(fd);
            return false;
        }
        unlink(path.c_str());  // stale: its process ended without removing it
        bound = bindTo();
    }
    // Queue of up to 8 pending connections.
    if (!bound || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    // The pipe and thread are made once, with the first listener, and last until destruction. The
    // pipe is non-blocking so Poke never waits and Serve's drain stops when it is empty.
    if (!thread_.joinable()) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
            unlink(path.c_str());
            close(fd);
            return false;
        }
        pokeRead_ = pipeFds[0];
        pokeWrite_ = pipeFds[1];
        thread_ = std::thread([this] { Serve(); });
    }
    // Inserted under the lock before Poke, so the woken thread's next snapshot includes it.
    listeners_[key] = Listener{className, path, fd, 1};
    Poke();
    return true;
}

// Only the last use removes the socket. Its descriptor is queued in closing_ rather than closed
// here, because Serve may be polling it at this moment.
void InstanceChannel::StopListening(const std::u16string& className) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = listeners_.find(InstanceKey(className));
    if (found == listeners_.end() || --found->second.uses > 0) return;
    unlink(found->second.path.c_str());
    closing_.push_back(found->second.fd);
    listeners_.erase(found);
    Poke();
}

bool InstanceChannel::FindRemote(const std::u16string& className) { return Request(className, "FIND"); }

bool InstanceChannel::ActivateRemote(const std::u16string& className) { return Request(className, "ACTIVATE"); }

// The swap empties the queue in one step under the lock; names keep their arrival order.
std::vector<std::u16string> InstanceChannel::TakeActivations() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::u16string> taken;
    taken.swap(activations_);
    return taken;
}

// Unlinks the files only; the descriptors stay open.
void InstanceChannel::RemoveSockets() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, listener] : listeners_) unlink(listener.path.c_str());
}

// Does nothing before the first Listen has made the pipe.
void InstanceChannel::Poke() {
    if (pokeWrite_ < 0) return;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pokeWrite_, &byte, 1);  // a full pipe already pokes
}

// The channel's thread: waits on the listening sockets and answers one connection at a
// time. It only reads and writes sockets; activations go to the loop's thread.
void InstanceChannel::Serve() {
    std::vector<pollfd> fds;
    std::vector<std::string> keys;
    for (;;) {
        fds.clear();
        keys.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Descriptors removed since the last round are closed only here, after this thread has
            // stopped polling them.
            for (int fd : closing_) close(fd);
            closing_.clear();
            if (stopping_) return;
            // The pipe is fds[0], so the listener at fds[i] has its key in keys[i - 1].
            fds.push_back(pollfd{pokeRead_, POLLIN, 0});
            for (auto& [key, listener] : listeners_) {
                fds.push_back(pollfd{listener.fd, POLLIN, 0});
                keys.push_back(key);
            }
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // After a poke, no connections are accepted this round. Pending ones stay queued, and the
        // next poll reports them again.
        if (fds[0].revents) {
            char drain[64];
            while (read(pokeRead_, drain, sizeof drain) > 0) {
            }
            continue;  // the set of sockets may have changed
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int client = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            if (PeerIsThisUser(client) && ReadLine(client, request, kRequestTimeoutMs)) {
                // Only an exact line counts: the socket for key "abc" answers "FIND abc\n" but not
                // "FIND abd\n".
                bool activate = request == "ACTIVATE " + keys[i - 1] + "\n";
                bool find = request == "FIND " + keys[i - 1] + "\n";
                bool answer = false;
                if (activate || find) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Looked up again because StopListening may have removed the key while the
                    // line was being read.
                    auto listener = listeners_.find(keys[i - 1]);
                    answer = listener != listeners_.end();
                    if (answer && activate) activations_.push_back(listener->second.className);
                }
                // wake_ runs after the lock is released.
                if (answer && activate && wake_) wake_();
                // An unanswered client only sees the connection close, and its ReadLine fails.
                if (answer) SendAll(client, "OK\n");
            }
            close(client);
        }
    }
}

InstanceChannel& ProcessInstanceChannel() {
    // Created on the loop's thread, which also chose the backend; lives to process exit
    // because its thread may still be waiting then.
    static InstanceChannel* channel = [] {
        Backend* backend = &CurrentBackend();
        auto* created = new InstanceChannel([backend] {
            if (backend) backend->Wake();
        });
        // At exit, the socket files are removed so later processes find no leftovers.
        std::atexit([] { ProcessInstanceChannel().RemoveSockets(); });
        return created;
    }();
    return *channel;
}

namespace {

struct RemoteWindow {
    std::u16string className;
};

}  // namespace

// One handle per class key. It is reused while LookupHandle still finds it, and replaced once it
// no longer does.
HWND RemoteWindowHandle(const std::u16string& className) {
    static std::map<std::string, HWND>* handles = new std::map<std::string, HWND>;
    HWND& handle = (*handles)[InstanceKey(className)];
    if (!handle || !LookupHandle(handle, HandleKind::RemoteWindow))
        handle = static_cast<HWND>(NewHandle(HandleKind::RemoteWindow, new RemoteWindow{className}));
    return handle;
}

// False for any handle that is not a live RemoteWindow handle.
bool RemoteWindowClass(HWND hwnd, std::u16string& className) {
    auto* remote = Lookup<RemoteWindow>(hwnd, HandleKind::RemoteWindow);
    if (!remote) return false;
    className = remote->className;
    return true;
}

}  // namespace platform
