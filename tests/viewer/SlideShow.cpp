// SPDX-License-Identifier: MIT
// The slide show: its timer, its effects in turn, its switch and what stops it.
#include "ViewerTest.h"

#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Navigation.h"
#include "viewer/Shuffle.h"

#include <algorithm>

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
            EXPECT_EQ(Document(album, interval, "", album + "/a.jpg"), ReadSettings()) << c.timeOut;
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
    EXPECT_EQ(Document(album, 3, "", album + "/a.jpg"), ReadSettings());
    // No step comes in the ten seconds before Escape.
    testing_hooks::ScheduleKey(Later(10000), VK_ESCAPE);
    EXPECT_EQ(Lines{"ExitClick"}, Told([] { MainWindow.Run(); }));
}


TEST_F(SlideShow, OptionStartsItAndItsIntervalIsRemembered) {
    struct Case {
        std::string options;
        std::string remembered;  // TimeOut in the settings before
        int interval;            // while it runs, and saved
    } cases[] = {
        {"--slideshow", "0", 3},
        {"--slideshow", "-7", 3},
        {"--slideshow=5", "0", 5},
        {"--slideshow=1", "9", 1},
        {"--slideshow=86400", "0", 86400},
        {"", "4", 4},
    };
    for (const Case& c : cases) {
        Reset();
        WriteSettings(album, c.remembered);
        // Escape just after the second step.
        testing_hooks::ScheduleKey(Later(c.interval * 2000 + 100), VK_ESCAPE);
        EXPECT_EQ(0, Run((c.options.empty() ? "" : c.options + " ") + album)) << c.options;
        EXPECT_EQ((Lines{"start a.jpg", "Next b.jpg 0", "Next c.jpg 1", "ExitClick"}), story) << c.options;
        EXPECT_EQ(c.interval, SlideShowTimeOut) << c.options;
        EXPECT_EQ(Document(album, c.interval, album, album + "/c.jpg"), ReadSettings()) << c.options;
    }
}

TEST_F(SlideShow, OptionWithAValueItDoesNotTakeChangesNothing) {
    WriteSettings(album, "4");
    const std::string settings = ReadSettings();
    for (std::string value : {"0", "", "abc", "-3", "+3", "3s", "86401", "99999999999", " 3"}) {
        Reset();
        std::string option = "--slideshow=" + value;
        EXPECT_EQ(2, Run(option + " " + album)) << option;
        EXPECT_NE(std::string::npos, errors.find("glimmerdeck: the option '--slideshow="));
        EXPECT_FALSE(IsWindow(MainWindow.GetHandle())) << option;
        EXPECT_EQ(settings, ReadSettings()) << option;
    }
}

// Photos named by the colour index they carry, so that a round's order is easy to check.
class Shuffled : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        std::vector<Photo> photos;
        for (char name = 'a'; name <= 'g'; ++name) photos.push_back({std::string(1, name) + ".jpg", 0x404040});
        album = Folder("album", photos);
    }
    // The photos the slide show shows in count steps, by name.
    std::vector<std::string> Steps(uint32_t seed, int count) {
        Reset();
        WriteSettings(album, "0");
        Start("");
        ShuffleSlideShow = true;
        SeedShuffle(seed);
        std::vector<std::string> names;
        for (int step = 0; step < count; ++step) {
            EXPECT_TRUE(WindowTimer(&MainWindow));
            names.push_back(Title().substr(album.size() + 1));
        }
        return names;
    }
    std::string album;
};

TEST_F(Shuffled, EachRoundVisitsEveryPhotoOnceAndAFixedSeedRepeatsIt) {
    std::vector<std::string> steps = Steps(7, 21);
    const std::vector<std::string> all{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"};
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> shown(steps.begin() + round * 7, steps.begin() + round * 7 + 7);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(all, shown) << "round " << round;
    }
    for (size_t step = 1; step < steps.size(); ++step) EXPECT_NE(steps[step - 1], steps[step]) << step;
    // Not the list's order, and the same again from the same seed only.
    EXPECT_NE(std::vector<std::string>(steps.begin(), steps.begin() + 7), all);
    EXPECT_EQ(steps, Steps(7, 21));
    EXPECT_NE(steps, Steps(8, 21));
}

TEST_F(Shuffled, KeysKeepTheListsOrderAndPhotosThatLeaveArePassedOver) {
    std::vector<std::string> first = Steps(3, 1);
    const int index = CurrentIndex;
    EXPECT_TRUE(Next(39));
    EXPECT_EQ(index + 1 < PhotoList.GetCount() ? index + 1 : 0, CurrentIndex);
    // A round begun, then two of the photos it has still to show leave the list.
    std::vector<std::string> round = Steps(3, 7);
    EXPECT_EQ(std::vector<std::string>(round.begin(), round.begin() + 3), Steps(3, 3));
    cList kept;
    for (int at = 0; at < PhotoList.GetCount(); ++at) {
        std::string path = PhotoList.GetAt(at).GetText();
        if (path != album + "/" + round[3] && path != album + "/" + round[5]) kept.Append(PhotoList.GetAt(at));
    }
    PhotoList.Clear();
    AppendCopies(PhotoList, kept);
    std::vector<std::string> rest;
    for (int step = 0; step < 2; ++step) {
        EXPECT_TRUE(WindowTimer(&MainWindow));
        rest.push_back(Title().substr(album.size() + 1));
    }
    EXPECT_EQ((std::vector<std::string>{round[4], round[6]}), rest);
}

TEST_F(Shuffled, CommandLineOptionShufflesTheSlideShow) {
    // Transitions take their time too: Escape after at least seven steps.
    testing_hooks::ScheduleKey(Later(9 * 1000 + 100), VK_ESCAPE);
    EXPECT_EQ(0, Run("--slideshow=1 --shuffle " + album));
    std::vector<std::string> shown;
    for (const std::string& line : story)
        if (line.rfind("Next ", 0) == 0 && shown.size() < 7) shown.push_back(line.substr(5, 5));
    ASSERT_EQ(7u, shown.size());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown.end(), std::adjacent_find(shown.begin(), shown.end()));
    EXPECT_TRUE(ShuffleSlideShow);
}

}  // namespace
