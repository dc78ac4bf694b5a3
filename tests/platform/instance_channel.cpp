// SPDX-License-Identifier: MIT
// The single-instance channel: its private folder, socket names, and two channels
// talking as two processes of the same user would.
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/InstanceFolder.h"
#include "SpecialFiles.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::InstanceChannel;

namespace {

// Owns a fresh folder under /tmp for the life of one test and removes it with everything inside
// when destroyed, so no test sees sockets or folders left by another.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/instance-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Gives only the permission bits, or 0 when the path is missing; lstat reports a symlink itself
// rather than the folder it points to, so a link never passes as 0700.
mode_t Mode(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Connects to a socket path and returns the fd, or -1.
int Connect(const std::string& path) {
    sockaddr_un address = UnixAddress(path);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // This connect blocks, so a listener with a full backlog could hold it; SilentClient uses a
    // non-blocking socket for that case.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes and returns everything the server answers before it closes.
std::string Exchange(const std::string& path, const std::string& request) {
    int fd = Connect(path);
    if (fd < 0) return "<no connection>";
    // MSG_NOSIGNAL keeps a server that has already closed from raising SIGPIPE in the test; the
    // send result is not checked because only the reply matters.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Half-closing the write side marks the end of the request, so a request with no trailing
    // newline reaches the server as a complete but malformed one.
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[64];
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, got);
    close(fd);
    return reply;
}

// A client that connects and then says nothing; -1 when the listener's backlog is full.
int SilentClient(const std::string& path) {
    sockaddr_un address = UnixAddress(path);
    // Non-blocking, so connect fails at once instead of waiting once the backlog is full; the
    // filling loop in AStoppedOwnerHoldsNoLaunch stops on that failure.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Runs call and tells whether it returned within a bound far above what it needs.
template <typename Call>
bool ReturnsPromptly(Call call) {
    auto start = std::chrono::steady_clock::now();
    call();
    // Five seconds only tells a hang from a normal return; nothing here measures speed.
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
}

}  // namespace

TEST(InstanceFolder, AcceptsOnlyPrivateFoldersOfThisUser) {
    TempFolder temp;
    std::string runtime = temp.path() + "/runtime";
    std::string open = temp.path() + "/open";
    std::string link = temp.path() + "/link";
    std::string tmpBase = temp.path() + "/tmp";
    // runtime is private, open is readable by others, link is a symlink to the private folder, and
    // tmpBase is a world-writable base standing in for /tmp.
    mkdir(runtime.c_str(), 0700);
    mkdir(open.c_str(), 0755);
    mkdir(tmpBase.c_str(), 0777);
    symlink(runtime.c_str(), link.c_str());
    // Every refused runtime folder falls back to a per-user folder under tmpBase, named with the
    // uid so two users never share it.
    std::string fallback = tmpBase + "/glimmerdeck-" + std::to_string(getuid());

    struct Case {
        const char* name;
        const char* runtimeDir;
        std::string expected;
    } cases[] = {
        {"private runtime folder", runtime.c_str(), runtime + "/glimmerdeck"},
        {"runtime folder open to others", open.c_str(), fallback},
        {"runtime folder through a link", link.c_str(), fallback},
        {"relative runtime folder", "runtime", fallback},
        {"no runtime folder", nullptr, fallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ChooseInstanceFolder(c.runtimeDir, tmpBase.c_str()), c.expected) << c.name;
        // The fallback does not exist before the call, so the 0700 check shows that
        // ChooseInstanceFolder creates it closed even though tmpBase is 0777.
        EXPECT_EQ(Mode(c.expected), 0700u) << c.name;
    }
}

TEST(InstanceFolder, RefusesAFallbackFolderOthersCouldReach) {
    TempFolder temp;
    std::string name = "/glimmerdeck-" + std::to_string(getuid());
    std::string openBase = temp.path() + "/open", linkBase = temp.path() + "/link";
    mkdir(openBase.c_str(), 0700);
    mkdir(linkBase.c_str(), 0700);
    mkdir((openBase + name).c_str(), 0777);
    // chmod after mkdir because the umask can strip bits from the 0777 asked of mkdir, and the
    // case needs the folder truly open.
    chmod((openBase + name).c_str(), 0777);
    symlink(temp.path().c_str(), (linkBase + name).c_str());  // planted link to elsewhere

    // An existing fallback open to others and a symlink planted at that name are refused rather
    // than tightened or followed, and a relative base is refused as well; an empty string means no
    // folder.
    EXPECT_EQ(platform::ChooseInstanceFolder(nullptr, openBase.c_str()), "");
    EXPECT_EQ(platform::ChooseInstanceFolder(nullptr, linkBase.c_str()), "");
    EXPECT_EQ(platform::ChooseInstanceFolder(nullptr, "relative"), "");
}

// Without a safe folder there is no channel: the user hears why, once.
TEST(InstanceFolder, SaysOnceWhenNoFolderIsSafe) {
    TempFolder temp;
    std::string refused = temp.path() + "/glimmerdeck-" + std::to_string(getuid());
    mkdir(refused.c_str(), 0777);
    chmod(refused.c_str(), 0777);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::InstanceFolderFor(nullptr, temp.path().c_str()), "");
    // The refusal happens twice, yet the captured stderr must hold the message exactly once.
    EXPECT_EQ(platform::InstanceFolderFor(nullptr, temp.path().c_str()), "");
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "glimmerdeck: " + refused +
                        " is not a folder of this user closed to others; single instance is off\n");
}

