// SPDX-License-Identifier: MIT
// Bitmaps, memory DCs and object accounting.
#include "gdi_helpers.h"
#include "gdi/Bitmap.h"

#include <chrono>
#include <thread>

using namespace gdi_test;

namespace {

// Takes the live bitmap and DC counts when the object is made. ExpectUnchanged then checks that
// everything a test created, and every failed attempt, left the totals where they began.
struct Counts {
    int bitmaps = testing_hooks::LiveBitmaps();
    int dcs = testing_hooks::LiveDCs();
    void ExpectUnchanged() const {
        EXPECT_EQ(testing_hooks::LiveBitmaps(), bitmaps);
        EXPECT_EQ(testing_hooks::LiveDCs(), dcs);
    }
};

// Rows are padded to a multiple of four bytes. At 24 bits, width 3 takes 9 bytes and reports 12,
// width 5 takes 15 and reports 16, and width 1 reports 4; at 32 bits no padding is needed (3 × 4 =
// 12).
TEST(GdiBitmap, GetObjectReportsSizeRowBytesAndPixels) {
    struct Case {
        int width, height, bits;
        bool topDown;
        int rowBytes;
    } cases[] = {
        {1, 1, 24, false, 4},  {3, 2, 24, false, 12}, {4, 5, 24, true, 12},
        {5, 3, 24, true, 16},  {3, 7, 32, false, 12}, {2, 2, 32, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits << (c.topDown ? " down" : " up"));
        void* pixels = nullptr;
        HBITMAP b = MakeDib(c.width, c.height, c.bits, c.topDown, &pixels);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(pixels, nullptr);
        BITMAP bm = {};
        // GetObjectW must return sizeof bm, the byte count of the whole structure it filled.
        EXPECT_EQ(GetObjectW(b, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);  // positive for top-down DIBs too
        EXPECT_EQ(bm.bmWidthBytes, c.rowBytes);
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        // bmBits must be the same pointer CreateDIBSection handed out, so writes through either
        // one reach a single buffer.
        EXPECT_EQ(bm.bmBits, pixels);
        // The whole padded buffer is the caller's to write.
        std::memset(pixels, 0xAB, size_t(c.rowBytes) * c.height);
        EXPECT_TRUE(DeleteObject(b));
    }
    // A compatible bitmap made with no DC comes out 32 bits deep, so 3 pixels give 12 bytes a row.
    HBITMAP compatible = CreateCompatibleBitmap(nullptr, 3, 2);
    BITMAP bm = {};
    ASSERT_EQ(GetObjectW(compatible, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_TRUE(DeleteObject(compatible));
}

TEST(GdiBitmap, NewPixelsAreBlack) {
    void* pixels = nullptr;
    HBITMAP b = MakeDib(7, 3, 24, false, &pixels);
    const BYTE* p = static_cast<const BYTE*>(pixels);
    // 7 pixels × 3 bytes = 21, padded to 24 a row, so the 72 bytes checked cover all 3 rows
    // together with their padding.
    for (int i = 0; i < 24 * 3; ++i) ASSERT_EQ(p[i], 0) << i;
    DeleteObject(b);
}

TEST(GdiBitmap, BigBitmapsStartBlackAfterOthersWereReleased) {
    // Big pixel blocks are recycled; a new bitmap must never show an old picture.
    for (int round = 0; round < 3; ++round) {
        void* pixels = nullptr;
        HBITMAP b = MakeDib(2000, 1500, 24, false, &pixels);
        ASSERT_NE(b, nullptr);
        const BYTE* p = static_cast<const BYTE*>(pixels);
        // 2000 × 3 = 6000 bytes a row, already a multiple of four, so the buffer is exactly 6000 ×
        // 1500 bytes with no padding.
        const size_t size = size_t(6000) * 1500;
        // A step of 4093, just under 4096, touches every 4096-byte stretch of the 9 million bytes;
        // the last byte is checked separately below.
        for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(p[i], 0) << round << " " << i;
        ASSERT_EQ(p[size - 1], 0);
        // Dirtying the whole block before release means a recycled block would show nonzero bytes
        // in the next round.
        std::memset(pixels, 0xFF, size);
        DeleteObject(b);
    }
}

TEST(GdiBitmap, BlocksMadeReadyAheadStartBlack) {
    // Asked for before the block is ready, while it may be, and after it surely is.
    for (int wait : {0, 1, 100}) {
        // The block is prepared at exactly the size the 1600 × 1200 32-bit DIB below needs:
        // 6400-byte rows, 7,680,000 bytes in all.
        platform::PrepareBlockAhead(size_t(1600) * 1200 * 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        void* pixels = nullptr;
        HBITMAP b = MakeDib(1600, 1200, 32, false, &pixels);
        ASSERT_NE(b, nullptr);
        const BYTE* p = static_cast<const BYTE*>(pixels);
        const size_t size = size_t(1600) * 1200 * 4;
        for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(p[i], 0) << wait << " " << i;
        ASSERT_EQ(p[size - 1], 0);
        // Dirtied so that a reused block is caught in the next round rather than passing on this
        // round's zeros.
        std::memset(pixels, 0xFF, size);
        DeleteObject(b);
    }
}

TEST(GdiBitmap, BadRequestsFailCleanly) {
    Counts start;
    BITMAPINFO good = {};
    // A valid 4 × 4 24-bit header; each case below changes fields of a copy of it.
    good.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        LONG width, height;
        WORD bits;
        DWORD compression;
    } cases[] = {
        {"zero width", 0, 4, 24, BI_RGB},          {"negative width", -4, 4, 24, BI_RGB},
        {"zero height", 4, 0, 24, BI_RGB},         {"16 bits", 4, 4, 16, BI_RGB},
        {"8 bits", 4, 4, 8, BI_RGB},               {"bitfields", 4, 4, 32, BI_BITFIELDS},
        {"100000 squared", 100000, 100000, 24, BI_RGB}, {"huge row", 0x7FFFFFFF, 1, 32, BI_RGB},
        {"most negative height", 4, INT32_MIN, 24, BI_RGB},
    };
    // 100000 squared at 3 bytes is 3 × 10^10 bytes, and the huge row is 0x7FFFFFFF × 4 bytes; both
    // are past what 32 bits hold. INT32_MIN as height has no positive counterpart in int.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BITMAPINFO info = good;
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biBitCount = c.bits;
        info.bmiHeader.biCompression = c.compression;
        // pixels starts non-null so the check below shows that a failed call sets it to null.
        void* pixels = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr);
        EXPECT_EQ(pixels, nullptr);
    }
    void* pixels = nullptr;
    // Next come a missing header and a handle value no call here made. CreateCompatibleBitmap must
    // refuse zero, negative and oversized dimensions just as CreateDIBSection does.
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(reinterpret_cast<HDC>(999999), &good, DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(999999)), nullptr);
    // No failed call may leave a partly made bitmap or DC counted as live.
    start.ExpectUnchanged();
}

// Once deleted, a bitmap handle fails every call: GetObjectW returns 0, and DeleteObject and
// SelectObject both fail. A DC handle is refused wherever a bitmap is expected.
TEST(GdiBitmap, StaleAndWrongHandlesFail) {
    HBITMAP b = MakeDib(2, 2, 24, false);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteObject(b));
    BITMAP bm;
    EXPECT_EQ(GetObjectW(b, sizeof bm, &bm), 0);
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(SelectObject(dc, b), nullptr);
    EXPECT_FALSE(DeleteObject(dc));  // a DC is not a bitmap
    EXPECT_EQ(GetObjectW(dc, sizeof bm, &bm), 0);
    EXPECT_EQ(GetObjectW(nullptr, sizeof bm, &bm), 0);
    ASSERT_TRUE(DeleteDC(dc));
    // A second DeleteDC on the same handle and a DeleteDC on null both report failure.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
    // Setters on a deleted DC report failure with their own markers: CLR_INVALID for the colour
    // and 0 for the mode.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
}

