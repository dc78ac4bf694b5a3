// SPDX-License-Identifier: MIT
#include "kernel/Clock.h"
#include "platform/kernel.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

int64_t SystemNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemSleep(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Constant-initialised, so a hook registered while the library loads is never
// overwritten by these defaults.
std::atomic<int64_t (*)()> g_now{SystemNow};
std::atomic<void (*)(int64_t)> g_sleep{SystemSleep};
std::atomic<void (*)()> g_beforeSleep{nullptr};

}  // namespace

void SetClock(Clock clock) {
    g_now = clock.now ? clock.now : SystemNow;
    g_sleep = clock.sleep ? clock.sleep : SystemSleep;
}

void SetBeforeSleep(void (*hook)()) { g_beforeSleep = hook; }

}  // namespace platform

void Sleep(DWORD milliseconds) {
    // Every frame of an animation paced by Sleep reaches the display.
    if (auto hook = platform::g_beforeSleep.load()) hook();
    platform::g_sleep.load()(milliseconds);
}

DWORD GetTickCount() { return static_cast<DWORD>(platform::g_now.load()()); }
