// SPDX-License-Identifier: MIT
// The pointer keeps out of the photos: hidden two seconds after the mouse last moved and
// at once after a touch, shown again when the mouse moves.
#include "backend/PointerHider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PointerHider, ShowsAfterMotionOnlyForAWhileAndNeverAfterATouch) {
    enum Kind { Move, Touch };
    struct Event {
        Kind kind;
        int64_t at;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        int64_t at;
        bool visible;
    } cases[] = {
        {"at start", {}, 0, true},
        {"still since the start", {}, 2000, false},
        {"just before the idle time", {{Move, 1000}}, 2999, true},
        {"the idle time after motion", {{Move, 1000}}, 3000, false},
        {"motion after it hid", {{Move, 5000}}, 5001, true},
        {"a touch hides at once", {{Move, 1000}, {Touch, 1100}}, 1100, false},
        {"the touch's own motion echo", {{Touch, 1000}, {Move, 1010}}, 1020, false},
        {"a mouse moved well after a touch", {{Touch, 1000}, {Move, 1600}}, 1700, true},
    };
    for (const Case& c : cases) {
        platform::PointerHider pointer(0);
        for (const Event& e : c.events) e.kind == Move ? pointer.Moved(e.at) : pointer.Touched(e.at);
        EXPECT_EQ(c.visible, pointer.Visible(c.at)) << c.name;
        // The wait for input ends when the pointer is due to hide, and only then: once
        // hidden there is nothing to wake for.
        if (c.visible)
            EXPECT_GT(pointer.HideAt(c.at), c.at) << c.name;
        else
            EXPECT_EQ(-1, pointer.HideAt(c.at)) << c.name;
    }
}

}  // namespace