TEST(InstanceFolder, SocketNamesAreSafeAndCaseBlind) {
    // Only ASCII letters fold, so any spelling of an ASCII class name reaches the same socket.
    EXPECT_EQ(platform::InstanceKey(u"Glimmerdeck"), platform::InstanceKey(u"gLIMMERDECK"));
    // Slashes and dots come out as hex digits, so a class name can never name a path outside the
    // folder.
    EXPECT_EQ(platform::InstanceKey(u"A/../b"), "612f2e2e2f62");
    // é is two UTF-8 bytes, so its key is four hex digits; É encodes differently and stays a
    // separate key.
    EXPECT_EQ(platform::InstanceKey(u"\u00e9"), "c3a9");
    EXPECT_NE(platform::InstanceKey(u"\u00e9"), platform::InstanceKey(u"\u00c9"));  // only ASCII folds

    // sun_path must also hold the terminating NUL, so a usable path is one byte shorter than the
    // array.
    const size_t room = sizeof(sockaddr_un{}.sun_path) - 1;
    std::string folder = "/run/user/1000/glimmerdeck";
    std::string shortPath = platform::InstanceSocketPath(folder, platform::InstanceKey(u"Glimmerdeck"));
    EXPECT_EQ(shortPath, folder + "/676c696d6d65726465636b.sock");

    // A 100-character name gives a key too long for sun_path, so the path is hashed instead: the
    // name starts with h, fits, and a one-character difference still gives a different path.
    std::u16string longA(100, u'a'), longB(100, u'a');
    longB.back() = u'b';
    std::string hashedA = platform::InstanceSocketPath(folder, platform::InstanceKey(longA));
    std::string hashedB = platform::InstanceSocketPath(folder, platform::InstanceKey(longB));
    EXPECT_LE(hashedA.size(), room);
    EXPECT_EQ(hashedA.rfind(folder + "/h", 0), 0u);
    EXPECT_NE(hashedA, hashedB);

    // An empty folder, meaning no safe folder, or a folder too long for any socket name gives an
    // empty path, meaning no channel.
    EXPECT_EQ(platform::InstanceSocketPath("", "41"), "");
    EXPECT_EQ(platform::InstanceSocketPath(std::string(200, 'x'), "41"), "");
}

