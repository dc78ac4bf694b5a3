// SPDX-License-Identifier: MIT
#include "viewer/Handlers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pictures/Transitions.h"
#include "platform/queue.h"
#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Help.h"
#include "viewer/Keys.h"
#include "viewer/Navigation.h"
#include "viewer/Shuffle.h"

namespace {

// Where a tap must lie on one axis for a zone: anywhere, or in the band at either end.
enum class Band { Any, Low, High };

struct Zone {
    Band x;
    Band y;
    bool (*action)(int effect);
    int effect;
    bool urgent;  // moves or ends the program: a transition gives way to it
    HelpLine help;
};

// The first zone that holds decides, so the corners come before the edges.
const Zone kZones[] = {
    {Band::High, Band::Low, [](int) { return ExitClick(); }, 0, true, {"top-right corner", "quit", ""}},
    {Band::Low, Band::Low, [](int) { return FolderClick(); }, 0, false,
     {"top-left corner", "choose another folder", "In the chooser: tap a folder to enter it, <<This Folder>> to pick it."}},
    {Band::High, Band::High, [](int) { return TimerClick(); }, 0, false,
     {"bottom-right corner", "slide show on or off (every 3 seconds)",
      "Each new photo is brought on with one of 45 transition effects in turn."}},
    {Band::Low, Band::High, [](int) { return FileClick(); }, 0, false,
     {"bottom-left corner", "add one photo to the end of the list and stop the slide show",
      "The photo, a JPEG, is chosen in the chooser; it is added also when the list holds it already."}},
    {Band::Low, Band::Any, Prev, kPushRight, true, {"left edge", "previous photo", "From the first photo, the last."}},
    {Band::High, Band::Any, Next, kPushLeft, true, {"right edge", "next photo", "From the last photo, the first."}},
    {Band::Any, Band::Low, First, kPushDown, true, {"top edge", "first photo", ""}},
    {Band::Any, Band::High, Last, kPushUp, true, {"bottom edge", "last photo", ""}},
};

bool InBand(Band band, int position, int size, int edge) {
    switch (band) {
        case Band::Low: return position < edge;
        case Band::High: return position > size - edge;
        case Band::Any: break;
    }
    return true;
}

// The zone of a tap on the main window; null in the centre.
const Zone* ZoneAt(int x, int y) {
    int width = MainWindow.GetWidth();
    int height = MainWindow.GetHeight();
    int edge = std::max(width, height) / 10;
    for (const Zone& zone : kZones)
        if (InBand(zone.x, x, width, edge) && InBand(zone.y, y, height, edge)) return &zone;
    return nullptr;
}

// A pen lifted on the picture, judged against the pen-down before it (waiting too, or the
// last one handled): a drag, or a tap on an edge that moves or ends the program.
bool PenUrgent(cwImage* image, const MSG& up) {
    HWND handle = image->GetHandle();
    MSG down;
    DWORD downAt = image->DownPosition;
    // The second tap of a double tap comes down as a double click.
    for (UINT kind : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})
        if (PeekMessageW(&down, handle, kind, kind, PM_NOREMOVE) && down.message == kind && down.time <= up.time)
            downAt = DWORD(down.lParam);
    cwImage::Gesture gesture = image->Judge(downAt, DWORD(up.lParam));
    if (gesture.kind == cwImage::Gesture::DragX || gesture.kind == cwImage::Gesture::DragY) return true;
    const Zone* zone = ZoneAt(gesture.x, gesture.y);
    return zone && zone->urgent;
}

struct Look {
    cwImage* image;
    Waiting found;
};

// Walks the queue until something decides: keys that do nothing, pen moves and the
// like change nothing and are passed over; the first move or end counts.
bool LookAt(const MSG& message, void* context) {
    Look& look = *static_cast<Look*>(context);
    switch (message.message) {
        case WM_KEYDOWN:
            switch (KeyDoes(int(message.wParam))) {
                case KeyOutcome::Nothing: return true;
                case KeyOutcome::Move: look.found = Waiting::Move; return true;
                case KeyOutcome::End: look.found = Waiting::End; return false;
                case KeyOutcome::Other: return false;  // it needs the photo as it is
            }
            return false;
        case WM_MOUSEWHEEL:
            if (std::abs(GET_WHEEL_DELTA_WPARAM(message.wParam)) < WHEEL_DELTA) return true;
            if (!(LOWORD(message.wParam) & MK_CONTROL)) look.found = Waiting::Move;
            return false;
        case WM_LBUTTONUP:
            if (message.hwnd != look.image->GetHandle()) return false;
            if (PenUrgent(look.image, message)) look.found = Waiting::Move;
            return false;
        case WM_KEYUP:
        case WM_CHAR:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return true;
        default: return false;
    }
}

}  // namespace

