// SPDX-License-Identifier: MIT
// The settings document as a file: awkward values survive, and a failed save keeps the old file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RunSelf.h"
#include "SpecialFiles.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "settings/cXMLNode.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Config with Photos.Folder and SlideShow.TimeOut, as the viewer writes its settings.
std::unique_ptr<cXMLNode> Settings(const std::string& folder, const char* timeOut) {
    auto config = std::make_unique<cXMLNode>(cString("Config"));
    auto* photos = new cXMLNode(cString("Photos"));
    photos->SetAttribute(cString("Folder"), cString(folder.c_str()));
    auto* show = new cXMLNode(cString("SlideShow"));
    show->SetAttribute(cString("TimeOut"), cString(timeOut));
    config->AddChild(photos);
    config->AddChild(show);
    return config;
}

TEST(SettingsFile, WrittenBytesAndReadBack) {
    TempFolder folder;
    std::string path = folder / "Slides.cfg";
    EXPECT_TRUE(Settings("/My Documents/Photos", "-5")->Save(cString(path.c_str())));
    EXPECT_EQ("<Config>\n <Photos Folder=\"/My Documents/Photos\" />\n <SlideShow TimeOut=\"-5\" />\n</Config>\n",
              ReadAll(path));
    std::unique_ptr<cXMLNode> loaded(cXMLNode::Load(cString(path.c_str())));
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("/My Documents/Photos", loaded->GetValue(cString("Config/Photos.Folder")).GetText());
    EXPECT_STREQ("-5", loaded->GetValue(cString("Config/SlideShow.TimeOut")).GetText());
}

TEST(SettingsFile, AwkwardValuesSurvive) {
    TempFolder folder;
    std::string path = folder / "Slides.cfg";
    const std::string values[] = {
        "/photos/with spaces/  two  ",
        "/it's \"quoted\"/<b>/a&b/&amp;",
        "/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x93\xB7",
        "/latin1 caf\xE9",
        "/line\nbreak\tand tab/",
        "/" + std::string(3000, 'p') + "/end",
        "",
    };
    for (const std::string& value : values) {
        ASSERT_TRUE(Settings(value, "5")->Save(cString(path.c_str()))) << value.substr(0, 40);
        std::unique_ptr<cXMLNode> loaded(cXMLNode::Load(cString(path.c_str())));
        ASSERT_TRUE(loaded) << value.substr(0, 40);
        EXPECT_EQ(value, loaded->GetValue(cString("Config/Photos.Folder")).GetText());
        EXPECT_STREQ("5", loaded->GetValue(cString("Config/SlideShow.TimeOut")).GetText());
    }
}

TEST(SettingsFile, LoadFailures) {
    TempFolder folder;
    GuardedFifo fifo(folder / "fifo.cfg");  // would hold the start for good in its open
    ASSERT_TRUE(fifo.Made());
    struct Case {
        const char* name;
        std::string path;
        const char* logged;
    } cases[] = {
        {"missing", folder / "missing.cfg", "Cannot open "},
        {"folder", folder.MakeFolder("sub"), nullptr},
        {"empty", folder.Write("empty.cfg"), nullptr},
        {"no element", folder.Write("words.cfg", "no element here\n"), nullptr},
        {"broken", folder.Write("broken.cfg", "<Config>\n <Photos Folder=\"x\" />\n"), "Parse error in "},
        {"FIFO", fifo.Path(), "Cannot open "},
        {"garbage", folder.Write("garbage.cfg", std::string("\x89PNG\r\n\x1a\n\xff<<\x01\0\0", 15)), "Parse error in "},
    };
    for (const Case& c : cases) {
        cXMLNode* loaded = nullptr;
        std::string log = CaptureLog(LOG_ERROR, [&] { loaded = cXMLNode::Load(cString(c.path.c_str())); });
        EXPECT_EQ(nullptr, loaded) << c.name;
        delete loaded;
        if (c.logged) {
            EXPECT_EQ(0u, log.find("[cXMLNode.")) << c.name;
            EXPECT_NE(std::string::npos, log.find(std::string("]*ERROR*:") + c.logged)) << c.name << log;
        }
    }
    EXPECT_FALSE(fifo.Rescued()) << "Load waited on a FIFO";
    std::unique_ptr<cXMLNode> first(cXMLNode::Load(cString(folder.Write("two.cfg", "<A x=\"1\" />\n<B />\n").c_str())));
    ASSERT_TRUE(first);
    EXPECT_STREQ("<A x=\"1\" />\n", first->ToString());
}

// The program's own settings are a few hundred bytes. A file of up to a megabyte is read
// whole, padding and all; anything larger is refused before it is read on, like a file
// that cannot be read.
TEST(SettingsFile, FilesAboveAMegabyteAreRefused) {
    TempFolder folder;
    const std::string settings = Settings("/photos", "5")->ToString();
    const size_t bound = 1u << 20;
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"exactly a megabyte", settings + std::string(bound - settings.size(), ' '), true},
        {"a byte more", settings + std::string(bound + 1 - settings.size(), ' '), false},
        {"8 MB", settings + std::string(8u << 20, ' '), false},
    };
    for (const Case& c : cases) {
        std::string path = folder.Write("Slides.cfg", c.text);
        cXMLNode* loaded = nullptr;
        std::string log = CaptureLog(LOG_ERROR, [&] { loaded = cXMLNode::Load(cString(path.c_str())); });
        std::unique_ptr<cXMLNode> document(loaded);
        EXPECT_EQ(c.loads, document != nullptr) << c.name;
        if (c.loads) {
            EXPECT_EQ(settings, document->ToString()) << c.name;
        } else {
            EXPECT_NE(std::string::npos, log.find("]*ERROR*:Cannot open " + path + "\n")) << c.name << log;
        }
    }
}

