// SPDX-License-Identifier: MIT
// The row scaler against StretchBlt: the same pixels whatever the bands the rows come
// in, with padding, refusals and a picture that arrives short.
#include "gdi_helpers.h"

#include "platform/scaling.h"

#include <random>
#include <tuple>
#include <vector>

using namespace gdi_test;

namespace {

// Output pixel i of a 3- or 4-byte output as 0x00RRGGBB.
DWORD Pixel(const std::vector<BYTE>& out, int bytes, int i) {
    const BYTE* p = &out[static_cast<size_t>(i) * bytes];
    return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// The picture as packed B,G,R rows from the top.
std::vector<BYTE> Packed(const Surface& picture) {
    std::vector<BYTE> rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const DWORD rgb = picture.Get(x, y);
            rows.insert(rows.end(), {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16)});
        }
    return rows;
}

TEST(GdiRowScaler, GivesStretchBltsPixelsInAnyBands) {
    std::mt19937 random(7);
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{97, 61, 23, 17}, {300, 40, 100, 39}, {64, 64, 16, 16}, {50, 400, 7, 60},
                 {13, 9, 40, 31},  {200, 3, 20, 1},   {5, 300, 9, 2},   {1, 1, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        Surface picture(Format::Dib24Up, c.sw, c.sh);
        picture.Fill([&](int, int) { return DWORD(random() & 0xFFFFFF); });
        Surface expected(Format::Dib32Down, c.dw, c.dh);
        ASSERT_TRUE(StretchBlt(expected.dc(), 0, 0, c.dw, c.dh, picture.dc(), 0, 0, c.sw, c.sh, SRCCOPY));
        const std::vector<BYTE> rows = Packed(picture);
        const ptrdiff_t stride = c.sw * 3;
        for (int bytes : {3, 4}) {
            SCOPED_TRACE(bytes);
            // Bottom-up output, as a DIB is.
            std::vector<BYTE> out(static_cast<size_t>(c.dw) * c.dh * bytes, 0xEE);
            const ptrdiff_t outStride = c.dw * bytes;
            RowScaler scaler;
            ASSERT_TRUE(scaler.Start(c.sw, c.sh, c.dw, c.dh, &out[(c.dh - 1) * outStride], -outStride, bytes));
            while (scaler.NextRow() < c.sh) {
                const int first = scaler.NextRow(), count = 1 + static_cast<int>(random() % 7);
                ASSERT_TRUE(scaler.Take({&rows[first * stride], stride, first, std::min(count, c.sh - first),
                                         static_cast<size_t>(stride)}));
            }
            ASSERT_TRUE(scaler.Done());
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    ASSERT_EQ(Pixel(out, bytes, (c.dh - 1 - y) * c.dw + x), expected.Get(x, y)) << x << "," << y;
        }
    }
}

TEST(GdiRowScaler, ShortRowsAndMissingRowsAreBlack) {
    // A 30 x 20 picture of which only 12 columns of 11 rows are delivered: the same as
    // StretchBlt from that picture padded with black.
    const int sw = 30, sh = 20, dw = 9, dh = 7, columns = 12, given = 11;
    Surface picture(Format::Dib24Up, sw, sh);
    picture.Fill([](int x, int y) { return x < columns && y < given ? Pattern(x, y) : DWORD(0); });
    Surface expected(Format::Dib32Down, dw, dh);
    ASSERT_TRUE(StretchBlt(expected.dc(), 0, 0, dw, dh, picture.dc(), 0, 0, sw, sh, SRCCOPY));
    const std::vector<BYTE> rows = Packed(picture);
    std::vector<BYTE> out(dw * dh * 3);
    RowScaler scaler;
    ASSERT_TRUE(scaler.Start(sw, sh, dw, dh, out.data(), dw * 3, 3));
    ASSERT_TRUE(scaler.Take({rows.data(), sw * 3, 0, given, columns * 3}));
    EXPECT_FALSE(scaler.Done());
    ASSERT_TRUE(scaler.Finish());
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) ASSERT_EQ(Pixel(out, 3, y * dw + x), expected.Get(x, y)) << x << "," << y;
}

TEST(GdiRowScaler, UniformRowsStayExactAndBadCallsAreRefused) {
    std::vector<BYTE> out(40 * 24 * 3);
    RowScaler scaler;
    ASSERT_TRUE(scaler.Start(5000, 3000, 40, 24, out.data(), 40 * 3, 3));
    const BYTE colour[3] = {0x32, 0x64, 0xC8};
    for (int y = 0; y < 3000; y++) ASSERT_TRUE(scaler.TakeUniform(colour));
    ASSERT_TRUE(scaler.Done());
    for (size_t i = 0; i < out.size(); i += 3) ASSERT_EQ(Pixel(out, 3, static_cast<int>(i / 3)), 0xC86432u) << i;
    // Rows past the height are ignored.
    EXPECT_TRUE(scaler.TakeUniform(colour));

    // A band that does not start at the next row: no row may be skipped or given twice.
    const BYTE row[6] = {};
    ASSERT_TRUE(scaler.Start(2, 4, 1, 2, out.data(), 3, 3));
    EXPECT_FALSE(scaler.Take({row, 6, 1, 1, 6}));
    EXPECT_TRUE(scaler.Take({row, 6, 0, 1, 6}));
    EXPECT_FALSE(scaler.Take({row, 6, 0, 1, 6}));

    RowScaler refused;
    for (auto [sw, sh, dw, dh, bytes] : {std::tuple{0, 5, 1, 1, 3}, {5, 5, 0, 1, 3}, {5, -1, 1, 1, 4}, {5, 5, 2, 2, 2}})
        EXPECT_FALSE(refused.Start(sw, sh, dw, dh, out.data(), 3, bytes));
    EXPECT_FALSE(refused.Take({row, 6, 0, 1, 6}));
    EXPECT_FALSE(refused.Finish());
}

}  // namespace
