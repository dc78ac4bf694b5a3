// SPDX-License-Identifier: MIT
// Folder enumeration: every entry, in natural order, links followed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "WideText.h"
#include "kernel/NaturalOrder.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

// One listed entry. The identity pair of volume and file index tells whether two entries name the
// same folder or file, links included.
struct Listed {
    std::string name;
    DWORD attributes;
    std::pair<uint64_t, uint64_t> identity;
};

// Returns an empty vector when FindFirstFileW fails, so a failed listing and an empty one differ
// only in that "." and ".." are missing.
std::vector<Listed> List(const std::string& pattern) {
    std::vector<Listed> entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        entries.push_back({Narrow(data.cFileName), data.dwFileAttributes, {data.VolumeId, data.FileIndex}});
    } while (FindNextFileW(find, &data));
    // FindNextFileW returning false must mean the normal end; any other last error would be a
    // failed read cut short.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    // Closing here is what lets callers check that LiveFinds is back to zero.
    EXPECT_TRUE(FindClose(find));
    return entries;
}

std::vector<std::string> Names(const std::vector<Listed>& entries) {
    std::vector<std::string> names;
    for (const Listed& entry : entries) names.push_back(entry.name);
    return names;
}

// "." and ".." come first. Letters compare without case, so "A.jpg" and "a.jpg" sit together, and
// digit runs compare by value: IMG_1 < IMG_02 = IMG_2 < IMG_10. Runs longer than 64 bits still
// order by value, and "x9y" precedes "x10". The two names whose first byte is above 0x7F come
// after every ASCII name.
TEST(Find, NaturalCaseInsensitiveOrder) {
    TempFolder folder;
    const char* created[] = {"IMG_10.JPG", "img_2.jpg", "IMG_1.JPG", "b.jpg", "A.jpg", "a.jpg", "IMG_02.JPG",
                             "IMG_2.JPG", "img_9999999999999999999999.jpg", "img_100000000000000000000000.jpg",
                             "\xC3\x89t\xC3\xA9.jpg", "\xC3\xA9t\xC3\xA9.jpg", "zoo.jpg", "x9y.jpg", "x10.jpg"};
    for (const char* name : created) folder.Write(name);
    // Where values tie, bytes decide: "IMG_02" before "IMG_2" because '0' < '2', and "IMG_2"
    // before "img_2" because 'I' < 'i'.
    std::vector<std::string> expected = {
        ".", "..", "A.jpg", "a.jpg", "b.jpg", "IMG_1.JPG", "IMG_02.JPG", "IMG_2.JPG", "img_2.jpg", "IMG_10.JPG",
        "img_9999999999999999999999.jpg", "img_100000000000000000000000.jpg", "x9y.jpg", "x10.jpg", "zoo.jpg",
        "\xC3\x89t\xC3\xA9.jpg", "\xC3\xA9t\xC3\xA9.jpg"};
    // Names equal but for case or leading zeros fall back to their bytes, so the order is total.
    EXPECT_EQ(expected, Names(List(folder.Text() + "/*")));
    // Proves List closed its handle; an enumeration left open would still count here.
    EXPECT_EQ(0, testing_hooks::LiveFinds());
}

// Sorting by keys must give exactly the pairwise order, ties and odd bytes included.
TEST(Find, NaturalKeysOrderAsThePairwiseComparison) {
    const char* names[] = {"", "a", "A", "a0", "a00", "a000", "a1", "a01", "a001", "a10", "a9", "a-1", "a/1", "a:1",
                           "a.1", "a 1", "0", "00", "9", "10", "1a", "1A", "1-", "1", "x1y2", "x01y2", "x1y02",
                           "x1y", "\xC3\x89", "\xC3\xA9", "\xC3", "\xC3z", "\xFF", "\xE2\x82\xAC" "1",
                           "\xCE\xA3", "\xCF\x83", "\xD0\x96", "\xD0\xB6", "\xC4\x80", "\xC4\x81",
                           "\xF0\x9F\x93\xB7", "img_99999999999999999999", "img_100000000000000000000",
                           "IMG_0001.JPG", "img_1.jpg", "IMG_1.JPG", "img_1.JPG", "photo 2.jpg", "photo 10.jpg"};
    // compare and CompareNatural may return any magnitude, so only signs are compared.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    std::string keyA, keyB;
    for (const char* a : names) {
        // The key of the outer name is computed once and reused across the inner loop.
        platform::NaturalKey(a, keyA);
        for (const char* b : names) {
            platform::NaturalKey(b, keyB);
            int byKey = keyA.compare(keyB);
            // Equal keys fall back to the raw bytes, the same tie-break the pairwise comparison
            // uses, so the two orders can agree exactly.
            if (byKey == 0) byKey = std::string(a).compare(b);
            EXPECT_EQ(sign(platform::CompareNatural(a, b)), sign(byKey)) << "'" << a << "' against '" << b << "'";
        }
    }
}

