// SPDX-License-Identifier: MIT
// What the command line asks for: options, a photo or a folder, relative paths made
// absolute, and a photo handed to the viewer that already runs.
#include "ViewerTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "viewer/Application.h"
#include "viewer/Arguments.h"
#include "viewer/OpenPhoto.h"

namespace {

// Runs in a working folder as a shell would leave it: the process's and $PWD.
class InFolder {
public:
    // Saves the process's working folder and $PWD before changing both, so that code resolving
    // relative paths against either one sees the same folder, as after a shell's cd.
    InFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
        const char* pwd = std::getenv("PWD");
        if (pwd) savedPwd_ = pwd;
        // A failed chdir is only reported; the cases then run from the old working folder and fail
        // on their own.
        EXPECT_EQ(0, chdir(folder.c_str()));
        setenv("PWD", folder.c_str(), 1);
    }
    // Puts both back when the object leaves its scope, so later cases and tests run from the
    // folder they started in.
    ~InFolder() {
        std::filesystem::current_path(saved_);
        setenv("PWD", savedPwd_.c_str(), 1);
    }

private:
    std::filesystem::path saved_;
    std::string savedPwd_;
};

// The album mixes letter cases and formats, and sits next to a text file, a folder whose name
// looks like a photo, and two folder links, so that each kind of path in the tables exists on
// disk.
class CommandLine : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        album = Folder("album", {{"a.jpg", 0xC02020}, {"B.JpG", 0x20C020}, {"c.gif", 0x2020C0}});
        other = Folder("other", {{"o1.jpg", 0x808020}, {"o2.bmp", 0x208080}});
        temp.Write("album/notes.txt", "not a photo");
        std::filesystem::create_directories(temp / "folder.jpg");
        std::filesystem::create_directories(temp / "deep/inner");
        std::filesystem::create_directory_symlink(album, temp / "link");
        // Through this link ".." leads to deep, not to the temporary folder, which is why "in/.."
        // is expected to stay as written.
        std::filesystem::create_directory_symlink(temp / "deep/inner", temp / "in");
    }
    std::string album, other;
};

// Each row is one whole command line, with the request it must yield and the absolute path it
// names; error rows give the offending word as the path instead.
TEST_F(CommandLine, ArgumentTable) {
    const std::string t = temp.Text();
    struct Case {
        std::string commandLine;
        Request request;
        std::string path;
    } cases[] = {
        {"", Request::None, ""},
        {album + "/a.jpg", Request::Photo, album + "/a.jpg"},
        {album + "/B.JpG", Request::Photo, album + "/B.JpG"},  // any letter case
        {album + "/c.gif", Request::Photo, album + "/c.gif"},
        {"album/a.jpg", Request::Photo, album + "/a.jpg"},  // relative to the working folder
        {"./album//./B.JpG", Request::Photo, album + "/B.JpG"},
        {album, Request::Folder, album},
        {album + "/", Request::Folder, album},
        {".", Request::Folder, t},
        {"other/../album", Request::Folder, album},
        {"link", Request::Folder, t + "/link"},        // a link the user chose stays
        {"link/a.jpg", Request::Photo, t + "/link/a.jpg"},
        {"in/..", Request::Folder, t + "/in/.."},      // past a link ".." is not the link's folder
        {"My Photos", Request::Folder, t + "/My Photos"},  // blanks are part of the path
        {album + "/missing.jpg", Request::Folder, album + "/missing.jpg"},
        {album + "/notes.txt", Request::Photo, album + "/notes.txt"},  // named as not shown
        {"folder.jpg", Request::Folder, t + "/folder.jpg"},
        {"\"album\"", Request::Folder, t + "/\"album\""},  // quotes are part of the path
        {"--help", Request::Help, ""},
        {"-h", Request::Help, ""},
        {"--version", Request::Version, ""},
        {"-v", Request::Version, ""},
        {"-V", Request::Version, ""},
        {"--help me", Request::Help, ""},
        {"--turn=never -h", Request::Help, ""},  // options in a row
        {"--turn=never album", Request::Folder, album},
        {"--turn=sideways album", Request::BadValue, "--turn=sideways"},
        {"--turn album", Request::BadValue, "--turn"},
        {"--help=x", Request::BadValue, "--help=x"},
        {"-hv", Request::BadOption, "-hv"},
        {"-H", Request::BadOption, "-H"},
        {"-x", Request::BadOption, "-x"},
        {"-x album", Request::BadOption, "-x"},
        {"--helpme", Request::BadOption, "--helpme"},
        {"-", Request::BadOption, "-"},
        {"--", Request::None, ""},
        {"-- -x", Request::Folder, t + "/-x"},
        {"-- --help", Request::Folder, t + "/--help"},
        {"-- album/a.jpg", Request::Photo, album + "/a.jpg"},
        {album + " -x", Request::Folder, album + " -x"},  // options come first only
    };
    // Relative cases such as "album/a.jpg" resolve against t only while this object lives.
    InFolder working(t);
    for (const Case& c : cases) {
        // The command line is handed over as one string and split by ReadArguments itself, so
        // blanks inside a path, as in "My Photos", stay part of it.
        Arguments arguments = ReadArguments(c.commandLine.c_str());
        EXPECT_EQ(c.request, arguments.request) << c.commandLine;
        EXPECT_STREQ(c.path.c_str(), arguments.path.GetText()) << c.commandLine;
    }
}

