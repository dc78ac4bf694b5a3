// SPDX-License-Identifier: MIT
// BitBlt between every pair of formats, clipping, overlapping copies, fills and failures.
#include "gdi_helpers.h"

#include <climits>
#include <vector>

using namespace gdi_test;

namespace {

// Four DIB layouts, a compatible bitmap and the screen; the blit tests iterate over these.
const Format kFormats[] = {Format::Dib24Up, Format::Dib24Down, Format::Dib32Up,
                           Format::Dib32Down, Format::Compatible, Format::Screen};
// Filled into destinations so that any pixel a blit must leave alone is recognisable afterwards.
constexpr DWORD kSentinel = 0x123456;

// Reads through Surface::Get, row by row from the top, so snapshots of differently laid out
// surfaces compare pixel for pixel.
std::vector<DWORD> Snapshot(const Surface& s) {
    std::vector<DWORD> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) out.push_back(s.Get(x, y));
    return out;
}

// What dest must hold after copying (w x h) of src at (sx, sy) to (dx, dy): only the part
// that lies inside both bitmaps changes.
std::vector<DWORD> Expected(const std::vector<DWORD>& dest, int dw, int dh, const std::vector<DWORD>& src, int sw,
                            int sh, int dx, int dy, int w, int h, int sx, int sy) {
    std::vector<DWORD> out = dest;
    for (int ty = 0; ty < dh; ++ty)
        for (int tx = 0; tx < dw; ++tx) {
            // int64_t keeps extreme coordinates from overflowing: with dx = -2000000000 and tx =
            // 5, x = 2000000005. Example: for a dest 6 wide with dx = -2, w = 4 and sx = 0,
            // columns 0 and 1 take source columns 2 and 3. Column 2 gives x = 4 ≥ w and is left as
            // it was.
            int64_t x = int64_t(tx) - dx, y = int64_t(ty) - dy, fx = sx + x, fy = sy + y;
            if (x < 0 || y < 0 || x >= w || y >= h || fx < 0 || fy < 0 || fx >= sw || fy >= sh) continue;
            out[ty * dw + tx] = src[fy * sw + fx];
        }
    return out;
}

TEST(GdiBitBlt, EveryFormatPairKeepsOrientationAndByteOrder) {
    for (Format from : kFormats)
        for (Format to : kFormats) {
            if (from == Format::Screen && to == Format::Screen) continue;  // covered by the overlap test
            SCOPED_TRACE(testing::Message() << FormatName(from) << " -> " << FormatName(to));
            Surface src(from, 5, 3);  // odd width: 24-bit rows carry padding
            src.Fill(Pattern);
            Surface dest(to, 7, 6);
            dest.Fill([](int, int) { return kSentinel; });
            std::vector<DWORD> before = Snapshot(dest);
            // The 5 × 3 source lands at (1, 2) in a 7 × 6 destination, so a row flipped by
            // orientation or a channel swapped by byte order shows as a mismatch against Expected.
            ASSERT_TRUE(BitBlt(dest.dc(), 1, 2, 5, 3, src.dc(), 0, 0, SRCCOPY));
            EXPECT_EQ(Snapshot(dest), Expected(before, 7, 6, Snapshot(src), 5, 3, 1, 2, 5, 3, 0, 0));
        }
}

TEST(GdiBitBlt, ClipsToSourceAndDestinationAtEveryEdge) {
    struct Case {
        const char* what;
        int dx, dy, w, h, sx, sy;
    } cases[] = {
        {"inside", 1, 1, 3, 3, 0, 0},
        {"dest past left", -2, 1, 4, 3, 0, 0},
        {"dest past top", 1, -2, 3, 4, 0, 0},
        {"dest past right", 4, 1, 4, 3, 0, 0},
        {"dest past bottom", 1, 4, 3, 4, 0, 0},
        {"dest past all", -1, -1, 9, 9, 0, 0},
        {"source past left", 1, 1, 4, 3, -2, 0},
        {"source past top", 1, 1, 3, 4, 0, -2},
        {"source past right", 0, 0, 4, 3, 2, 0},
        {"source past bottom", 0, 0, 3, 4, 0, 2},
        {"both past", -1, 3, 6, 6, -2, -1},
        {"nothing inside", 7, 7, 2, 2, 0, 0},
        {"source nowhere", 0, 0, 2, 2, 9, 9},
        {"empty", 1, 1, 0, 3, 0, 0},
        {"huge", -2000000000, -2000000000, 2100000000, 2100000000, 0, 0},
    };
    // One bottom-up 24-bit and one top-down 32-bit destination, each fed from a top-down 24-bit
    // source.
    for (Format to : {Format::Dib24Up, Format::Dib32Down}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << FormatName(to) << ": " << c.what);
            Surface src(Format::Dib24Down, 4, 4);
            src.Fill(Pattern);
            Surface dest(to, 6, 6);
            dest.Fill([](int, int) { return kSentinel; });
            std::vector<DWORD> before = Snapshot(dest);
            // Every case returns TRUE, even when empty or fully clipped. In "huge", dest (0, 0)
            // maps to source (2000000000, 2000000000), outside the 4 × 4 source, so nothing
            // changes.
            EXPECT_TRUE(BitBlt(dest.dc(), c.dx, c.dy, c.w, c.h, src.dc(), c.sx, c.sy, SRCCOPY));
            EXPECT_EQ(Snapshot(dest), Expected(before, 6, 6, Snapshot(src), 4, 4, c.dx, c.dy, c.w, c.h, c.sx, c.sy));
        }
    }
}

