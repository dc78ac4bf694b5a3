// SPDX-License-Identifier: MIT
#include "toolkit/cwCoolList.h"

#include <algorithm>

#include "foundation/Convert.h"
#include "pictures/MemoryDC.h"
#include "toolkit/BoundedText.h"
#include "toolkit/ControlClass.h"
#include "toolkit/Metrics.h"

namespace {

using toolkit_metrics::Scaled;

// Rows of 24 pixels at factor 1; the animation moves 4 a frame and pauses this long after
// each frame, so a move takes the same number of frames at every scale.
int RowHeight() { return Scaled(24); }
int ScrollStep() { return Scaled(4); }
constexpr DWORD kFrameMs = 20;
constexpr COLORREF kTextColor = RGB(255, 0, 0);
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_INTERNALPAINT;

// Double taps arrive as WM_LBUTTONDBLCLK, which arms no pen-down.
ControlClass ListClass{u"STATIC", u"ZK_CoolList", cwCoolList::WindowProc, false, nullptr, CS_DBLCLKS};
char ItemTextBuffer[1024];

// The pen's row, counted from the top of the control. A pen-up after a drag that left
// the control upwards lies above it, in a negative row.
int RowAt(LPARAM lParam) { return FloorDiv(PenY(lParam), RowHeight()); }

}  // namespace

// WindowProc looks each message up here in turn; a message not listed, or one for a window with no
// bound list, goes to ListClass.Default.
const cwCoolList::MessageRow cwCoolList::Messages[] = {
    {WM_PAINT, &cwCoolList::Paint},
    {WM_SIZE, &cwCoolList::Resize},
    {WM_LBUTTONDOWN, &cwCoolList::PenDown},
    {WM_LBUTTONUP, &cwCoolList::Release},
    {WM_LBUTTONDBLCLK, &cwCoolList::DoubleTap},
    {WM_MOUSEWHEEL, &cwCoolList::Wheel},
};

cwCoolList::cwCoolList() : cwWindow("cwCoolList") {}

cwCoolList::~cwCoolList() { ReleaseSurface(); }

void cwCoolList::Register() { ListClass.Register(this); }

// Resets scrolling, selection and the armed pen-down but keeps Items, so rows added before a
// second Create stay.
void cwCoolList::Create(cwWindow* parent) {
    BindObject(ListClass.Create(this, parent, WS_CHILD | WS_VISIBLE | SS_NOTIFY), this);
    SelectHandler = nullptr;
    Top = 0;
    Selected = -1;
    DownRow = -1;
    PendingMove = 0;
    NeedsRender = true;
}

void cwCoolList::Add(const char* text) {
    Items.Append(cString(text));
    Log(LOG_TRACE, "Adding %s", text);
    // Forces a new bitmap even when the band already spans this row; Paint whitens the control
    // itself, so no erase is asked.
    NeedsRender = true;
    InvalidateRect(GetHandle(), nullptr, FALSE);
}

void cwCoolList::Clear() {
    Items.Clear();
    Selected = -1;
    Top = 0;
    DownRow = -1;
    PendingMove = 0;
    NeedsRender = true;
    InvalidateRect(GetHandle(), nullptr, FALSE);
}

const char* cwCoolList::GetItemText(int index) {
    bool valid = index >= 0 && index < Items.GetCount();
    CopyCut(ItemTextBuffer, sizeof ItemTextBuffer, valid ? Items.GetAt(index).GetText() : "");
    return ItemTextBuffer;
}

const char* cwCoolList::GetSelectedText() { return GetItemText(Selected); }

void cwCoolList::ScrollBy(int rows) {
    // A new move replaces any pending one and is clamped against the current Top: with Top 0, 10
    // items and 4 visible rows, ScrollBy(20) becomes 6.
    PendingMove = Clamped(rows);
    RedrawWindow(GetHandle(), nullptr, nullptr, kRedrawNow);
}

void cwCoolList::Highlight(int index) {
    int count = Items.GetCount();
    if (count == 0) return;
    Selected = std::clamp(index, 0, count - 1);
    NeedsRender = true;
    int visible = std::max(1, VisibleRows());
    // A row above the screen comes to its top edge, one below to its bottom edge: Top 5, 4
    // visible, Selected 12 moves by 12-5-4+1 = 4, showing rows 9 to 12.
    int move = Selected < Top ? Selected - Top : Selected >= Top + visible ? Selected - Top - visible + 1 : 0;
    ScrollBy(move);
}

bool cwCoolList::OpenHighlighted() {
    if (Selected < 0 || Selected >= Items.GetCount()) return false;
    // Disarms a pen-down in progress, so its pen-up does not act a second time.
    DownRow = -1;
    return Choose(GetHandle());
}

