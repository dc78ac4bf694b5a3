// SPDX-License-Identifier: MIT
// Small files that claim huge pictures cost what is shown, not what they claim (a
// photo frame has 1 to 2 GB): each is loaded in a process of its own, whose peak
// memory is its own.
#include "Fixtures.h"
#include "ImageFiles.h"
#include "RunSelf.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

using namespace fixtures;

namespace {

struct Bomb {
    const char* file;
    Bytes (*make)();
    int shownWidth;      // 0: refused
    uint64_t holeTo = 0;  // the file is made this long, the rest a hole that costs no disk
};

// Its start marker, then nothing but a hole: read to its end it took half a minute.
Bytes StartMarkerOnly() { return {0xFF, 0xD8}; }

const Bomb kBombs[] = {
    {"rle.bmp", RleBmpBomb, 0},  // its runs could not cover the size it claims
    {"screen.gif", GifScreenBomb, 1000},
    {"huge.jpg", JpegSizeBomb, 0},
    {"hole.jpg", StartMarkerOnly, 0, 8ull << 30},
    {"progressive.jpg", ProgressiveJpegBomb, 0},
};

const long kBoundKb = 64 * 1024;

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(DecoderBombs, EachLoadsWithinABoundOnMemory) {
    if (const char* name = ChildArgument()) {
        for (const Bomb& bomb : kBombs) {
            if (std::strcmp(bomb.file, name) != 0) continue;
            TempFolder folder;
            std::string path = WriteBytes(folder, bomb.file, bomb.make());
            if (bomb.holeTo) ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(bomb.holeTo)));
            ReleaseDC(nullptr, GetDC(nullptr));  // the screen exists before the baseline
            const long before = PeakKb();
            {
                cImage image;
                image.Load(path.c_str(), 1920, 1080);
                EXPECT_EQ(image.Bitmap ? image.GetWidth() : 0, bomb.shownWidth);
            }
            const long grown = PeakKb() - before;
            std::printf("%s: the peak grew by %ld kB\n", bomb.file, grown);
            EXPECT_LT(grown, kBoundKb);
            return;
        }
        FAIL() << "no bomb " << name;
    }
    for (const Bomb& bomb : kBombs) {
        SCOPED_TRACE(bomb.file);
        ChildRun child = RunSelf(std::string("GLIMMERDECK_CHILD=") + bomb.file, "DecoderBombs.*");
        EXPECT_EQ(child.status, 0) << child.output;
    }
}

}  // namespace
