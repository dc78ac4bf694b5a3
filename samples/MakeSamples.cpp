// SPDX-License-Identifier: MIT
// Writes a few generated photos into a folder: landscape and portrait JPEGs, one BMP
// and one GIF. Their colours are laid out so that a test can tell from a few screen pixels
// that the photo is shown (left half red, right half blue on the first one).
//
// usage: glimmerdeck-samples FOLDER
#include "tests/pictures/ImageFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width;
    int height;
    std::vector<uint8_t> rgb;  // top row first, R,G,B

    Picture(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {}
    void Set(int x, int y, int r, int g, int b) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>(r);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(b);
    }
    // 0x00RRGGBB, as the file writers take it.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
};

// Left half red, right half blue, a white bar across the middle third's top.
Picture Halves(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < h / 8 && x > w / 3 && x < 2 * w / 3)
                p.Set(x, y, 255, 255, 255);
            else if (x < w / 2)
                p.Set(x, y, 220, 30, 30);
            else
                p.Set(x, y, 30, 40, 220);
        }
    return p;
}

// Smooth colour gradients with a few sharp edges, like a sky over a horizon.
Picture Landscape(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            bool ground = fy > 0.6 + 0.05 * std::sin(fx * 12.0);
            if (ground)
                p.Set(x, y, 40 + static_cast<int>(60 * fx), 120 + static_cast<int>(80 * (1 - fy)), 40);
            else
                p.Set(x, y, 90 + static_cast<int>(100 * fy), 150 + static_cast<int>(80 * fy), 250);
        }
    return p;
}

// Portrait: green top half, yellow bottom half.
Picture Portrait(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) y < h / 2 ? p.Set(x, y, 30, 200, 60) : p.Set(x, y, 240, 220, 40);
    return p;
}

// Portrait: rainbow rings around a point above the middle, on deep blue.
Picture Rings(int w, int h) {
    static const int colours[6][3] = {{230, 40, 40}, {240, 140, 30}, {240, 220, 40},
                                      {50, 180, 70}, {40, 110, 230}, {140, 60, 200}};
    Picture p(w, h);
    double cx = w / 2.0, cy = h * 0.4, ring = w / 10.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int band = static_cast<int>(std::hypot(x - cx, y - cy) / ring);
            if (band < 6)
                p.Set(x, y, colours[band][0], colours[band][1], colours[band][2]);
            else
                p.Set(x, y, 20, 30, 90 + 60 * y / h);
        }
    return p;
}

bool WriteJpeg(const Picture& p, const std::string& path) {
    return fixtures::WriteFile(path, fixtures::MakeJpeg(p.width, p.height, [&p](int x, int y) { return p.At(x, y); },
                                                        fixtures::JpegKind::Colour, 90));
}

// A 24-bit BMP of vertical bars of eight colours.
bool WriteBars(int w, int h, const std::string& path) {
    const std::vector<uint32_t> colours = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    return fixtures::WriteFile(path, fixtures::MakeBmp(w, h, fixtures::BmpForm{24}, colours,
                                                       [w](int x, int) { return x * 8 / w; }));
}

// A GIF with a 64-entry palette: 4 levels per channel.
bool WriteGif(const Picture& p, const std::string& path) {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 64; ++i) palette.push_back(((i >> 4) & 3) * 85 << 16 | ((i >> 2) & 3) * 85 << 8 | (i & 3) * 85);
    auto level = [](uint32_t channel) { return static_cast<int>((channel + 42) / 85); };
    return fixtures::WriteFile(path, fixtures::MakeGif(p.width, p.height, palette, [&](int x, int y) {
        uint32_t c = p.At(x, y);
        return level(c >> 16) << 4 | level((c >> 8) & 255) << 2 | level(c & 255);
    }, false));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = WriteJpeg(Halves(1600, 1200), folder + "/01-halves.jpg") &&
              WriteJpeg(Landscape(2048, 1152), folder + "/02-landscape.jpg") &&
              WriteJpeg(Portrait(900, 1600), folder + "/03-portrait.jpg") &&
              WriteJpeg(Rings(1080, 1440), folder + "/04-rings.jpg") &&
              WriteBars(640, 480, folder + "/05-bars.bmp") &&
              WriteGif(Landscape(480, 320), folder + "/06-landscape.gif");
    if (!ok) std::fprintf(stderr, "%s: cannot write the samples into %s\n", argv[0], folder.c_str());
    return ok ? 0 : 1;
}
