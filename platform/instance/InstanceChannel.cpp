// SPDX-License-Identifier: MIT
#include "instance/InstanceChannel.h"

#include "backend/Backend.h"
#include "kernel/Handles.h"
#include "instance/InstanceFolder.h"
#include "instance/InstanceSocket.h"
#include "platform/user.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// A request is one line: a verb, a space, the class key, a newline; a copy has its kind
// and its bytes in hex before the newline. Anything longer is not ours and is dropped.
constexpr size_t kMaxRequest = 2 * MAX_COPYDATA + 1024;
// Copies waiting for the loop's thread; more are refused, so that a flood of them
// cannot grow the process.
constexpr size_t kMaxWaitingCopies = 16;
// How long a client may take to send its line once connected.
constexpr int kRequestTimeoutMs = 500;
// How long a whole request (connect, send, answer) may hold the asking thread, which is
// the loop's: a process that takes longer counts as no process at all.
constexpr int kAskTimeoutMs = 400;
// Connections served at once; beyond that the oldest makes room, so that silent local
// clients cannot lock out a real one.
constexpr size_t kMaxClients = 64;

// Reads one line (newline included) before deadline; false when the peer sends more than
// kMaxRequest bytes, more after the newline, stops early or takes too long.
bool ReadLineWithin(int fd, std::string& line, Deadline deadline) {
    char buffer[512];
    line.clear();
    while (line.size() < sizeof buffer) {
        ssize_t got = recv(fd, buffer, sizeof buffer - line.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLIN, 0};
            int left = MillisecondsLeft(deadline);
            if (left == 0 || (poll(&p, 1, left) < 0 && errno != EINTR)) return false;
            continue;
        }
        if (got <= 0) return false;
        line.append(buffer, static_cast<size_t>(got));
        size_t end = line.find('\n');
        if (end != std::string::npos) return end + 1 == line.size();  // nothing may follow
    }
    return false;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) AppendHex(hex, byte, 2);
    return hex;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads "KIND HEX" (decimal kind, lower-case hex bytes, nothing else); false on anything else.