// Listing a folder that has not changed may reuse the last listing; any change shows.
TEST(Find, ChangesShowInTheNextListing) {
    TempFolder folder;
    folder.Write("b.jpg");
    folder.Write("a.jpg");
    std::string pattern = folder.Text() + "/*";
    // The pause lets the listing before each change become one that may be kept and reused, so the
    // change must show despite reuse.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    settle();
    EXPECT_EQ((std::vector<std::string>{".", "..", "a.jpg", "b.jpg"}), Names(List(pattern)));
    // The folder is unchanged, so this listing may be the reused one and must match.
    EXPECT_EQ((std::vector<std::string>{".", "..", "a.jpg", "b.jpg"}), Names(List(pattern)));
    // Added with no pause, right after a listing.
    folder.Write("c.jpg");
    EXPECT_EQ((std::vector<std::string>{".", "..", "a.jpg", "b.jpg", "c.jpg"}), Names(List(pattern)));
    settle();
    // The result is discarded; the call only primes a listing just before the change.
    List(pattern);
    std::filesystem::remove(folder / "a.jpg");
    EXPECT_EQ((std::vector<std::string>{".", "..", "b.jpg", "c.jpg"}), Names(List(pattern)));
    settle();
    List(pattern);
    std::filesystem::rename(folder / "c.jpg", folder / "d.jpg");
    EXPECT_EQ((std::vector<std::string>{".", "..", "b.jpg", "d.jpg"}), Names(List(pattern)));
    // Another folder put in the same place.
    settle();
    List(pattern);
    // The new folder has the old path but none of its entries, so a reuse keyed on the path alone
    // would show stale names.
    std::filesystem::rename(folder.Path(), folder.Text() + ".old");
    std::filesystem::create_directories(folder.Path());
    EXPECT_EQ((std::vector<std::string>{".", ".."}), Names(List(pattern)));
    // The renamed original lies beside the temp folder, so it is removed here.
    std::filesystem::remove_all(folder.Text() + ".old");
}

// A small ext2 file system whose 128-byte inodes keep time stamps in whole seconds, as
// old cards and images do, loop-mounted; not mounted where this process may not mount.
class WholeSecondStamps {
public:
    WholeSecondStamps() : image_(temp_ / "ext2.img"), mounted_(temp_.MakeFolder("mounted")) {
        // The sbin folders are added to PATH because mke2fs and mount often live there. The &&
        // chain stops at the first failing step.
        std::string command = "PATH=$PATH:/usr/sbin:/sbin; truncate -s 4M '" + image_ + "' && mke2fs -q -t ext2 -I 128 -F '" +
                              image_ + "' >/dev/null 2>&1 && mount -o loop '" + image_ + "' '" + mounted_ + "' 2>/dev/null";
        // ok_ is true only when every step exited with 0, so a mount that is not permitted leaves
        // it false.
        ok_ = std::system(command.c_str()) == 0;
    }
    ~WholeSecondStamps() {
        // The unmount runs in the destructor body, before temp_ is destroyed, so the image folder
        // is removed only after the mount is gone.
        if (ok_) std::system(("umount '" + mounted_ + "'").c_str());
    }
    bool Mounted() const { return ok_; }
    const std::string& Folder() const { return mounted_; }

private:
    // Declared first, so it is constructed before image_ and mounted_, whose initialisers use it.
    TempFolder temp_;
    std::string image_, mounted_;
    bool ok_ = false;
};