class InstanceChannelTest : public ::testing::Test {
protected:
    // Points XDG_RUNTIME_DIR at a fresh 0700 folder, so InstanceFolder accepts it and adds a
    // sub-folder for the display found in the environment.
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        chmod(runtime_.path().c_str(), 0700);
        folder_ = platform::InstanceFolder();
        std::string display = platform::InstanceDisplay(getenv("SDL_VIDEODRIVER"), getenv("DISPLAY"),
                                                        getenv("WAYLAND_DISPLAY"));
        // Every socket path below is built from folder_, so the test stops here if a different
        // folder was chosen.
        ASSERT_EQ(folder_, runtime_.path() + "/glimmerdeck/" + display);
    }

    std::string SocketOf(const std::u16string& className) {
        return platform::InstanceSocketPath(folder_, platform::InstanceKey(className));
    }

    TempFolder runtime_;
    std::string folder_;
    // Counts wake callbacks; atomic so the test can read it safely if the callback runs on another
    // thread.
    std::atomic<int> wakes_{0};
};

TEST_F(InstanceChannelTest, AnswersFindAndActivateForItsClassesOnly) {
    InstanceChannel first([this] { wakes_++; });
    ASSERT_TRUE(first.Listen(u"Glimmerdeck"));

    // FIND is case-blind and only answers: it queues nothing and does not wake.
    EXPECT_TRUE(InstanceChannel::FindRemote(u"GLIMMERDECK"));
    EXPECT_FALSE(InstanceChannel::FindRemote(u"Other"));
    EXPECT_TRUE(first.TakeRequests().empty());
    EXPECT_EQ(wakes_, 0);

    EXPECT_TRUE(InstanceChannel::ActivateRemote(u"glimmerdeck"));
    // The wake has already run when ActivateRemote returns, since the count is checked without
    // waiting.
    EXPECT_EQ(wakes_, 1);
    auto asked = first.TakeRequests();
    ASSERT_EQ(asked.size(), 1u);
    // The request carries the class as the listener registered it, not as the asker spelled it.
    EXPECT_EQ(asked[0].className, u"Glimmerdeck");
    EXPECT_TRUE(first.TakeRequests().empty());
}

TEST_F(InstanceChannelTest, CopiesArriveWholeAndInOrderWithActivations) {
    InstanceChannel first([this] { wakes_++; });
    ASSERT_TRUE(first.Listen(u"Glimmerdeck"));
    // 17 bytes with an embedded NUL, a 0xff and a newline, so the copy must travel as binary and
    // not as one line of text.
    std::string bytes("/photos/\0\xff\n a.jpg", 17);
    EXPECT_TRUE(InstanceChannel::CopyRemote(u"Glimmerdeck", 7, bytes));
    EXPECT_TRUE(InstanceChannel::ActivateRemote(u"Glimmerdeck"));
    EXPECT_TRUE(InstanceChannel::CopyRemote(u"Glimmerdeck", 0, ""));
    // Exactly MAX_COPYDATA bytes pass; one byte more is refused, and so is a class nobody listens
    // for, and neither of these wakes.
    EXPECT_TRUE(InstanceChannel::CopyRemote(u"Glimmerdeck", 1, std::string(MAX_COPYDATA, 'x')));
    EXPECT_FALSE(InstanceChannel::CopyRemote(u"Glimmerdeck", 1, std::string(MAX_COPYDATA + 1, 'x')));
    EXPECT_FALSE(InstanceChannel::CopyRemote(u"Other", 1, "x"));
    EXPECT_EQ(wakes_, 4);
    auto asked = first.TakeRequests();
    // Copies and activations come back together in the order they were sent.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_FALSE(asked[0].activate);
    EXPECT_EQ(asked[0].kind, 7u);
    EXPECT_EQ(asked[0].data, bytes);
    EXPECT_TRUE(asked[1].activate);
    EXPECT_EQ(asked[2].data, "");
    EXPECT_EQ(asked[3].data.size(), size_t(MAX_COPYDATA));
    // Copies the loop has not taken yet are bounded; activations still pass.
    int accepted = 0;
    while (accepted < 100 && InstanceChannel::CopyRemote(u"Glimmerdeck", 1, "x")) accepted++;
    // Untaken copies are capped, so the loop is refused before 100, yet an activation still gets
    // through afterwards.
    EXPECT_LT(accepted, 100);
    EXPECT_TRUE(InstanceChannel::ActivateRemote(u"Glimmerdeck"));
}

