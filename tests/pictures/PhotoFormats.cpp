// SPDX-License-Identifier: MIT
// The formats beyond JPEG, BMP and GIF through cImage::Load: fixtures made at test time
// by the Debian tools from a picture written by code, decoded pixels against that
// picture (laid on black), orientation, colour profiles, and files that lie or end early.
#include "ColourProfiles.h"
#include "Fixtures.h"
#include "ImageFiles.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace fixtures;

namespace {

// Every fixture is made at 40 x 24, so a quarter turn shows as 24 x 40.
const int W = 40, H = 24;

// R, G, B, A in 16 bits each.
struct Sample {
    // Each channel runs from 0 to 65535; an a of 65535 is opaque.
    uint16_t r, g, b, a;
};
using SampleFunction = std::function<Sample(int x, int y)>;

// Smooth, so that lossy coders keep it close; distinct corners, so turns show.
Sample Gradient(int x, int y) {
    // Red climbs with x from 0 to 65535 (x = 20 gives 33607) and green climbs with y. Blue is
    // 0xB080 on the left half and 0x5080 on the right.
    return {static_cast<uint16_t>(x * 65535 / (W - 1)), static_cast<uint16_t>(y * 65535 / (H - 1)),
            static_cast<uint16_t>(0x8080 + (x < W / 2 ? 0x3000 : -0x3000)), 0xFFFF};
}
Sample WithAlpha(int x, int y) {
    Sample s = Gradient(x, y);
    // Alpha ramps with x, so the left column is fully transparent and shows black.
    s.a = static_cast<uint16_t>(x * 65535 / (W - 1));
    return s;
}
Sample Grey(int x, int y) {
    // v runs from 0 at the top left to 65535 at the bottom right, over W + H - 2 = 62 steps of x +
    // y.
    const auto v = static_cast<uint16_t>((x + y) * 65535 / (W + H - 2));
    return {v, v, v, 0xFFFF};
}
// Few colours, for a palette.
Sample Blocks(int x, int y) {
    // There are at most four levels per channel, so at most 64 colours.
    const uint16_t v[] = {0x0000, 0x4040, 0xC0C0, 0xFFFF};
    return {v[(x / 5) % 4], v[(y / 4) % 4], v[(x / 10 + y / 6) % 4], 0xFFFF};
}

// What the screen should show: 0x00RRGGBB, alpha laid on black, rounded to 8 bits.
uint32_t OnBlack(const Sample& s) {
    auto channel = [&](uint16_t c) {
        // Each channel is scaled by alpha before rounding: red 65535 at alpha 32768 gives 0.500008
        // * 255 + 0.5, which truncates to 128.
        const double v = c / 65535.0 * (s.a / 65535.0);
        return static_cast<uint32_t>(v * 255 + 0.5);
    };
    return channel(s.r) << 16 | channel(s.g) << 8 | channel(s.b);
}

// A PAM file of the picture, 16 bits per sample, with or without alpha.
void WritePam(const std::string& path, const SampleFunction& sample, bool alpha) {
    std::ofstream out(path, std::ios::binary);
    // With MAXVAL 65535 each sample takes two bytes, high byte first; DEPTH and TUPLTYPE say
    // whether a fourth sample, alpha, follows.
    out << "P7\nWIDTH " << W << "\nHEIGHT " << H << "\nDEPTH " << (alpha ? 4 : 3) << "\nMAXVAL 65535\nTUPLTYPE "
        << (alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Sample s = sample(x, y);
            const uint16_t values[4] = {s.r, s.g, s.b, s.a};
            for (int i = 0; i < (alpha ? 4 : 3); ++i) out.put(static_cast<char>(values[i] >> 8)).put(static_cast<char>(values[i]));
        }
}

// Returns true only when system reports status 0. All output is thrown away, so a failing command
// shows only as false.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own TempFolder for its fixtures and intermediate files.
class PhotoFormatsTest : public NoLeakTest {
protected:
    // Writes the picture and runs the command with {in} (a PAM, or a PNG made from it
    // when the command wants one) and {out} put in; the fixture's path.
    std::string Make(const std::string& name, const SampleFunction& sample, bool alpha, std::string command) {
        const std::string pam = folder / (name + ".pam"), png = folder / (name + ".src.png"), out = folder / name;
        WritePam(pam, sample, alpha);
        std::string in = pam;
        // Commands that start with convert read the PAM themselves; all others get an 8-bit PNG
        // made from it.
        if (command.rfind("convert", 0) != 0) {
            // Without ImageMagick's gamma chunk, which the coders would take as the colour space.
            EXPECT_TRUE(Shell("convert " + pam + " -depth 8 -define png:exclude-chunks=gAMA,cHRM " + png));
            in = png;
        }
        // Every occurrence is replaced, and the search resumes behind the inserted text, so a
        // value that holds the key is not replaced again. For example, "{out}.png && cjxl
        // {out}.png {out}" gets all three replaced.
        for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
            for (size_t at = command.find(key); at != std::string::npos; at = command.find(key, at + value.size()))
                command.replace(at, key.size(), value);
        }
        // A failure is recorded but the path is still returned; loading it then fails the size
        // checks.
        EXPECT_TRUE(Shell(command)) << command;
        return out;
    }
    // The decoded picture's pixels (0x00RRGGBB, top row first); empty without a picture.
    std::vector<uint32_t> Load(const std::string& path, int& width, int& height) {
        cImage image;
        image.Load(path.c_str(), 240, 320);
        // width and height are reset here so they read 0 when the load gives no bitmap.
        width = height = 0;
        return image.Bitmap ? ReadBitmap(image.Bitmap, width, height) : std::vector<uint32_t>{};
    }
    TempFolder folder;
};

