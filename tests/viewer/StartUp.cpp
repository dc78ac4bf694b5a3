// SPDX-License-Identifier: MIT
// Start-up: one instance, which folder is shown, the chooser and the exit status.
#include "ViewerTest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "viewer/Application.h"

namespace {

class StartUp : public ViewerTest {
protected:
    // A tap on the chooser's Cancel button, at the right of the strip above the list.
    void CancelChooser() { Tap(testing_hooks::ScreenWidth() - 25, 10); }
};

TEST_F(StartUp, ANewFolderArgumentWinsTheSameOneYieldsToTheRememberedFolder) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}});
    std::string other = Folder("other", {{"o.jpg", 0x2020C0}});
    std::string empty = Folder("empty", {});
    const std::string none = "\x01";  // no settings file
    struct Case {
        std::string settingsFolder;
        std::string previous;  // the previous start's argument in the settings
        std::string commandLine;
        std::string shown;  // the folder shown; empty: the chooser opens (and is cancelled)
    } cases[] = {
        {album, "", other, other},      // a new argument wins over the remembered folder
        {album, album, other, other},
        {album, other, other, album},   // the same again yields to the folder chosen since
        {album, other, "", album},      // no argument: the remembered folder
        {none, "", other, other},
        {"", other, other, other},      // an empty folder setting counts as none
        {none, "", "", program},
        {empty, "", other, other},      // a new argument also wins over a folder without photos
        {empty, other, other, ""},      // the same one yields to it: chooser
        {album, "", other + "/missing", ""},
        {none, "", "\"" + other + "\"", ""},  // the quotes are part of the path
        {"garbage", "", other, other},  // a file that is no document
    };
    Folder("prog", {{"p.jpg", 0x20C020}});
    for (const Case& c : cases) {
        Reset();
        std::remove(SettingsPath().c_str());
        if (c.settingsFolder == "garbage") {
            std::ofstream(SettingsPath()) << "no settings here";
        } else if (c.settingsFolder != none) {
            std::ofstream(SettingsPath()) << "<Config>\n <Photos Folder=\"" << c.settingsFolder << "\" Argument=\""
                                          << c.previous << "\" />\n <SlideShow TimeOut=\"0\" />\n</Config>\n";
        }
        if (c.shown.empty()) CancelChooser();
        Key(VK_ESCAPE);
        int status = Run(c.commandLine);
        std::string what = "settings '" + c.settingsFolder + "' after '" + c.previous + "', command line '" +
                           c.commandLine + "'";
        if (c.shown.empty()) {
            EXPECT_EQ(1, status) << what;
            EXPECT_EQ(std::vector<std::string>{"chooser"}, story) << what;
            EXPECT_EQ("", errors) << what;  // no message for a cancelled chooser
            continue;
        }
        EXPECT_EQ(0, status) << what;
        EXPECT_STREQ(c.shown.c_str(), CurrentFolder.GetText()) << what;
        ASSERT_GE(story.size(), 1u) << what;
        EXPECT_EQ(0u, story[0].rfind("start ", 0)) << what;
        // This start's argument is kept for the next.
        EXPECT_EQ(Document(c.shown, 0, c.commandLine, c.shown + "/" + story[0].substr(6)), ReadSettings()) << what;
    }
}

TEST_F(StartUp, AFolderArgumentWithoutPhotosOpensTheChooserThere) {
    std::string trip = Folder("trip", {});
    std::string day = Folder("trip/day", {{"d.jpg", 0xC02020}});
    // Rows in trip: <<This Folder>>, <<Go Up>>, day/.
    Tap(120, ChooserRow(2));
    Tap(120, ChooserRow(0));
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(trip));
    EXPECT_EQ((Lines{"chooser", "start d.jpg", "ExitClick"}), story);
    EXPECT_EQ(Document(day, 0, trip, day + "/d.jpg"), ReadSettings());
    // The same argument again shows the folder chosen then.
    Reset();
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(trip));
    EXPECT_EQ((Lines{"start d.jpg", "ExitClick"}), story);
}

TEST_F(StartUp, EscapeInTheStartChooserEndsWithOne) {
    std::string empty = Folder("empty", {});
    Key(VK_ESCAPE);
    EXPECT_EQ(1, Run(empty));
    EXPECT_EQ(std::vector<std::string>{"chooser"}, story);
    EXPECT_EQ("", errors);
}

