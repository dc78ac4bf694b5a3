// SPDX-License-Identifier: MIT
// Update regions and painting. Windows have no backing store: they draw straight into
// the screen, clipped to what of them is visible.
#include "gdi/DeviceContext.h"
#include "platform/kernel.h"
#include "user/Window.h"

#include <vector>

namespace platform::user {
namespace {

// Removes the rectangle from the region in place. A rectangle with no area returns early: its
// negative size, cast to unsigned, would become a huge extent. For example, {10,10,5,20} changes
// nothing.
void SubtractRect(pixman_region32_t* region, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    pixman_region32_t cut;
    pixman_region32_init_rect(&cut, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
    pixman_region32_subtract(region, region, &cut);
    pixman_region32_fini(&cut);
}

// Clips the region to the rectangle in place. Negative widths and heights are clamped to 0, so an
// inverted rectangle empties the region instead of wrapping to a huge unsigned size.
void IntersectRect(pixman_region32_t* region, const RECT& r) {
    pixman_region32_intersect_rect(region, region, r.left, r.top, unsigned(std::max<LONG>(0, r.right - r.left)),
                                   unsigned(std::max<LONG>(0, r.bottom - r.top)));
}

// Checks only the window's own WS_VISIBLE style and destroying flag, not its ancestors'.
bool Showing(const Window* w) { return (w->style & WS_VISIBLE) && !w->destroying; }

// Adds a screen area that lies on the window to its update (client part) or frame.
void AddToUpdate(Window* w, const pixman_region32_t* screenArea, bool erase) {
    // Splits the screen area in two. The part inside the client rectangle is moved to client
    // coordinates and joined to the update: with the client at screen (100,50), a box
    // (110,60)-(120,70) is stored as (10,10)-(20,20). Any part outside it only sets frameDirty,
    // because the frame keeps no region of its own. Erase can be set here but never cleared.
    if (!pixman_region32_not_empty(const_cast<pixman_region32_t*>(screenArea))) return;
    RECT c = ClientScreenRect(w);
    pixman_region32_t client;
    pixman_region32_init(&client);
    pixman_region32_copy(&client, const_cast<pixman_region32_t*>(screenArea));
    IntersectRect(&client, c);
    if (pixman_region32_not_empty(&client)) {
        pixman_region32_translate(&client, -c.left, -c.top);
        pixman_region32_union(&w->update, &w->update, &client);
        w->erase = w->erase || erase;
    }
    pixman_region32_fini(&client);
    pixman_region32_t frame;
    pixman_region32_init(&frame);
    pixman_region32_copy(&frame, const_cast<pixman_region32_t*>(screenArea));
    SubtractRect(&frame, c);
    if (pixman_region32_not_empty(&frame)) w->frameDirty = true;
    pixman_region32_fini(&frame);
}

// Each showing window gets only the part of the area it actually shows on screen, and the same
// area is then handed to its children. A window that is not showing is skipped along with its
// whole subtree.
void InvalidateUnder(const std::vector<Window*>& windows, const pixman_region32_t* area, bool erase) {
    for (Window* w : windows) {
        if (!Showing(w)) continue;
        pixman_region32_t visible;
        pixman_region32_init(&visible);
        VisibleRegion(w, false, &visible);
        pixman_region32_intersect(&visible, &visible, const_cast<pixman_region32_t*>(area));
        AddToUpdate(w, &visible, erase);
        pixman_region32_fini(&visible);
        InvalidateUnder(w->children, area, erase);
    }
}

// Adds screen area to the window (and its descendants) without regard to what covers them.
void InvalidateTree(Window* w, const pixman_region32_t* screenArea, bool erase, bool allChildren) {
    // Unlike InvalidateUnder, windows above this one do not reduce the area: it is clipped only to
    // the window's whole screen rectangle, frame included.
    pixman_region32_t own;
    pixman_region32_init(&own);
    pixman_region32_copy(&own, const_cast<pixman_region32_t*>(screenArea));
    IntersectRect(&own, WindowScreenRect(w));
    AddToUpdate(w, &own, erase);
    pixman_region32_fini(&own);
    if (allChildren)
        for (Window* child : w->children) InvalidateTree(child, screenArea, erase, true);
}

// Initializes out, so the caller must fini it.
void ScreenRegion(pixman_region32_t* out) {
    pixman_region32_init_rect(out, 0, 0, unsigned(GetSystemMetrics(SM_CXSCREEN)),
                              unsigned(GetSystemMetrics(SM_CYSCREEN)));
}

// The client-coordinate rectangle as a screen region, the whole client area when null.
void ClientAreaRegion(Window* w, const RECT* rect, pixman_region32_t* out) {
    // A client-coordinate rect is shifted by the client origin. With the client at screen
    // (100,50), {0,0,20,10} becomes {100,50,120,60}, which is then clipped to the client area. Out
    // is initialized here, and the caller finis it.
    RECT c = ClientScreenRect(w);
    pixman_region32_init_rect(out, c.left, c.top, unsigned(c.right - c.left), unsigned(c.bottom - c.top));
    if (rect) IntersectRect(out, RECT{rect->left + c.left, rect->top + c.top, rect->right + c.left, rect->bottom + c.top});
}

// Paints synchronously: the frame first, then the client, then each child in turn, so parents are
// drawn before their children. Every procedure call may destroy windows, so the window is looked
// up again by handle after each call, and the children are copied as handles before recursing.
void PaintNow(HWND handle) {
    Window* w = Find(handle);
    if (!w || !IsShown(w)) return;
    if (w->frameDirty) {
        w->frameDirty = false;
        CallProc(w, WM_NCPAINT, 1, 0);
        if (!(w = Find(handle))) return;
    }
    if (w->NeedsPaint()) {
        MSG m{handle, WM_PAINT, 0, 0, 0, {}};
        DispatchMessageW(&m);
    }
    if (!(w = Find(handle))) return;
    std::vector<HWND> children;
    for (Window* c : w->children) children.push_back(c->handle);
    for (HWND c : children) PaintNow(c);
}

}  // namespace

// Out must already be initialized, because it is finied and rebuilt here. Walking up to the top
// level, each step clips to the parent's client area and subtracts showing siblings that come
// later in the list, which count as above. Children are cut only when asked, and the result is
// clipped to the screen.
void VisibleRegion(const Window* w, bool clientOnly, pixman_region32_t* out, bool cutChildren) {
    RECT r = clientOnly ? ClientScreenRect(w) : WindowScreenRect(w);
    pixman_region32_fini(out);
    pixman_region32_init_rect(out, r.left, r.top, unsigned(std::max<LONG>(0, r.right - r.left)),
                              unsigned(std::max<LONG>(0, r.bottom - r.top)));
    for (const Window* cur = w; cur; cur = cur->parent) {
        if (cur->parent) IntersectRect(out, ClientScreenRect(cur->parent));
        const auto& siblings = cur->parent ? cur->parent->children : state().topLevels;
        bool above = false;
        for (const Window* s : siblings) {
            if (above && Showing(s)) SubtractRect(out, WindowScreenRect(s));
            if (s == cur) above = true;
        }
    }
    if (cutChildren)
        for (const Window* c : w->children)
            if (Showing(c)) SubtractRect(out, WindowScreenRect(c));
    IntersectRect(out, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

// Marks every window for repaint where it actually shows within the area.
void InvalidateScreenArea(const pixman_region32_t* area, bool erase) {
    InvalidateUnder(state().topLevels, area, erase);
    // Where no window lies the desktop shows: black, so nothing stale stays on screen.
    pixman_region32_t desktop;
    pixman_region32_init(&desktop);
    pixman_region32_copy(&desktop, const_cast<pixman_region32_t*>(area));
    for (Window* w : state().topLevels)
        if (Showing(w)) SubtractRect(&desktop, WindowScreenRect(w));
    if (pixman_region32_not_empty(&desktop)) {
        // The DC's clip is the desktop region, so filling the full screen rectangle blackens only
        // the area no top-level window covers.
        HDC dc = CreateScreenDC(0, 0, &desktop, nullptr);
        FillColor(dc, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, RGB(0, 0, 0));
        ReleaseScreenDC(dc);
    }
    pixman_region32_fini(&desktop);
}

// ClientRect is in client coordinates. When it is null, the whole window rectangle is used, frame
// included.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool allChildren) {
    pixman_region32_t area;
    if (clientRect) {
        ClientAreaRegion(w, clientRect, &area);
    } else {
        RECT r = WindowScreenRect(w);
        pixman_region32_init_rect(&area, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
    }
    InvalidateTree(w, &area, erase, allChildren);
    pixman_region32_fini(&area);
}

// A window that is not shown gets an empty clip, so drawing through the DC has no effect.
// ClientClip is relative to the DC origin (the client or the window corner) and is moved to the
// screen before being intersected with the visible region.
HDC NewWindowDC(Window* w, bool wholeWindow, const pixman_region32_t* clientClip) {
    pixman_region32_t clip;
    pixman_region32_init(&clip);
    if (IsShown(w)) VisibleRegion(w, !wholeWindow, &clip);
    RECT origin = wholeWindow ? WindowScreenRect(w) : ClientScreenRect(w);
    if (clientClip) {
        pixman_region32_t extra;
        pixman_region32_init(&extra);
        pixman_region32_copy(&extra, const_cast<pixman_region32_t*>(clientClip));
        pixman_region32_translate(&extra, origin.left, origin.top);
        pixman_region32_intersect(&clip, &clip, &extra);
        pixman_region32_fini(&extra);
    }
    HDC dc = CreateScreenDC(origin.left, origin.top, &clip, w->handle);
    pixman_region32_fini(&clip);
    return dc;
}

}  // namespace platform::user

using namespace platform::user;

// With no window, the whole screen is invalidated and the desktop is refilled. Otherwise only the
// window's client area is added, regardless of windows covering it, and its children are left
// alone.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        pixman_region32_t area;
        ScreenRegion(&area);
        InvalidateScreenArea(&area, erase != FALSE);
        pixman_region32_fini(&area);
        return TRUE;
    }
    Window* w = Find(window);
    if (!w) return FALSE;
    pixman_region32_t area;
    ClientAreaRegion(w, rect, &area);
    AddToUpdate(w, &area, erase != FALSE);
    pixman_region32_fini(&area);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    Window* w = Find(window);
    if (!w) return FALSE;
    if (!rect) {
        pixman_region32_clear(&w->update);
        w->internalPaint = false;
        return TRUE;
    }
    // The update region is kept in client coordinates, so rect is taken as client coordinates too.
    // Unlike the null case, internalPaint stays set.
    SubtractRect(&w->update, *rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    Window* w = Find(window);
    if (!w) return FALSE;
    bool any = pixman_region32_not_empty(&w->update);
    if (rect) {
        // The extents of the update region in client coordinates. An empty update region reports
        // an all-zero rectangle and FALSE.
        pixman_box32_t* box = pixman_region32_extents(&w->update);
        *rect = any ? RECT{box->x1, box->y1, box->x2, box->y2} : RECT{0, 0, 0, 0};
    }
    return any ? TRUE : FALSE;
}

// Without a window, rect is taken in screen coordinates. With a window, rect is in client
// coordinates; when rect is null, the whole window is used, trimmed to the client area unless
// RDW_FRAME is given. Invalidation runs before validation, so passing both flags validates what
// was just added.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    bool erase = (flags & RDW_ERASE) != 0;
    if (!window) {
        if (!(flags & RDW_INVALIDATE)) return TRUE;
        pixman_region32_t area;
        ScreenRegion(&area);
        if (rect) IntersectRect(&area, *rect);
        InvalidateScreenArea(&area, erase);
        pixman_region32_fini(&area);
        return TRUE;
    }
    Window* w = Find(window);
    if (!w) return FALSE;
    bool allChildren = (flags & RDW_ALLCHILDREN) != 0;
    if (flags & RDW_INVALIDATE) {
        pixman_region32_t area;
        ClientAreaRegion(w, rect, &area);
        if (!rect) {
            RECT r = WindowScreenRect(w);
            pixman_region32_fini(&area);
            pixman_region32_init_rect(&area, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
            if (!(flags & RDW_FRAME)) IntersectRect(&area, ClientScreenRect(w));
        }
        InvalidateTree(w, &area, erase, allChildren);
        pixman_region32_fini(&area);
    }
    if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
        if (allChildren) {
            // An explicit stack marks every descendant, not only the direct children.
            std::vector<Window*> stack(w->children.begin(), w->children.end());
            while (!stack.empty()) {
                Window* c = stack.back();
                stack.pop_back();
                c->internalPaint = true;
                stack.insert(stack.end(), c->children.begin(), c->children.end());
            }
        }
    }
    if (flags & RDW_VALIDATE) ValidateRect(window, rect);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
    return TRUE;
}

// Paints at once, without the queue, then frees whatever the paint handlers destroyed.
BOOL UpdateWindow(HWND window) {
    if (!Find(window)) return FALSE;
    PaintNow(window);
    CollectGarbage();
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = Find(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    // The frame is painted before the client, and the window is looked up again because WM_NCPAINT
    // may destroy it.
    if (w->frameDirty) {
        w->frameDirty = false;
        CallProc(w, WM_NCPAINT, 1, 0);
        if (!(w = Find(window))) return nullptr;
    }
    RECT c = ClientScreenRect(w);
    // Trims the update region to the current client size, which may have shrunk since it was
    // added.
    pixman_region32_intersect_rect(&w->update, &w->update, 0, 0, unsigned(c.right - c.left),
                                   unsigned(c.bottom - c.top));
    pixman_box32_t* box = pixman_region32_extents(&w->update);
    // RcPaint stays all zero when nothing is pending, as with a paint that only internalPaint
    // asked for. Its DC is then clipped to nothing.
    if (pixman_region32_not_empty(&w->update)) paint->rcPaint = RECT{box->x1, box->y1, box->x2, box->y2};
    HDC dc = NewWindowDC(w, false, &w->update);
    bool erase = w->erase;
    // The update is cleared before WM_ERASEBKGND, so invalidations made during erasing or drawing
    // lead to a new paint.
    pixman_region32_clear(&w->update);
    w->erase = false;
    w->internalPaint = false;
    paint->hdc = dc;
    paint->fErase = erase;
    // A nonzero reply means the background was erased, so fErase then tells the caller that no
    // erase is left to do. Without a DC, fErase keeps the pending flag.
    if (erase && dc) paint->fErase = CallProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    // Only releases the DC. BeginPaint has already validated everything.
    if (!paint || !paint->hdc) return FALSE;
    return platform::ReleaseScreenDC(paint->hdc) ? TRUE : FALSE;
}
