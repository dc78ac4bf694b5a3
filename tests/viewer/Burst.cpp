// SPDX-License-Identifier: MIT
// Input that comes while a transition plays: moves and the end of the program cut it
// short, anything else waits for it.
#include "ViewerTest.h"

#include "pictures/Transitions.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Navigation.h"

namespace {

// Milliseconds of pauses the effect makes on the test screen.
int Pauses(int effect) {
    int total = 0;
    PlanTransition(testing_hooks::ScreenWidth(), testing_hooks::ScreenHeight(), effect,
                   [](void* context, const TransitionStep& step) {
                       if (step.kind == TransitionStep::Pause) *static_cast<int*>(context) += step.delay;
                       return true;
                   },
                   &total);
    return total;
}

class Burst : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020},
                                 {"b.jpg", 0x20C020},
                                 {"c.jpg", 0x2020C0},
                                 {"d.jpg", 0xC0C020},
                                 {"e.jpg", 0x20C0C0}});
    }

    struct Outcome {
        Lines story;
        std::string title, settings;
        uint64_t escape = 0, end = 0;  // virtual times
    };

    // Runs the keys gap milliseconds apart, then Escape a little later (wait ms).
    Outcome Press(const std::vector<int>& keys, int gap, int wait = 60) {
        Reset();
        std::remove(SettingsPath().c_str());
        uint64_t at = Later(5000);
        for (int key : keys) {
            testing_hooks::ScheduleKey(at, key);
            at += gap;
        }
        Outcome outcome;
        outcome.escape = at + wait;
        testing_hooks::ScheduleKey(outcome.escape, VK_ESCAPE);
        EXPECT_EQ(0, Run(album));
        outcome.end = testing_hooks::VirtualTime();
        outcome.story = story;
        outcome.title = Title();
        outcome.settings = ReadSettings();
        return outcome;
    }

    // Starts the viewer, schedules input 60 ms on, runs step and gives the virtual time it took.
    int Elapsed(const std::function<void(uint64_t at)>& input, const std::function<void()>& step) {
        Reset();
        Start(album);
        uint64_t start = testing_hooks::VirtualTime();
        input(start + 60);
        step();
        return static_cast<int>(testing_hooks::VirtualTime() - start);
    }

    std::string album;
};

// The same keys a browsing pace apart and in a burst (60 ms apart, and all at once as a
// held key's repeats pile up while the program is busy): each step is told the same way,
// and the burst ends on the same photo, title and settings. Escape ends the program within
// a frame although the last move's transition had only just begun.
TEST_F(Burst, EndsOnTheSamePhotoWithEveryStepTold) {
    const std::vector<int> keys{VK_RIGHT, VK_RIGHT, VK_LEFT, VK_END, VK_RIGHT, VK_DOWN, VK_HOME, VK_RIGHT};
    Outcome paced = Press(keys, 5000);
    ASSERT_EQ((Lines{"start a.jpg", "Next b.jpg 39", "Next c.jpg 39", "Prev b.jpg 40", "Last e.jpg 41",
                     "Next a.jpg 39", "Next b.jpg 39", "First a.jpg 42", "Next b.jpg 39", "ExitClick"}),
              paced.story);
    for (int gap : {60, 0}) {
        Outcome burst = Press(keys, gap);
        EXPECT_EQ(paced.story, burst.story) << gap;
        EXPECT_EQ(paced.title, burst.title) << gap;
        EXPECT_EQ(paced.settings, burst.settings) << gap;
        EXPECT_LE(burst.end, burst.escape + 20) << gap;
    }
    // Escape already waiting behind the keys: the photos passed on the way are told as
    // ever, but none is drawn, so the screen still shows the first when the program ends.
    Outcome ended = Press(keys, 0, 0);
    EXPECT_EQ(paced.story, ended.story);
    EXPECT_EQ(paced.title, ended.title);
    EXPECT_EQ(paced.settings, ended.settings);
    EXPECT_EQ(ended.escape, ended.end);
    EXPECT_TRUE(SameColour(0xC02020, Middle())) << std::hex << Middle();
}

// A move or the end of the program cuts a transition short; other input waits for its
// last frame, and so does nothing at all: a tap, a drag and a slide-show step play in full.
TEST_F(Burst, OnlyMovesAndTheEndCutATransitionShort) {
    const int w = testing_hooks::ScreenWidth(), h = testing_hooks::ScreenHeight();
    const int full = Pauses(39);
    ASSERT_GT(full, 1000);
    auto tapRight = [] { ImageClick(&MainImage, 239, 160); };
    using namespace testing_hooks;
    struct Case {
        const char* what;
        std::function<void(uint64_t)> input;
        bool cuts;
    } cases[] = {
        {"nothing", [](uint64_t) {}, false},
        {"Right", [](uint64_t at) { ScheduleKey(at, VK_RIGHT); }, true},
        {"Escape", [](uint64_t at) { ScheduleKey(at, VK_ESCAPE); }, true},
        {"a wheel notch", [](uint64_t at) { ScheduleWheel(at, -120); }, true},
        {"a tap on an edge", [&](uint64_t at) { ScheduleTap(at, w / 2, h - 1); }, true},
        {"a tap on the end corner", [&](uint64_t at) { ScheduleTap(at, w - 1, 0); }, true},
        {"a drag",
         [](uint64_t at) {
             SchedulePenDown(at, 200, 160);
             SchedulePenUp(at + 10, 40, 160);
         },
         true},
        {"a key that does nothing", [](uint64_t at) { ScheduleKey(at, 'N'); }, false},
        {"half a wheel notch", [](uint64_t at) { ScheduleWheel(at, -60); }, false},
        {"a tap in the centre", [&](uint64_t at) { ScheduleTap(at, w / 2, h / 2); }, false},
        {"a tap on the slide-show corner", [&](uint64_t at) { ScheduleTap(at, w - 1, h - 1); }, false},
    };
    for (const Case& c : cases) {
        int elapsed = Elapsed(c.input, tapRight);
        if (c.cuts) EXPECT_LE(elapsed, 60 + 10 + 20) << c.what;
        else EXPECT_EQ(full, elapsed) << c.what;
    }
    EXPECT_EQ(full, Elapsed([](uint64_t) {}, [] { ImageDragX(&MainImage, -4); }));
    EXPECT_EQ(Pauses(7), Elapsed([](uint64_t at) { ScheduleKey(at, 'N'); }, [] {
                  TimerEffect = 7;
                  WindowTimer(&MainWindow);
              }));
}

}  // namespace