TEST_F(StartUp, FirstPhotoIsShownWithItsPathAsTitleUntilEscape) {
    std::string album = Folder("album", {{"b.jpg", 0x2020C0}, {"a.jpg", 0xC02020}});
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(album));
    EXPECT_EQ((std::vector<std::string>{"start a.jpg", "ExitClick"}), story);
    EXPECT_EQ(album + "/a.jpg", Title());
    EXPECT_TRUE(SameColour(0xC02020, Middle())) << std::hex << Middle();
    // The loop ended on the quit message; the window is still there.
    EXPECT_TRUE(IsWindow(MainWindow.GetHandle()));
    EXPECT_EQ(testing_hooks::ScreenWidth(), MainImage.GetWidth());
    EXPECT_EQ(testing_hooks::ScreenHeight(), MainImage.GetHeight());
}

TEST_F(StartUp, ChooserPicksTheFolderToShow) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}});
    // In the program's folder: up to the temporary folder, into "album", take it.
    Tap(120, ChooserRow(1));
    Tap(120, ChooserRow(2));
    Tap(120, ChooserRow(0));
    Key(VK_ESCAPE);
    EXPECT_EQ(0, Run(""));
    EXPECT_EQ((std::vector<std::string>{"chooser", "start a.jpg", "ExitClick"}), story);
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(Document(album, 0, "", album + "/a.jpg"), ReadSettings());
}

TEST_F(StartUp, ChosenFolderWithoutPhotosEndsWithAMessageAndOne) {
    Tap(120, ChooserRow(0));  // the program's folder, which has no photos
    EXPECT_EQ(1, Run(""));
    EXPECT_EQ(std::vector<std::string>{"chooser"}, story);
    EXPECT_NE(std::string::npos, errors.find("No photos in this folder")) << errors;
    EXPECT_NE(std::string::npos, errors.find("Glimmerdeck")) << errors;
    EXPECT_FALSE(std::ifstream(SettingsPath()).good());
}

TEST_F(StartUp, ARunningInstanceIsBroughtForwardAndNothingIsRead) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}});
    WriteSettings(album, "5");
    std::string before = ReadSettings();
    MainWindow.Create("Glimmerdeck");  // as the first instance's main window
    EXPECT_EQ(0, Run(album));
    EXPECT_TRUE(story.empty());
    EXPECT_EQ(0, PhotoList.GetCount());
    EXPECT_EQ(0, SlideShowTimeOut);
    EXPECT_EQ(before, ReadSettings());
}

TEST_F(StartUp, SlideShowIntervalIsReadAndTheSettingsRewritten) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}});
    struct Case {
        std::string timeOut;  // "-": no attribute
        int interval;
    } cases[] = {{"5", 5}, {"0", 0}, {"-5", -5}, {"abc", 0}, {" 7x", 7}, {"-", 0}};
    for (const Case& c : cases) {
        Reset();
        if (c.timeOut == "-") {
            std::ofstream(SettingsPath()) << "<Config>\n <Photos Folder=\"" << album << "\" />\n <Other A=\"1\" />\n</Config>\n";
        } else {
            WriteSettings(album, c.timeOut);
        }
        Start("");
        EXPECT_EQ(c.interval, SlideShowTimeOut) << c.timeOut;
        // Only the settings are left, the interval as read.
        EXPECT_EQ(Document(album, c.interval, "", album + "/a.jpg"), ReadSettings()) << c.timeOut;
    }
}

TEST_F(StartUp, FolderWithMarkupCharactersSurvivesTheSettingsFile) {
    std::string album = Folder("Tom & Jerry's \"<best>\"", {{"a.jpg", 0xC02020}});
    Start(album);
    Reset();
    Start("");
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
}

TEST_F(StartUp, PhotosTurnToTheScreenUnlessTurnedOff) {
    std::string album = Folder("album", {{"wide.jpg", 0xC02020}});  // landscape, the screen portrait
    struct Case {
        const char* setting;  // GLIMMERDECK_AUTOROTATE; null: unset
        const char* option;   // before the folder
        bool turned;
    } cases[] = {
        {nullptr, "", true},
        {"1", "", true},
        {"0", "", false},
        {nullptr, "--turn=never ", false},
        {nullptr, "--turn=auto ", true},
        {"0", "--turn=auto ", true},  // the option wins over the environment
        {"1", "--turn=never ", false},
    };
    for (const Case& c : cases) {
        std::string label = std::string(c.setting ? c.setting : "unset") + " " + c.option;
        Reset();
        if (c.setting) {
            setenv("GLIMMERDECK_AUTOROTATE", c.setting, 1);
        } else {
            unsetenv("GLIMMERDECK_AUTOROTATE");
        }
        Start(c.option + album);
        // Turned, the photo fills the screen; as it is, black bands lie above and below.
        uint32_t top = testing_hooks::ScreenPixel(testing_hooks::ScreenWidth() / 2, 10);
        EXPECT_EQ(c.turned, SameColour(0xC02020, top)) << label << std::hex << " " << top;
        EXPECT_EQ(!c.turned, top == 0) << label;
    }
    unsetenv("GLIMMERDECK_AUTOROTATE");
}

}  // namespace