// Only a document's first element is kept, so the others go as soon as they are read: a
// file of millions of elements costs no more memory than its text.
TEST(SettingsFile, LaterTopLevelElementsAreDroppedAsTheyAreRead) {
    std::string log = CaptureLog(LOG_TRACE, [] { delete cXMLNode::ParseDocument(cString("<A /><B /><C />")); });
    std::vector<std::string> nodeEvents;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[cXMLNode.", 0) != 0) continue;
        if (line.find("*:Constructed") != std::string::npos) nodeEvents.push_back("made");
        if (line.find("*:Destroyed") != std::string::npos) nodeEvents.push_back("gone");
    }
    // Each node logs twice. The root, A, B; B dropped; C; C dropped; then the root goes and
    // the caller deletes A.
    std::vector<std::string> expected;
    for (const char* event : {"made", "made", "made", "gone", "made", "gone", "gone", "gone"})
        expected.insert(expected.end(), 2, event);
    EXPECT_EQ(expected, nodeEvents) << log;
}

TEST(SettingsFile, SaveReplacesWholeFileAndLeavesNothingBehind) {
    TempFolder folder;
    std::string path = folder.Write("Slides.cfg", "<Config><Other keep=\"no\" /></Config>" + std::string(5000, ' '));
    EXPECT_TRUE(Settings("/new", "0")->Save(cString(path.c_str())));
    EXPECT_EQ(Settings("/new", "0")->ToString(), ReadAll(path));
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(1, files);
}

// The file keeps what its user gave it: its mode, and the links that lead to it.
TEST(SettingsFile, SaveKeepsTheModeAndTheLinks) {
    using std::filesystem::perms;
    TempFolder folder;
    for (perms mode : {perms::owner_read | perms::owner_write,
                       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                           perms::others_read}) {
        std::string path = folder.Write("Slides.cfg", "old");
        std::filesystem::permissions(path, mode);
        ASSERT_TRUE(Settings("/mode", "1")->Save(cString(path.c_str())));
        EXPECT_EQ(mode, std::filesystem::status(path).permissions()) << static_cast<int>(mode);
        EXPECT_NE(std::string::npos, ReadAll(path).find("/mode"));
    }

    std::string real = folder.Write("real/Slides.cfg", "old");
    folder.MakeFolder("links");
    struct Case {
        const char* name;
        std::string link;
        std::string target;  // as the link holds it
        std::string file;    // the file that takes the text
    } cases[] = {
        {"absolute", folder / "absolute.cfg", real, real},
        {"relative from another folder", folder / "links/relative.cfg", "../real/Slides.cfg", real},
        {"link to a link", folder / "chain.cfg", "absolute.cfg", real},
        {"to a file not made yet", folder / "ahead.cfg", "real/ahead.cfg", folder / "real/ahead.cfg"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_symlink(c.target, c.link);
        EXPECT_TRUE(Settings(std::string("/") + c.name, "1")->Save(cString(c.link.c_str()))) << c.name;
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.name;
        EXPECT_NE(std::string::npos, ReadAll(c.file).find(std::string("/") + c.name)) << c.name;
    }
}

TEST(SettingsFile, SaveFailuresKeepTheOldFile) {
    if (!CheckHereUnderPermissions()) return;  // as root, a run as nobody checks
    TempFolder folder;
    std::string readOnlyFolder = folder.MakeFolder("locked");
    std::string lockedFile = folder.Write("locked/Slides.cfg", "old");
    std::string readOnlyFile = folder.Write("readonly.cfg", "old");
    std::filesystem::permissions(readOnlyFile, std::filesystem::perms::owner_read);
    std::filesystem::permissions(readOnlyFolder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    GuardedFifo fifo(folder / "fifo.cfg");
    ASSERT_TRUE(fifo.Made());
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing folder", folder / "missing/Slides.cfg"},
        {"empty path", ""},
        {"path is a folder", folder.MakeFolder("folder.cfg")},
        {"read-only file", readOnlyFile},
        {"read-only folder", lockedFile},
        {"FIFO", fifo.Path()},
    };
    for (const Case& c : cases) {
        std::string before = std::filesystem::is_regular_file(c.path) ? ReadAll(c.path) : "";
        bool saved = true;
        std::string log = CaptureLog(LOG_ERROR, [&] { saved = Settings("/x", "1")->Save(cString(c.path.c_str())); });
        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(std::string::npos, log.find("]*ERROR*:Cannot open " + c.path + "\n")) << c.name << log;
        if (std::filesystem::is_regular_file(c.path)) {
            EXPECT_EQ(before, ReadAll(c.path)) << c.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    std::filesystem::permissions(readOnlyFolder, std::filesystem::perms::owner_all);
}

TEST(SettingsFile, ShortWriteKeepsTheOldFile) {
    if (ChildArgument()) {  // the run below, under the limit
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        bool saved = true;
        std::string log = CaptureLog(LOG_ERROR, [&] {
            saved = Settings("/" + std::string(20000, 'p'), "1")->Save(cString(ChildArgument()));
        });
        EXPECT_FALSE(saved);
        EXPECT_NE(std::string::npos, log.find(std::string("]*ERROR*:Cannot write ") + ChildArgument())) << log;
        return;
    }
    TempFolder folder;
    std::string path = folder.Write("Slides.cfg", "<Config />\n");
    // A file size limit of a few kilobytes makes the write of a larger document fall short.
    ChildRun child = RunSelf("ulimit -f 8; GLIMMERDECK_CHILD='" + path + "'", "SettingsFile.ShortWriteKeepsTheOldFile");
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
    EXPECT_EQ("<Config />\n", ReadAll(path));
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(1, files);
}

}  // namespace
