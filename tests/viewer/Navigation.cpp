// SPDX-License-Identifier: MIT
// The photo list of a folder and moving through it.
#include "ViewerTest.h"

#include "SpecialFiles.h"

#include <fstream>

#include "viewer/Application.h"
#include "viewer/Navigation.h"

namespace {

class Navigation : public ViewerTest {};

// Copies the texts of PhotoList in index order, so a whole list can be checked with one EXPECT_EQ;
// an empty list gives an empty vector.
std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (int index = 0; index < PhotoList.GetCount(); ++index) paths.push_back(PhotoList.GetAt(index).GetText());
    return paths;
}

TEST_F(Navigation, ListHoldsJpegsThenBmpsThenGifsInNameOrder) {
    // Every JPEG ending joins the one JPEG group, in name order across endings.
    std::string album = Folder("album", {{"b.GIF", 0x2020C0},
                                         {"a.bmp", 0x20C020},
                                         {"c.JPG", 0xC02020},
                                         {"IMG_10.jpg", 0xC0C020},
                                         {"IMG_2.jpeg", 0xC020C0},
                                         {"IMG_2.jpg", 0x20C0C0},
                                         {"IMG_3.JFIF", 0x2040C0},
                                         {"IMG_4.Jpe", 0x40C020},
                                         {"x.jpgx", 0},
                                         {"notes.txt", 0},
                                         {"sub/d.jpg", 0x808080}});
    // The expected order shows that names compare without case (c.JPG before IMG_2) and that
    // numbers in names compare by value (IMG_4 before IMG_10), while x.jpgx, notes.txt and the
    // photo in sub are left out.
    Start(album);
    EXPECT_EQ((std::vector<std::string>{album + "/c.JPG", album + "/IMG_2.jpeg", album + "/IMG_2.jpg",
                                        album + "/IMG_3.JFIF", album + "/IMG_4.Jpe", album + "/IMG_10.jpg",
                                        album + "/a.bmp", album + "/b.GIF"}),
              Paths());
}

TEST_F(Navigation, EveryFormatIsAGroupAfterGifInTheTablesOrder) {
    std::string album = Folder("album", {{"z.jxl", 0}, {"b.TIFF", 0}, {"a.tif", 0}, {"c.avif", 0}, {"e.heif", 0},
                                         {"d.HEIC", 0}, {"f.webp", 0}, {"g.png", 0}, {"h.gif", 0x2020C0},
                                         {"i.bmp", 0x20C020}, {"j.jpeg", 0xC02020}, {"k.xcf", 0}, {"l.raw", 0}});
    // Eleven of the thirteen files are listed, since k.xcf and l.raw are not: the groups run jpeg,
    // bmp, gif, png, webp, HEIC and heif together, avif, tif and TIFF together, then jxl, each
    // sorted by name.
    Start(album);
    std::vector<std::string> expected;
    for (const char* name : {"j.jpeg", "i.bmp", "h.gif", "g.png", "f.webp", "d.HEIC", "e.heif", "c.avif", "a.tif",
                             "b.TIFF", "z.jxl"})
        expected.push_back(album + "/" + name);
    EXPECT_EQ(expected, Paths());
}

TEST_F(Navigation, ScanOfAFolderWithoutPhotosChangesOnlyTheList) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x2020C0}});
    std::string small = Folder("small", {{"s.jpg", 0x20C020}});
    std::string empty = Folder("empty", {{"readme.txt", 0}, {"sub/x.jpg", 0x808080}});
    Start(album);
    // Moves off the first photo, so the index is 1 before the scans below.
    Next(39);
    std::string settings = ReadSettings();
    // A failed scan empties the list yet keeps CurrentFolder and the saved settings as they were.
    EXPECT_FALSE(ScanPhotos(empty.c_str()));
    EXPECT_EQ(0, PhotoList.GetCount());
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(settings, ReadSettings());
    // A folder that does not exist fails in the same way.
    EXPECT_FALSE(ScanPhotos((temp / "missing").c_str()));
    // A successful scan keeps the index for the caller to reset.
    EXPECT_TRUE(ScanPhotos(small.c_str()));
    // The index stays 1 although the new list holds one photo, so it is out of range until the
    // caller resets it.
    EXPECT_EQ(1, CurrentIndex);
    EXPECT_STREQ(small.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(Document(small, 0, album), ReadSettings());
}

