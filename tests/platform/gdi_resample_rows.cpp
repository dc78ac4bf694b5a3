// SPDX-License-Identifier: MIT
// The row resampler against the whole-picture one: the same kernel whatever order the
// rows come in.
#include "gdi/Resample.h"
#include "gdi/ResampleRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

TEST(GdiResampleRows, MatchesTheWholePictureResamplerInAnyRowOrder) {
    std::mt19937 random(7);
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{97, 61, 23, 17}, {300, 40, 100, 39}, {64, 64, 16, 16}, {50, 400, 7, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        std::vector<uint8_t> picture(static_cast<size_t>(c.sw) * c.sh * 3);
        // Noise kept off black and white, so that neither pass clips what the other would not.
        for (uint8_t& v : picture) v = static_cast<uint8_t>(64 + random() % 128);
        // Whole: B,G,R rows from the top, out as x8r8g8b8.
        platform::PixelSource source{picture.data(), c.sw * 3, c.sw, c.sh, 3};
        std::vector<uint32_t> whole(static_cast<size_t>(c.dw) * c.dh);
        platform::ResampleJob job;
        job.sw = c.sw, job.sh = c.sh, job.destWidth = c.dw, job.destHeight = c.dh;
        job.x1 = c.dw, job.y1 = c.dh, job.out = whole.data(), job.outStride = c.dw * 4;
        ASSERT_TRUE(platform::Resample(source, job));

        std::vector<int> order(c.sh);
        for (int y = 0; y < c.sh; y++) order[y] = y;
        for (bool shuffled : {false, true}) {
            SCOPED_TRACE(shuffled ? "shuffled" : "top down");
            if (shuffled) std::shuffle(order.begin(), order.end(), random);
            platform::RowResampler rows;
            ASSERT_TRUE(rows.Start(c.sw, c.sh, c.dw, c.dh));
            for (int y : order) {
                std::copy_n(&picture[static_cast<size_t>(y) * c.sw * 3], c.sw * 3, rows.Row());
                rows.Add(y);
            }
            std::vector<uint8_t> out(static_cast<size_t>(c.dw) * c.dh * 3);
            rows.Finish(out.data(), c.dw * 3);
            // Each rounds one pass to 8 bits, in the other order.
            for (int i = 0; i < c.dw * c.dh; i++)
                for (int k = 0; k < 3; k++) ASSERT_NEAR(out[i * 3 + k], Channel(whole[i], 8 * k), 1) << i;
        }
    }
}

TEST(GdiResampleRows, UniformRowsAreExactAndSizesAreChecked) {
    platform::RowResampler rows;
    ASSERT_TRUE(rows.Start(5000, 3000, 40, 24));
    for (int y = 0; y < 3000; y++) rows.AddUniform(y, 0x32, 0x64, 0xC8);
    std::vector<uint8_t> out(40 * 24 * 3);
    rows.Finish(out.data(), 40 * 3);
    for (size_t i = 0; i < out.size(); i += 3) ASSERT_EQ(out[i] | out[i + 1] << 8 | out[i + 2] << 16, 0xC86432) << i;

    platform::RowResampler refused;
    for (auto [sw, sh, dw, dh] : {std::tuple{0, 5, 1, 1}, {5, 5, 0, 1}, {5, -1, 1, 1}})
        EXPECT_FALSE(refused.Start(sw, sh, dw, dh));
}

}  // namespace
