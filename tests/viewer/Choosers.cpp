// SPDX-License-Identifier: MIT
// Choosing another folder or one more photo.
#include "ViewerTest.h"

#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Navigation.h"

namespace {

class Choosers : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x20C020}});
        Folder("album/empty", {{"notes.txt", 0}});
        more = Folder("album/more", {{"m.bmp", 0x2020C0}, {"n.jpg", 0xC0C020}});
    }
    std::string album, more;
};



TEST_F(Choosers, FolderWithoutPhotosChangesNothing) {
    Start(album);
    Next(39);
    std::string settings = ReadSettings();
    // Rows in album: <<This Folder>>, <<Go Up>>, empty/, more/.
    Tap(120, ChooserRow(2));
    Tap(120, ChooserRow(0));
    EXPECT_EQ((Lines{"FolderClick", "chooser"}), Told([] { EXPECT_TRUE(FolderClick()); }));
    EXPECT_EQ(2, PhotoList.GetCount());
    EXPECT_STREQ((album + "/a.jpg").c_str(), PhotoList.GetAt(0).GetText());
    EXPECT_STREQ((album + "/b.jpg").c_str(), PhotoList.GetAt(1).GetText());
    EXPECT_EQ(1, CurrentIndex);
    EXPECT_EQ(album + "/b.jpg", Title());
    EXPECT_TRUE(SameColour(0x20C020, Middle())) << std::hex << Middle();
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(settings, ReadSettings());
}

TEST_F(Choosers, FolderWithPhotosIsShownFromItsFirst) {
    Start(album);
    Next(39);
    Tap(120, ChooserRow(3));
    Tap(120, ChooserRow(0));
    EXPECT_EQ((Lines{"FolderClick", "chooser", "First n.jpg 0"}), Told([] { EXPECT_TRUE(FolderClick()); }));
    EXPECT_EQ(0, CurrentIndex);
    EXPECT_EQ(2, PhotoList.GetCount());
    EXPECT_STREQ(more.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(Document(more, 0, album), ReadSettings());
}

TEST_F(Choosers, CancelledChoosersChangeNothing) {
    Start(album);
    for (bool (*action)() : {FolderClick, FileClick}) {
        Tap(240 - 25, 10);
        EXPECT_TRUE(action());
        EXPECT_EQ(2, PhotoList.GetCount());
        EXPECT_EQ(0, CurrentIndex);
        EXPECT_EQ(album + "/a.jpg", Title());
    }
}

TEST_F(Choosers, ChosenPhotoIsAddedEvenWhenListed) {
    // Started without settings or command line: the program's own folder.
    Folder("prog", {{"p.jpg", 0xC02020}, {"q.jpg", 0x20C020}, {"r.bmp", 0x2020C0}});
    Start("");
    EXPECT_STREQ(program.c_str(), CurrentFolder.GetText());
    // File rows in the program's folder: <<Go Up>>, p.jpg, q.jpg (JPEG only).
    Tap(120, ChooserRow(1));
    EXPECT_EQ((Lines{"FileClick", "chooser", "Last p.jpg 0"}), Told([] { EXPECT_TRUE(FileClick()); }));
    EXPECT_EQ(4, PhotoList.GetCount());
    EXPECT_EQ(3, CurrentIndex);
    EXPECT_EQ(program + "/p.jpg", Title());
    EXPECT_EQ((Lines{"Next p.jpg 39"}), Told([] { Next(39); }));
    EXPECT_EQ(0, CurrentIndex);
    // A photo of another folder joins the list as well; the folder stays.
    // Up, into album, past its sub-folders empty/ and more/ to a.jpg.
    Tap(120, ChooserRow(0));
    Tap(120, ChooserRow(1));
    Tap(120, ChooserRow(3));
    EXPECT_EQ((Lines{"FileClick", "chooser", "Last a.jpg 0"}), Told([] { EXPECT_TRUE(FileClick()); }));
    EXPECT_EQ(5, PhotoList.GetCount());
    EXPECT_STREQ(program.c_str(), CurrentFolder.GetText());
}

}  // namespace
