// SPDX-License-Identifier: MIT
#include "toolkit/cwCommonDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "ToolkitTest.h"
#include "foundation/PhotoNames.h"
#include "foundation/ScanFolder.h"

namespace {

const char* const kJpg[] = {".JPG", nullptr};

// The chooser on the 240x320 screen: a 20-pixel strip (label, then a 50-pixel button)
// above the list, whose rows are 24 pixels high.
struct Step {
    enum Kind { Tap, DoubleTap, Swipe, Wheel, Key } kind;
    int x, y;
    int toX = 0, toY = 0;
};
Step Row(int row) { return {Step::Tap, 100, 20 + 24 * row + 12}; }
Step DoubleRow(int row) { return {Step::DoubleTap, 100, 20 + 24 * row + 12}; }
Step Key(int key) { return {Step::Key, key, 0}; }
const Step kCancel{Step::Tap, 215, 10};
const Step kLabel{Step::Tap, 100, 10};

// Each step three seconds after the one before: longer than a page's scroll animation
// and the double-tap time together, so no two taps make a double tap.
void Schedule(const std::vector<Step>& steps) {
    uint64_t at = testing_hooks::VirtualTime();
    for (const Step& step : steps) {
        at += 3000;
        switch (step.kind) {
            case Step::Tap: testing_hooks::ScheduleTap(at, step.x, step.y); break;
            case Step::DoubleTap:
                testing_hooks::ScheduleTap(at, step.x, step.y);
                testing_hooks::ScheduleTap(at, step.x, step.y);
                break;
            case Step::Swipe:
                testing_hooks::SchedulePenDown(at, step.x, step.y);
                testing_hooks::SchedulePenUp(at + 100, step.toX, step.toY);
                break;
            case Step::Wheel: testing_hooks::ScheduleWheel(at, step.x); break;
            case Step::Key: testing_hooks::ScheduleKey(at, step.x); break;
        }
    }
}

using toolkit_tests::TextOf;

std::string RootsFirstFolder() { return ScanFolder("", nullptr, false, false).GetAt(0).GetText(); }

// A folder whose path is nearly as long as paths may be, holding a sub-folder and a
// photo whose paths would not fit.
std::string DeepFolder(const TempFolder& temp) {
    std::filesystem::path deep = temp.Path();
    while (deep.string().size() < MAX_PATH - 200) deep /= std::string(180, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::path saved = std::filesystem::current_path();
    // Made from inside the folder: their whole paths are too long for the system's calls.
    std::filesystem::current_path(deep);
    std::filesystem::create_directory(std::string(250, 'x'));
    std::ofstream(std::string(250, 'y') + ".jpg").put('\0');
    std::filesystem::current_path(saved);
    return deep.string();
}

class CommonDialog : public testing::Test {
protected:
    void SetUp() override {
        testing_hooks::ResetWindows();
        for (const char* folder : {"P/R", "Q"}) temp.MakeFolder(folder);
        for (const char* file : {"a.jpg", "b.JPG", "c.bmp"}) temp.Write(file);
        for (int i = 0; i < 40; ++i) many.MakeFolder("d" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        testing_hooks::SetExecutablePath((temp / "viewer").c_str());
    }
    void TearDown() override {
        testing_hooks::ResetWindows();
        testing_hooks::SetExecutablePath(nullptr);
    }

    TempFolder temp;
    TempFolder many;
};

TEST_F(CommonDialog, RowsOfEachMode) {
    TempFolder mixed;
    for (const char* file : {"a.jpeg", "b.PNG", "c.heic", "d.jxl", "e.txt", "f.tiff"}) mixed.Write(file);
    struct Case {
        const char* const* suffix;
        std::string folder;
        std::vector<std::string> rows;
    } cases[] = {
        {nullptr, temp.Text(), {"<<This Folder>>", "<<Go Up>>", "P/", "Q/"}},
        {kJpg, temp.Text(), {"<<Go Up>>", "P/", "Q/", "a.jpg", "b.JPG"}},
        {nullptr, temp / "missing", {"<<This Folder>>", "<<Go Up>>"}},
        {PhotoSuffixes(), mixed.Text(), {"<<Go Up>>", "a.jpeg", "b.PNG", "c.heic", "d.jxl", "f.tiff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + (c.suffix ? " files" : " folders"));
        cwCommonDialog dialog;
        dialog.Open("Rows");
        char folder[MAX_PATH];
        std::snprintf(folder, sizeof folder, "%s", c.folder.c_str());
        dialog.Suffixes = c.suffix;
        dialog.BrowseFolder = folder;
        dialog.FillList();
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.List.Items.GetCount(); ++i) rows.push_back(dialog.List.GetItemText(i));
        EXPECT_EQ(rows, c.rows);
        // While the dialog is shown the label shows the folder, not the title.
        EXPECT_EQ(TextOf(dialog.FolderLabel.GetHandle()), c.folder);
        DestroyWindow(dialog.Window.GetHandle());
    }
}

TEST_F(CommonDialog, WalksEndInTheChosenPathOrNothing) {
    TempFolder longPaths;
    std::string deep = DeepFolder(longPaths);
    std::string root = PATH_SEPARATOR_TEXT + RootsFirstFolder();
    // The walks start in these by pointer: they must outlive the table.
    std::string top = temp.Text(), sub = temp / "P", rows = many.Text();
    struct Walk {
        const char* name;
        const char* const* suffix;  // file mode, starting in the executable's folder
        const char* start;   // folder mode; null: the executable's folder
        std::string executableFolder;
        std::vector<Step> steps;
        std::string result;
        std::string logged;  // a line the walk writes
    } walks[] = {
        {"into P, then this folder", nullptr, top.c_str(), temp.Text(), {Row(2), Row(0)}, temp / "P", ""},
        {"no start folder: the executable's", nullptr, nullptr, temp.Text(), {Row(0)}, temp.Text(), ""},
        {"a .JPG file in any case", kJpg, nullptr, temp.Text(), {Row(4)}, temp / "b.JPG", ""},
        {"cancel in folder mode", nullptr, top.c_str(), temp.Text(), {kCancel}, "", "Message:Click"},
        {"cancel in file mode", kJpg, nullptr, temp.Text(), {kCancel}, "", "Message:Click"},
        {"a double tap enters once", nullptr, top.c_str(), temp.Text(), {DoubleRow(2), Row(0)}, temp / "P",
         "Message:DblClick"},
        {"up from a sub-folder", nullptr, sub.c_str(), temp.Text(), {Row(1), Row(0)}, temp.Text(), ""},
        {"up at the root stays there; this folder is the root", nullptr, "", temp.Text(), {Row(1), Row(0)}, "", ""},
        {"from the root into a folder", nullptr, "", temp.Text(), {Row(2), Row(0)}, root, ""},
        {"up from under the root lists the root", nullptr, root.c_str(), temp.Text(), {Row(1), Row(2), Row(0)}, root,
         ""},
        // Row 8 dragged onto the label: nine rows up, more than half of 12, so one page.
        {"a swipe that ends on the label strip",
         nullptr,
         rows.c_str(),
         temp.Text(),
         {{Step::Swipe, 100, 20 + 8 * 24 + 12, 100, 5}, Row(0), Row(0)},
         many / "d10",
         "Top is 0 Move 12"},
        {"the wheel toward the user scrolls down", nullptr, rows.c_str(), temp.Text(),
         {{Step::Wheel, -240, 0}, Row(0), Row(0)}, many / "d00", "Scrolling -2"},
        {"Escape cancels", nullptr, top.c_str(), temp.Text(), {Key(VK_ESCAPE)}, "", ""},
        {"q cancels a file choice", kJpg, nullptr, temp.Text(), {Key(VK_END), Key('Q')}, "", ""},
        {"Down from none highlights the first row; Enter opens as a tap", nullptr, top.c_str(), temp.Text(),
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_HOME), Key(VK_RETURN)},
         temp / "P", "Message:Click"},
        {"Up stops at the first row", nullptr, top.c_str(), temp.Text(),
         {Key(VK_DOWN), Key(VK_UP), Key(VK_UP), Key(VK_RETURN)}, temp.Text(), ""},
        {"a file by End and Enter", kJpg, nullptr, temp.Text(), {Key(VK_END), Key(VK_RETURN)}, temp / "b.JPG", ""},
        {"BackSpace goes up", nullptr, sub.c_str(), temp.Text(), {Key(VK_BACK), Key(VK_HOME), Key(VK_RETURN)},
         temp.Text(), ""},
        {"Page Down moves a screen of rows", nullptr, rows.c_str(), temp.Text(),
         {Key(VK_NEXT), Key(VK_NEXT), Key(VK_RETURN), Key(VK_HOME), Key(VK_RETURN)}, many / "d10", ""},
        {"End reaches the last row below the screen", nullptr, rows.c_str(), temp.Text(),
         {Key(VK_END), Key(VK_RETURN), Key(VK_HOME), Key(VK_RETURN)}, many / "d39", ""},
        {"a key of no meaning does nothing", nullptr, top.c_str(), temp.Text(), {Key('X'), Row(0)}, temp.Text(), ""},
        {"a sub-folder too long to enter", nullptr, deep.c_str(), temp.Text(), {Row(2), Row(0)}, deep, ""},
        {"a file too long to pick", kJpg, nullptr, deep, {Row(2), kCancel}, "", ""},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        testing_hooks::ResetWindows();
        testing_hooks::SetExecutablePath((walk.executableFolder + "/viewer").c_str());
        Schedule(walk.steps);
        int bitmaps = testing_hooks::LiveBitmaps(), dcs = testing_hooks::LiveDCs();
        {
            cwCommonDialog dialog;
            std::string result;
            std::string log = CaptureLog(LOG_TRACE | LOG_DEBUG, [&] {
                result =
                    walk.suffix ? dialog.ChooseFile("Choose", walk.suffix) : dialog.ChooseFolder("Choose", walk.start);
            });
            EXPECT_EQ(result, walk.result);
            EXPECT_NE(log.find(walk.logged), std::string::npos) << walk.logged;
            EXPECT_FALSE(IsWindow(dialog.Window.GetHandle()));
            EXPECT_EQ(dialog.BrowseFolder, nullptr);
        }
        // The list's drawing surface goes with the dialog.
        EXPECT_EQ(testing_hooks::LiveBitmaps(), bitmaps);
        EXPECT_EQ(testing_hooks::LiveDCs(), dcs);
    }
}

// The highlighted row and the first row shown after each key, in the folder of 40
// sub-folders: 42 rows, 12 on the screen.
TEST_F(CommonDialog, KeysMoveTheHighlightAndScrollItIntoView) {
    struct Case {
        std::vector<int> keys;
        int highlighted;
        int top;
    } cases[] = {
        {{}, -1, 0},
        {{VK_DOWN}, 0, 0},
        {{VK_UP}, 0, 0},
        {{VK_DOWN, VK_DOWN}, 1, 0},
        {{VK_HOME, VK_UP}, 0, 0},
        {{VK_END}, 41, 30},
        {{VK_END, VK_DOWN}, 41, 30},
        {{VK_END, VK_UP}, 40, 30},
        {{VK_END, VK_HOME}, 0, 0},
        {{VK_HOME, VK_NEXT}, 12, 1},
        {{VK_HOME, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT}, 41, 30},
        {{VK_END, VK_PRIOR}, 29, 29},
        {{VK_END, VK_PRIOR, VK_DOWN}, 30, 29},
    };
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof folder, "%s", many.Text().c_str());
    for (const Case& c : cases) {
        testing_hooks::ResetWindows();
        cwCommonDialog dialog;
        dialog.Open("Keys");
        dialog.BrowseFolder = folder;
        dialog.FillList();
        ShowWindow(dialog.Window.GetHandle(), SW_SHOW);
        cwCommonDialog::DialogActivate(&dialog.Window);
        std::string keys;
        for (int key : c.keys) {
            keys += std::to_string(key) + " ";
            cwCommonDialog::DialogKey(&dialog.Window, key);
            // The scroll happens in the paint.
            for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
        }
        EXPECT_EQ(c.highlighted, dialog.List.Selected) << keys;
        EXPECT_EQ(c.top, dialog.List.Top) << keys;
        DestroyWindow(dialog.Window.GetHandle());
    }
}

TEST_F(CommonDialog, HiddenEntriesAreNotListed) {
    temp.MakeFolder(".cache");
    temp.Write(".hidden.jpg");
    temp.Write("d.jpg");
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof folder, "%s", temp.Text().c_str());
    cwCommonDialog dialog;
    dialog.Open("Hidden");
    dialog.Suffixes = kJpg;
    dialog.BrowseFolder = folder;
    dialog.FillList();
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.List.Items.GetCount(); ++i) rows.push_back(dialog.List.GetItemText(i));
    EXPECT_EQ(rows, (std::vector<std::string>{"<<Go Up>>", "P/", "Q/", "a.jpg", "b.JPG", "d.jpg"}));
    DestroyWindow(dialog.Window.GetHandle());
}