// Within one tick of such stamps, a file added after a listing leaves the folder's stamps
// as they were: only the next listing read anew shows it.
TEST(Find, ChangesShowOnFileSystemsWithWholeSecondStamps) {
    WholeSecondStamps system;
    // Skipped rather than failed where mounting is not permitted.
    if (!system.Mounted()) GTEST_SKIP() << "no ext2 file system could be mounted here";
    // Whole seconds since the epoch, the same granularity as the mounted file system's stamps.
    auto second = [] { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); };
    // One try takes milliseconds; one that crosses into the next second shows nothing and goes again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A fresh folder for each try, so files and listings of an earlier try cannot affect this
        // one.
        std::string folder = system.Folder() + "/try" + std::to_string(attempt);
        auto start = second();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/a.jpg").put('x');
        // This listing falls between the two writes. Within the same second, b.jpg's addition
        // leaves the folder's stamps as they were.
        List(folder + "/*");
        std::ofstream(folder + "/b.jpg").put('x');
        std::vector<std::string> names = Names(List(folder + "/*"));
        // A try that crossed a second changes the stamps anyway and so proves nothing.
        if (second() != start) continue;
        EXPECT_EQ((std::vector<std::string>{".", "..", "a.jpg", "b.jpg"}), names);
        return;
    }
    // Reached only if all 10 tries crossed a second.
    FAIL() << "every try crossed a second";
}

TEST(Find, AttributesFollowLinks) {
    TempFolder folder;
    folder.Write("photo.jpg", "x");
    folder.MakeFolder("album");
    folder.Write(".hidden");
    std::filesystem::create_directory_symlink(folder / "album", folder / "link-to-album");
    std::filesystem::create_symlink(folder / "photo.jpg", folder / "link-to-photo");
    std::filesystem::create_symlink(folder / "nothing", folder / "dangling");
    struct Expected {
        const char* name;
        DWORD attributes;
        // The entry's identity must equal that of the entry it names.
        const char* sameAs;  // an entry that names the same folder or file
    } expected[] = {
        {".", FILE_ATTRIBUTE_DIRECTORY, nullptr},
        {"..", FILE_ATTRIBUTE_DIRECTORY, nullptr},
        {".hidden", FILE_ATTRIBUTE_HIDDEN, nullptr},
        {"album", FILE_ATTRIBUTE_DIRECTORY, nullptr},
        {"dangling", FILE_ATTRIBUTE_NORMAL, nullptr},
        {"link-to-album", FILE_ATTRIBUTE_DIRECTORY, "album"},
        {"link-to-photo", FILE_ATTRIBUTE_NORMAL, "photo.jpg"},
        {"photo.jpg", FILE_ATTRIBUTE_NORMAL, nullptr},
    };
    std::vector<Listed> listed = List(folder.Text() + "/*");
    // Asserted first, so the indexed loop cannot run past the expected table.
    ASSERT_EQ(std::size(expected), listed.size());
    auto identity = [&](const std::string& name) {
        for (const Listed& entry : listed) {
            if (entry.name == name) return entry.identity;
        }
        // A zero pair when the name is absent, which then fails the comparison instead of
        // crashing.
        return std::pair<uint64_t, uint64_t>{};
    };
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(expected[i].name, listed[i].name);
        EXPECT_EQ(expected[i].attributes, listed[i].attributes) << listed[i].name;
        if (expected[i].sameAs) {
            EXPECT_EQ(identity(expected[i].sameAs), listed[i].identity) << listed[i].name;
        }
    }
    // Distinct objects must have distinct identities, so the equalities above are not trivially
    // true.
    EXPECT_NE(identity("album"), identity("."));
    EXPECT_NE(identity("photo.jpg"), identity(".hidden"));
    // The folder's own entry names the folder as its parent's listing does.
    std::vector<Listed> inside = List(folder / "album/*");
    // Inside album, "." is the first entry and ".." the second, in the natural order shown above.
    EXPECT_EQ(identity("album"), inside[0].identity);
    EXPECT_EQ(identity("."), inside[1].identity);
}