// Each case makes its fixture, decodes it, and checks the size. It then checks the largest
// per-pixel ChannelDistance from the sample laid on black; lossy coders get the larger tolerances.
TEST_F(PhotoFormatsTest, EveryFormatAndVariantGivesThePicture) {
    struct Case {
        const char* name;
        SampleFunction sample;
        bool alpha;
        const char* command;
        // The largest ChannelDistance allowed between any decoded pixel and its expected colour.
        int tolerance;
    } cases[] = {
        {"8-bit.png", Gradient, false, "convert {in} -depth 8 {out}", 1},
        {"16-bit.PNG", Gradient, false, "convert {in} -depth 16 {out}", 1},
        {"alpha.png", WithAlpha, true, "convert {in} -depth 8 {out}", 1},
        {"alpha-16.png", WithAlpha, true, "convert {in} -depth 16 {out}", 1},
        {"grey.png", Grey, false, "convert {in} -depth 8 -type Grayscale {out}", 1},
        {"palette.png", Blocks, false, "convert {in} -depth 8 -type Palette PNG8:{out}", 1},
        {"interlaced.png", Gradient, false, "convert {in} -depth 8 -interlace PNG {out}", 1},
        {"interlaced-alpha-16.png", WithAlpha, true, "convert {in} -depth 16 -interlace PNG {out}", 1},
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
        // pixels holds rows top first, W pixels per row.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                worst = std::max(worst, ChannelDistance(pixels[y * W + x], OnBlack(c.sample(x, y))));
        EXPECT_LE(worst, c.tolerance);
    }
}
}  // namespace

