// SPDX-License-Identifier: MIT
// Writes a few generated photos into a folder: landscape and portrait JPEGs, one BMP
// and one GIF. Their colours are laid out so that a test can tell from a few screen pixels
// that the photo is shown (left half red, right half blue on the first one).
//
// usage: glimmerdeck-samples FOLDER
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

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

// Vertical bars of eight colours.
Picture Bars(int w, int h) {
    static const int colours[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                      {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int* c = colours[x * 8 / w];
            p.Set(x, y, c[0], c[1], c[2]);
        }
    return p;
}

bool WriteJpeg(const Picture& p, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = p.width;
    info.image_height = p.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&p.rgb[static_cast<size_t>(info.next_scanline) * p.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 24-bit bottom-up BMP.
bool WriteBmp(const Picture& p, const std::string& path) {
    uint32_t rowBytes = (p.width * 3 + 3) & ~3u;
    uint32_t imageBytes = rowBytes * p.height;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, p.width);
    Put32(out, p.height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = p.height - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            out.push_back(c[2]);
            out.push_back(c[1]);
            out.push_back(c[0]);
        }
        while (out.size() - start < rowBytes) out.push_back(0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

// A GIF with a 64-entry palette: 4 levels per channel.
bool WriteGif(const Picture& p, const std::string& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    GifColorType colours[64];
    for (int i = 0; i < 64; ++i) {
        colours[i].Red = static_cast<GifByteType>(((i >> 4) & 3) * 85);
        colours[i].Green = static_cast<GifByteType>(((i >> 2) & 3) * 85);
        colours[i].Blue = static_cast<GifByteType>((i & 3) * 85);
    }
    ColorMapObject* map = GifMakeMapObject(64, colours);
    bool ok = map && EGifPutScreenDesc(gif, p.width, p.height, 6, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(p.width);
    for (int y = 0; ok && y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            line[x] = static_cast<GifPixelType>(((c[0] + 42) / 85) << 4 | ((c[1] + 42) / 85) << 2 | ((c[2] + 42) / 85));
        }
        ok = EGifPutLine(gif, line.data(), p.width) == GIF_OK;
    }
    if (map) GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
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
              WriteBmp(Bars(640, 480), folder + "/05-bars.bmp") &&
              WriteGif(Landscape(480, 320), folder + "/06-landscape.gif");
    if (!ok) std::fprintf(stderr, "%s: cannot write the samples into %s\n", argv[0], folder.c_str());
    return ok ? 0 : 1;
}