// Each SelectObject returns the bitmap it displaced, starting with the DC's built-in 1 × 1 bitmap,
// which is later put back.
TEST(GdiDC, SelectObjectReturnsWhatItReplaced) {
    Counts start;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP a = MakeDib(2, 2, 24, false), b = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ initial = SelectObject(dc, a);
    ASSERT_NE(initial, nullptr);  // the 1 by 1 default bitmap
    BITMAP bm = {};
    GetObjectW(initial, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(SelectObject(dc, b), a);
    EXPECT_EQ(SelectObject(dc, b), b);  // selecting it again changes nothing

    // A selected bitmap cannot be deleted nor go into a second DC.
    EXPECT_FALSE(DeleteObject(b));
    // other is made from dc; b cannot enter it while dc still holds b.
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, b), nullptr);
    EXPECT_EQ(SelectObject(other, a), initial);  // a was released by the switch to b

    // Teardown order matters: each DC gets its initial bitmap back first, which frees b and then a
    // for deletion, and only after the DCs are deleted do the counts match.
    EXPECT_EQ(SelectObject(dc, initial), b);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(SelectObject(other, initial), a);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(other));
    start.ExpectUnchanged();
}

// DeleteDC with b still selected releases b, so the DeleteObject that follows succeeds.
TEST(GdiDC, DeletingTheDCReleasesItsBitmap) {
    Counts start;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = MakeDib(2, 2, 32, true);
    SelectObject(dc, b);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(b));
    start.ExpectUnchanged();
}

// The screen DC counts as a live DC while held. It takes no bitmap and cannot be deleted; its
// first ReleaseDC returns 1 and a second returns 0.
TEST(GdiDC, ScreenDCTakesNoBitmapAndIsReleasedNotDeleted) {
    Counts start;
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(testing_hooks::LiveDCs(), start.dcs + 1);
    HBITMAP b = CreateCompatibleBitmap(screen, 2, 2);
    EXPECT_EQ(SelectObject(screen, b), nullptr);
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);  // only screen and window DCs are released
    DeleteDC(memory);
    DeleteObject(b);
    start.ExpectUnchanged();
    // The screen metrics must match the size the testing hooks report.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), testing_hooks::ScreenWidth());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), testing_hooks::ScreenHeight());
}

// A new DC starts with black text and an OPAQUE background; an unknown mode value such as 7
// returns 0.
TEST(GdiDC, TextSettingsReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(255, 0, 0));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    DeleteDC(dc);
}

}  // namespace