// With no driver, a non-empty DISPLAY wins over Wayland; an x11 or wayland driver picks that
// display, and any other driver, or no display at all, gives console. The expectations show ':0',
// ':0.1' and 'unix:0' sharing one folder.
TEST(InstanceDisplay, OneFolderPerDisplay) {
    struct Case {
        const char *driver, *x11, *wayland;
        std::string folder;
    } cases[] = {
        {nullptr, ":0", nullptr, "x11-3a30"},
        {nullptr, ":0.1", nullptr, "x11-3a30"},  // another screen of the same server
        {nullptr, "unix:0", nullptr, "x11-3a30"},
        {nullptr, ":1", nullptr, "x11-3a31"},
        {nullptr, "host:0", "wayland-0", "x11-686f73743a30"},  // SDL tries X11 first
        {nullptr, "", "wayland-0", "wayland-7761796c616e642d30"},
        {"wayland", ":0", "wayland-1", "wayland-7761796c616e642d31"},
        {"x11", ":0", "wayland-1", "x11-3a30"},
        {"KMSDRM", ":0", "wayland-1", "console"},
        {nullptr, nullptr, nullptr, "console"},
        {nullptr, nullptr, "/run/user/1000/a-very-long-wayland-socket-name", ""},
    };
    for (const Case& c : cases) {
        std::string folder = platform::InstanceDisplay(c.driver, c.x11, c.wayland);
        if (c.folder.empty()) {
            // A Wayland name too long to fit is hashed into a folder of 25 characters that begins
            // with wayland-h.
            EXPECT_EQ(folder.rfind("wayland-h", 0), 0u) << folder;  // hashed, fits a socket path
            EXPECT_EQ(folder.size(), 25u) << folder;
        } else {
            EXPECT_EQ(folder, c.folder) << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
        }
    }
}

TEST_F(InstanceChannelTest, SocketGoesWithTheLastWindowOfTheClass) {
    // Listen counts windows per class, and the socket stays until the count falls back to zero; a
    // surplus StopListening is ignored, and listening again afterwards works.
    InstanceChannel channel([] {});
    ASSERT_TRUE(channel.Listen(u"Glimmerdeck"));
    ASSERT_TRUE(channel.Listen(u"Glimmerdeck"));  // a second window of the class
    channel.StopListening(u"Glimmerdeck");
    EXPECT_TRUE(InstanceChannel::FindRemote(u"Glimmerdeck"));
    channel.StopListening(u"Glimmerdeck");
    EXPECT_FALSE(InstanceChannel::FindRemote(u"Glimmerdeck"));
    EXPECT_FALSE(fs::exists(SocketOf(u"Glimmerdeck")));
    channel.StopListening(u"Glimmerdeck");  // one too many: nothing happens
    EXPECT_TRUE(channel.Listen(u"Glimmerdeck"));
}

TEST_F(InstanceChannelTest, DestroyingTheChannelRemovesItsSockets) {
    {
        InstanceChannel channel([] {});
        ASSERT_TRUE(channel.Listen(u"One"));
        ASSERT_TRUE(channel.Listen(u"Two"));
        EXPECT_TRUE(fs::exists(SocketOf(u"One")));
    }
    // Destroying the channel removes the sockets of every class it still listened for.
    EXPECT_FALSE(fs::exists(SocketOf(u"One")));
    EXPECT_FALSE(fs::exists(SocketOf(u"Two")));
    EXPECT_FALSE(InstanceChannel::FindRemote(u"One"));
}

TEST_F(InstanceChannelTest, LiveOwnerKeepsTheClassAndStaleSocketIsReplaced) {
    InstanceChannel first([] {});
    InstanceChannel second([] {});
    ASSERT_TRUE(first.Listen(u"Glimmerdeck"));
    // A live owner keeps the class: the second Listen fails instead of taking over the socket.
    EXPECT_FALSE(second.Listen(u"Glimmerdeck"));  // another process answers already
    EXPECT_TRUE(InstanceChannel::FindRemote(u"Glimmerdeck"));

    // A socket left behind by a process that ended without removing it.
    std::string stale = SocketOf(u"Crashed");
    // The socket file exists but nothing accepts on it, so FindRemote reports no instance and
    // Listen replaces the file.
    int fd = BoundSocket(stale);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(fs::exists(stale));
    EXPECT_FALSE(InstanceChannel::FindRemote(u"Crashed"));
    EXPECT_TRUE(second.Listen(u"Crashed"));
    EXPECT_TRUE(InstanceChannel::FindRemote(u"Crashed"));
}

