// SPDX-License-Identifier: MIT
#include "platform/testing.h"

#include "backend/Backend.h"
#include "platform/user.h"
#include "gdi/Bitmap.h"
#include "gdi/Screen.h"
#include "kernel/Handles.h"

#include <cstdio>
#include <vector>

using namespace platform;

namespace testing_hooks {

// Screen::Get opens the display on first use, so these two hooks open it if it is not open yet.
int ScreenWidth() { return Screen::Get().Width(); }
int ScreenHeight() { return Screen::Get().Height(); }

DWORD ScreenPixel(int x, int y) {
    Bitmap& screen = Screen::Get().Pixels();
    // Coordinates off the screen read as 0.
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
    const auto* row = reinterpret_cast<const uint32_t*>(screen.TopRow() + y * screen.Stride());
    // The mask keeps the low 24 bits, red, green and blue, and drops the unused byte of x8r8g8b8.
    return row[x] & 0xFFFFFF;
}

uint64_t VirtualTime() { return static_cast<uint64_t>(CurrentBackend().Now()); }

int LiveBitmaps() { return LiveBitmapCount(); }
int LiveDCs() { return CountHandles(HandleKind::DC); }

// IfOpen is used so that reading the count never opens the display; it reads 0 while the display
// is closed.
int PresentCount() { return Screen::IfOpen() ? Screen::IfOpen()->PresentCount() : 0; }

// The result is the sum of the last presented region's rectangle areas. For example, boxes of
// 10x10 and 5x4 give 120. bounds gets the region's extents, or all zeros when the screen is closed
// or the region is empty.
int64_t LastPresentedPixels(RECT* bounds) {
    Screen* screen = Screen::IfOpen();
    if (bounds) *bounds = RECT{0, 0, 0, 0};
    if (!screen) return 0;
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&screen->LastPresented(), &count);
    int64_t pixels = 0;
    // The product is taken in 64 bits so that a large screen area cannot overflow int.
    for (int i = 0; i < count; ++i) pixels += int64_t(boxes[i].x2 - boxes[i].x1) * (boxes[i].y2 - boxes[i].y1);
    if (bounds && count > 0) {
        const pixman_box32_t* e = pixman_region32_extents(&screen->LastPresented());
        *bounds = RECT{e->x1, e->y1, e->x2, e->y2};
    }
    return pixels;
}

namespace {
InputEvent Event(InputEvent::Type type, int x, int y, int key, int delta) {
    InputEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.key = key;
    event.delta = delta;
    return event;
}
// Push hands the event to the backend at once, while Schedule below queues it for virtual time
// atMs.
void Push(InputEvent::Type type, int x, int y, int key, int delta) {
    CurrentBackend().Push(Event(type, x, y, key, delta));
}
void Schedule(int64_t atMs, InputEvent::Type type, int x, int y, int key, int delta) {
    CurrentBackend().Schedule(Event(type, x, y, key, delta), atMs);
}
}  // namespace

void PushPenDown(int x, int y) { Push(InputEvent::PenDown, x, y, 0, 0); }
void PushPenUp(int x, int y) { Push(InputEvent::PenUp, x, y, 0, 0); }
void PushKey(int virtualKey) { Push(InputEvent::Key, 0, 0, virtualKey, 0); }
void PushWheel(int delta) { Push(InputEvent::Wheel, 0, 0, 0, delta); }
void PushPenMove(int x, int y) { Push(InputEvent::PenMove, x, y, 0, 0); }
void PushSecondDown(int x, int y) { Push(InputEvent::SecondDown, x, y, 0, 0); }
void PushSecondMove(int x, int y) { Push(InputEvent::SecondMove, x, y, 0, 0); }
void PushSecondUp(int x, int y) { Push(InputEvent::SecondUp, x, y, 0, 0); }
void PushDisplayFocus(bool focused) { Push(focused ? InputEvent::FocusIn : InputEvent::FocusOut, 0, 0, 0, 0); }
void PushDisplayMinimised(bool minimised) {
    Push(minimised ? InputEvent::Minimised : InputEvent::Restored, 0, 0, 0, 0);
}

void SchedulePenDown(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::PenDown, x, y, 0, 0); }
void SchedulePenUp(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::PenUp, x, y, 0, 0); }
// A tap is a pen-down and a pen-up at the same time, scheduled in that order.
void ScheduleTap(uint64_t atMs, int x, int y) {
    SchedulePenDown(atMs, x, y);
    SchedulePenUp(atMs, x, y);
}
void ScheduleKey(uint64_t atMs, int virtualKey) { Schedule(int64_t(atMs), InputEvent::Key, 0, 0, virtualKey, 0); }
void ScheduleWheel(uint64_t atMs, int delta) { Schedule(int64_t(atMs), InputEvent::Wheel, 0, 0, 0, delta); }
void ScheduleControlWheel(uint64_t atMs, int delta, int x, int y) {
    InputEvent event = Event(InputEvent::Wheel, x, y, 0, delta);
    // Event leaves keys unset, so the Control modifier is added here before scheduling.
    event.keys = MK_CONTROL;
    CurrentBackend().Schedule(event, int64_t(atMs));
}
void SchedulePenMove(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::PenMove, x, y, 0, 0); }
void ScheduleSecondDown(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::SecondDown, x, y, 0, 0); }
void ScheduleSecondMove(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::SecondMove, x, y, 0, 0); }
void ScheduleSecondUp(uint64_t atMs, int x, int y) { Schedule(int64_t(atMs), InputEvent::SecondUp, x, y, 0, 0); }
void ScheduleClose(uint64_t atMs) { Schedule(int64_t(atMs), InputEvent::Close, 0, 0, 0, 0); }

}  // namespace testing_hooks