bool cwCoolList::Choose(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    NeedsRender = true;
    Log(LOG_TRACE, "Message:Click");
    // The handler may destroy this window's parent: nothing is touched after it took the tap.
    return SelectHandler && SelectHandler(this);
}

void cwCoolList::SetSelectHandler(SelectFunction handler) { SelectHandler = handler; }

// A part row does not count; a control shorter than one row shows 0.
int cwCoolList::VisibleRows() { return GetHeight() / RowHeight(); }

int cwCoolList::Clamped(int move) {
    int visible = VisibleRows();
    int count = Items.GetCount();
    // The start limit is applied last and wins: with 3 items, 5 visible rows and Top 0, a move of
    // 2 first becomes -2, then 0, so a short list stays at its top.
    if (Top + move + visible >= count) move = count - Top - visible;
    if (Top + move < 0) move = -Top;
    return move;
}

// The bitmap holds only what a paint can show, so its size follows the screen, not the
// number of items: the screen, plus the rows a pending move scrolls through, up to two
// pages (the longest drag). A longer move renders again when the animation leaves the band.
cwCoolList::Span cwCoolList::SpanFor(int from, int move) {
    int height = GetHeight();
    Span span{std::min(from, from + move), std::max(from, from + move) + height};
    int limit = height + 2 * VisibleRows() * RowHeight() + 2 * RowHeight();
    // Too long a span keeps the side the move starts from: at factor 1 with a 240-pixel control
    // (10 rows) the limit is 240+480+48 = 768, so a move of 960 down from 0 spans 0 to 1200 and is
    // cut to 0 to 768.
    if (span.bottom - span.top > limit) {
        if (move > 0) {
            span.bottom = span.top + limit;
        } else {
            span.top = span.bottom - limit;
        }
    }
    span.top = std::max(span.top, 0);
    return span;
}

bool cwCoolList::BandHolds(Span span) const {
    return BandRows > 0 && span.top >= BandFirst * RowHeight() && span.bottom <= (BandFirst + BandRows) * RowHeight();
}

void cwCoolList::RenderList() { RenderBand(SpanFor(Top * RowHeight(), PendingMove * RowHeight())); }

void cwCoolList::RenderBand(Span span) {
    Log(LOG_DEBUG, "Painting list");
    int width = GetWidth();
    ReleaseSurface();
    // The band runs from the row holding span.top to the row holding span.bottom - 1, at least one
    // row: span 30 to 270 with 24-pixel rows gives rows 1 to 11, 264 pixels.
    BandFirst = span.top / RowHeight();
    int last = std::max(BandFirst + 1, (span.bottom + RowHeight() - 1) / RowHeight());
    BandRows = last - BandFirst;
    int height = BandRows * RowHeight();

    HDC windowDC = GetDC(GetHandle());
    MemoryDC = CreateCompatibleDC(windowDC);
    ListBitmap = CreateCompatibleBitmap(windowDC, width, height);
    ReleaseDC(GetHandle(), windowDC);
    PreviousBitmap = SelectObject(MemoryDC, ListBitmap);
    BitBlt(MemoryDC, 0, 0, width, height, nullptr, 0, 0, WHITENESS);
    SetTextColor(MemoryDC, kTextColor);
    SetBkMode(MemoryDC, TRANSPARENT);

    int end = std::min(last, Items.GetCount());
    for (int item = BandFirst; item < end; ++item) {
        // y is the bottom of the row's text box, 16 pixels into the row; the raised frame runs 14
        // above it to 4 below, and the text is centred in the 15 pixels above it.
        int y = Scaled(16) + RowHeight() * (item - BandFirst);
        if (item == Selected) {
            RECT frame{0, y - Scaled(14), width, y + Scaled(4)};
            DrawEdge(MemoryDC, &frame, EDGE_RAISED, BF_RECT);
            Log(LOG_DEBUG, "Selected %d", item);
        }
        RECT text{Scaled(1), y - Scaled(15), width - Scaled(4), y};
        DrawTextW(MemoryDC, NarrowToWide(Items.GetAt(item).GetText()), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    // Only here is the flag cleared, so a render started by ShowFrom also satisfies a pending
    // NeedsRender.
    NeedsRender = false;
}

void cwCoolList::ReleaseSurface() {
    FreeMemoryDC(MemoryDC, ListBitmap, PreviousBitmap);
    BandRows = 0;
}

void cwCoolList::ShowFrom(HDC dc, int y, int remainingMove) {
    // When the screen at y has left the band, the band is drawn afresh over the rest of the move,
    // so a move past SpanFor's limit renders more than once.
    if (!BandHolds(SpanFor(y, 0))) RenderBand(SpanFor(y, remainingMove));
    BitBlt(dc, 0, 0, GetWidth(), GetHeight(), MemoryDC, 0, y - BandFirst * RowHeight(), SRCCOPY);
}

LRESULT cwCoolList::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* list = BoundObject<cwCoolList>(hwnd)) {
        for (const MessageRow& row : Messages) {
            if (row.message == message) return (list->*row.handle)(hwnd, message, wParam, lParam);
        }
    }
    return ListClass.Default(hwnd, message, wParam, lParam);
}

