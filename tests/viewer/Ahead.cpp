// SPDX-License-Identifier: MIT
// The work done ahead shows only in time: every move gives the same screen, title,
// trace, picture and settings with it on and off.
#include "ViewerTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "LogCapture.h"
#include "pictures/Fixtures.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Navigation.h"
#include "viewer/NavigationAhead.h"

namespace {

// Portrait photos fill the portrait screen unturned and are prepared as they are
// decoded; the landscape one is turned for the screen and the one stored on its side
// by the camera's orientation, and both are prepared whole; the BMP goes to the decoder
// module and takes the usual way. Patterns, so that any difference in scaling shows.
fixtures::Bytes Pattern(int width, int height, int seed) {
    return fixtures::MakeJpeg(width, height, [=](int x, int y) {
        return static_cast<uint32_t>(((x * 7 + seed * 40) & 0xFF) << 16 | ((y * 5 + x * seed) & 0xFF) << 8 |
                                     (((x ^ y) * 3 + seed) & 0xFF));
    });
}

struct Shot {
    std::vector<std::string> log;
    std::string title, settings, picture;
    uint32_t screen = 0;
    int bitmaps = 0, dcs = 0;
};

bool operator==(const Shot& a, const Shot& b) {
    return a.log == b.log && a.title == b.title && a.settings == b.settings && a.picture == b.picture &&
           a.screen == b.screen && a.bitmaps == b.bitmaps && a.dcs == b.dcs;
}

std::ostream& operator<<(std::ostream& out, const Shot& shot) {
    out << shot.title << " screen " << std::hex << shot.screen << std::dec << " picture " << shot.picture
        << " objects " << shot.bitmaps << "/" << shot.dcs << "\n";
    for (const std::string& line : shot.log) out << "  " << line << "\n";
    return out << shot.settings;
}

uint32_t Crc(uint32_t crc, const BYTE* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

// Object and handle numbers count on over the whole process, so each run numbers them
// anew in the order they appear; every other number stays as written.
std::vector<std::string> Renumbered(const std::string& log) {
    static const std::regex numbered(R"(^\[(\w+)\.(\d+)\](.*?)(Created )?(\d+)?$)");
    std::map<std::string, int> names;
    auto rename = [&](const std::string& n) {
        return "#" + std::to_string(names.emplace(n, static_cast<int>(names.size())).first->second);
    };
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, numbered)) {
            lines.push_back(line);
            continue;
        }
        std::string renamed = "[" + m[1].str() + "." + rename(m[2]) + "]" + m[3].str();
        if (m[4].matched)
            renamed += "Created " + rename(m[5]);
        else if (m[5].matched)
            renamed += m[5].str();
        lines.push_back(renamed);
    }
    return lines;
}

class Ahead : public ViewerTest {
protected:
    void TearDown() override {
        StopAhead();
        unsetenv("GLIMMERDECK_AHEAD");
        ViewerTest::TearDown();
    }

