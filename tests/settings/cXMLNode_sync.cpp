// SPDX-License-Identifier: MIT
// The order in which a save reaches the disk, seen through this executable's own fsync
// and rename, which stand in front of the C library's.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "settings/cXMLNode.h"

namespace {

std::vector<std::string>* recorded = nullptr;

std::string PathOf(int fd) {
    char target[PATH_MAX];
    ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : "?";
}

template <typename Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    if (recorded) recorded->push_back("fsync " + PathOf(fd));
    return Real<int(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (recorded) recorded->push_back(std::string("rename ") + from + " " + to);
    return Real<int(const char*, const char*) noexcept>("rename")(from, to);
}

namespace {

// The text is on the disk before it takes the old file's name, and the name is on the
// disk before the save reports success: a power loss leaves the old text or the new one.
TEST(SettingsFile, SaveSyncsTheTextThenTheFolder) {
    TempFolder folder;
    std::string real = std::filesystem::canonical(folder.Path()).string();
    folder.Write("Slides.cfg", "<Config />\n");
    std::string path = real + "/Slides.cfg";
    cXMLNode config(cString("Config"));
    std::vector<std::string> calls;
    recorded = &calls;
    bool saved = config.Save(cString(path.c_str()));
    recorded = nullptr;
    ASSERT_TRUE(saved);
    ASSERT_EQ(3u, calls.size()) << ::testing::PrintToString(calls);
    std::string temporary = calls[0].substr(std::string("fsync ").size());
    EXPECT_EQ(0u, temporary.rfind(path + ".", 0)) << calls[0];
    EXPECT_EQ("rename " + temporary + " " + path, calls[1]);
    EXPECT_EQ("fsync " + real, calls[2]);
}

}  // namespace