LRESULT cwCoolList::Paint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log(LOG_TRACE, "Message:Paint");
    int base = Top * RowHeight();
    int move = PendingMove * RowHeight();
    // Rendering is skipped while the bitmap still covers the whole move and nothing changed.
    if (NeedsRender || !BandHolds(SpanFor(base, move))) RenderList();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const RECT& area = paint.rcPaint;
    Log(LOG_DEBUG, "Paint %d %d %d %d", area.left, area.top, area.right, area.bottom);
    // Frames at 0, 4, 8, ... pixels up to and including the whole move.
    int step = move > 0 ? ScrollStep() : -ScrollStep();
    // A move of 3 rows at factor 1 is 72 pixels, shown at offsets 0, 4, ..., 72: 19 frames, about
    // 380 ms in which Sleep holds the thread; a row is always six steps, so the last frame lands
    // on the move.
    for (int offset = 0; move != 0 && (move > 0 ? offset <= move : offset >= move); offset += step) {
        ShowFrom(dc, base + offset, move - offset);
        Sleep(kFrameMs);
    }
    Top += PendingMove;
    BitBlt(dc, 0, 0, GetWidth(), GetHeight(), nullptr, 0, 0, WHITENESS);
    ShowFrom(dc, Top * RowHeight(), 0);
    EndPaint(hwnd, &paint);
    PendingMove = 0;
    return ListClass.Default(hwnd, message, wParam, lParam);
}

// A change of height changes SpanFor's spans, so Paint's BandHolds check renders again when the
// band no longer covers the screen.
LRESULT cwCoolList::Resize(HWND hwnd, UINT, WPARAM, LPARAM) {
    Log(LOG_TRACE, "Message:Resize");
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT cwCoolList::PenDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A row of the screen, not an item index; Top is added only at the pen-up.
    DownRow = RowAt(lParam);
    Log(LOG_TRACE, "Down %d", DownRow);
    return ListClass.Default(hwnd, message, wParam, lParam);
}

LRESULT cwCoolList::Release(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // No armed pen-down, as after a double tap or a tap already handled: the pen-up does nothing.
    if (DownRow < 0) return 0;
    int row = RowAt(lParam);
    // Dragging up gives a positive move, bringing later items into view.
    PendingMove = DownRow - row;
    if (PendingMove == 0) {
        Selected = Top + row;
        if (Selected < 0 || Selected >= Items.GetCount()) return 0;
        DownRow = -1;
        // A handler that returns false lets the tap go on as a move of 0 rows.
        if (Choose(hwnd)) return 0;
    }
    int visible = VisibleRows();
    int threeQuarters = 3 * visible / 4;
    int half = visible / 2;
    // A long drag flicks: with 10 visible rows, more than 7 rows jumps two pages (20), more than 5
    // jumps one page (10), and 4 stays 4, all before clamping.
    if (PendingMove > threeQuarters) {
        PendingMove = 2 * visible;
    } else if (PendingMove > half) {
        PendingMove = visible;
    } else if (PendingMove < -threeQuarters) {
        PendingMove = -2 * visible;
    } else if (PendingMove < -half) {
        PendingMove = -visible;
    }
    PendingMove = Clamped(PendingMove);
    Log(LOG_TRACE, "Top is %d Move %d", Top, PendingMove);
    RedrawWindow(hwnd, nullptr, nullptr, kRedrawNow);
    return ListClass.Default(hwnd, message, wParam, lParam);
}

LRESULT cwCoolList::DoubleTap(HWND, UINT, WPARAM, LPARAM) {
    // Arms nothing: the pen-up that follows is ignored, so a double tap acts as one tap.
    Log(LOG_TRACE, "Message:DblClick");
    return 0;
}

LRESULT cwCoolList::Wheel(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list's owner decides what the wheel does.
    Log(LOG_TRACE, "Message:MouseWheel");
    return ListClass.Default(hwnd, message, wParam, lParam);
}