    // The folder every run starts from, written anew.
    std::string Album(const std::string& name) {
        std::string folder = temp.MakeFolder(name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fixtures::WriteBytes(temp, name + "/a.jpg", Pattern(120, 160, 1));
        fixtures::WriteBytes(temp, name + "/b.jpg", Pattern(150, 200, 2));
        fixtures::WriteBytes(temp, name + "/c.jpg", Pattern(64, 48, 3));  // turned
        fixtures::WriteBytes(temp, name + "/d.JPG", Pattern(300, 400, 4));
        // Stored on its side: the camera's orientation turns it upright.
        fixtures::WriteBytes(temp, name + "/e.jpg", fixtures::WithApp1(Pattern(200, 90, 5), fixtures::ExifBlock({6})));
        fixtures::WriteBytes(temp, name + "/f.bmp",
                             fixtures::MakeBmp(40, 60, {24}, {0x20C020}, [](int, int) { return 0; }));
        return folder;
    }

    Shot Take(const std::function<void()>& step) {
        Shot shot;
        testing::internal::CaptureStderr();
        shot.log = Renumbered(CaptureLog(LOG_TRACE | LOG_DEBUG | LOG_INFO | LOG_WARNING | LOG_ERROR, step));
        shot.log.push_back(testing::internal::GetCapturedStderr());
        shot.title = Title();
        shot.settings = ReadSettings();
        uint32_t crc = 0;
        for (int y = 0; y < testing_hooks::ScreenHeight(); ++y)
            for (int x = 0; x < testing_hooks::ScreenWidth(); ++x) {
                DWORD pixel = testing_hooks::ScreenPixel(x, y);
                crc = Crc(crc, reinterpret_cast<const BYTE*>(&pixel), sizeof pixel);
            }
        shot.screen = crc;
        cImage& picture = MainImage.Picture;
        BITMAP bitmap{};
        std::ostringstream fields;
        if (picture.Bitmap && GetObjectW(picture.Bitmap, sizeof bitmap, &bitmap))
            fields << bitmap.bmWidth << "x" << bitmap.bmHeight << " "
                   << Crc(0, static_cast<const BYTE*>(bitmap.bmBits),
                          static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
        fields << " render " << (picture.RenderDC != nullptr) << " " << picture.RenderWidth << "x"
               << picture.RenderHeight;
        if (picture.RenderBitmap && GetObjectW(picture.RenderBitmap, sizeof bitmap, &bitmap))
            fields << " " << Crc(0, static_cast<const BYTE*>(bitmap.bmBits),
                                 static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
        shot.picture = fields.str();
        shot.bitmaps = testing_hooks::LiveBitmaps();
        shot.dcs = testing_hooks::LiveDCs();
        return shot;
    }

    struct Step {
        const char* name;
        std::function<void(const std::string& folder)> act;
    };

    // The shots of each step, with the work ahead on or off.
    std::vector<Shot> Play(bool ahead, const std::vector<Step>& steps) {
        StopAhead();
        if (ahead)
            unsetenv("GLIMMERDECK_AHEAD");
        else
            setenv("GLIMMERDECK_AHEAD", "0", 1);
        Reset();
        std::string folder = Album(ahead ? "on" : "off");
        // Both runs show the same folder text in titles and settings.
        std::string shown = temp / "album";
        std::filesystem::remove(shown);
        std::filesystem::create_directory_symlink(folder, shown);
        std::remove(SettingsPath().c_str());
        std::vector<Shot> shots;
        Start(shown);
        // The start's loop has ended, and with it the work it planned: the moves below
        // run on as if it still ran.
        PlanAhead(false);
        shots.push_back(Take([] {}));
        shots.back().log = story;  // the start's own log is read by Run
        shots.back().log.push_back(errors);
        for (const Step& step : steps) {
            // Whatever was asked for is ready before the next move, so that the moves
            // take prepared photos whenever they can.
            if (ahead) WaitAhead();
            shots.push_back(Take([&] { step.act(shown); }));
        }
        return shots;
    }

    void ExpectInvisible(const std::vector<Step>& steps, int taken) {
        const int before = AheadTaken();
        std::vector<Shot> off = Play(false, steps);
        EXPECT_EQ(before, AheadTaken());
        std::vector<Shot> on = Play(true, steps);
        EXPECT_EQ(taken, AheadTaken() - before);
        ASSERT_EQ(off.size(), on.size());
        for (size_t i = 0; i < off.size(); ++i)
            EXPECT_EQ(off[i], on[i]) << (i == 0 ? "start" : steps[i - 1].name);
    }
};

void Move(bool (*move)(int), int effect) { move(effect); }

TEST_F(Ahead, MovesThroughTheListLookTheSame) {
    // Taken prepared: b, c, b, a, f, e, f and a after the wrap; the first photo was not
    // asked for from e.
    ExpectInvisible({{"next", [](auto&) { Move(Next, 39); }},
                     {"next", [](auto&) { Move(Next, 39); }},
                     {"prev", [](auto&) { Move(Prev, 40); }},
                     {"prev", [](auto&) { Move(Prev, 40); }},
                     {"prev wraps", [](auto&) { Move(Prev, 40); }},
                     {"prev", [](auto&) { Move(Prev, 40); }},
                     {"first", [](auto&) { Move(First, 42); }},
                     {"last", [](auto&) { Move(Last, 41); }},
                     {"next wraps", [](auto&) { Move(Next, 39); }}},
                    8);
}

TEST_F(Ahead, FilesChangedChosenOrGoneLookTheSame) {
    ExpectInvisible(
        {{"next", [](auto&) { Move(Next, 39); }},
         // b's neighbours are prepared; a is replaced by another photo of the same name.
         {"replace, prev",
          [](const std::string& folder) {
              auto bytes = Pattern(150, 200, 9);
              std::ofstream(folder + "/a.jpg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                      static_cast<std::streamsize>(bytes.size()));
              Move(Prev, 40);
          }},
         {"delete, next",
          [](const std::string& folder) {
              std::filesystem::remove(folder + "/b.jpg");
              Move(Next, 39);
          }},
         {"chosen file",
          [](const std::string& folder) {
              SlideShowTimeOut = 0;
              PhotoList.Append(cString((folder + "/d.JPG").c_str()));
              Move(Last, 0);
          }},
         {"next after the chosen file", [](auto&) { Move(Next, 39); }},
         {"slide show step",
          [](auto&) {
              SlideShowTimeOut = 3;
              WindowTimer(&MainWindow);
          }},
         {"slide show step", [](auto&) { WindowTimer(&MainWindow); }},
         // The next photo, prepared, is replaced by another of the same size whose
         // modification time is copied from it, as editors that keep dates do.
         {"forged replacement, next",
          [](auto&) {
              const std::string next = PhotoList.GetAt((CurrentIndex + 1) % PhotoList.GetCount()).GetText();
              const auto stamp = std::filesystem::last_write_time(next);
              // A small photo, padded after its end to the old one's size.
              auto bytes = Pattern(16, 16, 11);
              ASSERT_LE(bytes.size(), std::filesystem::file_size(next));
              bytes.resize(std::filesystem::file_size(next), 0);
              const std::string forged = next + ".new";
              std::ofstream(forged, std::ios::binary)
                  .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
              std::filesystem::last_write_time(forged, stamp);
              std::filesystem::rename(forged, next);
              std::filesystem::last_write_time(next, stamp);
              Move(Next, 39);
          }}},
        3);
}

}  // namespace
