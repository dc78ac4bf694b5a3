// SPDX-License-Identifier: MIT
// The settings document as a file: awkward values survive, and a failed save keeps the old file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <map>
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
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string.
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
    // Photos is added before SlideShow, and the written file keeps that order.
    config->AddChild(photos);
    config->AddChild(show);
    return config;
}

TEST(SettingsFile, WrittenBytesAndReadBack) {
    TempFolder folder;
    std::string path = folder / "Slides.cfg";
    EXPECT_TRUE(Settings("/My Documents/Photos", "-5")->Save(cString(path.c_str())));
    // Each level is indented by one space, elements without children close with " />", and every
    // line ends in a newline.
    EXPECT_EQ("<Config>\n <Photos Folder=\"/My Documents/Photos\" />\n <SlideShow TimeOut=\"-5\" />\n</Config>\n",
              ReadAll(path));
    std::unique_ptr<cXMLNode> loaded(cXMLNode::Load(cString(path.c_str())));
    ASSERT_TRUE(loaded);
    // GetValue takes an element path joined by '/', then '.' and the attribute name.
    EXPECT_STREQ("/My Documents/Photos", loaded->GetValue(cString("Config/Photos.Folder")).GetText());
    EXPECT_STREQ("-5", loaded->GetValue(cString("Config/SlideShow.TimeOut")).GetText());
}

TEST(SettingsFile, AwkwardValuesSurvive) {
    TempFolder folder;
    std::string path = folder / "Slides.cfg";
    // These are spaces at both ends, XML's special characters and an entity, multi-byte sequences,
    // a lone high byte, a newline and a tab, a value of over 3000 bytes, and the empty string.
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
        // The message shows only the first 40 bytes, so the long value does not flood the output.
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
    // fifo.Rescued() at the end tells whether the guard had to free an open that blocked on the
    // FIFO.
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
        // CaptureLog returns what was logged at LOG_ERROR while Load ran.
        std::string log = CaptureLog(LOG_ERROR, [&] { loaded = cXMLNode::Load(cString(c.path.c_str())); });
        EXPECT_EQ(nullptr, loaded) << c.name;
        // This frees the node should a case wrongly load.
        delete loaded;
        if (c.logged) {
            // The message starts with the "[cXMLNode." tag, and its text follows "]*ERROR*:".
            EXPECT_EQ(0u, log.find("[cXMLNode.")) << c.name;
            EXPECT_NE(std::string::npos, log.find(std::string("]*ERROR*:") + c.logged)) << c.name << log;
        }
    }
    EXPECT_FALSE(fifo.Rescued()) << "Load waited on a FIFO";
    // A file with two top-level elements loads only the first, and ToString shows just A.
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
    // The bound is 1048576 bytes. The first case pads the settings with spaces to exactly that
    // size, and the second adds one byte more.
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
            // The padding is whitespace after the element, so the loaded document prints back as
            // the settings alone.
            EXPECT_EQ(settings, document->ToString()) << c.name;
        } else {
            // A file over the bound logs the same "Cannot open" as an unreadable one.
            EXPECT_NE(std::string::npos, log.find("]*ERROR*:Cannot open " + path + "\n")) << c.name << log;
        }
    }
}

// Only a document's first element is kept, so the others go as soon as they are read: a
// file of millions of elements costs no more memory than its text.
TEST(SettingsFile, LaterTopLevelElementsAreDroppedAsTheyAreRead) {
    // LOG_TRACE also captures the lines each node logs when it is made and destroyed.
    std::string log = CaptureLog(LOG_TRACE, [] { delete cXMLNode::ParseDocument(cString("<A /><B /><C />")); });
    std::vector<std::string> nodeEvents;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 is a starts-with test: only lines from cXMLNode count.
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
    // The old file is longer than the new one, with another element and 5000 bytes of padding. No
    // tail of it may remain after the save.
    std::string path = folder.Write("Slides.cfg", "<Config><Other keep=\"no\" /></Config>" + std::string(5000, ' '));
    EXPECT_TRUE(Settings("/new", "0")->Save(cString(path.c_str())));
    EXPECT_EQ(Settings("/new", "0")->ToString(), ReadAll(path));
    int files = 0;
    // One regular file left means no temporary file stayed next to the settings.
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
        // The save brings the file's mode through unchanged, both owner-only and one open to the
        // group and others.
        EXPECT_EQ(mode, std::filesystem::status(path).permissions()) << static_cast<int>(mode);
        EXPECT_NE(std::string::npos, ReadAll(path).find("/mode"));
    }

    std::string real = folder.Write("real/Slides.cfg", "old");
    folder.MakeFolder("links");
    struct Case {
        const char* name;
        std::string link;
        // A relative target is resolved from the link's own folder.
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
        // The link is still a link: the save wrote through it and did not put a file in its place.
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
    // The file loses its write bit and the folder keeps only read and search, so neither can be
    // written.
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
        // Only a regular file has text to compare afterwards.
        std::string before = std::filesystem::is_regular_file(c.path) ? ReadAll(c.path) : "";
        bool saved = true;
        std::string log = CaptureLog(LOG_ERROR, [&] { saved = Settings("/x", "1")->Save(cString(c.path.c_str())); });
        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(std::string::npos, log.find("]*ERROR*:Cannot open " + c.path + "\n")) << c.name << log;
        if (std::filesystem::is_regular_file(c.path)) {
            EXPECT_EQ(before, ReadAll(c.path)) << c.name;
        }
    }
    // A failed save creates no folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
    // Write permission is given back so the temporary folder can be removed.
    std::filesystem::permissions(readOnlyFolder, std::filesystem::perms::owner_all);
}