TEST_F(CommandLine, SlideShowOptionsComeBeforeThePathInAnyOrder) {
    const std::string t = temp.Text();
    struct Case {
        std::string commandLine;
        Request request;
        std::string path;
        // A bare --slideshow gives 3 and no option leaves 0; when the option is given twice the
        // last one wins, as the rows with 5 and then a bare --slideshow show.
        int slideShow;
        bool shuffle;
    } cases[] = {
        {"--slideshow", Request::None, "", 3, false},
        {"--slideshow album", Request::Folder, album, 3, false},
        {"--slideshow=10 --shuffle album/a.jpg", Request::Photo, album + "/a.jpg", 10, true},
        {"--shuffle --slideshow=2", Request::None, "", 2, true},
        {"--shuffle", Request::None, "", 0, true},
        {"--shuffle -- --slideshow", Request::Folder, t + "/--slideshow", 0, true},
        {"--slideshow=5 --slideshow", Request::None, "", 3, false},  // the last one counts
        {"--slideshow=07", Request::None, "", 7, false},
        {"--slideshow=x album", Request::BadValue, "--slideshow=x", 0, false},
        {"--slideshow= 3", Request::BadValue, "--slideshow=", 0, false},
        {"--slideshow=3 -x", Request::BadOption, "-x", 3, false},
        {"--shuffle --help", Request::Help, "", 0, true},
        {"--slideshowx", Request::BadOption, "--slideshowx", 0, false},
        {album + " --shuffle", Request::Folder, album + " --shuffle", 0, false},
    };
    InFolder working(t);
    for (const Case& c : cases) {
        Arguments arguments = ReadArguments(c.commandLine.c_str());
        EXPECT_EQ(c.request, arguments.request) << c.commandLine;
        EXPECT_STREQ(c.path.c_str(), arguments.path.GetText()) << c.commandLine;
        EXPECT_EQ(c.slideShow, arguments.slideShow) << c.commandLine;
        EXPECT_EQ(c.shuffle, arguments.shuffle) << c.commandLine;
    }
}

// Help and version answer on standard output with status 0, and a bad option or value answers on
// standard error with status 2; no window is left open, the slide show stays off and the settings
// written below are not rewritten.
TEST_F(CommandLine, OptionsAnswerAndEndWithoutTouchingAnything) {
    struct Case {
        std::string commandLine;
        int status;
        // Matched with find, so one telling line of a longer text is enough.
        std::string out;  // a line of what standard output gets
        std::string err;  // what standard error gets
    } cases[] = {
        {"--help", 0, "Usage: glimmerdeck [OPTION]... [--] [FOLDER | PHOTO]", ""},
        {"-h", 0, "  Right, Down, Space, Page Down", ""},
        {"--help", 0, "  bottom-left corner", ""},
        {"--version", 0, "glimmerdeck ", ""},
        {"-V", 0, "glimmerdeck ", ""},
        {"--turn=upright", 2, "",
         "glimmerdeck: the option '--turn=upright' takes no such value\nTry 'glimmerdeck --help' for more information.\n"},
        {"-x", 2, "", "glimmerdeck: unknown option '-x'\nTry 'glimmerdeck --help' for more information.\n"},
    };
    // Settings for album with a slide show of 5 exist beforehand, so a run that read or saved them
    // would show up in SlideShowTimeOut or in the comparison after the loop.
    WriteSettings(album, "5");
    std::string settings = ReadSettings();
    for (const Case& c : cases) {
        Reset();
        EXPECT_EQ(c.status, Run(c.commandLine)) << c.commandLine;
        EXPECT_NE(std::string::npos, output.find(c.out)) << c.commandLine << ": " << output;
        EXPECT_EQ(c.err, errors) << c.commandLine;
        EXPECT_FALSE(IsWindow(MainWindow.GetHandle())) << c.commandLine;
        EXPECT_EQ(0, SlideShowTimeOut) << c.commandLine;
    }
    EXPECT_EQ(settings, ReadSettings());
}

TEST_F(CommandLine, APhotoOpensItsFolderAtItAndTheFolderIsSaved) {
    // The remembered folder is other with -5: the photo's folder wins, but -5 is kept, as the
    // checks below show.
    WriteSettings(other, "-5");  // a photo wins over the remembered folder
    // Keys queued before Run: Right moves from B.JpG to c.gif and Escape ends the program.
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    {
        InFolder working(temp.Text());
        // Run from the temporary folder, so the relative argument resolves to album.
        EXPECT_EQ(0, Run("album/B.JpG"));
    }
    EXPECT_EQ((Lines{"start B.JpG", "Next c.gif 39", "ExitClick"}), story);
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    EXPECT_EQ(-5, SlideShowTimeOut);
    EXPECT_EQ(Document(album, -5, album + "/B.JpG", album + "/c.gif"), ReadSettings());
}

