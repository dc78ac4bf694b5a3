// SPDX-License-Identifier: MIT
// Folder scans: selection by suffix, full paths, recursion, and folders that cannot be listed.
#include "foundation/ScanFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Unprivileged.h"
#include "platform/types.h"

namespace {

std::vector<std::string> Entries(const cList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetAt(i).GetText());
    return entries;
}

// photos/ a.JPG b.jpg c.png album.jpg/ sub/ (IMG_10.JPG IMG_2.JPG deep/ (e.jpg)) empty/
class ScanFolderTest : public testing::Test {
protected:
    ScanFolderTest() {
        for (const char* name : {"a.JPG", "b.jpg", "c.png", "album.jpg/x.txt", "sub/IMG_10.JPG", "sub/IMG_2.JPG",
                                 "sub/deep/e.jpg"}) {
            folder.Write(name);
        }
        folder.MakeFolder("empty");
    }
    std::string Full(const std::string& name) const { return folder / name; }

    TempFolder folder;
};

TEST_F(ScanFolderTest, SelectionTable) {
    struct Case {
        const char* suffix;
        bool fullPaths;
        bool recursive;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, false, false, {"album.jpg", "empty", "sub"}},
        {nullptr, true, false, {Full("album.jpg"), Full("empty"), Full("sub")}},
        {nullptr, false, true, {}},
        {".JPG", false, false, {"a.JPG", "album.jpg", "b.jpg"}},
        {".JPG", true, false, {Full("a.JPG"), Full("album.jpg"), Full("b.jpg")}},
        {".jpg", false, true, {"a.JPG", "b.jpg", "IMG_2.JPG", "IMG_10.JPG", "e.jpg"}},
        {".jpg", true, true,
         {Full("a.JPG"), Full("b.jpg"), Full("sub/IMG_2.JPG"), Full("sub/IMG_10.JPG"), Full("sub/deep/e.jpg")}},
        {".txt", false, true, {"x.txt"}},
        {"", false, false, {"a.JPG", "album.jpg", "b.jpg", "c.png", "empty", "sub"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Entries(ScanFolder(folder.Text().c_str(), c.suffix, c.fullPaths, c.recursive)))
            << (c.suffix ? c.suffix : "null") << " full " << c.fullPaths << " recursive " << c.recursive;
    }
}

TEST_F(ScanFolderTest, SharedListIsRefilled) {
    cList& first = ScanFolder(folder.Text().c_str(), ".jpg", false, false);
    EXPECT_EQ(3, first.GetCount());
    cList& second = ScanFolder(Full("empty").c_str(), ".jpg", false, false);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(0, first.GetCount());
    ScanFolder(folder.Text().c_str(), ".jpg", false, false);
    EXPECT_EQ(0, ScanFolder(Full("missing").c_str(), nullptr, true, true).GetCount());
    EXPECT_EQ(0, ScanFolder(Full("a.JPG").c_str(), ".jpg", false, false).GetCount());
}

TEST(ScanFolder, NamesKeepTheirBytes) {
    TempFolder folder;
    // A Latin-1 name from an old camera card and a UTF-8 one.
    folder.Write("caf\xE9.jpg", "latin");
    folder.Write("\xC3\xA9t\xC3\xA9.jpg", "utf8");
    std::vector<std::string> found = Entries(ScanFolder(folder.Text().c_str(), ".jpg", true, false));
    ASSERT_EQ((std::vector<std::string>{folder / "caf\xE9.jpg", folder / "\xC3\xA9t\xC3\xA9.jpg"}), found);
    FILE* photo = std::fopen(found[0].c_str(), "r");
    EXPECT_NE(nullptr, photo);
    if (photo) std::fclose(photo);
}

