// Text conversion buffers and the paths derived from the executable's.
#include <gtest/gtest.h>

#include <string>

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
        {"/usr/bin/glimmerdeck", "/usr/bin/glimmerdeck.cfg"},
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
