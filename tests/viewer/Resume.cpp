// SPDX-License-Identifier: MIT
// A restart shows the photo that was on screen at the last exit, when its folder still
// holds it; the settings keep it beside the folder and the interval.
#include "ViewerTest.h"

#include <cstdio>
#include <fstream>

#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Navigation.h"
#include "viewer/Settings.h"

namespace {

class Resume : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x20C020}, {"c.gif", 0x2020C0}});
        other = Folder("other", {{"o.jpg", 0x808080}});
    }
    void WriteRemembered(const std::string& folder, const std::string& current) {
        std::ofstream(SettingsPath()) << "<Config>\n <Photos Folder=\"" << folder << "\" Current=\"" << current
                                      << "\" />\n <SlideShow TimeOut=\"0\" />\n</Config>\n";
    }
    std::string album, other;
};

TEST_F(Resume, TheRememberedPhotoIsShownWhenItsFolderStillHoldsIt) {
    struct Case {
        std::string current;  // as remembered
        std::string start;    // the photo shown first
    } cases[] = {
        {album + "/b.jpg", "b.jpg"},
        {album + "/c.gif", "c.gif"},
        {album + "/gone.jpg", "a.jpg"},  // deleted since
        {other + "/o.jpg", "a.jpg"},     // of another folder
        {album + "/notes.txt", "a.jpg"},
        {"", "a.jpg"},
    };
    for (const Case& c : cases) {
        Reset();
        WriteRemembered(album, c.current);
        Key(VK_ESCAPE);
        EXPECT_EQ(0, Run(""));
        EXPECT_EQ((Lines{"start " + c.start, "ExitClick"}), story) << c.current;
        EXPECT_EQ(album + "/" + c.start, Title()) << c.current;
    }
}

TEST_F(Resume, ThePhotoOnScreenIsSavedAtExitNotOnEveryStep) {
    WriteSettings(album, "0");
    Start("");
    EXPECT_TRUE(Next(39));
    EXPECT_TRUE(Next(39));
    // The steps are not saved; the exit is.
    EXPECT_EQ(Document(album, 0, "", album + "/a.jpg"), ReadSettings());
    Reset();
    Key(VK_LEFT);
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(""));
    EXPECT_EQ((Lines{"start a.jpg", "Prev c.gif 40", "ExitClick"}), story);
    EXPECT_EQ(Document(album, 0, "", album + "/c.gif"), ReadSettings());
    // The next start goes on from there, and a photo named on the command line wins.
    Reset();
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(""));
    EXPECT_EQ((Lines{"start c.gif", "ExitClick"}), story);
    Reset();
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(album + "/b.jpg"));
    EXPECT_EQ((Lines{"start b.jpg", "ExitClick"}), story);
}

TEST_F(Resume, APhotoOfAnotherFolderIsNotKept) {
    // A photo chosen with the file chooser from another folder is on screen.
    WriteSettings(album, "0");
    Start("");
    PhotoList.Append(cString((other + "/o.jpg").c_str()));
    EXPECT_TRUE(Last(0));
    SaveSettings();
    EXPECT_EQ(Document(album, 0), ReadSettings());
}

}  // namespace
