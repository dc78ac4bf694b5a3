// SPDX-License-Identifier: MIT
// StretchBlt's default mode: exact flat colours, no aliasing when shrinking, orientation,
// clipping of source and destination, and the fast loops matching the plain ones.
#include "gdi_helpers.h"

#include "gdi/ResampleKernels.h"

#include <cstdlib>
#include <vector>

using namespace gdi_test;

namespace {

// The destination is filled with this colour beforehand, so any pixel a call must leave alone can
// be told apart by comparing against it.
constexpr DWORD kSentinel = 0x123456;

// A shift of 0, 8 or 16 picks the low, middle or high byte of the colour.
int Channel(DWORD rgb, int shift) { return int((rgb >> shift) & 0xFF); }

// The cases mix uneven shrinks (37 x 23 to 10 x 7), enlargements (3 x 3 to 10 x 10) and one axis
// of each (16 x 5 to 4 x 20); a flat source must come out to the exact value every time, so
// weights and rounding may not drift.
TEST(GdiStretch, FlatColourStaysExactAtEveryScale) {
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{37, 23, 10, 7}, {40, 40, 10, 10}, {3, 3, 10, 10}, {16, 5, 4, 20}, {7, 9, 6, 8}, {1, 1, 5, 3}};
    for (Format from : {Format::Dib24Up, Format::Dib32Down, Format::Compatible})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << FormatName(from) << " " << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
            Surface src(from, c.sw, c.sh);
            src.Fill([](int, int) { return DWORD(0xC86432); });
            Surface dest(Format::Dib24Down, c.dw, c.dh);
            ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, c.dw, c.dh, src.dc(), 0, 0, c.sw, c.sh, SRCCOPY));
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x) ASSERT_EQ(dest.Get(x, y), 0xC86432u) << x << "," << y;
        }
}

TEST(GdiStretch, ShrunkCheckerboardIsFlatGrey) {
    // One-pixel black and white squares shrunk by 4 (and by a non-integer factor):
    // a filter that aliases leaves stripes or a checker of its own (far past 8 levels).
    // Edge pixels are repeated past the border, which tilts the outermost ones a little.
    for (int dw : {16, 23}) {
        SCOPED_TRACE(dw);
        Surface src(Format::Dib24Up, 64, 64);
        // Black and white alternate on every pixel, so an even filter averages 127.5, which the
        // tolerance of 8 around 128 allows.
        src.Fill([](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
        Surface dest(Format::Compatible, dw, dw);
        ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, dw, dw, src.dc(), 0, 0, 64, 64, SRCCOPY));
        for (int y = 0; y < dw; ++y)
            for (int x = 0; x < dw; ++x)
                for (int shift : {0, 8, 16}) ASSERT_NEAR(Channel(dest.Get(x, y), shift), 128, 8) << x << "," << y;
    }
}

TEST(GdiStretch, KeepsOrientationOfEveryFormat) {
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto quadrant = [](int x, int y) -> DWORD {
        return y < 16 ? (x < 16 ? 0xFF0000u : 0x00FF00u) : (x < 16 ? 0x0000FFu : 0xFFFFFFu);
    };
    for (Format from : {Format::Dib24Up, Format::Dib24Down, Format::Dib32Up, Format::Dib32Down, Format::Compatible})
        for (Format to : {Format::Dib24Up, Format::Dib32Down, Format::Screen}) {
            SCOPED_TRACE(testing::Message() << FormatName(from) << " -> " << FormatName(to));
            Surface src(from, 32, 32);
            src.Fill(quadrant);
            Surface dest(to, 8, 8);
            ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 32, 32, SRCCOPY));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    if (x == 3 || x == 4 || y == 3 || y == 4) continue;  // the soft borders between quadrants
                    // Shrinking 32 to 8 is a factor of 4, so destination pixel x covers source x*4
                    // to x*4+3, and quadrant(x*4, y*4) is that block's colour; the tolerance of 12
                    // leaves room for kernel spill from the next quadrant.
                    DWORD want = quadrant(x * 4, y * 4), got = dest.Get(x, y);
                    for (int shift : {0, 8, 16})
                        ASSERT_NEAR(Channel(got, shift), Channel(want, shift), 12) << x << "," << y;
                }
        }
}

TEST(GdiStretch, ClippedDestinationMatchesTheUnclippedPicture) {
    Surface src(Format::Dib24Up, 12, 9);
    src.Fill(Pattern);
    Surface full(Format::Dib32Down, 30, 20);
    ASSERT_TRUE(StretchBlt(full.dc(), 0, 0, 30, 20, src.dc(), 0, 0, 12, 9, SRCCOPY));
    struct Case {
        int x, y;
    } cases[] = {{-7, -4}, {3, 2}, {-20, 5}, {0, -15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Surface dest(Format::Dib24Down, 16, 12);
        dest.Fill([](int, int) { return kSentinel; });
        // The 30 x 20 picture is drawn into a 16 x 12 bitmap at each offset; every pixel must
        // equal the matching one of the unclipped picture, so clipping must not shift the filter.
        // With (−7, −4), pixel (0, 0) shows full (7, 4).
        ASSERT_TRUE(StretchBlt(dest.dc(), c.x, c.y, 30, 20, src.dc(), 0, 0, 12, 9, SRCCOPY));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                int fx = x - c.x, fy = y - c.y;
                bool inside = fx >= 0 && fy >= 0 && fx < 30 && fy < 20;
                ASSERT_EQ(dest.Get(x, y), inside ? full.Get(fx, fy) : kSentinel) << x << "," << y;
            }
    }
}

