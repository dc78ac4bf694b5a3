// SPDX-License-Identifier: MIT
// Hostile files and surroundings end soon and small: each row runs the viewer in a child
// process of its own, whose time is held to a multiple of a normal photo's child in the
// same test and whose peak to the normal one's and a margin; each row checks in the child
// what shows and that nothing was written where it must not be.
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RunSelf.h"
#include "ViewerTest.h"
#include "pictures/Fixtures.h"
#include "pictures/ImageFiles.h"
#include "viewer/Application.h"

namespace {

namespace fs = std::filesystem;

// A hole costs no disk; read to its end, 8 GiB took half a minute.
const uint64_t kHole = 8ull << 30;
// A row may take this many times the normal photo's child, and grow this much beyond its peak.
const double kTimesNormal = 20;
const long kMarginKb = 64 * 1024;

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A group that is another account's primary group; none when this system has no such.
bool SharedGroup(gid_t& shared) {
    bool found = false;
    setpwent();
    while (const passwd* account = getpwent()) {
        if (account->pw_uid != geteuid() && account->pw_gid != getegid()) {
            shared = account->pw_gid;
            found = true;
            break;
        }
    }
    endpwent();
    return found;
}

class Hostile : public ViewerTest {
protected:
    std::string Photo(const std::string& name, int width, int height) {
        return fixtures::WriteBytes(temp, name, fixtures::MakeJpeg(width, height, [](int x, int y) {
                                        return static_cast<uint32_t>(0x802010 + ((x / 8 + y / 8) & 1) * 0x404040);
                                    }));
    }
    std::string Hole(const std::string& name) {
        std::string path = fixtures::WriteBytes(temp, name, {0xFF, 0xD8});
        EXPECT_EQ(0, truncate(path.c_str(), static_cast<off_t>(kHole)));
        return path;
    }
    void Show(const std::string& path) {
        Key(VK_ESCAPE);
        Run(path);
    }
    void ExpectShown(const std::string& path) {
        EXPECT_EQ(path, Title());
        EXPECT_FALSE(SameColour(0, Middle()));
    }
    void ExpectBlack(const std::string& path) {
        EXPECT_EQ(path, Title());
        EXPECT_TRUE(SameColour(0, Middle()));
    }

public:
    // The rows, as each child runs them.
    void Normal() {
        std::string photo = Photo("album/photo.jpg", 2000, 1500);
        Show(photo);
        ExpectShown(photo);
    }
    void StartMarkerAndHole() {
        std::string hole = Hole("album/hole.jpg");
        Show(hole);
        ExpectBlack(hole);
    }
    // The work ahead meets the hole while the photo beside it shows; Escape waits for it.
    void HoleBesideThePhoto() {
        std::string photo = Photo("album/a.jpg", 2000, 1500);
        Hole("album/b.jpg");
        Show(photo);
        ExpectShown(photo);
    }
    void ProgressiveBomb() {
        std::string bomb = fixtures::WriteBytes(temp, "album/progressive.jpg", fixtures::ProgressiveJpegBomb());
        Show(bomb);
        ExpectBlack(bomb);
    }
    // GLIMMERDECK_SCREEN asks for a screen of a gigapixel.
    void HugeScreen() {
        EXPECT_LT(static_cast<long long>(testing_hooks::ScreenWidth()) * testing_hooks::ScreenHeight(), 1LL << 28);
        Normal();
    }
    // Installed as the system installs it, the viewer reads where the user keeps photos;
    // a FIFO or /dev/zero in that file's place holds nothing up and stays as it was.
    void UserFolders(bool fifo) {
        std::string config = temp.MakeFolder("config"), home = temp.MakeFolder("home");
        std::string dirs = config + "/user-dirs.dirs";
        if (fifo)
            ASSERT_EQ(0, mkfifo(dirs.c_str(), 0600));
        else
            fs::create_symlink("/dev/zero", dirs);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        testing_hooks::SetExecutablePath(nullptr);
        testing_hooks::SetModuleFolder(fs::path(SelfPath()).parent_path().c_str());
        testing_hooks::SetExecutablePath("/usr/lib/glimmerdeck/glimmerdeck");
        Key(VK_ESCAPE);
        Run("");
        struct stat status;
        ASSERT_EQ(0, lstat(dirs.c_str(), &status));
        EXPECT_TRUE(fifo ? S_ISFIFO(status.st_mode) : S_ISLNK(status.st_mode));
        testing_hooks::SetModuleFolder(nullptr);
    }
    void UserFoldersFifo() { UserFolders(true); }
    void UserFoldersZero() { UserFolders(false); }
    // The program's folder, where the settings are, may be written by a group others are in.
    void SharedGroupSettings() {
        gid_t shared;
        if (!SharedGroup(shared) || chown(program.c_str(), static_cast<uid_t>(-1), shared) != 0) {
            std::printf("no group of another account could be given\n");
            return;
        }
        ASSERT_EQ(0, chmod(program.c_str(), 0775));
        std::string photo = Photo("album/photo.jpg", 640, 480);
        Show(photo);
        ExpectShown(photo);
        EXPECT_FALSE(fs::exists(SettingsPath()));
        size_t said = 0;
        for (size_t at = errors.find("not writing"); at != std::string::npos; at = errors.find("not writing", at + 1))
            ++said;
        EXPECT_EQ(1u, said) << errors;
    }
};

struct Row {
    const char* name;
    const char* environment;  // for the child, before it starts
    void (Hostile::*run)();
};

const Row kRows[] = {
    {"normal", "", &Hostile::Normal},
    {"hole", "", &Hostile::StartMarkerAndHole},
    {"hole-beside", "", &Hostile::HoleBesideThePhoto},
    {"progressive", "", &Hostile::ProgressiveBomb},
    {"screen", "GLIMMERDECK_SCREEN=16384x16384", &Hostile::HugeScreen},
    {"user-dirs-fifo", "", &Hostile::UserFoldersFifo},
    {"user-dirs-zero", "", &Hostile::UserFoldersZero},
    {"shared-group", "", &Hostile::SharedGroupSettings},
};

struct Measured {
    double seconds;
    long peakKb;
};

TEST_F(Hostile, EachEndsSoonAndSmallShowsWhatItShouldAndWritesNothingElse) {
    if (const char* name = ChildArgument()) {
        for (const Row& row : kRows) {
            if (std::string(row.name) != name) continue;
            (this->*row.run)();
            std::printf("peak %ld kB\n", PeakKb());
            return;
        }
        FAIL() << "no row " << name;
    }
    testing_hooks::SetExecutablePath(nullptr);  // this very test program runs again
    auto run = [](const Row& row) {
        auto start = std::chrono::steady_clock::now();
        ChildRun child = RunSelf(std::string("GLIMMERDECK_CHILD=") + row.name + " " + row.environment,
                                 "Hostile.EachEnds*");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(0, child.status) << row.name << "\n" << child.output;
        long peak = 0;
        size_t at = child.output.find("peak ");
        if (at != std::string::npos) peak = std::stol(child.output.substr(at + 5));
        EXPECT_GT(peak, 0) << row.name;
        return Measured{seconds, peak};
    };
    // The yardstick: the median of three normal children, the rows between them.
    std::vector<Measured> normal = {run(kRows[0])};
    for (const Row& row : kRows) {
        if (&row == &kRows[0]) continue;
        Measured measured = run(row);
        normal.push_back(run(kRows[0]));
        std::sort(normal.begin(), normal.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
        const Measured& yardstick = normal[normal.size() / 2];
        EXPECT_LT(measured.seconds, kTimesNormal * yardstick.seconds) << row.name;
        EXPECT_LT(measured.peakKb, yardstick.peakKb + kMarginKb) << row.name;
        std::printf("%-15s %6.2fx the normal photo's time, peak %+ld kB\n", row.name, measured.seconds / yardstick.seconds,
                    measured.peakKb - yardstick.peakKb);
    }
}

}  // namespace
