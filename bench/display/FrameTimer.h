// SPDX-License-Identifier: MIT
// The display backend of the benchmarks: the real SDL backend, installed as the
// process's backend and wrapped so that each Sleep marks the end of a frame.
#pragma once

#include "platform/backend/Backend.h"

#include <algorithm>
#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// Forwards to the real backend and times the stretch between two Sleeps.
class FrameTimer final : public platform::Backend {
public:
    explicit FrameTimer(platform::Backend* inner) : inner_(inner) {}

    bool Open(platform::ScreenSurface& surface) override { return inner_->Open(surface); }
    void Present(const platform::ScreenSurface& screen, const platform::ScreenRect* rects, int count) override {
        inner_->Present(screen, rects, count);
    }
    bool WaitEvent(platform::InputEvent& event, int64_t deadlineMs) override {
        return inner_->WaitEvent(event, deadlineMs);
    }
    bool PollEvent(platform::InputEvent& event) override { return inner_->PollEvent(event); }
    int64_t Now() override { return inner_->Now(); }
    void Sleep(int64_t ms) override {
        double work = std::chrono::duration<double, std::milli>(Clock::now() - frameStart_).count();
        if (frames_ == 0)
            firstMs_ = work;  // includes the effect's set-up (its back buffer and snapshot)
        else
            worstMs_ = std::max(worstMs_, work);
        totalMs_ += work;
        frames_++;
        inner_->Sleep(ms);
        frameStart_ = Clock::now();
    }
    void SetTitle(const char* utf8) override { inner_->SetTitle(utf8); }
    void Raise() override { inner_->Raise(); }
    void Push(const platform::InputEvent& event) override { inner_->Push(event); }
    void Wake() override { inner_->Wake(); }
    const char* Name() const override { return inner_->Name(); }

    void Reset() {
        worstMs_ = totalMs_ = firstMs_ = 0;
        frames_ = 0;
        frameStart_ = Clock::now();
    }
    double firstMs_ = 0;
    double worstMs_ = 0;  // of the frames after the first
    double totalMs_ = 0;
    int frames_ = 0;

private:
    platform::Backend* inner_;
    Clock::time_point frameStart_ = Clock::now();
};

// Null when no display can be opened.
inline FrameTimer* DisplayBackend() {
    static FrameTimer* timer = [] {
        platform::Backend* sdl = platform::CreateSdlBackend();
        if (!sdl) return static_cast<FrameTimer*>(nullptr);
        auto* t = new FrameTimer(sdl);
        return platform::InstallBackend(t) ? t : nullptr;
    }();
    return timer;
}

}  // namespace bench
