// SPDX-License-Identifier: MIT
// Background work the platform owns: nothing outlives the loop's end or the screen's memory.
#include "platform/background.h"
#include "user_helpers.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace user_tests;

namespace {

// A piece that sleeps on its own condition until it is asked to stop, as the
// decode-ahead worker does; ended counts the pieces that have returned.
struct Sleeper {
    std::mutex lock;
    std::condition_variable wake;
    std::atomic<int> ended{0};

    BackgroundWork Start() {
        return StartBackground(
            [this](const std::atomic<bool>& stop) {
                std::unique_lock hold(lock);
                wake.wait(hold, [&] { return stop.load(); });
                ended++;
            },
            [this] {
                std::lock_guard hold(lock);
                wake.notify_all();
            });
    }
};

class Background : public UserTest {};

TEST_F(Background, EveryWayOfEndingStopsAndJoinsThePieces) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"stop all", [] { StopAllBackground(); }},
        {"the loop's quit",
         [] {
             PostQuitMessage(0);
             MSG msg;
             EXPECT_EQ(0, GetMessageW(&msg, nullptr, 0, 0));
         }},
        {"the display's new size",
         [] {
             testing_hooks::PushDisplaySize(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN));
             Pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sleeper sleeper;
        BackgroundWork a = sleeper.Start(), b = sleeper.Start();
        ASSERT_NE(0u, a);
        ASSERT_NE(a, b);
        EXPECT_TRUE(BackgroundRunning(a));
        c.end();
        // Joined, not merely asked: both have returned and are forgotten.
        EXPECT_EQ(2, sleeper.ended.load());
        EXPECT_FALSE(BackgroundRunning(a));
        EXPECT_FALSE(BackgroundRunning(b));
        JoinBackground(a);  // a piece joined already is no error
        StopAllBackground();  // when a way failed, the sleepers end before their memory
    }
}

TEST_F(Background, OnePieceStopsAloneAndAJoinWaitsForTheTaskItself) {
    Sleeper sleeper;
    BackgroundWork kept = sleeper.Start(), stopped = sleeper.Start();
    StopBackground(stopped);
    EXPECT_EQ(1, sleeper.ended.load());
    EXPECT_TRUE(BackgroundRunning(kept));

    // A join that another thread's stop overtakes still returns only once the task has:
    // the task's memory is often the joiner's.
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    BackgroundWork slow = StartBackground([&](const std::atomic<bool>&) {
        while (!release) std::this_thread::yield();
        done = true;
    });
    std::thread stopper([] { StopAllBackground(); });
    while (BackgroundRunning(kept)) std::this_thread::yield();  // the stopper is at work
    release = true;
    JoinBackground(slow);
    EXPECT_TRUE(done);
    stopper.join();
    EXPECT_EQ(2, sleeper.ended.load());
}

}  // namespace
