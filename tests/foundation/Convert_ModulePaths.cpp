// SPDX-License-Identifier: MIT
// Text conversion buffers and the paths derived from the executable's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunSelf.h"
#include "TempFolder.h"

#include "foundation/Convert.h"
#include "foundation/ModulePaths.h"
#include "platform/testing.h"

namespace {

// Pretends the executable lives at path for the length of a test.
class ExecutableAt {
public:
    explicit ExecutableAt(const std::string& path) { testing_hooks::SetExecutablePath(path.c_str()); }
    ~ExecutableAt() { testing_hooks::SetExecutablePath(nullptr); }
};

TEST(Convert, EmptyAndNullTexts) {
    EXPECT_STREQ("", WideToNarrow(u""));
    EXPECT_STREQ("", WideToNarrow(nullptr));
    EXPECT_EQ(u"", std::u16string(NarrowToWide("")));
    EXPECT_EQ(u"", std::u16string(NarrowToWide(nullptr)));
}

TEST(Convert, NarrowBufferFitsMultiByteText) {
    // Three bytes for each unit: a buffer of one byte per character would overflow.
    std::u16string wide(1000, u'\u20AC');
    std::string narrow;
    for (int i = 0; i < 1000; ++i) narrow += "\xE2\x82\xAC";
    EXPECT_EQ(narrow, WideToNarrow(wide.c_str()));
    EXPECT_EQ(wide, NarrowToWide(narrow.c_str()));
    // Shrinking back to a short text works as well.
    EXPECT_STREQ("ok", WideToNarrow(u"ok"));
}

TEST(Convert, ResultsLastUntilTheSameDirectionConvertsAgain) {
    const char* narrow = WideToNarrow(u"first");
    const WCHAR* wide = NarrowToWide("second");
    GetModulePath();  // converts with its own buffers
    EXPECT_STREQ("first", narrow);
    EXPECT_EQ(u"second", std::u16string(wide));
}

TEST(ModulePaths, SettingsPath) {
    struct Case {
        std::string executable;
        std::string settings;
    } cases[] = {
        {"/Program Files/Slides/Slides.exe", "/Program Files/Slides/Slides.cfg"},
        {"/usr/bin/viewer.tar.gz", "/usr/bin/viewer.tar.cfg"},
        {"/opt/glimmerdeck/glimmerdeck", "/opt/glimmerdeck/glimmerdeck.cfg"},
        // A '.' in a folder above does not start an extension.
        {"/home/me/.local/bin/glimmerdeck", "/home/me/.local/bin/glimmerdeck.cfg"},
        {"/opt/caf\xE9/viewer", "/opt/caf\xE9/viewer.cfg"},
        {"/opt/" + std::string(4085, 'v'), "/opt/" + std::string(4085, 'v') + ".cfg"},
        // Too long for the platform: no path rather than a cut one.
        {"/opt/" + std::string(4091, 'v'), ""},
    };
    for (const Case& c : cases) {
        ExecutableAt executable(c.executable);
        EXPECT_EQ(c.settings, GetSettingsPath()) << c.executable.substr(0, 40);
        EXPECT_EQ(c.settings.empty() ? "" : c.executable, GetModulePath()) << c.executable.substr(0, 40);
    }
}

// Run as a user who may not write the program's folder (root may write any folder).
TEST(ModulePaths, SettingsOfAReadOnlyProgramFolderGoToTheUsersFolder) {
    if (!ChildArgument()) {
        std::string asUser = getuid() == 0 ? " setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
        ChildRun child = RunSelf("GLIMMERDECK_CHILD=1" + asUser, "ModulePaths.SettingsOfAReadOnlyProgramFolderGoToTheUsersFolder");
        EXPECT_EQ(0, child.status) << child.output;
        return;
    }
    TempFolder temp;
    std::string program = temp.MakeFolder("program");
    std::filesystem::permissions(program, std::filesystem::perms(0555));
    ExecutableAt executable(program + "/glimmerdeck");

    struct Case {
        const char* configHome;  // null: unset
        std::string folder;      // where the file goes
    } cases[] = {
        {"config", temp / "config/glimmerdeck"},
        {nullptr, temp / "home/.config/glimmerdeck"},
        // A relative XDG_CONFIG_HOME does not count.
        {"relative", temp / "home/.config/glimmerdeck"},
    };
    setenv("HOME", (temp / "home").c_str(), 1);
    for (const Case& c : cases) {
        if (!c.configHome) {
            unsetenv("XDG_CONFIG_HOME");
        } else {
            std::string home = c.configHome[0] == 'r' ? std::string(c.configHome) : temp / c.configHome;
            setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        }
        EXPECT_EQ(c.folder + "/glimmerdeck.cfg", GetSettingsPath()) << (c.configHome ? c.configHome : "unset");
        // Made for the user alone.
        struct stat info;
        ASSERT_EQ(0, stat(c.folder.c_str(), &info)) << c.folder;
        EXPECT_EQ(0700u, info.st_mode & 0777) << c.folder;
    }
    // The program's folder that the user may write keeps the file beside the program.
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    EXPECT_EQ(program + "/glimmerdeck.cfg", GetSettingsPath());
}

TEST(ModulePaths, Folder) {
    std::string longFolder = "/" + std::string(6000, 'f');
    struct Case {
        std::string path;
        std::string folder;
    } cases[] = {
        {"/My Documents/Photos", "/My Documents"},
        {"/My Documents/Photos/", "/My Documents/Photos"},
        {"/Photos", ""},
        {"Photos", ""},
        {"", ""},
        {longFolder + "/photo.jpg", longFolder},
    };
    for (const Case& c : cases) EXPECT_EQ(c.folder, GetModuleFolder(c.path.c_str())) << c.path.substr(0, 40);

    // Its own earlier result is a valid argument.
    EXPECT_STREQ("/a", GetModuleFolder(GetModuleFolder("/a/b/c")));

    ExecutableAt executable("/opt/slides/viewer");
    EXPECT_STREQ("/opt/slides", GetModuleFolder(nullptr));
}

}  // namespace
