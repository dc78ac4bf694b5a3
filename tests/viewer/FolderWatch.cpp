// SPDX-License-Identifier: MIT
// The shown folder followed: files written, deleted and moved in and out change the list
// at the scan's places, and the photo on screen keeps its place or gives it to the next.
#include "ViewerTest.h"

#include <filesystem>

#include "pictures/Fixtures.h"
#include "viewer/Application.h"
#include "viewer/FolderWatch.h"
#include "viewer/Navigation.h"

namespace {

namespace fs = std::filesystem;

class FolderWatch : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        elsewhere = Folder("elsewhere", {{"moved.jpg", 0x404040}, {"o.jpg", 0x404040}});
    }
    // Starts on an album of a.jpg c.jpg e.jpg b.bmp d.gif with the photo shown on screen.
    void StartAt(const std::string& shown) {
        Reset();
        fs::remove_all(temp / "album");
        album = Folder("album", {{"a.jpg", 0xC02020}, {"c.jpg", 0x20C020}, {"e.jpg", 0x2020C0}, {"b.bmp", 0x808020},
                                 {"d.gif", 0x208080}});
        WriteSettings(album, "0");
        Start("");
        while (Title() != album + "/" + shown) Next(0);
    }
    void Add(const std::string& name) { Folder("album", {{name, 0x606060}}); }
    // The list by name, with the photo on screen in brackets.
    std::string Names() {
        std::string names;
        for (int index = 0; index < PhotoList.GetCount(); ++index) {
            std::string path = PhotoList.GetAt(index).GetText();
            std::string name = path.rfind(album + "/", 0) == 0 ? path.substr(album.size() + 1) : "../" + path.substr(path.rfind('/') + 1);
            names += (names.empty() ? "" : " ") + (index == CurrentIndex ? "[" + name + "]" : name);
        }
        return names;
    }
    std::string album, elsewhere;
};

TEST_F(FolderWatch, FilesWrittenIntoTheFolderJoinAtTheScansPlace) {
    struct Case {
        std::vector<std::string> added;
        std::string list;
    } cases[] = {
        {{"f.jpg"}, "a.jpg [c.jpg] e.jpg f.jpg b.bmp d.gif"},
        {{"b.jpg", "0.jpg"}, "0.jpg a.jpg b.jpg [c.jpg] e.jpg b.bmp d.gif"},
        {{"IMG_10.jpg", "IMG_9.JPG"}, "a.jpg [c.jpg] e.jpg IMG_9.JPG IMG_10.jpg b.bmp d.gif"},
        {{"a.gif", "z.BMP"}, "a.jpg [c.jpg] e.jpg b.bmp z.BMP a.gif d.gif"},
        {{"notes.txt", "c.jpg.part"}, ""},  // no change
    };
    for (const Case& c : cases) {
        StartAt("c.jpg");
        for (const std::string& name : c.added) Add(name);
        EXPECT_EQ(!c.list.empty(), FollowFolder());
        EXPECT_EQ(c.list.empty() ? "a.jpg [c.jpg] e.jpg b.bmp d.gif" : c.list, Names()) << c.added[0];
        EXPECT_EQ(album + "/c.jpg", Title());
    }
}

TEST_F(FolderWatch, TheListIsTheScansWhateverWasAdded) {
    // Hidden names and any mix: what the folder's scan would list at start-up.
    StartAt("e.jpg");
    for (const char* name : {".hidden.jpg", "B.JPG", "aa.gif", "~tmp.bmp"}) Add(name);
    EXPECT_TRUE(FollowFolder());
    cList scanned;
    ListPhotos(album.c_str(), scanned);
    ASSERT_EQ(scanned.GetCount(), PhotoList.GetCount());
    for (int index = 0; index < scanned.GetCount(); ++index)
        EXPECT_STREQ(scanned.GetAt(index).GetText(), PhotoList.GetAt(index).GetText()) << index;
    EXPECT_EQ(album + "/e.jpg", PhotoList.GetAt(CurrentIndex).GetText());
}

TEST_F(FolderWatch, AFileStillBeingWrittenWaitsUntilItIsClosed) {
    StartAt("a.jpg");
    Add("b.jpg");
    NoteFolderChange(FILE_ACTION_ADDED, "b.jpg");
    Add("f.jpg");
    NoteFolderChange(FILE_ACTION_ADDED, "f.jpg");
    NoteFolderChange(FILE_ACTION_MODIFIED, "f.jpg");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("[a.jpg] c.jpg e.jpg f.jpg b.bmp d.gif", Names());
    EXPECT_FALSE(FollowFolder());
    NoteFolderChange(FILE_ACTION_MODIFIED, "b.jpg");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("[a.jpg] b.jpg c.jpg e.jpg f.jpg b.bmp d.gif", Names());
    // Lost changes forget what was being written.
    Add("g.jpg");
    NoteFolderChange(FILE_ACTION_ADDED, "g.jpg");
    NoteFolderChange(FILE_ACTION_REMOVED, "");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("[a.jpg] b.jpg c.jpg e.jpg f.jpg g.jpg b.bmp d.gif", Names());
}

TEST_F(FolderWatch, DeletedPhotosLeaveAndTheNextTakesTheShownOnesPlace) {
    struct Case {
        std::string shown;
        std::vector<std::string> deleted;
        std::string list;
        std::string title;  // the photo on screen afterwards
    } cases[] = {
        {"e.jpg", {"a.jpg"}, "c.jpg [e.jpg] b.bmp d.gif", "e.jpg"},           // before
        {"e.jpg", {"b.bmp", "d.gif"}, "a.jpg c.jpg [e.jpg]", "e.jpg"},      // after
        {"e.jpg", {"e.jpg"}, "a.jpg c.jpg [b.bmp] d.gif", "b.bmp"},           // the shown one
        {"c.jpg", {"c.jpg", "e.jpg"}, "a.jpg [b.bmp] d.gif", "b.bmp"},        // and the next
        {"d.gif", {"d.gif"}, "[a.jpg] c.jpg e.jpg b.bmp", "a.jpg"},           // the last: wraps
        {"c.jpg", {"a.jpg", "c.jpg", "e.jpg", "b.bmp", "d.gif"}, "a.jpg [c.jpg] e.jpg b.bmp d.gif", "c.jpg"},  // all: kept
    };
    for (const Case& c : cases) {
        StartAt(c.shown);
        for (const std::string& name : c.deleted) fs::remove(temp / ("album/" + name));
        story.clear();
        Lines told = Told([] { FollowFolder(); });
        EXPECT_EQ(c.list, Names()) << c.shown << " " << c.deleted[0];
        EXPECT_EQ(album + "/" + c.title, Title()) << c.shown << " " << c.deleted[0];
        // Only a photo that left the screen brings another one on.
        EXPECT_EQ(c.title != c.shown, !told.empty()) << c.shown << " " << c.deleted[0];
    }
}

TEST_F(FolderWatch, MovesInAndOutAndRenamesOnScreen) {
    StartAt("c.jpg");
    fs::rename(temp / "elsewhere/moved.jpg", temp / "album/b.jpg");
    NoteFolderChange(FILE_ACTION_RENAMED_NEW_NAME, "b.jpg");
    fs::rename(temp / "album/a.jpg", temp / "elsewhere/a.jpg");
    NoteFolderChange(FILE_ACTION_RENAMED_OLD_NAME, "a.jpg");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("b.jpg [c.jpg] e.jpg b.bmp d.gif", Names());
    // The photo on screen renamed: still on screen under its new name.
    fs::rename(temp / "album/c.jpg", temp / "album/z.jpg");
    NoteFolderChange(FILE_ACTION_RENAMED_OLD_NAME, "c.jpg");
    NoteFolderChange(FILE_ACTION_RENAMED_NEW_NAME, "z.jpg");
    Lines told = Told([] { FollowFolder(); });
    EXPECT_EQ("b.jpg e.jpg [z.jpg] b.bmp d.gif", Names());
    EXPECT_TRUE(told.empty());
    // Moved out without a new name: the next one is shown.
    fs::rename(temp / "album/z.jpg", temp / "elsewhere/z.jpg");
    NoteFolderChange(FILE_ACTION_RENAMED_OLD_NAME, "z.jpg");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("b.jpg e.jpg [b.bmp] d.gif", Names());
    EXPECT_EQ(album + "/b.bmp", Title());
}

TEST_F(FolderWatch, PhotosAddedByHandStayAtTheEnd) {
    StartAt("e.jpg");
    PhotoList.Append(cString((elsewhere + "/o.jpg").c_str()));
    PhotoList.Append(cString((album + "/a.jpg").c_str()));  // chosen twice
    Last(0);
    Add("b.jpg");
    fs::remove(temp / "album/d.gif");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("a.jpg b.jpg c.jpg e.jpg b.bmp ../o.jpg [a.jpg]", Names());
    Prev(0);
    fs::remove(temp / "album/c.jpg");
    EXPECT_TRUE(FollowFolder());
    EXPECT_EQ("a.jpg b.jpg e.jpg b.bmp [../o.jpg] a.jpg", Names());
    EXPECT_EQ(elsewhere + "/o.jpg", Title());
}

}  // namespace
