// SPDX-License-Identifier: MIT
// The finger-driven list: one-line rows 24 pixels apart (times the UI scale), scrolled by
// dragging a finger (animated, 4 pixels a frame) and picked with a tap.
#pragma once

#include "foundation/cList.h"
#include "platform/windows.h"
#include "toolkit/cwWindow.h"

class cwCoolList : public cwWindow {
public:
    using SelectFunction = bool (*)(cwCoolList* list);

    cwCoolList();
    // Releases the drawing surface; the platform window goes with its parent.
    ~cwCoolList();
    cwCoolList(const cwCoolList&) = delete;
    cwCoolList& operator=(const cwCoolList&) = delete;

    // Clones the system STATIC class as "ZK_CoolList" with double clicks, once per process.
    void Register();
    // Makes the child window under parent; disabled and hidden until the parent's AddChild.
    void Create(cwWindow* parent);
    // Appends a row; it is drawn at the next paint.
    void Add(const char* text);
    // Removes every row, drops the selection and scrolls back to the top.
    void Clear();
    // The text of item index, or "" when there is no such item. The text lives in one
    // buffer shared by every list until the next call; a text too long for it is cut.
    const char* GetItemText(int index);
    // GetItemText of the selected item ("" when none is).
    const char* GetSelectedText();
    // Scrolls by rows (positive: later items come into view), clamped to the items; the
    // move is animated by the next paint.
    void ScrollBy(int rows);
    // Highlights item index (clamped to the items) as a tap selects it, without the
    // handler, and scrolls it into view.
    void Highlight(int index);
    // Acts on the highlighted item as a tap on it does; false when none is highlighted.
    bool OpenHighlighted();
    // The number of whole rows the control shows.
    int VisibleRows();
    // handler runs when a tap selects a row; true means handled.
    void SetSelectHandler(SelectFunction handler);
    // Draws the rows the next paint can show (the visible rows and the pending move) into
    // a new ListBitmap.
    void RenderList();
    // The window procedure of "ZK_CoolList".
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    SelectFunction SelectHandler = nullptr;
    cList Items;
    int Top = 0;
    int Selected = -1;
    int DownRow = -1;
    int PendingMove = 0;
    bool NeedsRender = true;
    HDC MemoryDC = nullptr;
    HBITMAP ListBitmap = nullptr;
    HGDIOBJ PreviousBitmap = nullptr;
    // The band of rows ListBitmap holds: the first item drawn at its top and the number
    // of rows. Rows past the last item are blank.
    int BandFirst = 0;
    int BandRows = 0;

private:
    // Frames the selected row and calls SelectHandler: what a tap on a valid row does.
    bool Choose(HWND hwnd);
    // A span of the full list's pixel rows, from top (included) to bottom (excluded).
    struct Span {
        int top;
        int bottom;
    };

    // move limited so that Top stays between 0 and the larger of 0 and count - visible.
    int Clamped(int move);
    // What a scroll of move pixels from from shows, cut to at most a screen and two pages.
    Span SpanFor(int from, int move);
    bool BandHolds(Span span) const;
    void RenderBand(Span span);
    void ReleaseSurface();
    // Copies the screen-high part of the list from pixel row y of the list to the paint DC.
    void ShowFrom(HDC dc, int y, int remainingMove);

    LRESULT Paint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Resize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PenDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Release(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DoubleTap(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Wheel(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    struct MessageRow {
        UINT message;
        LRESULT (cwCoolList::*handle)(HWND, UINT, WPARAM, LPARAM);
    };
    static const MessageRow Messages[];
};