TEST(SettingsFile, ShortWriteKeepsTheOldFile) {
    // ChildArgument is set only in the child run started below, where it holds the settings path.
    if (ChildArgument()) {  // the run below, under the limit
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        bool saved = true;
        std::string log = CaptureLog(LOG_ERROR, [&] {
            // At about 20000 bytes the document is larger than the file size limit set for the
            // child.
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
    // Exit status 0 alone could mean no test ran, so the passed line is checked too.
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
    // The short write left the old text and no temporary file.
    EXPECT_EQ("<Config />\n", ReadAll(path));
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(1, files);
}

// Everything under root: each file's text, each link's target, each folder as such.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    // Links are recorded by their targets and are not followed, so a save that changed a link or
    // wrote through one shows up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_symlink()) {
            tree[path] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[path] = "folder";
        } else {
            tree[path] = ReadAll(path);
        }
    }
    return tree;
}

// Another user's files where the settings go. Run as root, the user nobody plays the
// neighbour who plants links and folders; the save must leave every file as it was.
TEST(SettingsFile, SaveFollowsNothingOtherUsersCanChange) {
    // Files can be given to another user only as root.
    if (geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
    const uid_t neighbour = 65534;
    TempFolder temp;
    // Folders belong to root unless an owner is given. chmod comes after chown, so the sticky bit
    // and mode are set as asked.
    auto folder = [&](const std::string& name, mode_t mode, uid_t owner = 0, gid_t group = 0) {
        std::string path = temp.MakeFolder(name);
        EXPECT_EQ(0, chown(path.c_str(), owner, group));
        EXPECT_EQ(0, chmod(path.c_str(), mode));
        return path;
    };
    auto link = [&](const std::string& target, const std::string& name, uid_t owner) {
        std::filesystem::create_symlink(target, temp / name);
        // lchown changes the link itself, not its target, so the link is the neighbour's.
        EXPECT_EQ(0, lchown((temp / name).c_str(), owner, owner));
        return temp / name;
    };
    // Stand-ins for /etc/passwd and the root-only /etc/cron.d.
    folder("etc", 0755);
    std::string passwd = temp.Write("etc/passwd", "root:x:0:0::/root:/bin/sh\n");
    folder("cron.d", 0700);
    // Sticky and writable by all, like a shared temporary folder.
    folder("shared", 01777);
    folder("open", 0777);
    folder("config", 01777);
    // The neighbour owns the program's settings folder inside a shared config home.
    folder("config/glimmerdeck", 0755, neighbour, neighbour);
    folder("theirs", 0755, neighbour, neighbour);
    temp.Write("theirs/real.cfg", "old");
    // Root owns the folder, but it is group-writable for the neighbour's group.
    folder("group", 0775, 0, neighbour);
    folder("mine", 0700);
    folder("shared/mine", 0700);

    struct Case {
        const char* name;
        std::string path;
        bool saved;
    } cases[] = {
        {"a neighbour's link in a sticky shared program folder", link(passwd, "shared/glimmerdeck.cfg", neighbour), false},
        {"a neighbour's dangling link into a root-only folder", link(temp / "cron.d/glimmerdeck", "shared/other.cfg", neighbour), false},
        {"a neighbour's settings folder in a shared config home", temp / "config/glimmerdeck/glimmerdeck.cfg", false},
        {"one's own link through a neighbour's folder", link(temp / "theirs/real.cfg", "mine/through.cfg", 0), false},
        {"one's own link into a sticky shared folder", link(temp / "shared/planted.cfg", "mine/into.cfg", 0), false},
        {"one's own folder open to everyone", temp / "open/glimmerdeck.cfg", false},
        {"a folder another group may write", temp / "group/glimmerdeck.cfg", false},
        {"one's own folder inside a sticky shared one", temp / "shared/mine/glimmerdeck.cfg", true},
        {"one's own link to one's own file", link(temp / "mine/real.cfg", "mine/link.cfg", 0), true},
    };
    const std::string folderName = "x\n* * * * * root touch pwned\n";
    for (const Case& c : cases) {
        // The whole tree is compared, so any file, link or folder changed by a refused save is
        // caught.
        auto before = Snapshot(temp.Path());
        bool saved = Settings(folderName, "1")->Save(cString(c.path.c_str()));
        EXPECT_EQ(c.saved, saved) << c.name;
        auto after = Snapshot(temp.Path());
        if (!c.saved) {
            EXPECT_EQ(before, after) << c.name;
            continue;
        }
        // Only the settings file changed, and the folder's name did not add a line to it.
        std::string file = std::filesystem::canonical(c.path).string();
        EXPECT_EQ(Settings(folderName, "1")->ToString(), after[file]) << c.name;
        // The four newlines are the document's four lines, so the newline in the value was escaped
        // and not written raw.
        EXPECT_EQ(4, std::count(after[file].begin(), after[file].end(), '\n')) << c.name;
        after.erase(file);
        before.erase(file);
        EXPECT_EQ(before, after) << c.name;
    }
}

// A refused save says why on standard error, once however often the program saves.
TEST(SettingsFile, RefusalIsSaidOnce) {
    if (ChildArgument()) {
        TempFolder temp;
        std::string open = temp.MakeFolder("open");
        // perms::all makes the folder writable by everyone, which a save must refuse.
        std::filesystem::permissions(open, std::filesystem::perms::all);
        // Three refused saves happen in one process, so the test can show the message comes only
        // once.
        for (int save = 0; save < 3; ++save) EXPECT_FALSE(Settings("/x", "1")->Save(cString((open + "/glimmerdeck.cfg").c_str())));
        return;
    }
    // The message goes to stderr, so it is read from the child's output.
    ChildRun child = RunSelf("GLIMMERDECK_CHILD=1", "SettingsFile.RefusalIsSaidOnce");
    EXPECT_EQ(0, child.status) << child.output;
    const std::string said = "glimmerdeck: not writing ";
    size_t first = child.output.find(said);
    ASSERT_NE(std::string::npos, first) << child.output;
    // No second copy of the message follows the first.
    EXPECT_EQ(std::string::npos, child.output.find(said, first + 1)) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("/open/glimmerdeck.cfg: other users may change ")) << child.output;
}