bool ParseCopy(const std::string& text, uintptr_t& kind, std::string& data) {
    size_t space = text.find(' ');
    if (space == 0 || space == std::string::npos || space > 20) return false;
    kind = 0;
    for (size_t i = 0; i < space; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        uintptr_t next = kind * 10 + uintptr_t(text[i] - '0');
        if (next / 10 != kind) return false;  // overflow
        kind = next;
    }
    size_t digits = text.size() - space - 1;
    if (digits % 2 != 0 || digits / 2 > MAX_COPYDATA) return false;
    data.clear();
    for (size_t i = space + 1; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        data += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Sends "verb key[ rest]" to the process answering for className and waits for its "OK".
bool Ask(const std::u16string& className, const char* verb, const std::string& rest = std::string()) {
    std::string key = InstanceKey(className);
    Deadline deadline = DeadlineIn(kAskTimeoutMs);
    int fd;
    if (ConnectWithin(InstanceSocketPath(InstanceFolder(), key), deadline, fd) != ConnectResult::Connected)
        return false;
    std::string reply;
    std::string line = std::string(verb) + " " + key + (rest.empty() ? "" : " " + rest) + "\n";
    bool ok = PeerIsThisUser(fd) && SendWithin(fd, line, deadline) &&
              ReadLineWithin(fd, reply, deadline) && reply == "OK\n";
    close(fd);
    return ok;
}

// Holds the channel's folder locked while a socket in it is checked and replaced.
class FolderLock {
public:
    FolderLock(const std::string& folder, Deadline deadline) {
        fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ready_ = true;  // a file system without locks: go on as one process alone would
                return;
            }
            int left = MillisecondsLeft(deadline);
            if (left == 0) return;  // held by a process that does not finish: give up the class
            poll(nullptr, 0, left < 5 ? left : 5);
        }
        ready_ = true;
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Whether the socket may be checked and replaced now.
    bool Ready() const { return ready_; }

private:
    int fd_ = -1;
    bool ready_ = false;
};

// A listening socket at path, replacing one that no process listens on any more; -1 when
// a process owns path (even a stopped one, whose backlog still takes connections).
int BindListener(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, address)) return -1;
    std::string folder = path.substr(0, path.rfind('/'));
    Deadline deadline = DeadlineIn(kAskTimeoutMs);
    FolderLock lock(folder, deadline);
    if (!lock.Ready()) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    auto bindTo = [&] { return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindTo();
    if (!bound && errno == EADDRINUSE) {
        int live = -1;
        if (ConnectWithin(path, deadline, live) == ConnectResult::Refused) {
            unlink(path.c_str());  // stale: its process ended without removing it
            bound = bindTo();
        }
        if (live >= 0) close(live);
    }
    if (!bound || listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

InstanceChannel::InstanceChannel(std::function<void()> wake) : wake_(std::move(wake)) {}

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

bool InstanceChannel::Listen(const std::u16string& className) {
    std::string key = InstanceKey(className);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = listeners_.find(key);
    if (found != listeners_.end()) {
        found->second.uses++;
        return true;
    }
    std::string path = InstanceSocketPath(InstanceFolder(), key);
    int fd = BindListener(path);
    if (fd < 0) return false;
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
    listeners_[key] = Listener{className, path, fd, 1};
    Poke();
    return true;
}

void InstanceChannel::StopListening(const std::u16string& className) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = listeners_.find(InstanceKey(className));
    if (found == listeners_.end() || --found->second.uses > 0) return;
    unlink(found->second.path.c_str());
    closing_.push_back(found->second.fd);
    listeners_.erase(found);
    Poke();
}

bool InstanceChannel::FindRemote(const std::u16string& className) { return Ask(className, "FIND"); }

bool InstanceChannel::ActivateRemote(const std::u16string& className) { return Ask(className, "ACTIVATE"); }

bool InstanceChannel::CopyRemote(const std::u16string& className, uintptr_t kind, const std::string& data) {
    if (data.size() > MAX_COPYDATA) return false;
    return Ask(className, "COPY", std::to_string(kind) + " " + Hex(data));
}

std::vector<InstanceChannel::Request> InstanceChannel::TakeRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Request> taken;
    taken.swap(requests_);
    return taken;
}

void InstanceChannel::RemoveSockets() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, listener] : listeners_) unlink(listener.path.c_str());
}

void InstanceChannel::Poke() {
    if (pokeWrite_ < 0) return;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pokeWrite_, &byte, 1);  // a full pipe already pokes
}

