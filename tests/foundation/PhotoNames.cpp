// SPDX-License-Identifier: MIT
// The photo names' table: which group a name falls in.
#include "foundation/PhotoNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

TEST(PhotoNames, GroupOfANameByItsEnding) {
    // Maps a name to its group's name, with "" standing for -1, so a name in no group compares
    // equal to an empty expected group.
    auto group = [](const char* name) -> const char* {
        const int index = PhotoGroupOf(name);
        return index < 0 ? "" : kPhotoGroups[index].name;
    };
    // Only the ending counts, case aside: ".jpg" alone is JPEG, but "jpg" without a dot,
    // "a.jpeg.txt" and near endings such as ".heics" or ".jp" fall in no group.
    struct Case {
        const char* name;
        const char* group;
    } cases[] = {
        {"a.jpg", "JPEG"}, {"A.JPEG", "JPEG"}, {"b.Jpe", "JPEG"}, {"c.jfif", "JPEG"}, {".jpg", "JPEG"},
        {"/x/y.JFIF", "JPEG"}, {"a.bmp", "BMP"}, {"a.GIF", "GIF"}, {"a.png", "PNG"}, {"a.WebP", "WebP"},
        {"a.heic", "HEIF"}, {"a.HEIF", "HEIF"}, {"a.avif", "AVIF"}, {"a.tif", "TIFF"}, {"a.TIFF", "TIFF"},
        {"a.jxl", "JPEG XL"}, {"a.heics", ""}, {"a.apng", ""},
        {"jpg", ""}, {"a.jpgx", ""}, {"a.jp", ""}, {"a.jpeg.txt", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.group, group(c.name)) << c.name;
    EXPECT_EQ(-1, PhotoGroupOf(nullptr));
    EXPECT_TRUE(IsJpegName("x.JPEG"));
    EXPECT_FALSE(IsJpegName("x.gif"));
    EXPECT_TRUE(IsPhotoName("x.gif"));
    // The table's first group is expected to be JPEG.
    EXPECT_STREQ("JPEG", kPhotoGroups[0].name);
}

// The desktop entry offers the viewer for exactly the types of the photos it shows.
TEST(PhotoNames, TheDesktopEntryNamesEveryGroupsTypes) {
    std::ifstream entry(GLIMMERDECK_SOURCE_DIR "/viewer/data/glimmerdeck.desktop");
    std::string line, listed;
    while (std::getline(entry, line))
        if (line.rfind("MimeType=", 0) == 0) listed = line.substr(9);
    std::set<std::string> entryTypes, tableTypes;
    // Only types followed by ';' are collected, so a last entry without a trailing ';' would be
    // missed.
    for (size_t start = 0, end; (end = listed.find(';', start)) != std::string::npos; start = end + 1)
        entryTypes.insert(listed.substr(start, end - start));
    for (int group = 0; group < kPhotoGroupCount; ++group)
        for (const char* const* type = kPhotoGroups[group].mimeTypes; *type; ++type) tableTypes.insert(*type);
    EXPECT_EQ(tableTypes, entryTypes);
}