TEST_F(Navigation, MovesWrapAtBothEnds) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}, {"b.bmp", 0x20C020}, {"c.gif", 0x2020C0}});
    Start(album);
    // One move with the effect it is given, the index expected after it and the single story line
    // it must log.
    struct Step {
        bool (*move)(int);
        int effect;
        int index;
        const char* story;
    } steps[] = {
        {Prev, 40, 2, "Prev c.gif 40"},  {Next, 39, 0, "Next a.jpg 39"}, {Next, 39, 1, "Next b.bmp 39"},
        {Last, 41, 2, "Last c.gif 41"},  {Next, 7, 0, "Next a.jpg 7"},   {First, 42, 0, "First a.jpg 42"},
        {Prev, 40, 2, "Prev c.gif 40"},  {Prev, 40, 1, "Prev b.bmp 40"},
    };
    // Both arrays are indexed by the expected index and follow the list's order a.jpg, b.bmp,
    // c.gif.
    const uint32_t colours[] = {0xC02020, 0x20C020, 0x2020C0};
    const char* names[] = {"a.jpg", "b.bmp", "c.gif"};
    for (const Step& step : steps) {
        // Exactly one line, the step's story, must be told, and the move must return true; traced
        // from index 0, Prev wraps to 2 and Next from 2 wraps to 0.
        EXPECT_EQ(std::vector<std::string>{step.story}, Told([&] { EXPECT_TRUE(step.move(step.effect)); }));
        EXPECT_EQ(step.index, CurrentIndex) << step.story;
        EXPECT_EQ(album + "/" + names[step.index], Title()) << step.story;
        EXPECT_TRUE(SameColour(colours[step.index], Middle())) << step.story << " " << std::hex << Middle();
    }
}

TEST_F(Navigation, EveryMoveOnASinglePhotoShowsItAgain) {
    std::string album = Folder("album", {{"only.jpg", 0xC02020}});
    Start(album);
    // With one photo every move, the wrapping ones included, lands back on index 0.
    for (bool (*move)(int) : {First, Last, Prev, Next}) {
        move(39);
        EXPECT_EQ(0, CurrentIndex);
        EXPECT_EQ(album + "/only.jpg", Title());
    }
}

TEST_F(Navigation, PhotosThatCannotBeDecodedShowBlackAndNavigationGoesOn) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020},
                                         {"b-corrupt.jpg", 0},
                                         {"c.jpg", 0x2020C0},
                                         {"d-corrupt.bmp", 0},
                                         {"e-corrupt.gif", 0}});
    temp.Write("album/b-empty.jpg");                            // no bytes at all
    temp.MakeFolder("album/b-folder.jpg");                      // a folder with a photo's name: not listed
    temp.Write("album/._a.jpg");                                // a copier's hidden companion: not listed
    std::string cut = temp.Write("album/c-cut.jpg", "");       // a JPEG cut short below
    {
        // Copies the first half of c.jpg's bytes into c-cut.jpg, so it starts as a valid JPEG and
        // then stops.
        std::ifstream in(album + "/c.jpg", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Nothing writes to these: opening one as a photo must not wait for a writer.
    GuardedFifo jpegFifo(album + "/b-fifo.jpg"), bmpFifo(album + "/d-fifo.bmp");
    // Without both FIFOs the open-must-not-wait check means nothing, so the test stops here.
    ASSERT_TRUE(jpegFifo.Made() && bmpFifo.Made());
    Start(album);
    std::vector<std::string> paths = Paths();
    // Nine are listed: the six .jpg files, including the empty file, the FIFO and the cut copy,
    // then the two .bmp files and the .gif; the folder and the ._ companion are not.
    ASSERT_EQ(9u, paths.size());
    for (const std::string& path : paths) EXPECT_EQ(path.find("b-folder"), std::string::npos);
    for (size_t step = 1; step <= paths.size(); ++step) {
        Next(39);
        // Start shows index 0, so step k lands on k % 9 and step 9 wraps back to the first photo.
        size_t index = step % paths.size();
        EXPECT_EQ(paths[index], Title());
        std::string name = paths[index].substr(album.size() + 1);
        // Only a.jpg and c.jpg decode; every other photo must show black.
        uint32_t colour = name == "a.jpg" ? 0xC02020 : name == "c.jpg" ? 0x2020C0 : 0;
        if (name == "c-cut.jpg") continue;  // decoded in part
        EXPECT_TRUE(SameColour(colour, Middle())) << name << " " << std::hex << Middle();
    }
    // Neither FIFO guard may report a rescue, which would mean that opening the FIFO waited for a
    // writer.
    EXPECT_FALSE(jpegFifo.Rescued());
    EXPECT_FALSE(bmpFifo.Rescued());
}

}  // namespace