void InstanceChannel::Accept(int listenerFd, const std::string& key, std::vector<Client>& clients) {
    // Bounded, so that a flood cannot keep the thread from the clients it has.
    for (size_t taken = 0; taken < kMaxClients; ++taken) {
        int fd = accept4(listenerFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        if (clients.size() >= kMaxClients) {
            close(clients.front().fd);  // the oldest has had the longest time
            clients.erase(clients.begin());
        }
        clients.push_back(Client{fd, key, std::string(), DeadlineIn(kRequestTimeoutMs)});
    }
}

bool InstanceChannel::Read(Client& client) {
    char buffer[kMaxRequest];
    for (;;) {
        ssize_t got = recv(client.fd, buffer, kMaxRequest - client.request.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;  // else: more to come
        if (got == 0) return true;  // ended before its newline
        client.request.append(buffer, static_cast<size_t>(got));
        size_t end = client.request.find('\n');
        if (end != std::string::npos) {
            if (end + 1 == client.request.size()) Answer(client);  // nothing may follow
            return true;
        }
        if (client.request.size() >= kMaxRequest) return true;
    }
}

void InstanceChannel::Answer(const Client& client) {
    const std::string& request = client.request;
    bool activate = request == "ACTIVATE " + client.key + "\n";
    bool find = request == "FIND " + client.key + "\n";
    const std::string copyHead = "COPY " + client.key + " ";
    bool copy = request.compare(0, copyHead.size(), copyHead) == 0;
    Request queued{std::u16string(), activate, 0, std::string()};
    if (copy && !ParseCopy(request.substr(copyHead.size(), request.size() - copyHead.size() - 1), queued.kind,
                           queued.data))
        return;
    if (!activate && !find && !copy) return;
    bool answer = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto listener = listeners_.find(client.key);
        answer = listener != listeners_.end();
        if (copy && answer) {
            size_t waiting = 0;
            for (const Request& r : requests_) waiting += r.activate ? 0 : 1;
            answer = waiting < kMaxWaitingCopies;
        }
        if (answer && !find) {
            queued.className = listener->second.className;
            requests_.push_back(std::move(queued));
        }
    }
    if (!answer) return;
    if (!find && wake_) wake_();
    SendWithin(client.fd, "OK\n", DeadlineIn(0));  // fits any socket buffer at once
}

// The channel's thread: waits on the listening sockets and on every client at once. It
// only reads and writes sockets; activations go to the loop's thread.
void InstanceChannel::Serve() {
    std::vector<pollfd> fds;
    std::vector<std::string> keys;
    std::vector<Client> clients;
    for (;;) {
        fds.clear();
        keys.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int fd : closing_) close(fd);
            closing_.clear();
            if (stopping_) break;
            fds.push_back(pollfd{pokeRead_, POLLIN, 0});
            for (auto& [key, listener] : listeners_) {
                fds.push_back(pollfd{listener.fd, POLLIN, 0});
                keys.push_back(key);
            }
        }
        const size_t firstClient = fds.size();
        int timeout = -1;
        for (const Client& client : clients) {
            fds.push_back(pollfd{client.fd, POLLIN, 0});
            int left = MillisecondsLeft(client.deadline);
            if (timeout < 0 || left < timeout) timeout = left;
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (fds[0].revents) {
            char drain[64];
            while (read(pokeRead_, drain, sizeof drain) > 0) {
            }
        }
        // Clients first, while their poll entries still match; then the expired ones
        // go, then the new ones come.
        std::vector<Client> waiting;
        for (size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            bool done = fds[firstClient + i].revents ? Read(client) : false;
            if (!done && MillisecondsLeft(client.deadline) == 0) done = true;
            if (done) {
                close(client.fd);
            } else {
                waiting.push_back(std::move(client));
            }
        }
        clients.swap(waiting);
        for (size_t i = 1; i < firstClient; ++i) {
            if (fds[i].revents & POLLIN) Accept(fds[i].fd, keys[i - 1], clients);
        }
    }
    for (const Client& client : clients) close(client.fd);
}

InstanceChannel& ProcessInstanceChannel() {
    // Created on the loop's thread, which also chose the backend; lives to process exit
    // because its thread may still be waiting then.
    static InstanceChannel* channel = [] {
        Backend* backend = &CurrentBackend();
        auto* created = new InstanceChannel([backend] {
            if (backend) backend->Wake();
        });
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

HWND RemoteWindowHandle(const std::u16string& className) {
    static std::map<std::string, HWND>* handles = new std::map<std::string, HWND>;
    HWND& handle = (*handles)[InstanceKey(className)];
    if (!handle || !LookupHandle(handle, HandleKind::RemoteWindow))
        handle = static_cast<HWND>(NewHandle(HandleKind::RemoteWindow, new RemoteWindow{className}));
    return handle;
}

bool RemoteWindowClass(HWND hwnd, std::u16string& className) {
    auto* remote = Lookup<RemoteWindow>(hwnd, HandleKind::RemoteWindow);
    if (!remote) return false;
    className = remote->className;
    return true;
}

}  // namespace platform
