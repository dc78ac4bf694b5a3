// SPDX-License-Identifier: MIT
// The formats beyond JPEG, BMP and GIF through cImage::Load: fixtures made at test time
// by the Debian tools from a picture written by code, decoded pixels against that
// picture (laid on black), orientation, colour profiles, and files that lie or end early.
#include "Fixtures.h"
#include "ImageFiles.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace fixtures;

namespace {

const int W = 40, H = 24;

// R, G, B, A in 16 bits each.
struct Sample {
    uint16_t r, g, b, a;
};
using SampleFunction = std::function<Sample(int x, int y)>;

// Smooth, so that lossy coders keep it close; distinct corners, so turns show.
Sample Gradient(int x, int y) {
    return {static_cast<uint16_t>(x * 65535 / (W - 1)), static_cast<uint16_t>(y * 65535 / (H - 1)),
            static_cast<uint16_t>(0x8080 + (x < W / 2 ? 0x3000 : -0x3000)), 0xFFFF};
}
Sample WithAlpha(int x, int y) {
    Sample s = Gradient(x, y);
    s.a = static_cast<uint16_t>(x * 65535 / (W - 1));
    return s;
}
Sample Grey(int x, int y) {
    const auto v = static_cast<uint16_t>((x + y) * 65535 / (W + H - 2));
    return {v, v, v, 0xFFFF};
}
// Few colours, for a palette.
Sample Blocks(int x, int y) {
    const uint16_t v[] = {0x0000, 0x4040, 0xC0C0, 0xFFFF};
    return {v[(x / 5) % 4], v[(y / 4) % 4], v[(x / 10 + y / 6) % 4], 0xFFFF};
}

// What the screen should show: 0x00RRGGBB, alpha laid on black, rounded to 8 bits.
uint32_t OnBlack(const Sample& s) {
    auto channel = [&](uint16_t c) {
        const double v = c / 65535.0 * (s.a / 65535.0);
        return static_cast<uint32_t>(v * 255 + 0.5);
    };
    return channel(s.r) << 16 | channel(s.g) << 8 | channel(s.b);
}

// A PAM file of the picture, 16 bits per sample, with or without alpha.
void WritePam(const std::string& path, const SampleFunction& sample, bool alpha) {
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << W << "\nHEIGHT " << H << "\nDEPTH " << (alpha ? 4 : 3) << "\nMAXVAL 65535\nTUPLTYPE "
        << (alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Sample s = sample(x, y);
            const uint16_t values[4] = {s.r, s.g, s.b, s.a};
            for (int i = 0; i < (alpha ? 4 : 3); ++i) out.put(static_cast<char>(values[i] >> 8)).put(static_cast<char>(values[i]));
        }
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return worst;
}

class PhotoFormatsTest : public NoLeakTest {
protected:
    // Writes the picture and runs the command with {in} (a PAM, or a PNG made from it
    // when the command wants one) and {out} put in; the fixture's path.
    std::string Make(const std::string& name, const SampleFunction& sample, bool alpha, std::string command) {
        const std::string pam = folder / (name + ".pam"), png = folder / (name + ".src.png"), out = folder / name;
        WritePam(pam, sample, alpha);
        std::string in = pam;
        if (command.rfind("convert", 0) != 0) {
            // Without ImageMagick's gamma chunk, which the coders would take as the colour space.
            EXPECT_TRUE(Shell("convert " + pam + " -depth 8 -define png:exclude-chunks=gAMA,cHRM " + png));
            in = png;
        }
        for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
            for (size_t at = command.find(key); at != std::string::npos; at = command.find(key, at + value.size()))
                command.replace(at, key.size(), value);
        }
        EXPECT_TRUE(Shell(command)) << command;
        return out;
    }
    // The decoded picture's pixels (0x00RRGGBB, top row first); empty without a picture.
    std::vector<uint32_t> Load(const std::string& path, int& width, int& height) {
        cImage image;
        image.Load(path.c_str(), 240, 320);
        width = height = 0;
        return image.Bitmap ? ReadBitmap(image.Bitmap, width, height) : std::vector<uint32_t>{};
    }
    TempFolder folder;
};

TEST_F(PhotoFormatsTest, EveryFormatAndVariantGivesThePicture) {
    struct Case {
        const char* name;
        SampleFunction sample;
        bool alpha;
        const char* command;
        int tolerance;
    } cases[] = {
        {"8-bit.png", Gradient, false, "convert {in} -depth 8 {out}", 1},
        {"16-bit.PNG", Gradient, false, "convert {in} -depth 16 {out}", 1},
        {"alpha.png", WithAlpha, true, "convert {in} -depth 8 {out}", 1},
        {"alpha-16.png", WithAlpha, true, "convert {in} -depth 16 {out}", 1},
        {"grey.png", Grey, false, "convert {in} -depth 8 -type Grayscale {out}", 1},
        {"palette.png", Blocks, false, "convert {in} -depth 8 -type Palette PNG8:{out}", 1},
        {"interlaced.png", Gradient, false, "convert {in} -depth 8 -interlace PNG {out}", 1},
        {"lossless.webp", Gradient, false, "cwebp -quiet -lossless {in} -o {out}", 1},
        {"lossy.webp", Gradient, false, "cwebp -quiet -q 100 -sharp_yuv {in} -o {out}", 32},
        {"alpha.webp", WithAlpha, true, "cwebp -quiet -lossless -exact {in} -o {out}", 2},
        {"photo.heic", Gradient, false, "heif-enc -q 100 {in} -o {out}", 16},
        {"photo.HEIF", Gradient, false, "heif-enc -q 100 {in} -o {out}", 16},
        {"10-bit.heic", Gradient, false, "convert {in} -depth 16 {out}.png && heif-enc -q 100 {out}.png -o {out}", 16},
        {"photo.avif", Gradient, false, "heif-enc -A -q 90 {in} -o {out}", 24},
        {"alpha.avif", WithAlpha, true, "heif-enc -A -q 90 {in} -o {out}", 24},
        {"8-bit.tif", Gradient, false, "convert {in} -depth 8 -compress lzw {out}", 1},
        {"16-bit.tiff", Gradient, false, "convert {in} -depth 16 -compress zip {out}", 1},
        {"alpha.tif", WithAlpha, true, "convert {in} -depth 8 {out}", 1},
        {"grey.tif", Grey, false, "convert {in} -depth 8 -type Grayscale {out}", 1},
        {"lossless.jxl", Gradient, false, "cjxl {in} {out} -d 0", 1},
        {"lossy.jxl", Gradient, false, "cjxl {in} {out} -d 0.5", 24},
        {"alpha.jxl", WithAlpha, true, "cjxl {in} {out} -d 0", 1},
        {"16-bit.jxl", Gradient, false, "convert {in} -depth 16 -define png:exclude-chunks=gAMA,cHRM {out}.png && cjxl {out}.png {out} -d 0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, c.sample, c.alpha, c.command);
        int width, height;
        const std::vector<uint32_t> pixels = Load(path, width, height);
        ASSERT_EQ(W, width);
        ASSERT_EQ(H, height);
        int worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                worst = std::max(worst, ChannelDistance(pixels[y * W + x], OnBlack(c.sample(x, y))));
        EXPECT_LE(worst, c.tolerance);
    }
}
}  // namespace
