// SPDX-License-Identifier: MIT
// Shared pieces of the toolkit tests: an empty desktop per test, a journal that handler
// functions write to, and the trace lines objects are expected to write.
#pragma once

#include "LogCapture.h"
#include "WideText.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "toolkit/cwWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace toolkit_tests {

// What the handlers saw, in order, and what they answer.
struct HandlerJournal {
    std::vector<std::string> calls;
    bool answer = true;
};

inline HandlerJournal& Journal() {
    static HandlerJournal journal;
    return journal;
}

// Notes a call in the journal and gives the handlers' answer.
inline bool Note(const std::string& call) {
    Journal().calls.push_back(call);
    return Journal().answer;
}

inline std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// The trace line object writes for message at level.
inline std::string LogLine(const cObject& object, int level, const std::string& message) {
    return "[" + std::string(object.ClassName) + "." + std::to_string(object.InstanceNumber) + "]" +
           LevelName(level) + ":" + message + "\n";
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Dispatches every ready message without waiting.
inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A window's text in UTF-8.
inline std::string TextOf(HWND window) {
    WCHAR wide[256] = {};
    GetWindowTextW(window, wide, 256);
    return Narrow(wide);
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_hooks::ResetWindows();
        Journal() = HandlerJournal{};
    }
    // The windows go while their objects still live: their procedures reach the objects.
    void TearDown() override { testing_hooks::ResetWindows(); }

    // A window object that lives until the test's windows are gone.
    template <typename Window>
    Window& Make() {
        auto object = std::make_shared<Window>();
        objects_.push_back(object);
        return *object;
    }

private:
    std::vector<std::shared_ptr<void>> objects_;
};

}  // namespace toolkit_tests
