// SPDX-License-Identifier: MIT
// The one seam between the platform layer and a display. Two implementations:
// headless (tests, virtual clock) and sdl (a real display). Nothing outside
// backend/ knows which one runs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct InputEvent {
    enum Type : uint8_t {
        PenDown,   // x, y: screen coordinates
        PenUp,     // x, y
        PenMove,   // x, y: the pen (or the mouse with its button held) moved while down
        // A second finger on the glass while the pen is down: x, y where it is. Two
        // fingers make pinches and pans; a third is not reported.
        SecondDown,
        SecondMove,
        SecondUp,
        Key,       // key: virtual-key code
        Wheel,     // delta: 120 per notch, positive away from the user; x, y: the pointer;
                   // keys: MK_CONTROL when a Ctrl key was held
        Close,     // the display window was closed
        Wake,      // something outside the queue needs attention (single-instance channel)
        FocusIn,   // the display window got the keyboard focus back
        FocusOut,  // another program's window took the keyboard focus
        Minimised, // the display window was minimised or hidden
        Restored,  // the display window was restored or shown again
        Resized,   // the display has a new size: x, y are its width and height in pixels
    };
    Type type;
    int x = 0;
    int y = 0;
    int key = 0;
    int delta = 0;
    int keys = 0;
    // When it happened, in Now()'s milliseconds; -1: not known (taken as when routed).
    // Input can wait in the queue while the thread is busy; decisions about time
    // (double taps) must not depend on how long.
    int64_t time = -1;
};

struct ScreenRect {
    int x, y, width, height;
};

// Where the emulated screen's pixels live: x8r8g8b8, stride in bytes.
struct ScreenSurface {
    int width = 0;
    int height = 0;
    uint32_t* pixels = nullptr;  // null: the layer allocates the screen itself
    int stride = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Decides the screen size; may offer its own pixel memory.
    virtual bool Open(ScreenSurface& surface) = 0;
    // The display took the size of surface (after InputEvent::Resized): like Open, may offer
    // pixel memory of that size; what the screen showed need not survive.
    virtual bool Resize(ScreenSurface& surface) {
        surface.pixels = nullptr;
        surface.stride = 0;
        return true;
    }
    // Shows the changed rectangles of the screen.
    virtual void Present(const ScreenSurface& screen, const ScreenRect* rects, int count) = 0;
    // Blocks until input arrives or the clock reaches deadlineMs (-1: no deadline).
    // Returns false when the deadline passed with no input.
    virtual bool WaitEvent(InputEvent& event, int64_t deadlineMs) = 0;
    // Takes queued input without waiting; false when there is none.
    virtual bool PollEvent(InputEvent& event) = 0;
    // Milliseconds since start.
    virtual int64_t Now() = 0;
    // Blocks the thread for ms (the headless clock just advances).
    virtual void Sleep(int64_t ms) = 0;
    // Pixels per inch of the display the screen is on; 0 when not known.
    virtual int Dpi() { return 0; }
    // The display window's title (UTF-8).
    virtual void SetTitle(const char* utf8) {}
    // Brings the display window to the front: restored first when it was minimised or
    // hidden, then raised and given the focus.
    virtual void Raise() {}
    // Adds an event to the queue (test hooks, the single-instance channel).
    virtual void Push(const InputEvent& event) = 0;
    // Adds an event that arrives when the clock reaches atMs (test hooks). A backend on a
    // real clock takes it at once.
    virtual void Schedule(const InputEvent& event, int64_t atMs) { Push(event); }
    // Forgets input that has not been taken yet, scheduled input included (test hooks).
    virtual void DropInput() {}
    // Thread-safe: makes a waiting WaitEvent return InputEvent::Wake soon (the
    // single-instance channel calls it from its own thread). A backend that never
    // blocks for real needs nothing here.
    virtual void Wake() {}
    virtual const char* Name() const = 0;
};

// Called by a backend just before the pixel memory it offered goes away: the layer moves the
// screen, contents and all, into memory of its own and says where it now lives (pixels null
// when there was no memory for it: the offered memory must then stay).
ScreenSurface DetachScreenPixels();

// Writes a line of the trace log from below the objects that keep it: "[Display.0]"
// with the level's name, when GLIMMERDECK_LOGMASK enables the level (1 to 16).
void DisplayLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The backend of this process, chosen on first use from GLIMMERDECK_BACKEND ("sdl",
// the default, or "headless"). When the chosen one cannot start, or the name is
// unknown, the process ends with status 2 after one line on standard error.
Backend& CurrentBackend();

// The size GLIMMERDECK_SCREEN asks for ("WxH"), cut to maxWidth x maxHeight (the
// display's size) with a word on standard error. False when it is unset, not a size, or
// more pixels than the screen's memory may take (an 8K screen's): said on standard error.
bool RequestedScreenSize(int maxWidth, int maxHeight, int& width, int& height);
// Makes backend the process's backend before anything used one (benchmarks wrap a real
// backend to time it); false when one was chosen already.
bool InstallBackend(Backend* backend);

// Entries of the backend table; null, with the reason in whyNot, when the backend
// cannot start.
Backend* CreateHeadlessBackend(std::string* whyNot = nullptr);
Backend* CreateSdlBackend(std::string* whyNot = nullptr);

}  // namespace platform