// What the dialog looked like when the label strip was tapped.
struct Seen {
    RECT label, button, list;
    std::string labelText;
    DWORD buttonFace, listBackground;
};
cwCommonDialog* probed = nullptr;
std::vector<Seen> seen;

RECT RectOf(cwWindow& window) {
    RECT rect{};
    GetWindowRect(window.GetHandle(), &rect);
    return rect;
}

bool Probe(cwWindow*, int, int) {
    seen.push_back({RectOf(probed->FolderLabel), RectOf(probed->CancelButton), RectOf(probed->List),
                    TextOf(probed->FolderLabel.GetHandle()), testing_hooks::ScreenPixel(200, 3),
                    testing_hooks::ScreenPixel(230, 310)});
    return true;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(CommonDialog, LaysOutTheStripAndTheListOnTheScreen) {
    cwCommonDialog dialog;
    probed = &dialog;
    seen.clear();
    dialog.Open("Layout");
    // The label lets taps through to the window beneath: the dialog's own.
    dialog.Window.SetClickHandler(Probe);
    Schedule({kLabel, Row(2), kLabel, kCancel});
    std::string log = CaptureLog(LOG_DEBUG, [&] { dialog.Choose(nullptr, temp.Text().c_str()); });
    EXPECT_NE(log.find("Resizing 240x320"), std::string::npos);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(SameRect(seen[0].label, RECT{0, 0, 190, 20}));
    EXPECT_TRUE(SameRect(seen[0].button, RECT{190, 0, 240, 20}));
    EXPECT_TRUE(SameRect(seen[0].list, RECT{0, 20, 240, 320}));
    EXPECT_EQ(seen[0].buttonFace, 0xC0C0C0u);
    EXPECT_EQ(seen[0].listBackground, 0xFFFFFFu);
    EXPECT_EQ(seen[0].labelText, temp.Text());
    EXPECT_EQ(seen[1].labelText, temp / "P");
}

}  // namespace