TEST(Find, PatternsAndFailures) {
    TempFolder folder;
    std::string file = folder.Write("photo.jpg");
    EXPECT_EQ((std::vector<std::string>{".", "..", "photo.jpg"}), Names(List(folder.Text() + "/*")));
    // A trailing separator in the folder part is harmless.
    EXPECT_EQ(3u, List(folder.Text() + "//*").size());
    // The empty folder is the root.
    std::vector<std::string> root = Names(List("/*"));
    // Assumes the host root holds a "tmp" folder.
    EXPECT_NE(root.end(), std::find(root.begin(), root.end(), "tmp"));

    struct Case {
        std::string pattern;
        DWORD error;
    } cases[] = {
        {folder / "missing/*", ERROR_PATH_NOT_FOUND},
        {file + "/*", ERROR_PATH_NOT_FOUND},
        {folder / "*.jpg", ERROR_INVALID_PARAMETER},
        {folder.Text(), ERROR_INVALID_PARAMETER},
        {"", ERROR_INVALID_PARAMETER},
        {folder / std::string(5000, 'a') + "/*", ERROR_PATH_NOT_FOUND},
    };
    WIN32_FIND_DATAW data;
    for (const Case& c : cases) {
        SetLastError(0);
        // Cut to 80 characters so the long case does not flood the message.
        EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(Wide(c.pattern).c_str(), &data)) << c.pattern.substr(0, 80);
        EXPECT_EQ(c.error, GetLastError()) << c.pattern.substr(0, 80);
    }
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(nullptr, &data));
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(u"/*", nullptr));
    EXPECT_EQ(0, testing_hooks::LiveFinds());
}

// The narrow enumeration hands out the file system's own bytes, even those that are no
// UTF-8, with the same attributes, identities and order as the wide one.
TEST(Find, NarrowNamesAreTheFileSystemsBytes) {
    TempFolder folder;
    // "a\xFF.jpg" cannot be UTF-8, since 0xFF is one of the invalid lead bytes in the encoding
    // table.
    for (const char* name : {"b.JPG", "a\xFF.jpg", "\xC3\xA9t\xC3\xA9.jpg", ".hidden.jpg"}) folder.Write(name);
    std::filesystem::create_directory(folder / "sub");
    std::vector<Listed> wide = List(folder.Text() + "/*");
    std::vector<Listed> narrow;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder.Text() + "/*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // The narrow structure carries the raw bytes the file system returned, with no escaping.
    do narrow.push_back({data.cFileName, data.dwFileAttributes, {data.VolumeId, data.FileIndex}});
    while (FindNextFileA(find, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(find));
    ASSERT_EQ(wide.size(), narrow.size());
    std::vector<std::string> names = Names(narrow);
    EXPECT_NE(std::find(names.begin(), names.end(), "a\xFF.jpg"), names.end());
    for (size_t i = 0; i < wide.size(); ++i) {
        WCHAR converted[MAX_PATH];
        // The raw bytes pass through the same escaping as the wide listing, so converting them
        // back must give the wide listing's name at the same index; identical order is what makes
        // index pairing valid.
        MultiByteToWideChar(CP_ACP, 0, narrow[i].name.c_str(), -1, converted, MAX_PATH);
        EXPECT_EQ(wide[i].name, Narrow(converted)) << i;
        EXPECT_EQ(wide[i].attributes, narrow[i].attributes) << narrow[i].name;
        EXPECT_EQ(wide[i].identity, narrow[i].identity) << narrow[i].name;
    }
    SetLastError(0);
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA((folder / "missing/*").c_str(), &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    // The 300-byte component fails as a path error, the same as in the wide form.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA((folder / std::string(300, 'a') + "/*").c_str(), &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_EQ(0, testing_hooks::LiveFinds());
}

TEST(Find, HandlesAreChecked) {
    TempFolder folder;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Wide(folder.Text() + "/*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // An empty folder holds only "." (returned by the first call) and "..".
    EXPECT_TRUE(FindNextFileW(find, &data));
    EXPECT_FALSE(FindNextFileW(find, &data));
    // Past the end the handle stays at the end instead of starting over.
    EXPECT_FALSE(FindNextFileW(find, &data));  // stays at the end
    // A null output is refused even on a live handle.
    EXPECT_FALSE(FindNextFileW(find, nullptr));
    // CloseHandle refuses a find handle and leaves it open, as the FindClose that follows
    // succeeds.
    EXPECT_FALSE(CloseHandle(find));  // not a file
    EXPECT_TRUE(FindClose(find));
    SetLastError(0);
    // A second close reports ERROR_INVALID_HANDLE rather than acting on a reused handle.
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_FALSE(FindClose(nullptr));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace
