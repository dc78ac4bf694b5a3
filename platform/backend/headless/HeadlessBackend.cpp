// The backend of the tests: a screen in memory, an input queue the test hooks fill,
// and a virtual clock that waiting advances at once.
#include "backend/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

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
        if (const char* size = std::getenv("GLIMMERDECK_SCREEN")) {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(size, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= kMaxSide &&
                h <= kMaxSide) {
                surface.width = w;
                surface.height = h;
            } else {
                std::fprintf(stderr, "glimmerdeck: GLIMMERDECK_SCREEN '%s' is not WxH; using %dx%d\n", size,
                             kDefaultWidth, kDefaultHeight);
            }
        }
        return true;
    }

    void Present(const ScreenSurface&, const ScreenRect*, int) override {}

    bool WaitEvent(InputEvent& event, int64_t deadlineMs) override {
        if (PollEvent(event)) return true;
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
        if (queue_.empty()) return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }

    int64_t Now() override { return now_; }
    void Sleep(int64_t ms) override {
        if (ms > 0) now_ += ms;
    }
    void Push(const InputEvent& event) override { queue_.push_back(event); }
    const char* Name() const override { return "headless"; }

private:
    std::deque<InputEvent> queue_;
    int64_t now_ = 0;
};

}  // namespace

Backend* CreateHeadlessBackend() { return new HeadlessBackend; }

}  // namespace platform