// The suffix is matched on the listed text, whatever its bytes, and may reach past the name.
TEST(ScanFolder, SuffixesMatchTheListedText) {
    TempFolder folder;
    for (const char* name : {"caf\xE9.jpg", "\xC3\xA9t\xC3\xA9.JPG", "x.jp\xC4\x9C", "PG", "jpg", "b.jpg"})
        folder.Write(name);
    std::string leaf = folder.Path().filename().string();
    std::string acrossTheSeparator = leaf.substr(leaf.size() - 2) + "/PG";
    struct Case {
        const char* suffix;
        bool fullPaths;
        std::vector<std::string> expected;
    } cases[] = {
        {".JPG", false, {"b.jpg", "caf\xE9.jpg", "\xC3\xA9t\xC3\xA9.JPG"}},
        {"\xE9.JPG", false, {"caf\xE9.jpg"}},
        {"\xA9.jpg", false, {"\xC3\xA9t\xC3\xA9.JPG"}},
        {".jp\xC4\x9C", false, {"x.jp\xC4\x9C"}},
        {"/jpg", true, {folder / "jpg"}},
        {"/jpg", false, {}},
        {"/pg", true, {folder / "PG"}},
        {acrossTheSeparator.c_str(), true, {folder / "PG"}},
        {"JPG", false, {"b.jpg", "caf\xE9.jpg", "jpg", "\xC3\xA9t\xC3\xA9.JPG"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Entries(ScanFolder(folder.Text().c_str(), c.suffix, c.fullPaths, false))) << c.suffix;
}

TEST(ScanFolder, EmptyFolderTextIsTheRoot) {
    std::vector<std::string> root = Entries(ScanFolder("", nullptr, true, false));
    EXPECT_NE(root.end(), std::find(root.begin(), root.end(), "/tmp"));
    EXPECT_EQ(root.end(), std::find(root.begin(), root.end(), "/."));
}

TEST(ScanFolder, LinksToAncestorsAreNotFollowed) {
    TempFolder folder;
    folder.Write("top.jpg");
    folder.Write("a/inner.jpg");
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path() / "a" / "up");
    std::filesystem::create_directory_symlink(folder.Path() / "a", folder.Path() / "a" / "self");
    std::filesystem::create_directory_symlink(folder.Path() / "a", folder.Path() / "b");
    EXPECT_EQ((std::vector<std::string>{"top.jpg", "inner.jpg"}),
              Entries(ScanFolder(folder.Text().c_str(), ".jpg", false, true)));
    // Not descending, a link to a folder is listed like the folder.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Entries(ScanFolder(folder.Text().c_str(), nullptr, false, false)));
}

TEST(ScanFolder, TreeAsDeepAsPathsAllowIsScannedWhole) {
    // About two thousand levels of one-letter folders: a scan that keeps path buffers on
    // the stack for every level runs out of stack long before the bottom.
    TempFolder folder;
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::string relative = "d";
    while (folder.Text().size() + relative.size() < MAX_PATH - 20) relative += "/d";
    // Made one level at a time from inside, as one call would not take so long a path.
    for (size_t level = 0; level < (relative.size() + 1) / 2; ++level) {
        std::filesystem::create_directory("d");
        std::filesystem::current_path("d");
    }
    FILE* photo = std::fopen("x.jpg", "w");
    std::filesystem::current_path(saved);
    ASSERT_NE(nullptr, photo);
    std::fclose(photo);
    EXPECT_EQ((std::vector<std::string>{"x.jpg"}), Entries(ScanFolder(folder.Text().c_str(), ".jpg", false, true)));
    EXPECT_EQ((std::vector<std::string>{folder / (relative + "/x.jpg")}),
              Entries(ScanFolder(folder.Text().c_str(), ".jpg", true, true)));
}

TEST(ScanFolder, PathsTooLongContributeNothing) {
    TempFolder folder;
    folder.Write("near.jpg");
    // A folder whose path nearly fills the platform's limit, holding one more folder
    // whose path passes it: made from inside, since no single path may name it.
    std::filesystem::path deep = folder.Path();
    while (deep.string().size() < 3900) deep /= std::string(200, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    std::filesystem::create_directories(std::string(250, 'e'));
    FILE* photo = std::fopen((std::string(250, 'e') + "/far.jpg").c_str(), "w");
    ASSERT_NE(nullptr, photo);
    std::fclose(photo);
    std::filesystem::current_path(saved);

    for (bool fullPaths : {false, true}) {
        std::vector<std::string> found = Entries(ScanFolder(folder.Text().c_str(), ".jpg", fullPaths, true));
        ASSERT_EQ(1u, found.size()) << fullPaths;
        EXPECT_NE(std::string::npos, found[0].find("near.jpg"));
    }
    std::string tooLong = folder.Text() + "/" + std::string(5000, 'x');
    EXPECT_EQ(0, ScanFolder(tooLong.c_str(), nullptr, true, true).GetCount());

    std::filesystem::current_path(deep);
    std::filesystem::remove_all(std::string(250, 'e'));
    std::filesystem::current_path(saved);
}

}  // namespace

namespace {

// Entries a photo folder may hold that are not plain photos: links that lead nowhere or to
// themselves are listed by their names like files (opening them fails later, cleanly), a
// folder with a photo's name is listed like one, and a sub-folder that cannot be read adds
// nothing to a deep scan.
TEST(ScanFolder, OddEntriesAreListedByNameOrAddNothing) {
    if (!CheckHereUnderPermissions()) return;  // the locked folder must really be locked
    TempFolder folder;
    namespace fs = std::filesystem;
    folder.Write("a.jpg");
    folder.Write("\xff\xfe.jpg");
    folder.MakeFolder("x.jpg");
    fs::create_symlink("loop.jpg", folder.Path() / "loop.jpg");
    fs::create_symlink(folder.Path() / "missing.jpg", folder.Path() / "dangling.jpg");
    folder.Write("locked/hidden.jpg");
    fs::permissions(folder.Path() / "locked", fs::perms::none);

    auto sorted = [](std::vector<std::string> entries) {
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    EXPECT_EQ(sorted({"a.jpg", "\xff\xfe.jpg", "x.jpg", "loop.jpg", "dangling.jpg"}),
              sorted(Entries(ScanFolder(folder.Text().c_str(), ".JPG", false, false))));
    EXPECT_EQ(sorted({"a.jpg", "\xff\xfe.jpg", "loop.jpg", "dangling.jpg"}),
              sorted(Entries(ScanFolder(folder.Text().c_str(), ".JPG", false, true))));
    fs::permissions(folder.Path() / "locked", fs::perms::owner_all);
}

}  // namespace

// The photo list's selection: files only (not the folder album.jpg/), no hidden names.
TEST_F(ScanFolderTest, AnyOfSeveralEndingsSelectsVisibleFilesInTheFolderOrder) {
    folder.Write("a.jpeg");
    folder.Write("b.JFIF");
    folder.Write("._b.jpg");
    folder.Write(".thumb.jpeg");
    const char* const endings[] = {".jfif", ".jpg", ".jpeg", nullptr};
    EXPECT_EQ((std::vector<std::string>{"a.jpeg", "a.JPG", "b.JFIF", "b.jpg"}),
              Entries(ScanFilesForAny(folder.Text().c_str(), endings, false, false)));
}