namespace {

// A PNG chunk put right after IHDR (8 bytes of signature, 25 of IHDR), or behind the
// image data, right before IEND (the last 12 bytes).
Bytes WithChunk(Bytes png, const char type[4], const Bytes& data, bool behindImage = false) {
    // The length is the data's size, big-endian, and the CRC covers the type and data but not the
    // length. IHDR takes 4 + 4 + 13 + 4 = 25 bytes behind the 8-byte signature, hence offset 33.
    // IEND, with no data, is the last 12 bytes, so both positions assume a file that ends with
    // IEND.
    Bytes chunk(8 + data.size());
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<uint8_t>(data.size() >> (24 - 8 * i));  // big-endian
    std::memcpy(chunk.data() + 4, type, 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
    png.insert(behindImage ? png.end() - 12 : png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

}  // namespace

TEST_F(PhotoFormatsTest, ARecordedOrientationTurnsThePictureUpright) {
    const Bytes exif = ExifBlock({6});  // stored turned: shown a quarter turn clockwise
    // The PNG chunk and the file given to webpmux get the block without its six-byte Exif prefix.
    const std::string exifFile = WriteBytes(folder, "exif.bin", Bytes(exif.begin() + 6, exif.end()));
    struct Case {
        const char* name;
        const char* command;
        enum { None, BeforeImage, BehindImage } pngExif;  // the eXIf chunk is put in by the test
    } cases[] = {
        {"right-top.tif", "convert {in} -depth 8 -orient RightTop {out}", Case::None},
        {"right-top.webp", "cwebp -quiet -lossless {in} -o {out}.plain && webpmux -set exif EXIF {out}.plain -o {out}",
         Case::None},
        {"right-top.png", "convert {in} -depth 8 {out}", Case::BeforeImage},
        {"right-top-behind.png", "convert {in} -depth 8 {out}", Case::BehindImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string command = c.command;
        // Only the webp command names EXIF; it is replaced by the path of that file.
        const size_t at = command.find("EXIF");
        if (at != std::string::npos) command.replace(at, 4, exifFile);
        std::string path = Make(c.name, Gradient, false, command);
        // For the PNG cases the test adds the eXIf chunk, either right after IHDR or just before
        // IEND, behind the image data.
        if (c.pngExif != Case::None)
            path = WriteBytes(folder, c.name, WithChunk(ReadAll(path), "eXIf", Bytes(exif.begin() + 6, exif.end()),
                                                        c.pngExif == Case::BehindImage));
        int width, height;
        const std::vector<uint32_t> pixels = Load(path, width, height);
        // Orientation 6 swaps the sides: the 40 x 24 stored picture shows 24 wide and 40 high.
        ASSERT_EQ(H, width);
        ASSERT_EQ(W, height);
        int worst = 0;
        for (int y = 0; y < W; ++y)
            for (int x = 0; x < H; ++x)
                worst = std::max(worst, ChannelDistance(pixels[y * H + x], OnBlack(Gradient(y, H - 1 - x))));
        EXPECT_LE(worst, 1);
    }
}

// JPEG carries a profile in APP2 pieces of at most 65519 bytes, numbered from 1.
Bytes WithIccProfile(Bytes jpeg, const Bytes& icc) {
    // Each segment's length counts 2 length bytes, the 12-byte ICC_PROFILE name with its zero, the
    // piece number and the count, hence bytes + 16, at most 65535. A 70000-byte profile becomes
    // pieces of 65519 and 4481 bytes. The one-byte count limits a profile to 255 pieces, and an
    // empty profile adds nothing.
    const size_t piece = 65519, count = (icc.size() + piece - 1) / piece;
    Bytes segments;
    for (size_t i = 0; i < count; ++i) {
        const size_t first = i * piece, bytes = std::min(piece, icc.size() - first), length = bytes + 16;
        const Bytes head = {0xFF, 0xE2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                            'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0,
                            static_cast<uint8_t>(i + 1), static_cast<uint8_t>(count)};
        segments.insert(segments.end(), head.begin(), head.end());
        segments.insert(segments.end(), icc.begin() + first, icc.begin() + first + bytes);
    }
    // The segments are inserted right after the start-of-image marker.
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}

// A Display P3 patch comes out as Little CMS converts it to sRGB; without a profile the
// stored bytes are shown as they are.
TEST_F(PhotoFormatsTest, AnEmbeddedProfileIsConvertedToSrgb) {
    const Bytes icc = DisplayP3Profile();
    ASSERT_FALSE(icc.empty());
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The reference result is Little CMS's perceptual conversion of the P3 red to sRGB, as one
    // 8-bit pixel.
    cmsHTRANSFORM toSrgb = cmsCreateTransform(profile, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const uint8_t red[3] = {200, 40, 40};
    uint8_t expected[3];
    cmsDoTransform(toSrgb, red, expected, 1);
    cmsDeleteTransform(toSrgb);
    cmsCloseProfile(srgb);
    cmsCloseProfile(profile);
    const uint32_t converted = expected[0] << 16 | expected[1] << 8 | expected[2];
    const uint32_t stored = 200 << 16 | 40 << 8 | 40;
    // A shift of more than 10 keeps a decoder that ignores the profile from passing within the
    // tolerances below.
    ASSERT_GT(ChannelDistance(converted, stored), 10);  // the patch shows the conversion

    // 200 * 257 is 200 in 16 bits, so the 8-bit files store exactly 200, 40, 40, the same bytes as
    // 0xC82828 in the JPEG.
    auto patch = [](int, int) { return Sample{200 * 257, 40 * 257, 40 * 257, 0xFFFF}; };
    const std::string iccFile = WriteBytes(folder, "p3.icc", icc);
    const Bytes jpeg = WithIccProfile(MakeJpeg(W, H, [](int, int) { return 0xC82828u; }), icc);
    struct Case {
        std::string path;
        uint32_t colour;
        int tolerance;
    } cases[] = {
        {Make("p3.png", patch, false, "convert {in} -depth 8 -profile " + iccFile + " {out}"), converted, 1},
        {Make("p3.tif", patch, false, "convert {in} -depth 8 -profile " + iccFile + " {out}"), converted, 1},
        {Make("p3.webp", patch, false,
              "convert {in} -depth 8 -profile " + iccFile + " {out}.png && cwebp -quiet -lossless -metadata icc {out}.png -o {out}"),
         converted, 1},
        {Make("p3.jxl", patch, false, "convert {in} -depth 8 -profile " + iccFile + " {out}.png && cjxl {out}.png {out} -d 0"),
         converted, 1},
        {WriteBytes(folder, "p3.jpg", jpeg), converted, 3},
        {Make("plain.png", patch, false, "convert {in} -depth 8 {out}"), stored, 0},
    };
    // The patch is uniform, so only the first pixel is checked. The JPEG gets a tolerance of 3 for
    // its lossy coding, and the PNG without a profile must keep its bytes exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int width, height;
        const std::vector<uint32_t> pixels = Load(c.path, width, height);
        ASSERT_FALSE(pixels.empty());
        EXPECT_LE(ChannelDistance(pixels[0], c.colour), c.tolerance) << std::hex << pixels[0] << " " << c.colour;
    }
}

// Grey and CMYK photos with their own profiles come out as Little CMS converts them: a
// grey of linear light, and a printer's inks (stored inverted, as Adobe writes them).
TEST_F(PhotoFormatsTest, GreyAndCmykProfilesAreConvertedToSrgb) {
    // A grey profile with a linear tone curve on a D50 white point.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    // The CMYK profile comes from a file installed on the system; the test stops if either profile
    // is missing.
    cmsHPROFILE cmyk = cmsOpenProfileFromFile("/usr/share/color/icc/ghostscript/default_cmyk.icc", "r");
    ASSERT_TRUE(grey && cmyk);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    auto bytesOf = [](cmsHPROFILE profile) {
        cmsUInt32Number size = 0;
        // The first call asks only for the size; the second fills the buffer.
        cmsSaveProfileToMem(profile, nullptr, &size);
        Bytes icc(size);
        cmsSaveProfileToMem(profile, icc.data(), &size);
        return icc;
    };
    auto convert = [&](cmsHPROFILE from, cmsUInt32Number format, const uint8_t* in) {
        cmsHTRANSFORM t = cmsCreateTransform(from, format, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        uint8_t out[3];
        cmsDoTransform(t, in, out, 1);
        cmsDeleteTransform(t);
        return static_cast<uint32_t>(out[0] << 16 | out[1] << 8 | out[2]);
    };
    // The grey JPEG keeps the green byte of 0x406080, so 0x60 is the level the decoder must
    // convert. The inks are 255 minus each byte of 0xC04020 with no black, 3F BF DF 00, which
    // AdobeCmyk stores inverted.
    const uint8_t level = 0x60, inks[4] = {0xFF - 0xC0, 0xFF - 0x40, 0xFF - 0x20, 0};
    struct Case {
        const char* name;
        Bytes file;
        uint32_t colour;
    } cases[] = {
        {"grey.jpg", WithIccProfile(MakeJpeg(W, H, [](int, int) { return 0x406080u; }, JpegKind::Grey), bytesOf(grey)),
         convert(grey, TYPE_GRAY_8, &level)},
        {"cmyk.jpg",
         WithIccProfile(MakeJpeg(W, H, [](int, int) { return 0xC04020u; }, JpegKind::AdobeCmyk), bytesOf(cmyk)),
         convert(cmyk, TYPE_CMYK_8, inks)},
    };
    // The profiles are closed only after the cases are built, since bytesOf and convert use them
    // then.
    cmsCloseProfile(srgb);
    cmsCloseProfile(grey);
    cmsCloseProfile(cmyk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width, height;
        const std::vector<uint32_t> pixels = Load(WriteBytes(folder, c.name, c.file), width, height);
        ASSERT_FALSE(pixels.empty());
        EXPECT_LE(ChannelDistance(pixels[0], c.colour), 4) << std::hex << pixels[0] << " " << c.colour;
    }
}

// Files that end early or claim more than their bytes hold give no picture, quickly.
TEST_F(PhotoFormatsTest, TruncatedFilesAndFalseSizesGiveNoPicture) {
    // Each format is cut to its first half; the decoder must then give no picture rather than a
    // partial one.
    for (const char* name : {"a.png", "a.webp", "a.heic", "a.avif", "a.tif", "a.jxl"}) {
        SCOPED_TRACE(name);
        // "a.png" gives ".png", which picks the encoder; TIFF is the fallback.
        const std::string extension = std::string(name).substr(1);
        const char* command = extension == ".webp"   ? "cwebp -quiet {in} -o {out}"
                              : extension == ".heic" ? "heif-enc -q 50 {in} -o {out}"
                              : extension == ".avif" ? "heif-enc -A -q 50 {in} -o {out}"
                              : extension == ".jxl"  ? "cjxl {in} {out} -d 1"
                                                     : "convert {in} -depth 8 -compress zip {out}";
        const Bytes whole = ReadAll(Make(name, Gradient, false, command));
        const std::string cut = WriteBytes(folder, std::string("cut") + name, Bytes(whole.begin(), whole.begin() + whole.size() / 2));
        int width, height;
        EXPECT_TRUE(Load(cut, width, height).empty());
    }
    // A PNG whose header claims 60000 x 60000 over a few bytes of data.
    Bytes png = ReadAll(Make("huge.png", Gradient, false, "convert {in} -depth 8 {out}"));
    // Bytes 16 to 23 are IHDR's big-endian width and height; each becomes 00 00 EA 60, the 60000
    // of the claim.
    for (int i = 0; i < 8; ++i) png[16 + i] = i % 4 == 2 ? 0xEA : i % 4 == 3 ? 0x60 : 0;
    // The CRC over "IHDR" and its 13 data bytes, offsets 12 to 28, is rewritten at 29. The header
    // therefore stays valid, and only the small image data contradicts it.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    int width, height;
    EXPECT_TRUE(Load(WriteBytes(folder, "huge.png", png), width, height).empty());
}
