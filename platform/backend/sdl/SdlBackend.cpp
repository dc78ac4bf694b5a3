// SPDX-License-Identifier: MIT
// The real display: one SDL window shows the emulated screen (SdlPresenter chooses
// how), follows the display's size, and SDL input becomes pen, key and wheel events.
#include "backend/Backend.h"
#include "backend/PointerHider.h"
#include "backend/sdl/SdlKeys.h"
#include "backend/sdl/SdlPresenter.h"
#include "backend/sdl/SdlRootWatch.h"
#include "backend/sdl/SdlVideo.h"
#include "platform/user.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

// "WxH" from GLIMMERDECK_SCREEN, no larger than the display; false when unset or refused.
bool RequestedWindowSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 16384;
    return RequestedScreenSize(mode.w, mode.h, width, height);
}

class SdlBackend final : public Backend {
    static constexpr int64_t kPumpEveryMs = 10;

public:
    ~SdlBackend() override {
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Opens the display window; false, with the reason in whyNot, when no display is available.
    bool Start(std::string& whyNot) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Without a session bus (a kiosk has none) SDL's input-method probe would make
        // libdbus spawn dbus-launch and a bus daemon; a photo viewer needs no bus, so an
        // address no transport accepts stands in. A session's own bus stands.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        // A full-screen window needs no decorations: libdecor would only look for its
        // plugins and say so on standard error.
        SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
        if (!StartSdlVideo(whyNot)) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        bool x11 = std::strcmp(driver, "x11") == 0;

        // Hidden until the first frame: a process that only hands over to a running
        // instance and ends never flashes a window.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        windowed_ = RequestedWindowSize(width_, height_);
        if (windowed_) {
            flags |= SDL_WINDOW_RESIZABLE;
        } else {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Fail(whyNot);
            width_ = mode.w;
            height_ = mode.h;
            x = y = 0;
            // The output's real pixels on a scaled (HiDPI) output, not half of them blown up.
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
            // On X11 a borderless window of the screen's size is stacked as full screen,
            // above panels, while SDL's full-screen path polls the window manager for some
            // 100 ms at the first show. Where panels take part of the screen (a desktop
            // shell), and on Wayland and the console, only a full-screen request covers it.
            if (x11 && !PanelsOnScreen()) {
                flags |= SDL_WINDOW_BORDERLESS;
            } else {
                flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            }
        }
        window_ = SDL_CreateWindow("Glimmerdeck", x, y, width_, height_, flags);
        if (!window_) return Fail(whyNot);
        PixelSize(width_, height_);
        if (!windowed_ && (flags & SDL_WINDOW_BORDERLESS)) FollowRootSize(window_);
        // Any event interrupts the wait; a type of our own only keeps it apart from others.
        wakeType_ = SDL_RegisterEvents(1);
        if (wakeType_ == static_cast<Uint32>(-1)) wakeType_ = SDL_USEREVENT;
        SDL_StopTextInput();
        start_ = SDL_GetTicks64();
        presenter_ = ChoosePresenter(window_, whyNot, std::getenv("GLIMMERDECK_PRESENT"));
        if (!presenter_) return false;
        DisplayLog(4, "Present path: %s, %s video driver", presenter_->Name().c_str(), driver);
        return true;
    }

    bool Open(ScreenSurface& surface) override {
        surface.width = width_;
        surface.height = height_;
        return presenter_->Open(surface);
    }

    bool Resize(ScreenSurface& surface) override {
        screen_ = ScreenSurface{};  // its memory goes now; the layer presents the new screen whole
        width_ = surface.width;
        height_ = surface.height;
        return presenter_->Open(surface);
    }

    void Present(const ScreenSurface& screen, const ScreenRect* rects, int count) override {
        screen_ = screen;
        if (!screen.pixels || count <= 0) return;
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
        if (presenter_->Present(screen, rects, count) || presentFailed_) return;
        // Said once: the next frames fail the same way.
        presentFailed_ = true;
        DisplayLog(16, "Present failed: %s", SDL_GetError());
        std::fprintf(stderr, "glimmerdeck: the display does not take the pictures (%s, SDL: %s)\n",
                     presenter_->Name().c_str(), SDL_GetError());
    }

    bool WaitEvent(InputEvent& event, int64_t deadlineMs) override {
        for (;;) {
            if (TakeQueued(event)) return true;
            ShowPointerAsDue();
            // The wait also ends when the pointer is due to hide.
            int64_t hideAt = pointer_.HideAt(Now());
            int64_t wake = deadlineMs < 0 ? hideAt : hideAt < 0 ? deadlineMs : std::min(deadlineMs, hideAt);
            SDL_Event e;
            int got;
            if (wake < 0) {
                got = SDL_WaitEvent(&e);
            } else {
                int64_t left = wake - Now();
                if (left <= 0) {
                    got = SDL_PollEvent(&e);
                    if (!got && wake == deadlineMs) return false;
                } else {
                    got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
                }
            }
            if (!got) {
                if (wake < 0) SDL_Delay(10);  // an SDL failure must not spin
                continue;
            }
            if (Translate(e, event)) return true;
        }
    }