TEST_F(CommandLine, ARelativeFolderIsSavedWhole) {
    {
        InFolder working(album);
        Start(".");
    }
    // "." is saved as the absolute album path, both as folder and as the argument.
    EXPECT_EQ(Document(album, 0, album, album + "/a.jpg"), ReadSettings());
    // An older run saved "."; from another folder the start still shows the same photos.
    Reset();
    // Settings whose folder is "." are read while album is the working folder, and are saved back
    // whole.
    WriteSettings(".", "0");
    {
        InFolder working(album);
        Start("");
    }
    // No command line argument this time, so the argument part of the settings is empty.
    EXPECT_EQ(Document(album, 0, "", album + "/a.jpg"), ReadSettings());  // no argument this time
}

// Each further Run hands its photo to the viewer started above and returns 0 at once; the table
// gives the title after each hand-over.
TEST_F(CommandLine, ASecondStartHandsItsPhotoToTheFirst) {
    Start(album);
    ASSERT_EQ(album + "/a.jpg", Title());
    struct Case {
        std::string commandLine;
        std::string title;  // after the second start
    } cases[] = {
        {other + "/o2.bmp", other + "/o2.bmp"},
        {album, other + "/o2.bmp"},  // a folder only brings the first forward
        {"", other + "/o2.bmp"},
        {album + "/c.gif", album + "/c.gif"},
        {album + "/missing.jpg", album + "/c.gif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, Run(c.commandLine)) << c.commandLine;
        EXPECT_EQ(c.title, Title()) << c.commandLine;
        EXPECT_EQ(c.title, PhotoList.GetAt(CurrentIndex).GetText()) << c.commandLine;
    }
    EXPECT_STREQ(album.c_str(), CurrentFolder.GetText());
    // The first start's argument: the second ones' never reach the settings.
    EXPECT_EQ(Document(album, 0, album), ReadSettings());
    // c.gif was drawn in 0x2020C0, so the screen shows the last photo handed over and not just its
    // title.
    EXPECT_TRUE(SameColour(0x2020C0, Middle())) << std::hex << Middle();
}

TEST_F(CommandLine, AHandedPhotoIsCheckedBeforeItIsShown) {
    Start(album);
    // An absolute path of MAX_PATH characters, one for each element of a MAX_PATH buffer.
    std::string long_(MAX_PATH, 'a');
    long_[0] = '/';
    struct Case {
        const char* what;
        uintptr_t kind;
        std::string data;
    } cases[] = {
        {"another kind", kHandedPhoto + 1, other + "/o1.jpg"},
        {"relative", kHandedPhoto, "other/o1.jpg"},
        {"missing", kHandedPhoto, other + "/gone.jpg"},
        {"a folder", kHandedPhoto, temp / "folder.jpg"},
        {"a zero byte inside", kHandedPhoto, other + std::string("/o1.jpg\0x", 9)},
        {"too long", kHandedPhoto, long_},
        {"empty", kHandedPhoto, ""},
    };
    for (const Case& c : cases) {
        // A copy, because COPYDATASTRUCT takes a non-const pointer and the case is const.
        std::string data = c.data;
        // The byte count excludes any terminating zero, so the receiver must not rely on one.
        COPYDATASTRUCT copy{c.kind, DWORD(data.size()), data.data()};
        // Every refused message returns FALSE and leaves the shown photo and the three-photo list
        // as they were.
        EXPECT_EQ(FALSE, SendMessageW(MainWindow.GetHandle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)))
            << c.what;
        EXPECT_EQ(album + "/a.jpg", Title()) << c.what;
        EXPECT_EQ(3, PhotoList.GetCount()) << c.what;
    }
    // A well-formed absolute path of an existing photo, sent the same way, is accepted and shown.
    EXPECT_TRUE(HandOverPhoto(MainWindow.GetHandle(), (other + "/o1.jpg").c_str()));
    EXPECT_EQ(other + "/o1.jpg", Title());
}

// A file the viewer cannot show is shown as such: black, its path in the title, and one
// line on the standard error stream naming it and why.
TEST_F(CommandLine, AHandedFileThatCannotBeShownIsNamed) {
    Start(album);
    // Written after the start, so the photo list never held it; the hand-over alone brings it to
    // the screen.
    temp.Write("album/broken.png", "not a PNG at all");
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {album + "/notes.txt", "not a photo"},
        {album + "/broken.png", "damaged"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(HandOverPhoto(MainWindow.GetHandle(), c.path.c_str())) << c.path;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.path, Title());
        EXPECT_TRUE(SameColour(0x000000, Middle())) << std::hex << Middle();
        // Exactly one newline: one line per file that cannot be shown.
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
        // The line starts with the path and "not shown", followed by the reason looked for below.
        EXPECT_NE(std::string::npos, said.find(c.path + ": not shown: ")) << said;
        EXPECT_NE(std::string::npos, said.find(c.why)) << said;
    }
    // A photo that shows says nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(HandOverPhoto(MainWindow.GetHandle(), (album + "/a.jpg").c_str()));
    // A photo that shows writes nothing to standard error.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

}  // namespace
