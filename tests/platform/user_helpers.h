// SPDX-License-Identifier: MIT
// Shared pieces of the window-system tests: a window class that records every message,
// per-window reactions, and a loop that runs until nothing is ready.
#pragma once

#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace user_tests {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Return true from a reaction to answer the message with `result` instead of the default.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

inline std::vector<Seen>& Journal() {
    static std::vector<Seen> seen;
    return seen;
}

inline std::map<HWND, Reaction>& Reactions() {
    static std::map<HWND, Reaction> reactions;
    return reactions;
}

inline LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Journal().push_back({hwnd, message, wParam, lParam});
    auto it = Reactions().find(hwnd);
    LRESULT result = 0;
    if (it != Reactions().end()) {
        Reaction reaction = it->second;  // the reaction may replace itself
        if (reaction(hwnd, message, wParam, lParam, result)) return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline const char16_t* kRecorder = u"Recorder";
inline const char16_t* kDoubleRecorder = u"DoubleRecorder";

inline void RegisterRecorders() {
    WNDCLASSW c{};
    c.lpfnWndProc = RecorderProc;
    c.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
    c.lpszClassName = kRecorder;
    RegisterClassW(&c);  // fails harmlessly after the first test
    c.style = CS_DBLCLKS;
    c.lpszClassName = kDoubleRecorder;
    RegisterClassW(&c);
}

inline HWND Make(DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
                 const char16_t* cls = kRecorder, int id = 0) {
    return CreateWindowExW(0, cls, u"", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
}

// Dispatches what is ready (for the filter window) without waiting; false when WM_QUIT came.
inline bool Pump(HWND filter = nullptr) {
    MSG msg;
    while (PeekMessageW(&msg, filter, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

// The messages of one kind the journal holds, in order.
inline std::vector<Seen> Only(UINT message) {
    std::vector<Seen> out;
    for (const Seen& s : Journal())
        if (s.message == message) out.push_back(s);
    return out;
}

inline std::vector<HWND> Receivers(UINT message) {
    std::vector<HWND> out;
    for (const Seen& s : Only(message)) out.push_back(s.hwnd);
    return out;
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_hooks::ResetWindows();
        RegisterRecorders();
        Journal().clear();
        Reactions().clear();
    }
    void TearDown() override {
        Reactions().clear();  // they may refer to the finished test's locals
        testing_hooks::ResetWindows();
        Journal().clear();
    }
};

}  // namespace user_tests