TEST(GdiBitBlt, OverlappingCopiesWithinOneBitmap) {
    struct Case {
        int dx, dy, sx, sy;
    } cases[] = {{0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}};
    for (Format format : {Format::Dib24Up, Format::Dib32Down, Format::Screen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << FormatName(format) << " (" << c.sx << "," << c.sy << ") -> (" << c.dx
                                            << "," << c.dy << ")");
            Surface s(format, 5, 5);
            s.Fill(Pattern);
            std::vector<DWORD> before = Snapshot(s);
            // Expected reads from the snapshot taken before the copy, so the result must equal a
            // copy whose source was read in full before any write. Shifts of one in each direction
            // demand both forward and backward row and column orders.
            ASSERT_TRUE(BitBlt(s.dc(), c.dx, c.dy, 4, 4, s.dc(), c.sx, c.sy, SRCCOPY));
            EXPECT_EQ(Snapshot(s), Expected(before, 5, 5, before, 5, 5, c.dx, c.dy, 4, 4, c.sx, c.sy));
        }
    }
}

TEST(GdiBitBlt, BlacknessAndWhitenessFillOnlyTheClippedRectangle) {
    for (Format format : kFormats) {
        for (DWORD rop : {BLACKNESS, WHITENESS}) {
            SCOPED_TRACE(testing::Message() << FormatName(format) << (rop == BLACKNESS ? " black" : " white"));
            Surface s(format, 4, 3);
            s.Fill([](int, int) { return kSentinel; });
            // The source DC is not used by these operations.
            ASSERT_TRUE(BitBlt(s.dc(), 2, -1, 5, 3, nullptr, 0, 0, rop));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) {
                    // The 5 × 3 rectangle at (2, -1) clips to columns 2–3 and rows 0–1 of the 4 ×
                    // 3 surface.
                    bool inside = x >= 2 && y < 2;
                    EXPECT_EQ(s.Get(x, y), inside ? (rop == BLACKNESS ? 0u : 0xFFFFFFu) : kSentinel) << x << "," << y;
                }
        }
    }
}

TEST(GdiBitBlt, ExtremeCoordinatesAndSizesStayInBounds) {
    // Every mix of extreme values; the sanitizer build also catches any write out of bounds.
    const int values[] = {INT32_MIN, -70000, -3, 0, 2, 70000, INT32_MAX};
    Surface src(Format::Dib24Up, 5, 4);
    src.Fill(Pattern);
    Surface dest(Format::Dib32Up, 6, 5);
    for (int x : values)
        for (int w : values)
            for (int s : values) {
                // 7 × 7 × 7 = 343 rounds of five calls. Their results are ignored; what counts is
                // that memory stays whole.
                BitBlt(dest.dc(), x, s, w, w, src.dc(), s, x, SRCCOPY);
                BitBlt(dest.dc(), x, x, w, s, nullptr, 0, 0, WHITENESS);
                StretchBlt(dest.dc(), x, s, w, 3, src.dc(), s, 1, w, 2, SRCCOPY);
                StretchBlt(dest.dc(), 1, x, 4, w, src.dc(), x, s, 3, s, SRCCOPY);
                StretchBlt(dest.dc(), 0, 0, 2, 3, src.dc(), x, s, w, w, SRCCOPY);
            }
    // In any build: nothing was written through the source, and the destination still
    // takes an exact copy (its bitmap and DC came through whole).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(src.Get(x, y), Pattern(x, y)) << x << "," << y;
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 5, 4, src.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(dest.Get(x, y), Pattern(x, y)) << x << "," << y;
}

TEST(GdiBitBlt, FailuresReturnZeroWithTheLastErrorAndWriteNothing) {
    Surface src(Format::Dib24Up, 3, 3);
    src.Fill(Pattern);
    Surface dest(Format::Dib32Down, 3, 3);
    dest.Fill([](int, int) { return kSentinel; });
    std::vector<DWORD> before = Snapshot(dest);
    // A handle that once was a DC, deleted at once so it is stale for every case.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    struct Case {
        const char* what;
        HDC to, from;
        DWORD rop, error;
    } cases[] = {
        {"stale source", dest.dc(), stale, SRCCOPY, ERROR_INVALID_HANDLE},
        {"null source", dest.dc(), nullptr, SRCCOPY, ERROR_INVALID_HANDLE},
        {"stale target", stale, src.dc(), SRCCOPY, ERROR_INVALID_HANDLE},
        {"stale target fill", stale, nullptr, WHITENESS, ERROR_INVALID_HANDLE},
        {"unsupported operation", dest.dc(), src.dc(), 0x00EE0086u, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the error first shows that the failing call itself set the expected code.
        SetLastError(0);
        EXPECT_FALSE(BitBlt(c.to, 0, 0, 3, 3, c.from, 0, 0, c.rop));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(Snapshot(dest), before);
        SetLastError(0);
        // StretchBlt must fail with the same code for the same handles and operation, and must
        // also leave dest untouched.
        EXPECT_FALSE(StretchBlt(c.to, 0, 0, 2, 2, c.from, 0, 0, 3, 3, c.rop));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(Snapshot(dest), before);
    }
}

}  // namespace