Waiting WhatWaits(cwImage* image) {
    MSG message;
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return Waiting::End;
    Look look{image, Waiting::Nothing};
    LookThroughQueue(LookAt, &look);
    return look.found;
}

bool WindowClick(cwWindow*, int x, int y) {
    MainLog.Log(LOG_DEBUG, "WindowClick %dx%d", x, y);
    const Zone* zone = ZoneAt(x, y);
    if (!zone) return true;
    // A tap on an edge leaves the zoom as well as doing what the edge does.
    MainImage.ZoomFit();
    return zone->action(zone->effect);
}

bool ImageGiveWay(cwImage* image) {
    if (WhatWaits(image) != Waiting::Nothing) return true;
    // A zoom key waiting first is not held back either.
    MSG message;
    return PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && KeyActs(int(message.wParam));
}

std::vector<HelpLine> ZoneHelp() {
    std::vector<HelpLine> lines;
    for (const Zone& zone : kZones) lines.push_back(zone.help);
    lines.push_back({"centre", "nothing; a double tap zooms to 1:1 there, or back to fitted", ""});
    return lines;
}

bool WindowDestroy(cwWindow*) {
    PostQuitMessage(0);
    return true;
}

bool WindowResize(cwWindow*, int width, int height) {
    MainLog.Log(LOG_DEBUG, "WindowResize %dx%d", width, height);
    MainImage.Move(0, 0, width, height);
    return true;
}

bool WindowActivate(cwWindow*) {
    MainLog.Log(LOG_DEBUG, "WindowActivate");
    int height = GetSystemMetrics(SM_CYSCREEN);
    int width = GetSystemMetrics(SM_CXSCREEN);
    MainWindow.Move(0, 0, width, height);
    MainWindow.MakeFullScreen(false);
    MainWindow.BringToFront(SW_SHOW);
    if (SlideShowTimeOut > 0) MainWindow.SetTimer(WindowTimer, SlideShowTimeOut);
    return true;
}

bool WindowDeActivate(cwWindow*) {
    MainLog.Log(LOG_DEBUG, "WindowDeActivate");
    if (SlideShowTimeOut > 0) MainWindow.SetTimer(nullptr, 0);
    return true;
}

bool WindowTimer(cwWindow*) {
    MainLog.Log(LOG_DEBUG, "WindowTimer");
    int effect = TimerEffect++;
    return ShuffleSlideShow ? ShuffledNext(effect) : Next(effect);
}

bool ImageClick(cwImage*, int x, int y) {
    MainLog.Log(LOG_DEBUG, "ImageClick %dx%d", x, y);
    WindowClick(&MainWindow, x, y);
    return true;
}

bool ImageDoubleClick(cwImage*, int x, int y) {
    MainLog.Log(LOG_DEBUG, "ImageDoubleClick %dx%d", x, y);
    // On the edges the second tap is a tap like the first.
    if (ZoneAt(x, y)) return false;
    MainImage.ZoomToggle(x, y);
    return true;
}

bool WindowControlWheel(cwWindow*, int steps, int x, int y) {
    MainLog.Log(LOG_DEBUG, "WindowControlWheel %d %dx%d", steps, x, y);
    MainImage.ZoomBy(std::pow(kZoomStep, steps), x, y);
    return true;
}

bool ImageDragX(cwImage*, int delta) {
    MainLog.Log(LOG_DEBUG, "ImageDragX %d", delta);
    return delta < 0 ? Next(kPushLeft) : Prev(kPushRight);
}

bool ImageDragY(cwImage*, int delta) {
    MainLog.Log(LOG_DEBUG, "ImageDragY %d", delta);
    return delta > 0 ? First(kPushDown) : Last(kPushUp);
}