TEST_F(InstanceChannelTest, DropsMalformedRequestsAndKeepsServing) {
    InstanceChannel channel([this] { wakes_++; });
    ASSERT_TRUE(channel.Listen(u"Glimmerdeck"));
    std::string key = platform::InstanceKey(u"Glimmerdeck");
    std::string path = SocketOf(u"Glimmerdeck");

    struct Case {
        const char* name;
        std::string request;
    } cases[] = {
        {"empty", ""},
        {"unknown verb", "HELLO " + key + "\n"},
        {"another class", "ACTIVATE " + platform::InstanceKey(u"Other") + "\n"},
        {"no newline", "ACTIVATE " + key},
        {"trailing bytes", "ACTIVATE " + key + "\nACTIVATE " + key + "\n"},
        {"lower-case verb", "activate " + key + "\n"},
        {"oversized", "ACTIVATE " + std::string(4000, 'a') + "\n"},
        {"binary", std::string("\0\xff\n", 3)},
        {"copy without data", "COPY " + key + "\n"},
        {"copy without kind", "COPY " + key + " 4142\n"},
        {"copy with a kind that is no number", "COPY " + key + " x 4142\n"},
        {"copy with half a byte", "COPY " + key + " 1 414\n"},
        {"copy with upper-case hex", "COPY " + key + " 1 4A\n"},
        {"copy too large", "COPY " + key + " 1 " + std::string(2 * MAX_COPYDATA + 2, '4') + "\n"},
    };
    // Each malformed request is closed without a reply; afterwards there must be no wake and no
    // queued request.
    for (const Case& c : cases) EXPECT_EQ(Exchange(path, c.request), "") << c.name;
    EXPECT_EQ(wakes_, 0);
    EXPECT_TRUE(channel.TakeRequests().empty());

    // A client that vanishes before the answer must not take the process down (SIGPIPE).
    int fd = Connect(path);
    std::string find = "FIND " + key + "\n";
    send(fd, find.data(), find.size(), MSG_NOSIGNAL);
    close(fd);

    // The channel keeps serving after that client is gone.
    EXPECT_EQ(Exchange(path, "FIND " + key + "\n"), "OK\n");
    EXPECT_TRUE(InstanceChannel::ActivateRemote(u"Glimmerdeck"));
    EXPECT_EQ(channel.TakeRequests().size(), 1u);
}

// Local clients that connect and say nothing (more than the channel serves at once)
// neither hide the running instance nor hold the asking process.
TEST_F(InstanceChannelTest, SilentClientsDoNotHideTheInstance) {
    InstanceChannel channel([] {});
    ASSERT_TRUE(channel.Listen(u"Glimmerdeck"));
    std::vector<int> silent;
    // Up to 100 connections that never speak, fewer if the backlog fills; Find and Activate must
    // still be answered promptly.
    for (int i = 0; i < 100; ++i) {
        int fd = SilentClient(SocketOf(u"Glimmerdeck"));
        if (fd >= 0) silent.push_back(fd);
    }
    bool found = false, activated = false;
    EXPECT_TRUE(ReturnsPromptly([&] { found = InstanceChannel::FindRemote(u"Glimmerdeck"); }));
    EXPECT_TRUE(ReturnsPromptly([&] { activated = InstanceChannel::ActivateRemote(u"Glimmerdeck"); }));
    EXPECT_TRUE(found);
    EXPECT_TRUE(activated);
    EXPECT_EQ(channel.TakeRequests().size(), 1u);
    for (int fd : silent) close(fd);
}

