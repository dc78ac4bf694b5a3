// SPDX-License-Identifier: MIT
// Zoom on a 24 MP photo at 1920x1080 (headless backend): the per-frame cost of a pinch of
// 60 steps and of a pan of 60 steps, against one full-screen copy as the yardstick; and
// the time from a double tap to 1:1 with the photo's own pixels drawn, against djpeg
// decoding the whole photo, in interleaved rounds.
//
// usage: GLIMMERDECK_BACKEND=headless GLIMMERDECK_SCREEN=1920x1080 bench_zoom [ROUNDS]
#include "bench/gdi/Photo.h"
#include "toolkit/cwImage.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

LPARAM Point(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

// One frame: the input, then the paint it asks for.
template <typename Input>
double Frame(cwImage& image, Input input) {
    Clock::time_point start = Clock::now();
    input();
    UpdateWindow(image.GetHandle());
    return Since(start);
}

struct Frames {
    std::vector<double> pinch, pan, yardstick;
    // How often the worst pinch frame of a round was its first.
    int firstWorst = 0;
};

// Fingers 200 pixels apart about the screen's middle open to 1400 (seven times the scale),
// then the pen pans 60 steps of 24 pixels to the left and back.
void Gesture(cwImage& image, HDC screen, HDC fitted, Frames& frames) {
    HWND h = image.GetHandle();
    image.ZoomFit();
    UpdateWindow(h);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(860, 540));
    size_t first = frames.pinch.size();
    for (int step = 1; step <= 60; step++) {
        WORD distance = WORD(200 + step * 20);
        frames.pinch.push_back(Frame(image, [&] {
            // The second finger's arrival and its first move land in the first frame.
            if (step == 1) SendMessageW(h, WM_GESTURE, MAKEWPARAM(GID_BEGIN, 200), Point(960, 540));
            SendMessageW(h, WM_GESTURE, MAKEWPARAM(GID_ZOOM, distance), Point(960, 540));
        }));
        frames.yardstick.push_back(Frame(image, [&] { BitBlt(screen, 0, 0, 1920, 1080, fitted, 0, 0, SRCCOPY); }));
    }
    auto round = frames.pinch.begin() + static_cast<std::ptrdiff_t>(first);
    frames.firstWorst += std::max_element(round, frames.pinch.end()) == round;
    SendMessageW(h, WM_GESTURE, MAKEWPARAM(GID_END, 1400), Point(960, 540));
    SendMessageW(h, WM_LBUTTONUP, 0, Point(860, 540));
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(1800, 540));
    for (int step = 1; step <= 60; step++) {
        int x = 1800 - (step <= 30 ? step : 60 - step) * 24;
        frames.pan.push_back(Frame(image, [&] { SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, Point(x, 540)); }));
    }
    SendMessageW(h, WM_LBUTTONUP, 0, Point(1800, 540));
}

// djpeg's whole decode of the photo, as a process of its own.
double Djpeg(const std::string& photo) {
    std::string command = "djpeg -bmp -outfile /dev/null '" + photo + "'";
    Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return Since(start);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int width = 6000, height = 4000;
    std::string photo = (std::filesystem::temp_directory_path() / "glimmerdeck-bench-zoom-24mp.jpg").string();
    {
        std::vector<uint8_t> bgr = gdi_bench::MakePhoto(width, height);
        std::vector<uint8_t> jpeg = gdi_bench::EncodeJpeg(bgr, width, height, 90);
        FILE* file = std::fopen(photo.c_str(), "wb");
        if (!file || std::fwrite(jpeg.data(), 1, jpeg.size(), file) != jpeg.size()) return 1;
        std::fclose(file);
    }

    cwWindow window;
    window.Create("Zoom bench");
    cwImage image;
    image.Create(&window);
    window.AddChild(&image);
    image.Move(0, 0, 1920, 1080);
    if (!image.Picture.Load(photo.c_str(), 1920, 1080)) return 1;
    UpdateWindow(image.GetHandle());
    HDC screen = GetDC(image.GetHandle());
    HDC fitted = image.Picture.Render(image.GetHandle(), 1920, 1080);

    Frames frames;
    std::vector<double> tap, djpeg;
    for (int round = 0; round < rounds; round++) {
        Gesture(image, screen, fitted, frames);
        image.ZoomFit();
        UpdateWindow(image.GetHandle());
        Clock::time_point start = Clock::now();
        image.ZoomToggle(960, 540);
        image.WaitForDetail();
        UpdateWindow(image.GetHandle());
        tap.push_back(Since(start));
        djpeg.push_back(Djpeg(photo));
        fitted = image.Picture.Render(image.GetHandle(), 1920, 1080);
    }
    ReleaseDC(image.GetHandle(), screen);
    std::remove(photo.c_str());

    double copy = Median(frames.yardstick);
    std::printf("photo %dx%d, screen 1920x1080, %d rounds\n", width, height, rounds);
    std::printf("yardstick: full-screen copy  median %.2f ms\n", copy);
    std::printf("pinch frame  median %.2f ms  worst %.2f ms  (%.1fx the copy; the first frame was the worst in %d of %d rounds)\n",
                Median(frames.pinch), Worst(frames.pinch), Median(frames.pinch) / copy, frames.firstWorst, rounds);
    std::printf("pan frame    median %.2f ms  worst %.2f ms  (%.1fx the copy)\n", Median(frames.pan), Worst(frames.pan),
                Median(frames.pan) / copy);
    std::printf("double tap to 1:1 with the photo's own pixels  median %.1f ms\n", Median(tap));
    std::printf("djpeg whole decode                             median %.1f ms\n", Median(djpeg));
    std::printf("ratio (target at most 1.0): %.2f\n", Median(tap) / Median(djpeg));
    return 0;
}
