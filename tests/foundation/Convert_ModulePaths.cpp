// SPDX-License-Identifier: MIT
// Text conversion buffers and the paths derived from the executable's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
        {"/srv/bin/viewer.tar.gz", "/srv/bin/viewer.tar.cfg"},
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
    setenv("HOME", temp.MakeFolder("home").c_str(), 1);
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

// Settings and the first place to look for photos, for each kind of install. Run as
// root, the test runs again as nobody for the rows of a prefix or home that is not theirs.
TEST(ModulePaths, SettingsAndPhotosOfEachInstall) {
    const bool root = geteuid() == 0;
    if (root && !ChildArgument()) {
        ChildRun child = RunSelf("GLIMMERDECK_CHILD=1 setpriv --reuid=65534 --regid=65534 --clear-groups",
                                 "ModulePaths.SettingsAndPhotosOfEachInstall");
        EXPECT_EQ(0, child.status) << child.output;
        EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
    }
    TempFolder temp;
    std::string home = temp.MakeFolder("home");
    std::string pictures = temp.MakeFolder("home/Bilder");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    temp.Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    const std::string user = temp / "config/glimmerdeck/glimmerdeck.cfg";
    std::string build = temp.MakeFolder("build/bin");
    std::string prefix = temp.MakeFolder("prefix/lib/glimmerdeck");

    struct Case {
        const char* name;
        std::string folder;  // the program's
        std::string settings;
        std::string photos;
    } cases[] = {
        {"build tree", build, build + "/glimmerdeck.cfg", build},
        {"user-owned prefix", prefix, prefix + "/glimmerdeck.cfg", prefix},
        // The package's place, whoever runs it.
        {"/usr", "/usr/lib/glimmerdeck", user, pictures},
        {"/usr/local", "/usr/local/lib/glimmerdeck", user, pictures},
        // A folder root owns and the user does not.
        {"root-owned prefix, another user", root ? "" : "/etc", user, pictures},
    };
    for (const Case& c : cases) {
        if (c.folder.empty()) continue;
        ExecutableAt executable(c.folder + "/glimmerdeck");
        EXPECT_EQ(c.settings, GetSettingsPath()) << c.name;
        EXPECT_EQ(c.photos, GetPhotoStartFolder()) << c.name;
    }

    // No home to keep them in: nothing is written anywhere, and the user is told once.
    ExecutableAt system("/usr/lib/glimmerdeck/glimmerdeck");
    unsetenv("XDG_CONFIG_HOME");
    std::vector<std::string> homes = {temp / "missing"};
    if (!root) homes.push_back("/");  // one the user may not write
    testing::internal::CaptureStderr();
    for (const std::string& none : homes) {
        setenv("HOME", none.c_str(), 1);
        EXPECT_EQ("", std::string(GetSettingsPath())) << none;
        EXPECT_EQ("", std::string(GetSettingsPath())) << none;
        EXPECT_FALSE(std::filesystem::exists(none + "/.config/glimmerdeck")) << none;
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("glimmerdeck: no home folder to keep the settings in; they are not saved\n", said);
    setenv("HOME", home.c_str(), 1);
}

// The pictures folder as xdg-user-dir PICTURES answers it, when it exists; else home.
TEST(ModulePaths, PicturesFolderOfASystemInstall) {
    TempFolder temp;
    std::string home = temp.MakeFolder("home");
    std::string pictures = temp.MakeFolder("home/Bilder");
    std::string quoted = temp.MakeFolder("home/My \"Photos\"");
    std::string elsewhere = temp.MakeFolder("photos");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    ExecutableAt executable("/usr/lib/glimmerdeck/glimmerdeck");
    struct Case {
        const char* name;
        std::string dirs;  // user-dirs.dirs; empty: none
        std::string folder;
    } cases[] = {
        {"no user-dirs.dirs", "", home},
        {"under $HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", pictures},
        {"absolute", "XDG_PICTURES_DIR=\"" + elsewhere + "\"\n", elsewhere},
        {"last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", pictures},
        {"comments and other folders", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Bilder\"\n", home},
        {"missing folder", "XDG_PICTURES_DIR=\"$HOME/Missing\"\n", home},
        {"relative", "XDG_PICTURES_DIR=\"Bilder\"\n", home},
        {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", home},
        {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n", quoted},
        {"$HOME alone", "XDG_PICTURES_DIR=\"$HOME\"\n", home},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(temp / "config/user-dirs.dirs");
        if (!c.dirs.empty()) temp.Write("config/user-dirs.dirs", c.dirs);
        EXPECT_EQ(c.folder, GetPhotoStartFolder()) << c.name;
    }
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
