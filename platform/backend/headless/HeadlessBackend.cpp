// SPDX-License-Identifier: MIT
// The backend of the tests: a screen in memory, an input queue the test hooks fill,
// and a virtual clock that waiting advances at once.
#include "backend/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

namespace platform {
namespace {

constexpr int kDefaultWidth = 240;
constexpr int kDefaultHeight = 320;
constexpr int kMaxSide = 16384;

class HeadlessBackend final : public Backend {
public:
    bool Open(ScreenSurface& surface) override {
        surface.width = kDefaultWidth;
        surface.height = kDefaultHeight;
        // No display to hold it to: the sides' bound and the pixel budget stand.
        RequestedScreenSize(kMaxSide, kMaxSide, surface.width, surface.height);
        return true;
    }

    void Present(const ScreenSurface&, const ScreenRect*, int) override {}

    bool WaitEvent(InputEvent& event, int64_t deadlineMs) override {
        if (PollEvent(event)) return true;
        // The clock runs on to the next scheduled input when it comes before the deadline.
        if (!scheduled_.empty() && (deadlineMs < 0 || scheduled_.begin()->first <= deadlineMs)) {
            auto first = scheduled_.begin();
            if (first->first > now_) now_ = first->first;
            event = first->second;
            scheduled_.erase(first);
            return true;
        }
        if (deadlineMs < 0) {
            // Nothing could ever arrive: fail the test instead of hanging it.
            std::fprintf(stderr,
                         "glimmerdeck headless: waiting for input that will never come "
                         "(no input queued, no timer pending) at virtual time %lld ms\n",
                         static_cast<long long>(now_));
            std::abort();
        }
        if (deadlineMs > now_) now_ = deadlineMs;
        return false;
    }

    bool PollEvent(InputEvent& event) override {
        if (!queue_.empty()) {
            event = queue_.front();
            queue_.pop_front();
            return true;
        }
        if (!scheduled_.empty() && scheduled_.begin()->first <= now_) {
            event = scheduled_.begin()->second;
            scheduled_.erase(scheduled_.begin());
            return true;
        }
        return false;
    }

    int64_t Now() override { return now_; }
    void Sleep(int64_t ms) override {
        if (ms > 0) now_ += ms;
    }
    // Input happens on the virtual clock: now when pushed, at its time when scheduled.
    void Push(const InputEvent& event) override {
        Follow(event);
        queue_.push_back(Stamped(event, now_));
    }
    // The display comes back as a desktop would bring it: restored, then focused.
    void Raise() override {
        if (minimised_) Push(InputEvent{InputEvent::Restored});
        if (!focused_) Push(InputEvent{InputEvent::FocusIn});
    }
    // Events of the same time keep the order they were scheduled in.
    void Schedule(const InputEvent& event, int64_t atMs) override {
        scheduled_.emplace(atMs, Stamped(event, atMs));
    }
    void DropInput() override {
        queue_.clear();
        scheduled_.clear();
        minimised_ = false;
        focused_ = true;
    }
    const char* Name() const override { return "headless"; }

private:
    // What the display window's state will be once the queued events are taken.
    void Follow(const InputEvent& event) {
        if (event.type == InputEvent::Minimised || event.type == InputEvent::Restored)
            minimised_ = event.type == InputEvent::Minimised;
        if (event.type == InputEvent::FocusIn || event.type == InputEvent::FocusOut)
            focused_ = event.type == InputEvent::FocusIn;
    }

    static InputEvent Stamped(InputEvent event, int64_t time) {
        if (event.time < 0) event.time = time;
        return event;
    }

    std::deque<InputEvent> queue_;
    std::multimap<int64_t, InputEvent> scheduled_;
    int64_t now_ = 0;
    bool minimised_ = false;
    bool focused_ = true;
};

}  // namespace

Backend* CreateHeadlessBackend(std::string*) { return new HeadlessBackend; }

}  // namespace platform
