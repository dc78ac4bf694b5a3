// SPDX-License-Identifier: MIT
// A long run on the virtual clock: ten thousand slide-show steps over a folder of mixed
// photos, then a thousand chooser openings and cancels. After every step the live bitmaps
// and device contexts are back where they were, and the process's memory stops growing.
#include <fstream>
#include <string>

#include "RunSelf.h"
#include "ViewerTest.h"
#include "pictures/Fixtures.h"
#include "pictures/ImageFiles.h"
#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"

namespace {

using fixtures::Bytes;

// Live heap bytes, offered by the address sanitizer's run time when it is there.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// The process's memory in kilobytes: its resident memory, or, under the address sanitizer
// (whose own bookkeeping grows resident memory as addresses move), its live heap.
long MemoryKilobytes() {
    if (__sanitizer_get_current_allocated_bytes) return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

uint32_t Gradient(int x, int y) { return static_cast<uint32_t>((x * 5 & 255) << 16 | (y * 7 & 255) << 8 | 0x40); }
int Stripes(int x, int y) { return (x / 3 + y / 5) % 4; }
const std::vector<uint32_t> kPalette = {0x102030, 0xC02020, 0x20C020, 0x2020C0};

class Soak : public ViewerTest {
protected:
    void Write(const std::string& name, const Bytes& bytes) { fixtures::WriteBytes(temp, "album/" + name, bytes); }

    // Live bitmaps and DCs as at the start, less the picture a photo that cannot be decoded
    // does not have; false (and failed) when not.
    bool NothingLeft(const char* what, int step) {
        int bitmaps = bitmaps_ - (MainImage.Picture.Bitmap ? 0 : 1);
        EXPECT_EQ(bitmaps, testing_hooks::LiveBitmaps()) << what << " " << step;
        EXPECT_EQ(dcs_, testing_hooks::LiveDCs()) << what << " " << step;
        return bitmaps == testing_hooks::LiveBitmaps() && dcs_ == testing_hooks::LiveDCs();
    }
    void Count() {
        bitmaps_ = testing_hooks::LiveBitmaps();
        dcs_ = testing_hooks::LiveDCs();
    }

private:
    int bitmaps_ = 0, dcs_ = 0;
};

TEST_F(Soak, TenThousandSlidesAndAThousandChoosersLeaveNothingBehind) {
    if (!ChildArgument()) {
        // A small screen keeps every step cheap.
        testing_hooks::SetExecutablePath(nullptr);  // this very test program runs again
        ChildRun run = RunSelf("GLIMMERDECK_CHILD=1 GLIMMERDECK_SCREEN=96x72",
                               "Soak.TenThousandSlidesAndAThousandChoosersLeaveNothingBehind");
        EXPECT_EQ(0, run.status) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
        EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << run.output.substr(0, 4000);
        return;
    }
    temp.MakeFolder("album");
    Write("a-wide.jpg", fixtures::MakeJpeg(120, 80, Gradient));
    Write("b-tall.jpg", fixtures::MakeJpeg(60, 90, Gradient));
    Write("c-large.jpg", fixtures::MakeJpeg(480, 360, Gradient));  // decoded at a quarter
    Write("d-tiny.jpg", fixtures::MakeJpeg(6, 5, Gradient));       // too small to turn
    Write("e-grey.jpg", fixtures::MakeJpeg(50, 50, Gradient, fixtures::JpegKind::Grey));
    Write("f-corrupt.jpg", Bytes(300, 0x5A));
    Write("g.bmp", fixtures::MakeBmp(40, 30, {24}, kPalette, Stripes));
    Write("h.bmp", fixtures::MakeBmp(30, 40, {8, fixtures::BmpForm::Rle}, kPalette, Stripes));
    Write("i.gif", fixtures::MakeGif(40, 30, kPalette, Stripes, false));
    Write("j.gif", fixtures::MakeGif(30, 40, kPalette, Stripes, true, 0));
    Start(temp / "album");
    ASSERT_EQ(10, PhotoList.GetCount());
    ASSERT_TRUE(MainImage.Picture.Bitmap);  // the first photo is a good one

    Count();
    long resident = 0;
    for (int step = 1; step <= 10000; ++step) {
        WindowTimer(&MainWindow);
        if (!NothingLeft("slide", step)) return;
        if (step == 2000) resident = MemoryKilobytes();
    }
    EXPECT_EQ(10000 % 10, CurrentIndex);
    EXPECT_EQ(PhotoList.GetAt(CurrentIndex).GetText(), Title());
    long slidesGrew = MemoryKilobytes() - resident;

    // The chooser's Cancel sits at the right end of its top strip.
    const int cancelX = testing_hooks::ScreenWidth() - 10, cancelY = 10;
    for (int opening = 1; opening <= 1000; ++opening) {
        Tap(cancelX, cancelY);
        bool (*action)() = opening % 2 ? FolderClick : FileClick;
        if (opening <= 2) {  // the chooser really opens
            EXPECT_EQ((Lines{opening % 2 ? "FolderClick" : "FileClick", "chooser"}), Told([&] { action(); }));
        } else {
            EXPECT_TRUE(action());
        }
        if (!NothingLeft("chooser", opening)) return;
        if (opening == 200) resident = MemoryKilobytes();
    }
    EXPECT_EQ(10, PhotoList.GetCount());
    long choosersGrew = MemoryKilobytes() - resident;
    // Allocators keep some slack; a leak of a picture or a list per step would be megabytes.
    EXPECT_LT(slidesGrew, 1024) << "kB over 8,000 slides";
    EXPECT_LT(choosersGrew, 1024) << "kB over 800 choosers";
    std::printf("memory growth: %ld kB over 8,000 slides, %ld kB over 800 choosers\n", slidesGrew, choosersGrew);
}

}  // namespace
