// SPDX-License-Identifier: MIT
// A photo folder mixed with every kind of bad file: each bad file is either skipped or
// shown black with its path in the title, the good photos around it still show, and no
// bitmap or device context is left behind by any step.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Unprivileged.h"
#include "ViewerTest.h"
#include "pictures/Fixtures.h"
#include "pictures/ImageFiles.h"
#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Navigation.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The GIF with its screen and its first frame claiming width x height.
Bytes ClaimingGif(Bytes file, int width, int height) {
    fixtures::Put16(file, 6, width);
    fixtures::Put16(file, 8, height);
    for (size_t i = 13; i + 9 < file.size(); i++) {
        if (file[i] == 0x2C) {  // the frame's descriptor
            fixtures::Put16(file, i + 5, width);
            fixtures::Put16(file, i + 7, height);
            break;
        }
    }
    return file;
}

const std::vector<uint32_t> kPalette = {0x000000, 0xFFFFFF};
int Checks(int x, int y) { return (x + y) & 1; }

class BadInput : public ViewerTest {
protected:
    // Shows every photo of the list once, from the first on, and checks each step.
    void ShowEach(const std::string& album, const std::map<std::string, uint32_t>& expected) {
        // The first photo is a good one: it holds a picture, which a bad one has not.
        int bitmaps = testing_hooks::LiveBitmaps(), dcs = testing_hooks::LiveDCs();
        std::set<std::string> listed;
        for (int step = 0; step < PhotoList.GetCount(); ++step) {
            if (step > 0) Next(39);
            std::string path = PhotoList.GetAt(CurrentIndex).GetText();
            std::string name = path.substr(album.size() + 1);
            listed.insert(name);
            EXPECT_EQ(path, Title()) << name;
            auto row = expected.find(name);
            ASSERT_NE(row, expected.end()) << "listed but not expected: " << name;
            EXPECT_TRUE(SameColour(row->second, Middle())) << name << " " << std::hex << Middle();
            EXPECT_EQ(bitmaps - (MainImage.Picture.Bitmap ? 0 : 1), testing_hooks::LiveBitmaps()) << name;
            EXPECT_EQ(dcs, testing_hooks::LiveDCs()) << name;
        }
        for (const auto& [name, colour] : expected) EXPECT_TRUE(listed.count(name)) << "not listed: " << name;
    }
};

TEST_F(BadInput, BadFilesShowBlackWithTheirPathAndGoodPhotosStillShow) {
    if (!CheckHereUnderPermissions()) return;  // the unreadable photo must really be unreadable
    const uint32_t red = 0xC02020, blue = 0x2020C0, black = 0;
    std::string album = Folder("album", {{"a.jpg", red}, {"z.bmp", blue}, {"\xff\xfe-latin1.jpg", blue}});
    const Bytes jpeg = fixtures::MakeJpeg(64, 48, [](int, int) { return 0x20C020u; });
    const Bytes bmp = fixtures::MakeBmp(8, 8, {24}, kPalette, Checks);
    const Bytes gif = fixtures::MakeGif(8, 8, kPalette, Checks, false);
    auto patched = [](Bytes bytes, size_t at, uint32_t value, bool wide) {
        wide ? fixtures::Put32(bytes, at, value) : fixtures::Put16(bytes, at, value);
        return bytes;
    };
    struct Row {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"b-empty.jpg", {}},
        {"b-empty.bmp", {}},
        {"b-empty.gif", {}},
        {"c-cut.jpg", Cut(jpeg, 100)},
        {"c-cut.bmp", Cut(bmp, 40)},
        {"c-cut.gif", Cut(gif, 13)},
        {"d-text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o', '\n'}},
        {"d-text.bmp", {'B', 'M', 'n', 'o', 't', '\n'}},
        {"d-text.gif", {'G', 'I', 'F', '8', '9', 'a', '\n'}},
        {"h-huge.bmp", patched(patched(bmp, 18, 100000, true), 22, 100000, true)},
        {"h-huge.gif", ClaimingGif(gif, 0xFFFF, 0xFFFF)},
        {"i-scans.jpg", fixtures::ManyScanJpeg(64, 48, 1000)},
    };
    std::map<std::string, uint32_t> expected = {{"a.jpg", red}, {"z.bmp", blue}, {"\xff\xfe-latin1.jpg", blue}};
    for (const Row& file : files) {
        fixtures::WriteBytes(temp, std::string("album/") + file.name, file.bytes);
        expected[file.name] = black;
    }
    std::string unreadable = temp.Write("album/f-unreadable.jpg", std::string(jpeg.begin(), jpeg.end()));
    fs::permissions(unreadable, fs::perms::none);
    expected["f-unreadable.jpg"] = black;
    fs::create_symlink("g-loop.gif", album + "/g-loop.gif");
    expected["g-loop.gif"] = black;
    fs::create_symlink(album + "/missing.jpg", album + "/g-dangling.jpg");
    expected["g-dangling.jpg"] = black;
    // Not photos by their names, or no photos at all: never listed.
    temp.Write("album/notes.txt", "x");
    temp.MakeFolder("album/e-folder.jpg");
    temp.Write("album/._a.jpg", std::string(jpeg.begin(), jpeg.end()));
    temp.Write("album/a.jpg.part", std::string(jpeg.begin(), jpeg.end()));

    Start(album);
    ShowEach(album, expected);
}

TEST_F(BadInput, APhotoDeepInAPathOfFourThousandCharactersShows) {
    std::string relative;
    while (temp.Text().size() + relative.size() < 3990) relative += std::string(99, 'd') + "/";
    std::string album = Folder(relative + "album", {{"deep.jpg", 0xC02020}});
    ASSERT_GT((album + "/deep.jpg").size(), 4000u);
    ASSERT_LT((album + "/deep.jpg").size(), static_cast<size_t>(MAX_PATH));
    Start(album);
    ShowEach(album, {{"deep.jpg", 0xC02020}});
}

// A frame header that claims the largest size a JPEG can have, in a file of a few
// hundred bytes, is refused before a picture is made for it, as the BMP and GIF
// claims above are: black with its path in the title, and the next photo shows.
TEST_F(BadInput, AJpegClaimingTheLargestSizeShowsBlack) {
    std::string album = Folder("album", {{"a.jpg", 0xC02020}});
    fixtures::WriteBytes(temp, "album/huge.jpg", fixtures::JpegSizeBomb());
    Start(album);
    testing::internal::CaptureStderr();
    Next(39);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(album + "/huge.jpg", Title());
    EXPECT_EQ(nullptr, MainImage.Picture.Bitmap);
    EXPECT_TRUE(SameColour(0, Middle()));
    Next(39);
    EXPECT_TRUE(SameColour(0xC02020, Middle()));
}

}  // namespace

namespace {

// The user's settings in a file the viewer may not write are read, and stay as they were
// whatever the viewer would save.
TEST_F(BadInput, ReadOnlySettingsAreReadAndKept) {
    if (!CheckHereUnderPermissions()) return;  // the file must really be read-only
    std::string album = Folder("album", {{"a.jpg", 0xC02020}, {"b.jpg", 0x20C020}});
    WriteSettings(album, "-7");
    const std::string kept = ReadSettings();
    fs::permissions(SettingsPath(), fs::perms::owner_read);
    Start("");
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(-7, SlideShowTimeOut);
    EXPECT_TRUE(TimerClick());  // switches the slide show on and saves
    EXPECT_EQ(3, SlideShowTimeOut);
    EXPECT_EQ(kept, ReadSettings());
}

}  // namespace
