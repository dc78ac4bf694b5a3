// SPDX-License-Identifier: MIT
// The slide show: its timer, its effects in turn, its switch and what stops it.
#include "ViewerTest.h"

#include "viewer/Actions.h"
#include "viewer/Application.h"

namespace {

class SlideShow : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x20C020}, {"c.jpg", 0x2020C0}});
    }
    std::string album;
};



TEST_F(SlideShow, StepsEveryIntervalWithTheEffectsInTurn) {
    WriteSettings(album, "3");
    // Ticks at 3, 6, 9 s; off and on again between the second and third.
    testing_hooks::ScheduleTap(Later(7000), 239, 319);
    testing_hooks::ScheduleTap(Later(500), 239, 319);
    testing_hooks::ScheduleKey(Later(3500), VK_ESCAPE);
    EXPECT_EQ(0, Run(""));
    EXPECT_EQ((Lines{"start a.jpg", "Next b.jpg 0", "Next c.jpg 1", "TimerClick", "TimerClick", "Next a.jpg 2",
                     "ExitClick"}),
              story);
    EXPECT_EQ(3, TimerEffect);
}

TEST_F(SlideShow, StopsWhileAnotherWindowIsInFront) {
    WriteSettings(album, "3");
    testing_hooks::ScheduleTap(Later(4000), 0, 0);                // the folder chooser after one step
    testing_hooks::ScheduleTap(Later(20000), 240 - 25, 10);       // cancelled much later
    testing_hooks::ScheduleKey(Later(4000), VK_ESCAPE);           // one full period after it closed
    EXPECT_EQ(0, Run(""));
    EXPECT_EQ((Lines{"start a.jpg", "Next b.jpg 0", "FolderClick", "chooser", "Next c.jpg 1", "ExitClick"}), story);
    EXPECT_EQ(3, SlideShowTimeOut);
}

TEST_F(SlideShow, SwitchSavesThreeThenTheNegatedInterval) {
    struct Case {
        std::string timeOut;
        std::vector<int> saved;  // after each switch
    } cases[] = {
        {"0", {3, -3, 3}},
        {"5", {-5, 3, -3}},
        {"-7", {3, -3}},
    };
    for (const Case& c : cases) {
        Reset();
        WriteSettings(album, c.timeOut);
        Start("");
        for (int interval : c.saved) {
            EXPECT_TRUE(TimerClick());
            EXPECT_EQ(interval, SlideShowTimeOut) << c.timeOut;
            EXPECT_EQ(Document(album, interval), ReadSettings()) << c.timeOut;
        }
    }
}

TEST_F(SlideShow, ChoosingAPhotoStopsIt) {
    WriteSettings(album, "3");
    Start("");
    // The file chooser starts in the program's folder; up, into album, its first photo.
    Tap(120, ChooserRow(0));
    Tap(120, ChooserRow(1));
    Tap(120, ChooserRow(1));
    EXPECT_EQ((Lines{"FileClick", "chooser", "Last a.jpg 0"}), Told([] { FileClick(); }));
    EXPECT_EQ(0, SlideShowTimeOut);
    // Not saved until the next save.
    EXPECT_EQ(Document(album, 3), ReadSettings());
    // No step comes in the ten seconds before Escape.
    testing_hooks::ScheduleKey(Later(10000), VK_ESCAPE);
    EXPECT_EQ(Lines{"ExitClick"}, Told([] { MainWindow.Run(); }));
}

}  // namespace