    bool PollEvent(InputEvent& event) override {
        if (TakeQueued(event)) return true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (Translate(e, event)) return true;
            if (TakeQueued(event)) return true;
        }
        return false;
    }

    int64_t Now() override { return static_cast<int64_t>(SDL_GetTicks64() - start_); }

    // SDL stamps input when it reads it from the display: read it while the thread sleeps
    // (the frames of a transition, a scroll animation), so taps keep the time they happened.
    void Sleep(int64_t ms) override {
        int64_t until = Now() + std::max<int64_t>(ms, 0);
        for (int64_t left = ms; left > 0; left = until - Now()) {
            SDL_PumpEvents();
            SDL_Delay(static_cast<Uint32>(std::min<int64_t>(left, kPumpEveryMs)));
        }
    }

    int Dpi() override {
        float diagonal = 0;
        int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
        return static_cast<int>(diagonal + 0.5f);
    }
    void SetTitle(const char* utf8) override { SDL_SetWindowTitle(window_, utf8 ? utf8 : ""); }

    void Raise() override {
        if (!shown_) return;
        Uint32 flags = SDL_GetWindowFlags(window_);
        if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window_);
        if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // Thread-safe: the single-instance channel pushes from its own thread.
    void Push(const InputEvent& event) override {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (event.type == InputEvent::Wake) {
                for (const InputEvent& queued : queue_)
                    if (queued.type == InputEvent::Wake) return;  // one pending wake-up is enough
            }
            queue_.push_back(event);
        }
        SDL_Event wake;
        SDL_zero(wake);
        wake.type = wakeType_;
        SDL_PushEvent(&wake);  // interrupts a WaitEvent on the loop's thread
    }

    void Wake() override { Push(InputEvent{InputEvent::Wake}); }

    const char* Name() const override { return "sdl"; }

