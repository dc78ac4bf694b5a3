// SPDX-License-Identifier: MIT
#include "ViewerTest.h"

#include "foundation/PhotoNames.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "WideText.h"
#include "foundation/ModulePaths.h"
#include "pictures/Fixtures.h"
#include "pictures/ImageFiles.h"
#include "platform/winmain.h"
#include "viewer/Application.h"
#include "viewer/FolderWatch.h"

namespace {

// The last four characters of name in lower case, or empty when name is shorter than four; "A.BMP"
// gives ".bmp".
std::string Ending(const std::string& name) {
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

// JPEG is chosen by IsJpegName rather than by the ending, so every name that function accepts
// becomes a JPEG; BMP and GIF get a one-entry palette whose index is 0 at every pixel, and any
// other name gets 100 bytes of 0x5A.
fixtures::Bytes PhotoBytes(const Photo& photo) {
    // Landscape, so that the rotation to a portrait screen runs too.
    const int width = 64, height = 48;
    std::string ending = Ending(photo.name);
    if (IsJpegName(photo.name.c_str())) return fixtures::MakeJpeg(width, height, [&](int, int) { return photo.colour; });
    std::vector<uint32_t> palette{photo.colour};
    auto index = [](int, int) { return 0; };
    if (ending == ".bmp") return fixtures::MakeBmp(width, height, {24}, palette, index);
    if (ending == ".gif") return fixtures::MakeGif(width, height, palette, index, false);
    return fixtures::Bytes(100, 0x5A);
}

// With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What the trace log says was shown: "start NAME" for the first photo, "OPERATION NAME
// EFFECT" for each navigation, the actions by name, and "chooser" when one opened.
Lines StoryOf(const std::string& log) {
    // Navigation names are held until the next "Show" line so that it can be reported as one entry
    // such as "Next b.jpg 39".
    static const char* const navigations[] = {"First", "Last", "Prev", "Next"};
    static const char* const actions[] = {"FileClick", "FolderClick", "TimerClick", "ExitClick"};
    auto among = [](const std::string& what, const auto& names) {
        return std::find(std::begin(names), std::end(names), what) != std::end(names);
    };
    Lines story;
    std::string operation, photo;
    std::istringstream in(log);
    // Lines not of the form "[who.N]*LEVEL*:what" are skipped; who runs from after the bracket to
    // the first dot, what from after "*:".
    for (std::string text; std::getline(in, text);) {
        // "[Class.N]*LEVEL*:message"
        size_t dot = text.find('.'), colon = text.find("*:");
        if (text.empty() || text[0] != '[' || dot == std::string::npos || colon == std::string::npos) continue;
        std::string who = text.substr(1, dot - 1), what = text.substr(colon + 2);
        if (who == "Main") {
            if (among(what, navigations)) operation = what;
            if (among(what, actions)) story.push_back(what);
        } else if (who == "cImage" && what.rfind("Loading Image ", 0) == 0) {
            photo = BaseName(what.substr(14));
            // A photo loaded while no navigation is pending is the start photo.
            if (operation.empty()) story.push_back("start " + photo);
        } else if (who == "cwImage" && what.rfind("Show ", 0) == 0) {
            // The effect is whatever follows "Show ", so "Next" then loading b.jpg then "Show 39"
            // gives "Next b.jpg 39".
            story.push_back(operation + " " + photo + " " + what.substr(5));
            operation.clear();
        } else if (who == "cwWindow" && what.rfind("Resizing ", 0) == 0) {
            // Several Resizing lines in a row stand for one opened chooser.
            if (story.empty() || story.back() != "chooser") story.push_back("chooser");
        }
    }
    return story;
}

}  // namespace

// The tolerance of 8 absorbs the small colour shifts of JPEG coding.
bool SameColour(uint32_t a, uint32_t b) { return fixtures::ChannelDistance(a, b) <= 8; }

// Reset runs first so each test starts on an empty desktop; the program's folder is then where
// SettingsPath looks.
void ViewerTest::SetUp() {
    Reset();
    program = temp.MakeFolder("prog");
    testing_hooks::SetExecutablePath((program + "/glimmerdeck").c_str());
}

// Watching stops before the lists are cleared. last_ is not reset, so input scheduled after a
// Reset still lies later than any earlier input.
void ViewerTest::Reset() {
    StopWatching();
    testing_hooks::ResetWindows();
    PhotoList.Clear();
    CurrentFolder = "";
    StartArgument = "";
    ShownPhoto = "";
    CurrentIndex = 0;
    ShuffleSlideShow = false;
    SlideShowTimeOut = 0;
    TimerEffect = 0;
    story.clear();
    errors.clear();
}

void ViewerTest::TearDown() {
    StopWatching();
    testing_hooks::SetExecutablePath(nullptr);
    testing_hooks::ResetWindows();
}

std::string ViewerTest::Folder(const std::string& name, const std::vector<Photo>& photos) {
    std::string folder = temp.MakeFolder(name);
    for (const Photo& photo : photos) fixtures::WriteBytes(temp, name + "/" + photo.name, PhotoBytes(photo));
    return folder;
}

// The folder is written as given, without escaping markup characters.
void ViewerTest::WriteSettings(const std::string& folder, const std::string& timeOut) {
    std::ofstream(SettingsPath()) << "<Config>\n <Photos Folder=\"" << folder << "\" />\n <SlideShow TimeOut=\""
                                  << timeOut << "\" />\n</Config>\n";
}

std::string ViewerTest::ReadSettings() const {
    std::ifstream in(SettingsPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each optional piece starts by closing the previous attribute's quote: folder "/t/a" with photo
// "/t/a/a.jpg" and no argument gives Folder="/t/a" Current="/t/a/a.jpg"; the attribute order is
// Folder, Argument, Current.
std::string ViewerTest::Document(const std::string& folder, int timeOut, const std::string& argument,
                                 const std::string& photo) {
    std::string remembered = argument.empty() ? "" : "\" Argument=\"" + argument;
    std::string current = photo.empty() ? "" : "\" Current=\"" + photo;
    return "<Config>\n <Photos Folder=\"" + folder + remembered + current + "\" />\n <SlideShow TimeOut=\"" +
           std::to_string(timeOut) + "\" />\n</Config>\n";
}

// Never earlier than the virtual clock: with last_ 5000 and virtual time 12000, the default gives
// 17000 and the next call 22000.
uint64_t ViewerTest::Later(int milliseconds) {
    last_ = std::max(last_, testing_hooks::VirtualTime()) + static_cast<uint64_t>(milliseconds);
    return last_;
}

void ViewerTest::Tap(int x, int y) { testing_hooks::ScheduleTap(Later(), x, y); }

// The pen goes down and comes up 100 ms later with no moves between.
void ViewerTest::Drag(int fromX, int fromY, int toX, int toY) {
    uint64_t at = Later();
    testing_hooks::SchedulePenDown(at, fromX, fromY);
    testing_hooks::SchedulePenUp(at + 100, toX, toY);
}

void ViewerTest::Key(int virtualKey) { testing_hooks::ScheduleKey(Later(), virtualKey); }

// Standard error is captured around the whole entry call, and the log at trace and debug levels
// becomes both output and the story.
int ViewerTest::Run(const std::string& commandLine) {
    std::u16string wide = Wide(commandLine);
    int status = 0;
    testing::internal::CaptureStderr();
    std::string log = CaptureLog(LOG_TRACE | LOG_DEBUG, [&] { status = WinMain(nullptr, nullptr, wide.data(), SW_SHOW); });
    errors = testing::internal::GetCapturedStderr();
    output = log;
    story = StoryOf(log);
    return status;
}

// The Escape comes 1000 ms after the last input; the test stops here unless the run ends with 0
// and at least one photo listed.
void ViewerTest::Start(const std::string& folder) {
    testing_hooks::ScheduleKey(Later(1000), VK_ESCAPE);
    ASSERT_EQ(0, Run(folder));
    ASSERT_GT(PhotoList.GetCount(), 0);
}

// Unlike Run, standard error is not captured and story and errors stay as they were.
Lines ViewerTest::Told(const std::function<void()>& body) {
    return StoryOf(CaptureLog(LOG_TRACE | LOG_DEBUG, body));
}

std::string ViewerTest::Title() {
    WCHAR text[MAX_PATH];
    // A failed or empty read gives an empty title.
    if (GetWindowTextW(MainWindow.GetHandle(), text, MAX_PATH) <= 0) text[0] = u'\0';
    return Narrow(text);
}

uint32_t ViewerTest::Middle() {
    return testing_hooks::ScreenPixel(testing_hooks::ScreenWidth() / 2, testing_hooks::ScreenHeight() / 2);
}
