// SPDX-License-Identifier: MIT
// The transition effects: frame counts and delays on the virtual clock, exact copy
// rectangles of a few effects, effect number wrapping, the final copy and failures.
#include "Fixtures.h"
#include "pictures/Transitions.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <set>

using namespace fixtures;

namespace {

// The steps of an effect, as PlanTransition sends them.
struct Recording {
    std::vector<TransitionStep> steps;
    int frames = 0;
    int delay = 0;
    // Copies of frame n (0-based), the final copy counted after the last frame.
    std::vector<TransitionStep> Frame(int n) const {
        std::vector<TransitionStep> copies;
        int frame = 0;
        for (const TransitionStep& s : steps) {
            if (s.kind == TransitionStep::Pause) {
                if (frame++ == n) break;
            } else if (frame == n) {
                copies.push_back(s);
            }
        }
        return copies;
    }
};

bool Record(void* context, const TransitionStep& step) {
    auto* r = static_cast<Recording*>(context);
    r->steps.push_back(step);
    if (step.kind == TransitionStep::Pause) r->frames++, r->delay += step.delay;
    return true;
}

Recording Plan(int effect, int width = 240, int height = 320) {
    Recording r;
    EXPECT_TRUE(PlanTransition(width, height, effect, Record, &r));
    return r;
}

// x, y, width, height of a copy; source and back buffer checked apart.
std::vector<int> Box(const TransitionStep& s) { return {s.x, s.y, s.width, s.height}; }

// 240 x 320: sW 4, sH 6, cells 34 x 45, blinds pitch 33.94 / 45.25.
const int kDuration[45] = {
    0,                                  // 0: plain copy
    1220, 1220, 1080, 1080,             // 1-4 strips: 61 and 54 frames
    980, 980, 980, 980, 980, 980,       // 5-10 corners: 49
    1220, 1080,                         // 11-12 bands
    1220, 1220, 1080, 1080,             // 13-16 slides
    980, 980, 980, 980, 980, 980,       // 17-22 corner slides
    1220, 1080,                         // 23-24 band slides
    1020, 1020, 1020, 1020, 1020, 1020, // 25-30: 51 frames
    1280, 1280, 1280,                   // 31-33: 64 cells
    640,                                // 34: 64 cells at 10 ms
    340, 340, 460, 460,                 // 35-38 blinds: 17, 17, 23, 23
    1220, 1220, 1080, 1080,             // 39-42 pushes
    780,                                // 43: 13 + 26 frames
    720,                                // 44: 9 passes of 80 ms
};

class TransitionTest : public NoLeakTest {};

// A memory DC holding a width x height DIB of one colour.
struct Surface {
    Surface(int width, int height, uint32_t colour) : width(width), height(height) {
        bitmap = MakeDib(width, height, [=](int, int) { return colour; });
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Surface() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    int width, height;
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ previous;
};

TEST_F(TransitionTest, EveryEffectTakesItsFramesOnTheClock) {
    HDC screen = GetDC(nullptr);
    Surface picture(240, 320, 0x336699);
    for (int effect = 0; effect < 45; effect++) {
        SCOPED_TRACE(effect);
        uint64_t start = testing_hooks::VirtualTime();
        EXPECT_EQ(PlayTransition(screen, picture.dc, 240, 320, effect), 0);
        EXPECT_EQ(testing_hooks::VirtualTime() - start, static_cast<uint64_t>(kDuration[effect]));
        EXPECT_EQ(Plan(effect).delay, kDuration[effect]);
    }
    ReleaseDC(nullptr, screen);
}

TEST_F(TransitionTest, EffectNumbersWrapAndSmallAreasCopyPlainly) {
    struct Case {
        int effect, width, height, duration;
    } cases[] = {
        {45, 240, 320, 0},     {46, 240, 320, 1220}, {89, 240, 320, 720}, {90, 240, 320, 0},
        {-1, 240, 320, 0},     {-46, 240, 320, 0},   {1, 49, 320, 0},     {1, 240, 49, 0},
        {44, 50, 50, 720},     {134, 240, 320, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " on " << c.width << "x" << c.height);
        Recording r = Plan(c.effect, c.width, c.height);
        EXPECT_EQ(r.delay, c.duration);
        // Whatever the effect, it ends with the whole picture.
        ASSERT_FALSE(r.steps.empty());
        const TransitionStep& last = r.steps.back();
        EXPECT_EQ(Box(last), (std::vector<int>{0, 0, c.width, c.height}));
        EXPECT_FALSE(last.fromBackBuffer);
    }
}

TEST_F(TransitionTest, StripsStepBySixtyOneStrips) {
    for (auto [width, lastX] : {std::pair{240, 240}, std::pair{249, 248}}) {
        Recording r = Plan(1, width, 320);
        EXPECT_EQ(r.frames, width / 4 + 1);
        EXPECT_EQ(Box(r.Frame(0)[0]), (std::vector<int>{0, 0, 4, 320}));
        EXPECT_EQ(Box(r.Frame(r.frames - 1)[0]), (std::vector<int>{lastX, 0, 4, 320}));
    }
}

// One frame of every effect whose rectangles no other test looks at, worked out by
// hand for 240 x 320 (sW 4, sH 6; w(3) 14, h(3) 19; bands 20 and 15 apart).
TEST_F(TransitionTest, EveryEffectCopiesItsRectangles) {
    struct Case {
        int effect, frame, copies;  // the frame (0-based) and how many copies it has
        int index;                  // the copy checked
        int x, y, width, height, xSource, ySource;
        bool back;
    } cases[] = {
        {2, 2, 1, 0, 232, 0, 4, 320, 232, 0, false},
        {3, 2, 1, 0, 0, 308, 240, 6, 0, 308, false},
        {4, 2, 1, 0, 0, 12, 240, 6, 0, 12, false},
        {5, 2, 1, 0, 0, 0, 14, 19, 0, 0, false},
        {6, 2, 1, 0, 226, 0, 14, 19, 226, 0, false},
        {7, 2, 1, 0, 226, 301, 14, 19, 226, 301, false},
        {8, 2, 1, 0, 0, 301, 14, 19, 0, 301, false},
        {9, 2, 2, 0, 0, 0, 14, 19, 0, 0, false},
        {9, 2, 2, 1, 226, 301, 14, 19, 226, 301, false},
        {10, 2, 2, 0, 0, 301, 14, 19, 0, 301, false},
        {10, 2, 2, 1, 226, 0, 14, 19, 226, 0, false},
        {11, 2, 16, 0, 8, 0, 4, 21, 8, 0, false},
        {11, 2, 16, 7, 8, 280, 4, 21, 8, 280, false},
        {11, 2, 16, 8, 232, 20, 4, 21, 232, 20, false},
        {12, 2, 16, 1, 30, 12, 16, 6, 30, 12, false},
        {12, 2, 16, 8, 15, 308, 16, 6, 15, 308, false},
        {13, 2, 1, 0, 0, 0, 8, 320, 232, 0, false},
        {14, 2, 1, 0, 232, 0, 8, 320, 0, 0, false},
        {15, 2, 1, 0, 0, 308, 240, 12, 0, 0, false},
        {16, 2, 1, 0, 0, 0, 240, 12, 0, 308, false},
        {17, 2, 1, 0, 0, 0, 14, 19, 226, 301, false},
        {18, 2, 1, 0, 226, 0, 14, 19, 0, 301, false},
        {19, 2, 1, 0, 226, 301, 14, 19, 0, 0, false},
        {20, 2, 1, 0, 0, 301, 14, 19, 226, 0, false},
        {21, 2, 2, 0, 0, 0, 14, 19, 226, 301, false},
        {21, 2, 2, 1, 226, 301, 14, 19, 0, 0, false},
        {22, 2, 2, 0, 226, 0, 14, 19, 0, 301, false},
        {22, 2, 2, 1, 0, 301, 14, 19, 226, 0, false},
        {23, 2, 16, 0, 0, 0, 8, 20, 232, 0, false},
        {23, 2, 16, 8, 232, 20, 8, 20, 0, 20, false},
        {24, 2, 16, 0, 0, 0, 15, 12, 0, 308, false},
        {24, 2, 16, 8, 15, 308, 15, 12, 15, 0, false},
        // t = 2 (27 and 28 count down: t = 48); f = 0.04
        {25, 2, 4, 0, 4, 0, 4, 320, 4, 0, false},
        {25, 2, 4, 1, 236, 0, 4, 320, 236, 0, false},
        {25, 2, 4, 2, 0, 6, 240, 6, 0, 6, false},
        {25, 2, 4, 3, 0, 314, 240, 6, 0, 314, false},
        {26, 2, 1, 0, 115, 153, 9, 12, 115, 153, false},
        {27, 2, 2, 0, 4, 0, 4, 320, 4, 0, false},
        {27, 2, 2, 1, 236, 0, 4, 320, 236, 0, false},
        {28, 2, 2, 1, 0, 314, 240, 6, 0, 314, false},
        {29, 2, 2, 0, 115, 0, 4, 320, 115, 0, false},
        {29, 2, 2, 1, 125, 0, 4, 320, 125, 0, false},
        {30, 2, 2, 0, 0, 153, 240, 6, 0, 153, false},
        {30, 2, 2, 1, 0, 167, 240, 6, 0, 167, false},
        {31, 2, 1, 0, 68, 0, 34, 45, 68, 0, false},
        {32, 2, 1, 0, 0, 90, 34, 45, 0, 90, false},
        // 34: column 1 runs upward from y = 320; the cell at y = 0 follows it unpaused
        {34, 8, 1, 0, 34, 320, 34, 45, 34, 320, false},
        {34, 16, 2, 0, 34, 0, 34, 45, 34, 0, false},
        {34, 16, 2, 1, 68, 0, 34, 45, 68, 0, false},
        // blinds: slats 0, 33, ..., 231 and 0, 45, ..., 315; k = 29 and 41
        {36, 2, 8, 0, 29, 0, 4, 320, 29, 0, false},
        {36, 2, 8, 7, 260, 0, 4, 320, 260, 0, false},
        {37, 2, 8, 0, 0, 0, 240, 4, 0, 0, false},
        {37, 2, 8, 7, 0, 315, 240, 4, 0, 315, false},
        {38, 2, 8, 0, 0, 41, 240, 4, 0, 41, false},
        {38, 2, 8, 7, 0, 356, 240, 4, 0, 356, false},
        {40, 2, 2, 0, 0, 0, 8, 320, 232, 0, false},
        {40, 2, 2, 1, 8, 0, 232, 320, 0, 0, true},
        {41, 2, 2, 0, 0, 0, 240, 308, 0, 12, true},
        {41, 2, 2, 1, 0, 308, 240, 12, 0, 0, false},
        {42, 2, 2, 0, 0, 0, 240, 12, 0, 308, false},
        {42, 2, 2, 1, 0, 12, 240, 308, 0, 0, true},
        // 43: 13 frames of vertical slats every 50 pixels, then 26 of horizontal ones
        {43, 2, 5, 4, 200, 0, 4, 320, 200, 0, false},
        {43, 12, 5, 1, 50, 0, 24, 320, 50, 0, false},
        {43, 15, 7, 6, 0, 300, 240, 4, 0, 300, false},
        {43, 38, 7, 0, 0, 0, 240, 50, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " frame " << c.frame << " copy " << c.index);
        auto copies = Plan(c.effect).Frame(c.frame);
        ASSERT_EQ(copies.size(), static_cast<size_t>(c.copies));
        const TransitionStep& s = copies[c.index];
        EXPECT_EQ(Box(s), (std::vector<int>{c.x, c.y, c.width, c.height}));
        EXPECT_EQ(s.xSource, c.xSource);
        EXPECT_EQ(s.ySource, c.ySource);
        EXPECT_EQ(s.fromBackBuffer, c.back);
    }
}

TEST_F(TransitionTest, SnakeRowsTurnAtTheEdges) {
    Recording r = Plan(33);
    ASSERT_EQ(r.frames, 64);
    // Row 0 forward: x = 0, 34, ..., 238; row 1 backward: 240, 206, ..., 2.
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(Box(r.Frame(k)[0]), (std::vector<int>{34 * k, 0, 34, 45}));
        EXPECT_EQ(Box(r.Frame(8 + k)[0]), (std::vector<int>{240 - 34 * k, 45, 34, 45}));
    }
    // The cell at x = 0 of the backward row comes without a pause, before row 2.
    auto next = r.Frame(16);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(Box(next[0]), (std::vector<int>{0, 45, 34, 45}));
    EXPECT_EQ(Box(next[1]), (std::vector<int>{0, 90, 34, 45}));
    // The last row is y = 315.
    EXPECT_EQ(r.Frame(63)[0].y, 315);
}

TEST_F(TransitionTest, BlindsOpenOnEverySlat) {
    Recording r = Plan(35);
    ASSERT_EQ(r.frames, 17);
    const std::vector<int> slats = {0, 33, 66, 99, 132, 165, 198, 231};
    for (int frame : {0, 7, 16}) {
        auto copies = r.Frame(frame);
        ASSERT_EQ(copies.size(), slats.size());
        for (size_t k = 0; k < slats.size(); k++)
            EXPECT_EQ(Box(copies[k]), (std::vector<int>{slats[k], 0, 2 * frame, 320}));
    }
}

TEST_F(TransitionTest, PushToTheLeftMovesTheOldPictureOut) {
    Recording r = Plan(39);
    ASSERT_EQ(r.frames, 61);
    for (int frame : {0, 10, 60}) {
        int d = 4 * frame;
        auto copies = r.Frame(frame);
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(Box(copies[0]), (std::vector<int>{0, 0, 240 - d, 320}));
        EXPECT_TRUE(copies[0].fromBackBuffer);
        EXPECT_EQ(copies[0].xSource, d);
        EXPECT_EQ(Box(copies[1]), (std::vector<int>{240 - d, 0, d, 320}));
        EXPECT_FALSE(copies[1].fromBackBuffer);
        EXPECT_EQ(copies[1].xSource, 0);
    }
}

TEST_F(TransitionTest, DissolveCoversTheGridInNinePasses) {
    Recording r = Plan(44);
    ASSERT_EQ(r.frames, 9);
    // Pass k copies the cells whose number 50 j + c is a multiple of k; the last
    // pass (k = 1) copies all 51 x 51.
    EXPECT_EQ(r.Frame(8).size(), 51u * 51u);
    std::set<std::pair<int, int>> cells;
    for (const TransitionStep& s : r.Frame(0)) {
        EXPECT_EQ(s.width, 4);
        EXPECT_EQ(s.height, 6);
        cells.insert({s.x, s.y});
    }
    EXPECT_TRUE(cells.count({0, 0}));            // 0: a multiple of 9
    EXPECT_TRUE(cells.count({240 * 9 / 50, 0}));  // j 0, c 9
    EXPECT_FALSE(cells.count({240 * 1 / 50, 0}));
}

TEST_F(TransitionTest, TheTargetEndsWithTheWholePicture) {
    Surface picture(60, 50, 0x00FF00);
    for (int effect : {0, 1, 13, 26, 33, 36, 39, 42, 43, 44}) {
        SCOPED_TRACE(effect);
        Surface target(60, 50, 0xFF0000);
        EXPECT_EQ(PlayTransition(target.dc, picture.dc, 60, 50, effect), 0);
        for (uint32_t p : ReadDC(target.dc, 60, 50)) ASSERT_EQ(p, 0x00FF00u);
    }
}

// Giving way before the start or at the n-th pause: no more pauses, the whole picture at once.
TEST_F(TransitionTest, GivingWayJumpsToTheWholePicture) {
    Surface picture(60, 50, 0x00FF00);
    for (int effect : {1, 39, 44}) {
        for (int asked : {1, 4}) {
            SCOPED_TRACE(testing::Message() << effect << " gives way at question " << asked);
            Surface target(60, 50, 0xFF0000);
            struct Questions {
                int asked = 0, yesAt;
            } questions{0, asked};
            auto giveWay = [](void* context) {
                auto* q = static_cast<Questions*>(context);
                return ++q->asked >= q->yesAt;
            };
            uint64_t start = testing_hooks::VirtualTime();
            EXPECT_EQ(PlayTransition(target.dc, picture.dc, 60, 50, effect, giveWay, &questions), 0);
            EXPECT_EQ(questions.asked, asked);
            EXPECT_LE(testing_hooks::VirtualTime() - start, static_cast<uint64_t>(80 * (asked - 1)));
            for (uint32_t p : ReadDC(target.dc, 60, 50)) ASSERT_EQ(p, 0x00FF00u);
        }
    }
}

TEST_F(TransitionTest, AFailedCopyEndsTheEffectWithTheError) {
    Surface target(60, 50, 0xFF0000);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    uint64_t start = testing_hooks::VirtualTime();
    EXPECT_EQ(PlayTransition(target.dc, gone, 60, 50, 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(testing_hooks::VirtualTime(), start);  // stopped before the first pause
    for (uint32_t p : ReadDC(target.dc, 60, 50)) ASSERT_EQ(p, 0xFF0000u);

    // A sink that refuses the fifth step stops the plan there.
    int seen = 0;
    auto refuseFifth = [](void* context, const TransitionStep&) { return ++*static_cast<int*>(context) < 5; };
    EXPECT_FALSE(PlanTransition(240, 320, 7, refuseFifth, &seen));
    EXPECT_EQ(seen, 5);
}

}  // namespace
