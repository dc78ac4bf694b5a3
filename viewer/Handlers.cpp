// SPDX-License-Identifier: MIT
#include "viewer/Handlers.h"

#include <algorithm>

#include "viewer/Actions.h"
#include "viewer/Application.h"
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
};

// The first zone that holds decides, so the corners come before the edges.
const Zone kZones[] = {
    {Band::High, Band::Low, [](int) { return ExitClick(); }, 0},
    {Band::Low, Band::Low, [](int) { return FolderClick(); }, 0},
    {Band::High, Band::High, [](int) { return TimerClick(); }, 0},
    {Band::Low, Band::High, [](int) { return FileClick(); }, 0},
    {Band::Low, Band::Any, Prev, 40},
    {Band::High, Band::Any, Next, 39},
    {Band::Any, Band::Low, First, 42},
    {Band::Any, Band::High, Last, 41},
};

bool InBand(Band band, int position, int size, int edge) {
    switch (band) {
        case Band::Low: return position < edge;
        case Band::High: return position > size - edge;
        case Band::Any: break;
    }
    return true;
}

}  // namespace

bool WindowClick(cwWindow*, int x, int y) {
    MainLog.Log(LOG_DEBUG, "WindowClick %dx%d", x, y);
    int width = MainWindow.GetWidth();
    int height = MainWindow.GetHeight();
    int edge = std::max(width, height) / 10;
    for (const Zone& zone : kZones)
        if (InBand(zone.x, x, width, edge) && InBand(zone.y, y, height, edge)) return zone.action(zone.effect);
    return true;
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

bool ImageDragX(cwImage*, int delta) {
    MainLog.Log(LOG_DEBUG, "ImageDragX %d", delta);
    return delta < 0 ? Next(39) : Prev(40);
}

bool ImageDragY(cwImage*, int delta) {
    MainLog.Log(LOG_DEBUG, "ImageDragY %d", delta);
    return delta > 0 ? First(42) : Last(41);
}
