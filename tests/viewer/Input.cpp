// SPDX-License-Identifier: MIT
// Taps on the edge zones, drags across the picture and keys, as the user makes them.
#include "ViewerTest.h"

#include <cstdio>

#include "RunSelf.h"
#include "viewer/Application.h"

namespace {

class Input : public ViewerTest {
protected:
    // Starts on a, b, c and runs the input scheduled by script, then Escape; the story
    // after the first photo.
    std::vector<std::string> After(const std::function<void()>& script) {
        Reset();
        std::remove(SettingsPath().c_str());  // a slide show switched on stays off
        script();
        Key(VK_ESCAPE);
        EXPECT_EQ(0, Run(album));
        std::vector<std::string> told = story;
        if (!told.empty() && told.front() == "start a.jpg") told.erase(told.begin());
        return told;
    }
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x20C020}, {"c.jpg", 0x2020C0}});
    }
    std::string album;
};



// Run on 240x320 here and on 320x240 in a child run: the bands are a tenth of the longer
// side wide either way.
TEST_F(Input, EdgeZones) {
    const int w = testing_hooks::ScreenWidth(), h = testing_hooks::ScreenHeight(), e = 32;
    struct Case {
        int x, y;
        Lines story;
    } cases[] = {
        {e - 1, e - 1, {"FolderClick", "chooser", "ExitClick"}},
        {e, e, {"ExitClick"}},
        {w - e + 1, 0, {"ExitClick"}},  // the Escape after it is never taken
        {w - e, 0, {"First a.jpg 42", "ExitClick"}},
        {w - 1, h - 1, {"TimerClick", "Next b.jpg 0", "ExitClick"}},
        {0, h - 1, {"FileClick", "chooser", "ExitClick"}},
        {0, h - e + 1, {"FileClick", "chooser", "ExitClick"}},
        {0, h / 2, {"Prev c.jpg 40", "ExitClick"}},
        {e - 1, h / 2, {"Prev c.jpg 40", "ExitClick"}},
        {w - 1, h / 2, {"Next b.jpg 39", "ExitClick"}},
        {w - e + 1, h / 2, {"Next b.jpg 39", "ExitClick"}},
        {w - e, h / 2, {"ExitClick"}},
        {w / 2, 0, {"First a.jpg 42", "ExitClick"}},
        {w / 2, h - 1, {"Last c.jpg 41", "ExitClick"}},
        {w / 2, h - e, {"ExitClick"}},
        {w / 2, h / 2, {"ExitClick"}},
    };
    for (const Case& c : cases) {
        Lines story = After([&] {
            Tap(c.x, c.y);
            if (c.story[0] == "FolderClick" || c.story[0] == "FileClick") Tap(w - 25, 10);  // Cancel
        });
        EXPECT_EQ(c.story, story) << w << "x" << h << " tap at " << c.x << "," << c.y;
    }
    if (!ChildArgument() && w == 240) {
        testing_hooks::SetExecutablePath(nullptr);  // the test program itself runs again
        ChildRun turned = RunSelf("GLIMMERDECK_CHILD=1 GLIMMERDECK_SCREEN=320x240", "Input.EdgeZones");
        EXPECT_EQ(0, turned.status) << turned.output;
        EXPECT_NE(std::string::npos, turned.output.find("[  PASSED  ] 1 test")) << turned.output;
    }
}

TEST_F(Input, DragsAcrossThePicture) {
    struct Case {
        int fromX, fromY, toX, toY;
        Lines story;
    } cases[] = {
        {200, 160, 40, 160, {"Next b.jpg 39", "ExitClick"}},   // to the left
        {40, 160, 200, 160, {"Prev c.jpg 40", "ExitClick"}},   // to the right
        {120, 60, 120, 260, {"First a.jpg 42", "ExitClick"}},  // downwards
        {120, 260, 120, 60, {"Last c.jpg 41", "ExitClick"}},   // upwards
        {100, 160, 160, 160, {"ExitClick"}},  // two tenths: a tap in the centre
        // Across and down at once: a tap where the pen was lifted, the bottom-right corner.
        {120, 160, 235, 315, {"TimerClick", "Next b.jpg 0", "ExitClick"}},
    };
    for (const Case& c : cases) {
        Lines story = After([&] { Drag(c.fromX, c.fromY, c.toX, c.toY); });
        EXPECT_EQ(c.story, story) << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
    }
}

// Each key or turn of the wheel is followed by Down, which shows where it left the index
// (and whether the program still takes keys).
TEST_F(Input, KeysAndTheWheel) {
    const Lines next{"Next b.jpg 39", "Next c.jpg 39", "ExitClick"};
    const Lines prev{"Prev c.jpg 40", "Next a.jpg 39", "ExitClick"};
    const Lines quit{"ExitClick"};
    const Lines nothing{"Next b.jpg 39", "ExitClick"};
    struct Case {
        int key;    // 0: the wheel
        int wheel;  // its distance, 120 a notch, positive away from the user
        Lines story;
    } cases[] = {
        {VK_DOWN, 0, next},
        {VK_RIGHT, 0, next},
        {VK_SPACE, 0, next},
        {VK_NEXT, 0, next},
        {VK_UP, 0, prev},
        {VK_LEFT, 0, prev},
        {VK_BACK, 0, prev},
        {VK_PRIOR, 0, prev},
        {VK_HOME, 0, {"First a.jpg 42", "Next b.jpg 39", "ExitClick"}},
        {VK_END, 0, {"Last c.jpg 41", "Next a.jpg 39", "ExitClick"}},
        {VK_ESCAPE, 0, quit},
        {'Q', 0, quit},
        {'N', 0, nothing},
        {VK_RETURN, 0, nothing},
        {0, -120, next},
        {0, 120, prev},
        {0, -360, next},   // one photo per wheel message, however far it turned
        {0, 60, nothing},  // less than a notch is no step
    };
    for (const Case& c : cases) {
        Lines story = After([&] {
            if (c.key) Key(c.key);
            if (!c.key) testing_hooks::ScheduleWheel(Later(), c.wheel);
            Key(VK_DOWN);
        });
        EXPECT_EQ(c.story, story) << "key " << c.key << " wheel " << c.wheel;
    }
    // Escape leaves the loop with the window still there.
    EXPECT_TRUE(IsWindow(MainWindow.GetHandle()));
}

}  // namespace