private:
    // The destructor closes what was opened.
    static bool Fail(std::string& whyNot) {
        whyNot = std::string("SDL: ") + SDL_GetError();
        return false;
    }

    // Panels or docks keep part of the screen for themselves (their struts).
    static bool PanelsOnScreen() {
        SDL_Rect all, usable;
        if (SDL_GetDisplayBounds(0, &all) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0) return false;
        return !SDL_RectEquals(&all, &usable);
    }

    // The window's size in pixels (more than its size on a scaled output).
    void PixelSize(int& width, int& height) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (w > 0 && h > 0) width = w, height = h;
    }

    void PresentAll() {
        if (!screen_.pixels) return;
        ScreenRect all{0, 0, screen_.width, screen_.height};
        Present(screen_, &all, 1);
    }

    bool TakeQueued(InputEvent& event) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }

    // Window coordinates to the emulated screen's, clamped onto it (a pen-up can
    // land outside the window while the mouse is captured).
    void ToScreen(int wx, int wy, InputEvent& event) {
        int ww = width_, wh = height_;
        SDL_GetWindowSize(window_, &ww, &wh);
        int64_t x = ww > 0 ? static_cast<int64_t>(wx) * width_ / ww : wx;
        int64_t y = wh > 0 ? static_cast<int64_t>(wy) * height_ / wh : wy;
        event.x = static_cast<int>(std::clamp<int64_t>(x, 0, width_ - 1));
        event.y = static_cast<int>(std::clamp<int64_t>(y, 0, height_ - 1));
    }

    void FingerToScreen(float fx, float fy, InputEvent& event) {
        event.x = std::clamp(static_cast<int>(fx * width_), 0, width_ - 1);
        event.y = std::clamp(static_cast<int>(fy * height_), 0, height_ - 1);
    }

    // Now()'s time of an SDL timestamp (SDL_GetTicks when SDL read the event; it wraps
    // at 32 bits).
    int64_t EventTime(Uint32 stamp) {
        Uint64 ticks = SDL_GetTicks64();
        Uint32 age = static_cast<Uint32>(ticks) - stamp;
        int64_t now = static_cast<int64_t>(ticks - start_);
        if (age > INT32_MAX) return now;  // stamped after the clock was read
        return std::max<int64_t>(now - age, 0);
    }

    // What the display window's events mean for the system: an event it hears (the
    // display's focus and minimise state reach the windows as activation), and whether
    // the screen must be shown again.
    struct WindowEventMeaning {
        Uint8 sdl;
        bool heard;
        InputEvent::Type type;  // when heard
        bool present;
    };
    static constexpr WindowEventMeaning kWindowEvents[] = {
        {SDL_WINDOWEVENT_CLOSE, true, InputEvent::Close, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true, InputEvent::FocusIn, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, true, InputEvent::FocusOut, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, InputEvent::Minimised, false},
        {SDL_WINDOWEVENT_HIDDEN, true, InputEvent::Minimised, false},
        {SDL_WINDOWEVENT_RESTORED, true, InputEvent::Restored, true},
        {SDL_WINDOWEVENT_SHOWN, true, InputEvent::Restored, false},
        {SDL_WINDOWEVENT_EXPOSED, false, InputEvent::Close, true},
        {SDL_WINDOWEVENT_SIZE_CHANGED, false, InputEvent::Close, true},
    };

    bool TranslateWindowEvent(Uint8 what, InputEvent& event) {
        if (what == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The screen takes the window's new size (a turned or resized display, a
            // window the user resized); until then the screen is shown scaled.
            int w = width_, h = height_;
            PixelSize(w, h);
            if (w != width_ || h != height_) {
                event.type = InputEvent::Resized;
                event.x = w;
                event.y = h;
                return true;
            }
        }
        for (const WindowEventMeaning& meaning : kWindowEvents) {
            if (meaning.sdl != what) continue;
            if (meaning.present) PresentAll();
            event.type = meaning.type;
            return meaning.heard;
        }
        return false;
    }

    // Shows or hides the pointer as the hider says it should be now.
    void ShowPointerAsDue() {
        bool visible = pointer_.Visible(Now());
        if (visible == pointerShown_) return;
        pointerShown_ = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    // The first finger down is the pen; the next one, while the pen is down, the second
    // finger of a pinch; any further finger is not heard.
    bool TranslateFinger(const SDL_Event& e, InputEvent& event) {
        SDL_FingerID id = e.tfinger.fingerId;
        bool pen = fingerDown_ && id == finger_;
        bool second = secondDown_ && id == second_;
        FingerToScreen(e.tfinger.x, e.tfinger.y, event);
        if (e.type == SDL_FINGERDOWN) {
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = id;
                event.type = InputEvent::PenDown;
                return true;
            }
            if (secondDown_) return false;
            secondDown_ = true;
            second_ = id;
            event.type = InputEvent::SecondDown;
            return true;
        }
        if (e.type == SDL_FINGERMOTION) {
            if (!pen && !second) return false;
            event.type = pen ? InputEvent::PenMove : InputEvent::SecondMove;
            return true;
        }
        if (pen) {
            fingerDown_ = false;
            // The second finger alone no longer pinches; it lifts unheard.
            event.type = InputEvent::PenUp;
            return true;
        }
        if (!second) return false;
        secondDown_ = false;
        event.type = InputEvent::SecondUp;
        return true;
    }

    // An SDL event as input for the system; false for events it does not see.
    bool Translate(const SDL_Event& e, InputEvent& event) {
        event = InputEvent{};
        event.time = EventTime(e.common.timestamp);
        if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
            pointer_.Moved(Now());
            ShowPointerAsDue();
        } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION) {
            pointer_.Touched(Now());
            ShowPointerAsDue();
        }
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch is handled from the finger events; SDL's copies of them are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PenDown : InputEvent::PenUp;
            ToScreen(e.button.x, e.button.y, event);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
            event.type = InputEvent::PenMove;
            ToScreen(e.motion.x, e.motion.y, event);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return TranslateFinger(e, event);
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            ToScreen(mx, my, event);
            event.type = InputEvent::Wheel;
            event.delta = notches * 120;
            event.keys = (SDL_GetModState() & KMOD_CTRL) ? MK_CONTROL : 0;
            return true;
        }
        case SDL_KEYDOWN:
            event.key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            if (event.key == 0) return false;
            event.type = InputEvent::Key;
            return true;
        case SDL_QUIT:
            event.type = InputEvent::Close;
            return true;
        case SDL_WINDOWEVENT:
            return TranslateWindowEvent(e.window.event, event);
        case SDL_SYSWMEVENT:
            RootSizeEvent(e);  // the window's size change that follows resizes the screen
            return false;
        default:
            return false;  // the wake-up event only interrupts the wait; the queue holds the news
        }
    }

    SDL_Window* window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Uint64 start_ = 0;
    Uint32 wakeType_ = 0;
    ScreenSurface screen_;
    std::mutex queueMutex_;
    std::deque<InputEvent> queue_;
    std::unique_ptr<SdlPresenter> presenter_;
    bool windowed_ = false;     // a window of GLIMMERDECK_SCREEN's size
    bool presentFailed_ = false;
    bool shown_ = false;
    bool fingerDown_ = false;
    PointerHider pointer_{0};
    bool pointerShown_ = true;
    SDL_FingerID finger_ = 0;
    bool secondDown_ = false;
    SDL_FingerID second_ = 0;
};

}  // namespace

Backend* CreateSdlBackend(std::string* whyNot) {
    auto* backend = new SdlBackend;
    std::string reason;
    if (!backend->Start(reason)) {
        if (whyNot) *whyNot = "(" + reason + "); " + NoDisplayAdvice();
        delete backend;
        return nullptr;
    }
    return backend;
}

}  // namespace platform
