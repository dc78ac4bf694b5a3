// SPDX-License-Identifier: MIT
// The message box: a modal window of the layer on the emulated screen, with the
// caption, the text wrapped to fit and an OK button. Headless, it writes one line to
// standard error instead and returns at once.
#include "backend/Backend.h"
#include "gdi/Font.h"
#include "gdi/TextLayout.h"
#include "gdi/UiScale.h"
#include "kernel/NarrowText.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform::user {
namespace {

// Metrics at UI scale 1; the box grows with the scale as its text does.
constexpr int kLineHeight = 16;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 24;
constexpr int kMaxWidth = 320;

int Scaled(int pixels) { return pixels * UiScale(); }
const char16_t kBoxClass[] = u"GlimmerdeckMessageBox";

bool forceOnScreen = false;

struct Box {
    std::vector<std::u16string> lines;
};

// Width of a line of text in the UI font.
int TextWidth(const std::u16string& text) {
    Font* font = Font::Ui();
    if (!font) return int(text.size()) * 7;  // no font: nothing is drawn anyway
    return LayOutLine(*font, text.data(), int(text.size())).width;
}

// Breaks the text at spaces (and inside words that are too long) into lines of at most width.
std::vector<std::u16string> Wrap(const std::u16string& text, int width) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string paragraph = text.substr(start, end - start);
        std::u16string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t space = paragraph.find(u' ', i);
            if (space == std::u16string::npos) space = paragraph.size();
            std::u16string word = paragraph.substr(i, space - i);
            std::u16string joined = line.empty() ? word : line + u' ' + word;
            if (TextWidth(joined) <= width) {
                line = joined;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                for (char16_t c : word) {  // a word wider than the box is cut where it must be
                    if (!line.empty() && TextWidth(line + c) > width) {
                        lines.push_back(line);
                        line.clear();
                    }
                    line += c;
                }
            }
            i = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

LRESULT BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<Box*>(GetWindowLongW(window, GWL_USERDATA));
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) DestroyWindow(window);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) DestroyWindow(window);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (!dc) return 0;
            RECT client;
            GetClientRect(window, &client);
            FillColor(dc, client, GetSysColor(COLOR_WINDOW));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            const int margin = Scaled(kMargin), lineHeight = Scaled(kLineHeight);
            const int lastBottom = client.bottom - Scaled(kButtonHeight) - margin;
            int y = margin;
            for (const auto& line : box ? box->lines : std::vector<std::u16string>{}) {
                if (y + lineHeight > lastBottom) break;  // what does not fit
                RECT r{margin, y, client.right - margin, y + lineHeight};
                DrawTextW(dc, reinterpret_cast<LPCWSTR>(line.c_str()), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                y += lineHeight;
            }
            EndPaint(window, &ps);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterBoxClass() {
    WNDCLASSW c{};
    if (GetClassInfoW(nullptr, reinterpret_cast<LPCWSTR>(kBoxClass), &c)) return;
    c.lpfnWndProc = BoxProc;
    c.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
    c.lpszClassName = reinterpret_cast<LPCWSTR>(kBoxClass);
    RegisterClassW(&c);
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (!forceOnScreen && std::strcmp(platform::CurrentBackend().Name(), "headless") == 0) {
        std::fprintf(stderr, "%s: %s\n", platform::NarrowText(caption).c_str(), platform::NarrowText(text).c_str());
        return IDOK;
    }
    RegisterBoxClass();
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int margin = Scaled(kMargin), lineHeight = Scaled(kLineHeight);
    const int buttonWidth = Scaled(kButtonWidth), buttonHeight = Scaled(kButtonHeight);
    int width = std::clamp(screenWidth * 7 / 8, std::min(screenWidth, 120), Scaled(kMaxWidth));
    RECT frame = FrameInsets(WS_CAPTION);
    int frameWidth = frame.left + frame.right, frameHeight = frame.top + frame.bottom;
    Box box;
    box.lines = Wrap(text ? std::u16string(text) : std::u16string(), width - frameWidth - 2 * margin);
    int height = frameHeight + 3 * margin + int(box.lines.size()) * lineHeight + buttonHeight;
    height = std::min(height, screenHeight);

    HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(kBoxClass), caption ? caption : u"",
                                  WS_POPUP | WS_CAPTION, (screenWidth - width) / 2, (screenHeight - height) / 2,
                                  width, height, nullptr, nullptr, nullptr, nullptr);
    if (!window) return IDOK;
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    RECT client;
    GetClientRect(window, &client);
    CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, (client.right - buttonWidth) / 2,
                    client.bottom - margin - buttonHeight, buttonWidth, buttonHeight, window,
                    reinterpret_cast<HMENU>(uintptr_t(IDOK)), nullptr, nullptr);
    ShowWindow(window, SW_SHOW);

    // Modal: while the box runs, input for other windows is held back.
    State& s = state();
    HWND previousModal = s.modal;
    s.modal = window;
    MSG msg;
    BOOL result;
    while ((result = GetMessageW(&msg, window, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    s.modal = previousModal;
    if (result == 0) PostQuitMessage(int(msg.wParam));  // the outer loop must see the quit too
    if (IsWindow(window)) DestroyWindow(window);
    return IDOK;
}

namespace testing_hooks {

void UseOnScreenMessageBox(bool onScreen) { platform::user::forceOnScreen = onScreen; }

}  // namespace testing_hooks