namespace {

// A quit that arrives while the choice runs ends it with nothing chosen, leaves no window
// bound to the dialog's objects, and still reaches the loop the choice is nested in.
TEST_F(CommonDialog, AQuitDuringTheChoiceEndsItAndReachesTheOuterLoop) {
    HWND window;
    {
        cwCommonDialog dialog;
        PostQuitMessage(0);
        EXPECT_STREQ(dialog.ChooseFolder("Quit", temp.Text().c_str()), "");
        window = dialog.Window.GetHandle();
        EXPECT_FALSE(IsWindow(window));
    }
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_QUIT));
}

}  // namespace

namespace {

// Ink of the list's red text in column x, as the rows (of rowHeight, below a strip of
// strip pixels) it falls in, and the tallest run of rows with ink in one row.
struct RowInk {
    std::vector<int> rows;
    int tallest = 0;
};
RowInk RowInkAt(int x, int strip, int rowHeight) {
    RowInk ink;
    for (int row = 0; strip + (row + 1) * rowHeight <= testing_hooks::ScreenHeight(); ++row) {
        int top = -1, bottom = -1;
        for (int y = strip + row * rowHeight; y < strip + (row + 1) * rowHeight; ++y) {
            for (int dx = 0; dx < 60; ++dx) {
                DWORD p = testing_hooks::ScreenPixel(x + dx, y);
                if ((p >> 16) > 0xC0 && (p & 0xFF) < 0x80) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
        }
        if (top >= 0) {
            ink.rows.push_back(row);
            ink.tallest = std::max(ink.tallest, bottom - top + 1);
        }
    }
    return ink;
}

RowInk scaledInk;
int inkStrip = 0, inkRowHeight = 0;

bool ProbeWithInk(cwWindow* window, int x, int y) {
    scaledInk = RowInkAt(2, inkStrip, inkRowHeight);
    return Probe(window, x, y);
}

TEST_F(CommonDialog, StripRowsTapsAndDragsGrowWithTheScale) {
    struct Case {
        int scale;
        RECT label, button, list;
        int visibleRows;
        int pageDrag;  // rows: more than half the visible rows, at most three-quarters
    } cases[] = {
        {2, {0, 0, 140, 40}, {140, 0, 240, 40}, {0, 40, 240, 320}, 5, 3},
        {3, {0, 0, 90, 60}, {90, 0, 240, 60}, {0, 60, 240, 320}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        testing_hooks::ResetWindows();
        testing_hooks::SetUiScale(c.scale);
        inkStrip = 20 * c.scale;
        inkRowHeight = 24 * c.scale;
        auto rowTop = [&](int row) { return inkStrip + row * inkRowHeight; };
        {
            cwCommonDialog dialog;
            probed = &dialog;
            seen.clear();
            dialog.Open("Layout");
            dialog.Window.SetClickHandler(ProbeWithInk);
            // The label, then taps on the last pixel of row 2 (P) and the first of row 0.
            Schedule({{Step::Tap, 10, 5}, {Step::Tap, 100, rowTop(3) - 1}, {Step::Tap, 100, rowTop(0)}});
            EXPECT_STREQ(dialog.Choose(nullptr, temp.Text().c_str()), (temp / "P").c_str());
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(SameRect(seen[0].label, c.label));
            EXPECT_TRUE(SameRect(seen[0].button, c.button));
            EXPECT_TRUE(SameRect(seen[0].list, c.list));
            // Four rows, or as many as fit, each with its text inside its own band, as tall
            // as the scale makes it.
            std::vector<int> rows;
            for (int row = 0; row < std::min(4, c.visibleRows); ++row) rows.push_back(row);
            EXPECT_EQ(scaledInk.rows, rows);
            EXPECT_GE(scaledInk.tallest, 8 * c.scale);
            EXPECT_LT(scaledInk.tallest, inkRowHeight);
        }
        // A drag of more than half the visible rows scrolls one page of scaled rows.
        {
            cwCommonDialog dialog;
            Schedule({{Step::Swipe, 100, rowTop(c.pageDrag) + 2, 100, rowTop(0) + 2}, {Step::Tap, 100, rowTop(0) + 2},
                      {Step::Tap, 100, rowTop(0) + 2}});
            std::string picked;
            std::string log = CaptureLog(LOG_TRACE, [&] { picked = dialog.ChooseFolder("Rows", many.Text().c_str()); });
            EXPECT_NE(log.find("Top is 0 Move " + std::to_string(c.visibleRows)), std::string::npos);
            // Rows: "<<This Folder>>", "<<Go Up>>", d00, ...: the page's first row is a folder.
            char expected[8];
            std::snprintf(expected, sizeof expected, "d%02d", c.visibleRows - 2);
            EXPECT_EQ(picked, many / expected);
        }
    }
    testing_hooks::SetUiScale(0);
}

}  // namespace