TEST(GdiStretch, SourcePartlyOutsideDrawsOnlyWhatMapsInside) {
    Surface src(Format::Dib24Down, 4, 4);
    src.Fill([](int, int) { return DWORD(0x808080); });
    Surface dest(Format::Dib32Up, 16, 8);
    dest.Fill([](int, int) { return kSentinel; });
    // The left half of the source rectangle lies left of the source.
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 16, 8, src.dc(), -4, 0, 8, 4, SRCCOPY));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(dest.Get(x, y), x < 8 ? kSentinel : 0x808080u) << x << "," << y;
}

TEST(GdiStretch, SameSizeIsAnExactCopyAndEmptySizesDrawNothing) {
    Surface src(Format::Dib24Up, 5, 4);
    src.Fill(Pattern);
    Surface dest(Format::Compatible, 5, 4);
    dest.Fill([](int, int) { return kSentinel; });
    // Zero widths on either side succeed and draw nothing, while a negative width fails; the
    // sentinel at (0, 0) shows that none of the three touched the bitmap.
    EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 0, 4, src.dc(), 0, 0, 5, 4, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 5, 4, src.dc(), 0, 0, 0, 4, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, -5, 4, src.dc(), 0, 0, 5, 4, SRCCOPY));
    EXPECT_EQ(dest.Get(0, 0), kSentinel);
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 5, 4, src.dc(), 0, 0, 5, 4, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(dest.Get(x, y), Pattern(x, y));
}

TEST(GdiStretch, FastLoopsMatchThePlainOnes) {
    namespace r = platform::resample;
    r::VerticalFn vertical = r::VerticalAvx2();
    r::HorizontalFn horizontal = r::HorizontalAvx2();
    // Null function pointers mean this CPU has no AVX2 version, and the comparison is skipped.
    if (!vertical || !horizontal) GTEST_SKIP() << "no AVX2 on this CPU";
    std::srand(7);
    auto noise = [](size_t n) {
        // Each row carries kRowSlack spare bytes past the n that are compared.
        std::vector<uint8_t> v(n + r::kRowSlack);
        for (auto& b : v) b = uint8_t(std::rand());
        return v;
    };
    // Kernel-like weights with negative lobes, summing to one.
    auto weightsOf = [](int taps, int used) {
        std::vector<int16_t> w(taps, 0);
        int total = 0;
        // Every third weight is −900, the rest 2500 + 300k; w[0] then takes up the difference so
        // the sum is exactly kOne. For used = 4: 2500, 2800, −900 and 3400 total 7800, so w[0]
        // gains kOne − 7800. Taps past used stay zero.
        for (int k = 0; k < used; ++k) total += w[k] = int16_t(k % 3 == 2 ? -900 : 2500 + 300 * k);
        w[0] = int16_t(w[0] + r::kOne - total);
        return w;
    };
    for (int count : {1, 4, 9, 11}) {
        SCOPED_TRACE(count);
        // 229 bytes are three full blocks of 64 plus a tail of 37.
        const int n = 64 * 3 + 37;  // full blocks and a tail
        std::vector<std::vector<uint8_t>> rows;
        std::vector<const uint8_t*> pointers;
        for (int k = 0; k < count; ++k) rows.push_back(noise(n));
        for (auto& row : rows) pointers.push_back(row.data());
        std::vector<int16_t> w = weightsOf(count, count);
        std::vector<uint8_t> fast(n), plain(n);
        vertical(pointers.data(), w.data(), count, 0, n, fast.data());
        r::VerticalPlain(pointers.data(), w.data(), count, 0, n, plain.data());
        // The vertical pass may round one level apart from the plain loop.
        for (int i = 0; i < n; ++i) ASSERT_NEAR(fast[i], plain[i], 1) << i;

        for (int bytes : {3, 4}) {
            // Taps are rounded up to a multiple of 4 (9 becomes 12, padded with zero weights);
            // output x reads taps pixels from pixel x, and the row holds outputs + taps pixels so
            // the last window fits.
            const int taps = (count + 3) / 4 * 4, outputs = 13;
            std::vector<uint8_t> row = noise(size_t(outputs + taps) * bytes);
            std::vector<int> start(outputs);
            std::vector<int16_t> weights;
            for (int x = 0; x < outputs; ++x) {
                start[x] = x;
                std::vector<int16_t> wx = weightsOf(taps, count);
                weights.insert(weights.end(), wx.begin(), wx.end());
            }
            std::vector<uint32_t> a(outputs), b(outputs);
            horizontal(row.data(), bytes, start.data(), weights.data(), taps, outputs, a.data());
            r::HorizontalPlain(row.data(), bytes, start.data(), weights.data(), taps, outputs, b.data());
            // Only the low 24 bits are compared, so the top byte is free; the colour channels must
            // match exactly.
            for (int x = 0; x < outputs; ++x) ASSERT_EQ(a[x] & 0xFFFFFF, b[x] & 0xFFFFFF) << bytes << " bytes, " << x;
        }
    }
}

}  // namespace