// An owner that no longer answers (stopped: its socket takes connections into the
// backlog, nobody reads them) counts as no instance for a launch, which gives up on it
// promptly, and its socket is not taken from it.
TEST_F(InstanceChannelTest, AStoppedOwnerHoldsNoLaunch) {
    // Two rounds: an owner that listens but never accepts, first with room left in its backlog and
    // then with the backlog full.
    for (bool fullBacklog : {false, true}) {
        SCOPED_TRACE(fullBacklog ? "backlog full" : "backlog with room");
        std::string path = SocketOf(u"Stopped");
        int owner = BoundSocket(path);
        ASSERT_GE(owner, 0);
        // A backlog of 1 and no accept play a process that has stopped.
        ASSERT_EQ(listen(owner, 1), 0);
        std::vector<int> queued;
        // Fills the backlog until a non-blocking connect is refused.
        for (int fd; fullBacklog && (fd = SilentClient(path)) >= 0;) queued.push_back(fd);
        {
            // A connect that waits for room for good is let go by closing the owner.
            Watchdog watchdog([&] {
                // Closing the owner frees a connect stuck waiting for room; Fired must stay false,
                // so neither call needed this.
                if (owner >= 0) close(owner);
                owner = -1;
            });
            InstanceChannel launch([] {});
            bool found = true, listening = true;
            EXPECT_TRUE(ReturnsPromptly([&] { found = InstanceChannel::FindRemote(u"Stopped"); }));
            EXPECT_TRUE(ReturnsPromptly([&] { listening = launch.Listen(u"Stopped"); }));
            EXPECT_FALSE(found);
            EXPECT_FALSE(listening);
            EXPECT_FALSE(watchdog.Fired());
        }
        // The stopped owner's socket file survives the launch attempt.
        EXPECT_TRUE(fs::exists(path));
        for (int fd : queued) close(fd);
        if (owner >= 0) close(owner);
        // Unlinked so the next round's BoundSocket can bind the same path.
        unlink(path.c_str());
    }
}

// Launches that all find the same stale socket: one of them takes the class, and no
// other removes its new socket to put its own in place.
TEST_F(InstanceChannelTest, LaunchesRacingForAStaleSocketLeaveOneOwner) {
    std::string path = SocketOf(u"Raced");
    constexpr int kLaunches = 4;
    for (int round = 0; round < 20; ++round) {
        // Each round starts from a fresh stale socket file that nothing listens on.
        int stale = BoundSocket(path);
        ASSERT_GE(stale, 0);
        close(stale);
        std::vector<std::unique_ptr<InstanceChannel>> launches;
        for (int i = 0; i < kLaunches; ++i) launches.push_back(std::make_unique<InstanceChannel>([] {}));
        std::atomic<int> ready{0}, owners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kLaunches; ++i) {
            threads.emplace_back([&, i] {
                ready++;
                // Every thread spins until all have started, so the four Listen calls overlap as
                // much as possible.
                while (ready < kLaunches) {
                }
                if (launches[i]->Listen(u"Raced")) owners++;
            });
        }
        for (auto& thread : threads) thread.join();
        // Exactly one launch may own the class in each of the 20 rounds.
        ASSERT_EQ(owners, 1) << "round " << round;
        ASSERT_TRUE(InstanceChannel::FindRemote(u"Raced")) << "round " << round;
        // Only the owner's socket should exist, so once it removes its own no file may remain; a
        // loser that had put its own socket in place would leave one.
        launches.clear();  // the owner removes its socket
        ASSERT_FALSE(fs::exists(path)) << "round " << round;
    }
}

// One handle per class, case-blind; RemoteWindowClass maps a handle back to the class as
// registered and fails on null or on a handle never given out.
TEST(RemoteWindow, OneHandlePerClassThatNamesItsClass) {
    HWND a = platform::RemoteWindowHandle(u"Glimmerdeck");
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(platform::RemoteWindowHandle(u"GLIMMERDECK"), a);
    EXPECT_NE(platform::RemoteWindowHandle(u"Other"), a);
    std::u16string className;
    ASSERT_TRUE(platform::RemoteWindowClass(a, className));
    EXPECT_EQ(className, u"Glimmerdeck");
    EXPECT_FALSE(platform::RemoteWindowClass(nullptr, className));
    EXPECT_FALSE(platform::RemoteWindowClass(reinterpret_cast<HWND>(uintptr_t{999999}), className));
}
