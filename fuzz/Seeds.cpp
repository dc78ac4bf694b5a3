// SPDX-License-Identifier: MIT
// Writes the small seed corpus of one fuzz target: fuzz_seeds <target> <folder>.
#include "instance/InstanceFolder.h"
#include "tests/pictures/ImageFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using fixtures::Bytes;
using namespace std::string_literals;

namespace {

// Copies the string's bytes one for one; with the s suffix used in LogSeeds the literal keeps its
// embedded zero bytes, which a plain C literal would end at.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes the first part by value and appends the tail to it; here that puts the jpeg target's four
// size bytes after a whole photo.
Bytes Joined(Bytes bytes, const Bytes& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Colour for pixel (x, y), varied in every byte; for example Pattern(1, 2) gives 40 << 16 | 60 <<
// 8 | 60, that is 0x283C3C.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 40) << 16 | (y * 30) << 8 | ((x + y) * 20 & 255)); }
// Palette index along diagonals, cycling 0 to 3; Index(2, 3) is 5 % 4 = 1.
int Index(int x, int y) { return (x + y) % 4; }
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Well-formed documents, entities, mixed text, a declaration, broken attributes, stray closing
// tags, and character references and a raw newline inside attribute values.
std::vector<Bytes> SettingsSeeds() {
    return {
        Text("<Config>\n <Photos Folder=\"/home/me/Photos\" />\n <SlideShow TimeOut=\"5\" />\n</Config>\n"),
        Text("<A x=\"1\" y=\"a &amp; &quot;b&quot; &lt;c&gt;\"><B><C /></B><D z=\"\"/></A><E />"),
        Text("<A>text<B>more</B></A>"),
        Text("<?xml version=\"1.0\"?><A />"),
        Text("<A x=/><B c=\"d\" /><C x=\"unclosed></C>"),
        Text("</ ></><//>"),
        Text("<A v=\"a&#10;b&#13;&#9;\" w=\"raw\nline\" />"),
    };
}

// Photos end with four bytes the target reads as its target size.
std::vector<Bytes> JpegSeeds() {
    // Appended after every photo below except the 64 by 48 one, which gets its own four bytes.
    const Bytes size = {0, 0, 120, 160};
    std::vector<Bytes> seeds;
    // One 13 by 9 picture for each JpegKind, all with the same pattern and the same last argument.
    for (auto kind : {fixtures::JpegKind::Colour, fixtures::JpegKind::Grey, fixtures::JpegKind::AdobeCmyk,
                      fixtures::JpegKind::PlainCmyk})
        seeds.push_back(Joined(fixtures::MakeJpeg(13, 9, Pattern, kind, 75), size));
    seeds.push_back(Joined(fixtures::MakeJpeg(64, 48, Pattern), {0, 0, 0, 8}));
    // A stream cut at half its length, so the decoder meets the end of the data partway through.
    Bytes cut = fixtures::MakeJpeg(32, 32, Pattern);
    cut.resize(cut.size() / 2);
    seeds.push_back(Joined(cut, size));
    // Turned and mirrored by their EXIF blocks, in both byte orders, and one block cut short.
    const Bytes small = fixtures::MakeJpeg(13, 9, Pattern);
    seeds.push_back(Joined(fixtures::WithApp1(small, fixtures::ExifBlock({6})), size));
    seeds.push_back(Joined(fixtures::WithApp1(small, fixtures::ExifBlock({2, true})), size));
    // The block loses its last 8 bytes before it is wrapped, so the EXIF data ends short of what
    // it declares.
    Bytes exif = fixtures::ExifBlock({8, true});
    exif.resize(exif.size() - 8);
    seeds.push_back(Joined(fixtures::WithApp1(small, exif), size));
    // Past the scan limit, and a header claiming far more than the file could code.
    seeds.push_back(Joined(fixtures::ManyScanJpeg(16, 16, 120), size));
    seeds.push_back(Joined(fixtures::JpegSizeBomb(), size));
    return seeds;
}

std::vector<Bytes> DecoderSeeds() {
    std::vector<Bytes> seeds;
    // Plain forms at each listed bit depth, two run-length forms, one bitfields form, and two
    // plain forms each with one extra flag set.
    const fixtures::BmpForm forms[] = {
        {1}, {4}, {8}, {16}, {24}, {32},
        {4, fixtures::BmpForm::Rle}, {8, fixtures::BmpForm::Rle}, {16, fixtures::BmpForm::Bitfields},
        {8, fixtures::BmpForm::Plain, true}, {24, fixtures::BmpForm::Plain, false, true},
    };
    // Every form codes the same 7 by 5 picture from kPalette and Index.
    for (const auto& form : forms) seeds.push_back(fixtures::MakeBmp(7, 5, form, kPalette, Index));
    seeds.push_back(fixtures::MakeGif(9, 6, kPalette, Index, false));
    seeds.push_back(fixtures::MakeGif(9, 6, kPalette, Index, true, 2));
    seeds.push_back(fixtures::MakeGif(100, 3, kPalette, Index, false));  // wide: shrunk to fit
    // Tiny files claiming huge pictures, and a small frame on a large empty screen.
    seeds.push_back(fixtures::RleBmpBomb());
    seeds.push_back(fixtures::GifScreenBomb());
    Bytes screen = fixtures::MakeGif(3, 2, kPalette, Index, true);
    // Overwrites the 16-bit fields at offsets 6 and 8, which in a GIF header hold the logical
    // screen's width and height, so the 3 by 2 frame sits on a 900 by 700 screen.
    fixtures::Put16(screen, 6, 900);
    fixtures::Put16(screen, 8, 700);
    seeds.push_back(screen);
    return seeds;
}

// Strings are read from the front up to a backslash; the level from the last bytes.
std::vector<Bytes> LogSeeds() {
    // The 1500 x's and 1010 dots run past the log's 1024-byte line, so the cut that adds a length
    // marker runs too.
    return {
        Text("Main\\ Loading Image %s\\ /photos/a.jpg\\ \x01\x00\x00\x00"s),
        Text("cString\\ Created %d, %x, %f and 100%%; %c stays\\ \x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"s),
        Text("cXMLNode\\ Parse error in %s%s\\ No > found\\ " + std::string(1500, 'x') + "\\ \x10\x00\x00\x00"s),
        Text("W\\ " + std::string(1010, '.') + "%s%f%d%\\ abc\\ \xff\xff\xff\xff\xff\xff\xef\x7f\x03\x00\x00\x00"s),
    };
}

// ASCII, valid multibyte UTF-8, broken UTF-8 sequences, and two byte arrays holding zero bytes;
// the last starts with one, so the terminator-bound converters see empty text while the byte round
// trip sees all five bytes.
std::vector<Bytes> EncodingSeeds() {
    return {
        Text("plain ASCII/IMG_0001.JPG"),
        Text("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x93\xb7"),
        Text("bad \xff\xfe \xc3 \xe0\x80\x80 \xed\xa0\x80 \xed\xb2\x80 \xf4\x90\x80\x80"),
        Bytes{'a', 0, 'b', 0, 0x3D, 0xD8, 0x37, 0xDE, 0x80, 0xDC, 0x00, 0xD8, 'c', 0},
        Bytes{0, 0, 0xC3, 0xA9, 0},
    };
}

// Names in many scripts, right-to-left with digits, marks, emoji and bytes that are not UTF-8.
std::vector<Bytes> TextSeeds() {
    // Starts from the encoding seeds, then adds one name per string below.
    std::vector<Bytes> seeds = EncodingSeeds();
    for (const char* name : {"\xe5\x86\x99\xe7\x9c\x9f 2024", "\xd7\xaa\xd7\x9e\xd7\x95\xd7\xa0\xd7\x94 (1).jpg",
                             "\xd8\xb5\xd9\x88\xd8\xb1 abc", "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa6",
                             "e\xcc\x81\xcc\x81\xcc\x81 \xf0\x9f\x8e\x89\xe2\x80\x8d\xf0\x9f\x8e\x82",
                             "\xe2\x80\xae\xe2\x80\xabRLO\xe2\x80\xac \xcd\xb8\xf4\x8f\xbf\xbd",
                             "\xcd\x8b"})  // a mark with no letter: it hangs left of the line
        seeds.push_back(Text(name));
    return seeds;
}

std::vector<Bytes> InstanceSeeds() {
    // Built from the same class name the instance target listens on, so the exact FIND and
    // ACTIVATE requests are among the seeds, next to a doubled request, a missing newline, a wrong
    // key, an overlong line and three COPY lines; the last COPY's kind is one more than the
    // largest 64-bit value and must be refused.
    std::string key = platform::InstanceKey(u"Glimmerdeck");
    return {
        Text("FIND " + key + "\n"),
        Text("ACTIVATE " + key + "\n"),
        Text("ACTIVATE " + key + "\nACTIVATE " + key + "\n"),
        Text("FIND " + key),
        Text("ACTIVATE 00\n"),
        Text(std::string(600, 'A') + "\n"),
        Text("COPY " + key + " 1347374932 2f612f622e6a7067\n"),
        Text("COPY " + key + " 0 \n"),
        Text("COPY " + key + " 18446744073709551616 00\n"),
    };
}

// Pairs a command-line name with the function that builds its seeds; main calls that function only
// for the name it matches.
struct Target {
    const char* name;
    std::vector<Bytes> (*seeds)();
};

const Target kTargets[] = {
    {"settings", SettingsSeeds}, {"jpeg", JpegSeeds},         {"imgdecmp", DecoderSeeds},
    {"log", LogSeeds},           {"encoding", EncodingSeeds}, {"instance", InstanceSeeds},
    {"text", TextSeeds},
};

}  // namespace

// Returns 2 on a wrong argument count or an unknown target, 1 when a seed file cannot be opened,
// and 0 after writing seed-0, seed-1 and so on, in list order.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <target> <folder>\n");
        return 2;
    }
    for (const Target& target : kTargets) {
        if (std::strcmp(target.name, argv[1]) != 0) continue;
        std::filesystem::create_directories(argv[2]);
        int number = 0;
        for (const Bytes& seed : target.seeds()) {
            std::string path = std::string(argv[2]) + "/seed-" + std::to_string(number++);
            FILE* file = std::fopen(path.c_str(), "wb");
            // Stops at the first file that will not open, so the seeds before it stay written.
            if (!file) return 1;
            std::fwrite(seed.data(), 1, seed.size(), file);
            std::fclose(file);
        }
        return 0;
    }
    std::fprintf(stderr, "fuzz_seeds: no target '%s'\n", argv[1]);
    return 2;
}