// A save killed between making its temporary file and the rename leaves that file; the
// next successful save removes such leftovers, and nothing else.
TEST(SettingsFile, SuccessfulSaveRemovesStaleTemporaries) {
    TempFolder temp;
    std::string path = temp / "glimmerdeck.cfg";
    enum Kind { File, Folder, Link, NeighboursFile };
    struct Case {
        const char* name;
        Kind kind;
        // The age sets how far back the entry's times are moved.
        int age;  // seconds
        // Only a regular file that the user owns, named as the settings file plus exactly 8
        // lowercase hex digits and ".tmp", and older than the 10-second case, is expected to go.
        bool removed;
    } cases[] = {
        {"glimmerdeck.cfg.0123abcd.tmp", File, 120, true},
        {"glimmerdeck.cfg.89abcdef.tmp", File, 10, false},
        {"glimmerdeck.cfg.0123ABCD.tmp", File, 120, false},
        {"glimmerdeck.cfg.0123abc.tmp", File, 120, false},
        {"glimmerdeck.cfg.0123abcd.tmp~", File, 120, false},
        {"other.cfg.0123abcd.tmp", File, 120, false},
        {"glimmerdeck.cfg.00000000.tmp", Folder, 120, false},
        {"glimmerdeck.cfg.11111111.tmp", Link, 120, false},
        {"glimmerdeck.cfg.22222222.tmp", NeighboursFile, 120, false},
    };
    for (const Case& c : cases) {
        // Giving the file to another user needs root, so otherwise that case is skipped.
        if (c.kind == NeighboursFile && geteuid() != 0) continue;
        std::string entry = temp / c.name;
        if (c.kind == Folder) {
            temp.MakeFolder(c.name);
        } else if (c.kind == Link) {
            std::filesystem::create_symlink(temp.Write("kept", "kept"), entry);
        } else {
            // A cut-off document, as an interrupted save would leave.
            temp.Write(c.name, "<Config");
            if (c.kind == NeighboursFile) ASSERT_EQ(0, chown(entry.c_str(), 65534, 65534));
        }
        timespec times[2] = {{std::time(nullptr) - c.age, 0}, {std::time(nullptr) - c.age, 0}};
        // Both access and change times are moved back. AT_SYMLINK_NOFOLLOW ages the link itself,
        // not the file it points at.
        ASSERT_EQ(0, utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW)) << c.name;
    }
    // A failed save leaves them; a successful one clears the stale ones.
    EXPECT_FALSE(Settings("/x", "1")->Save(cString((temp / "missing/glimmerdeck.cfg").c_str())));
    // The failed save left the stale temporary file in place.
    EXPECT_TRUE(std::filesystem::exists(temp / cases[0].name));
    ASSERT_TRUE(Settings("/x", "1")->Save(cString(path.c_str())));
    for (const Case& c : cases) {
        if (c.kind == NeighboursFile && geteuid() != 0) continue;
        // symlink_status does not follow links, so the kept link counts as present whatever it
        // points at.
        EXPECT_EQ(c.removed, !std::filesystem::exists(std::filesystem::symlink_status(temp / c.name))) << c.name;
    }
    // Clearing the leftovers did not disturb the saved text.
    EXPECT_EQ(Settings("/x", "1")->ToString(), ReadAll(path));
}

}  // namespace
