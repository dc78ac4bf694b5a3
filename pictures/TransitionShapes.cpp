// SPDX-License-Identifier: MIT
// Every effect is a row of data driving one of a few loop shapes.
#include "pictures/TransitionShapes.h"

#include <cmath>

namespace {

// Each shape is one loop; the effects that share a shape differ only in their Effect row.
enum class Shape { Strips, Slide, Push, CornerWipe, CornerSlide, BandWipe, BandSlide,
                   EdgesIn, Grow, Pair, Grid, Snake, Blinds, Lattice, Dissolve };
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft, NoCorner };

struct Effect {
    Shape shape;
    bool vertical;   // the moving axis is y (strips, slides, pushes, bands, pairs, blinds, grid order)
    bool forward;    // the counter rises (or: blinds open forward, push brings the new picture from the far end)
    // Passed to every Pause of the effect: kFrameDelay, except 10 for effect 34 and 80 for effect
    // 44.
    int delay;
    // Used only by the corner shapes; single-corner effects leave the second as NoCorner, which
    // Corners skips.
    Corner corners[2];
};

const int kFrameDelay = 20;

constexpr Effect Along(Shape shape, bool vertical, bool forward, int delay = kFrameDelay) {
    return {shape, vertical, forward, delay, {NoCorner, NoCorner}};
}
constexpr Effect FromCorners(Shape shape, Corner first, Corner second = NoCorner) {
    return {shape, false, true, kFrameDelay, {first, second}};
}

// Index = effect number - 1.
const Effect kEffects[44] = {
    Along(Shape::Strips, false, true), Along(Shape::Strips, false, false),                        // 1-2
    Along(Shape::Strips, true, false), Along(Shape::Strips, true, true),                          // 3-4
    FromCorners(Shape::CornerWipe, TopLeft), FromCorners(Shape::CornerWipe, TopRight),            // 5-6
    FromCorners(Shape::CornerWipe, BottomRight), FromCorners(Shape::CornerWipe, BottomLeft),      // 7-8
    FromCorners(Shape::CornerWipe, TopLeft, BottomRight),                                         // 9
    FromCorners(Shape::CornerWipe, BottomLeft, TopRight),                                         // 10
    Along(Shape::BandWipe, false, true), Along(Shape::BandWipe, true, true),                      // 11-12
    Along(Shape::Slide, false, true), Along(Shape::Slide, false, false),                          // 13-14
    Along(Shape::Slide, true, false), Along(Shape::Slide, true, true),                            // 15-16
    FromCorners(Shape::CornerSlide, TopLeft), FromCorners(Shape::CornerSlide, TopRight),          // 17-18
    FromCorners(Shape::CornerSlide, BottomRight), FromCorners(Shape::CornerSlide, BottomLeft),    // 19-20
    FromCorners(Shape::CornerSlide, TopLeft, BottomRight),                                        // 21
    FromCorners(Shape::CornerSlide, TopRight, BottomLeft),                                        // 22
    Along(Shape::BandSlide, false, true), Along(Shape::BandSlide, true, true),                    // 23-24
    Along(Shape::EdgesIn, false, true), Along(Shape::Grow, false, true),                          // 25-26
    Along(Shape::Pair, false, false), Along(Shape::Pair, true, false),                            // 27-28
    Along(Shape::Pair, false, true), Along(Shape::Pair, true, true),                              // 29-30
    Along(Shape::Grid, false, true), Along(Shape::Grid, true, true),                              // 31-32
    Along(Shape::Snake, false, true), Along(Shape::Snake, true, true, 10),                        // 33-34
    Along(Shape::Blinds, false, true), Along(Shape::Blinds, false, false),                        // 35-36
    Along(Shape::Blinds, true, true), Along(Shape::Blinds, true, false),                          // 37-38
    Along(Shape::Push, false, true), Along(Shape::Push, false, false),                            // 39-40
    Along(Shape::Push, true, true), Along(Shape::Push, true, false),                              // 41-42
    Along(Shape::Lattice, false, true), Along(Shape::Dissolve, false, true, 80),                  // 43-44
};

// Coordinates along the effect's moving axis ("along") and across it; the
// horizontal and vertical variants of a shape are one loop.
struct Axis {
    StepWriter& out;
    bool vertical;
    int length() const { return vertical ? out.H : out.W; }
    int across() const { return vertical ? out.W : out.H; }
    // A fiftieth of the axis, in whole pixels: 800 gives 16, so a Sweep of 800 makes 51 frames, v
    // = 0, 16, ..., 800.
    int step() const { return length() / 50; }
    void Copy(int along, int alongSize, int at, int atSize, int fromAlong, int fromAt, bool back = false) {
        if (vertical)
            out.Copy(at, along, atSize, alongSize, fromAt, fromAlong, back);
        else
            out.Copy(along, at, alongSize, atSize, fromAlong, fromAt, back);
    }
    void CopySame(int along, int alongSize, int at, int atSize) { Copy(along, alongSize, at, atSize, along, at); }
};

// Calls frame(v) for v = 0, step, ... up to length, or from length down to 0.
template <typename Frame>
void Sweep(int length, int step, bool rising, int delay, StepWriter& out, Frame frame) {
    // The end value is included. When length is not a multiple of step, the last rising frame
    // stops below length. For 810 with step 16, v ends at 800.
    for (int v = rising ? 0 : length; rising ? v <= length : v >= 0; v += rising ? step : -step) {
        frame(v);
        out.Pause(delay);
    }
}

void Strips(const Effect& e, Axis a) {
    // Each frame copies one new strip, step wide, at the same place in the new picture. Backward
    // strips start at the far edge.
    Sweep(a.length(), a.step(), e.forward, e.delay, a.out, [&](int v) { a.CopySame(v, a.step(), 0, a.across()); });
}

void Slide(const Effect& e, Axis a) {
    int L = a.length();
    // Forward, the new picture's last v units fill 0..v, so it slides in from the near edge.
    // Backward, v falls from L and the picture's first L - v units fill v..L, so it slides in from
    // the far edge.
    Sweep(L, a.step(), e.forward, e.delay, a.out, [&](int v) {
        if (e.forward)
            a.Copy(0, v, 0, a.across(), L - v, 0);
        else
            a.Copy(v, L - v, 0, a.across(), 0, 0);
    });
}

void Push(const Effect& e, Axis a) {
    int L = a.length();
    // Push always counts d upwards; e.forward only picks the edge. Each frame first shifts the
    // back buffer's content by d, then fills the uncovered d units from the new picture.
    Sweep(L, a.step(), true, e.delay, a.out, [&](int d) {
        if (e.forward) {
            // The old content moves toward the start, and the new picture's first d units appear
            // at the far end.
            a.Copy(0, L - d, 0, a.across(), d, 0, true);
            a.Copy(L - d, d, 0, a.across(), 0, 0);
        } else {
            // The new picture's last d units appear at the start, and the back buffer's content
            // shifts toward the far end.
            a.Copy(0, d, 0, a.across(), L - d, 0);
            a.Copy(d, L - d, 0, a.across(), 0, 0, true);
        }
    });
}

void Corners(const Effect& e, StepWriter& out) {
    // i runs from 1 to 49, so the corner never reaches the full picture. With W = 1000 and i = 10,
    // the rectangle is 200 wide.
    for (int i = 1; i <= 49; i++) {
        int w = out.W * i / 50, h = out.H * i / 50;
        // Effects 9, 10, 21 and 22 grow two opposite corners in the same frame.
        for (Corner c : e.corners) {
            if (c == NoCorner) continue;
            bool right = c == TopRight || c == BottomRight;
            bool bottom = c == BottomRight || c == BottomLeft;
            int x = right ? out.W - w : 0, y = bottom ? out.H - h : 0;
            if (e.shape == Shape::CornerWipe)
                out.CopySame(x, y, w, h);
            else  // the picture's far corner enters first
                out.Copy(x, y, w, h, right ? 0 : out.W - w, bottom ? 0 : out.H - h);
        }
        out.Pause(e.delay);
    }
}

// 16 bands across the axis: even bands move forward along it, odd bands backward.
void Bands(const Effect& e, Axis a) {
    // The band thickness is A / 16, and band j starts at A * j / 16. With A = 600 and j = 3, the
    // band starts at 112.
    int L = a.length(), s = a.step(), A = a.across();
    Sweep(L, s, true, e.delay, a.out, [&](int v) {
        for (int odd = 0; odd < 2; odd++) {
            for (int j = odd; j < 16; j += 2) {
                int at = A * j / 16;
                // Wipe bands are one pixel thicker than A / 16, so the rounding of A * j / 16
                // leaves no gap between them. Even bands wipe from the start, odd bands from the
                // far end.
                if (e.shape == Shape::BandWipe)
                    a.CopySame(odd ? L - v : v, s, at, A / 16 + 1);
                else if (!odd)
                    a.Copy(0, v, at, A / 16, L - v, at);
                else
                    a.Copy(L - v, v, at, A / 16, 0, at);
            }
        }
    });
}

// Effects 25 to 30: a double t from 0 to 50 or back, f = t / 50.
void CentreAndEdges(const Effect& e, StepWriter& out) {
    // The loop makes 51 frames. Strips are a fiftieth of each side wide.
    const int W = out.W, H = out.H, sW = W / 50, sH = H / 50;
    for (double t = e.forward ? 0.0 : 50.0; e.forward ? t <= 50.0 : t >= 0.0; t += e.forward ? 1.0 : -1.0) {
        double f = t * 0.02;
        if (e.shape == Shape::EdgesIn) {
            // With W = 1000 and t = 25, the strips sit at x = 250 and x = 750 and move toward the
            // centre as t rises.
            int x = static_cast<int>((W / 2) * f), y = static_cast<int>((H / 2) * f);
            out.CopySame(x, 0, sW, H);
            out.CopySame(W - x, 0, sW, H);
            out.CopySame(0, y, W, sH);
            out.CopySame(0, H - y, W, sH);
        } else if (e.shape == Shape::Grow) {
            // The rectangle stays centred and grows to W * f by H * f. At t = 50 it covers the
            // whole picture.
            int x = static_cast<int>((1 - f) * (W / 2)), y = static_cast<int>((1 - f) * (H / 2));
            out.CopySame(x, y, static_cast<int>(W * f), static_cast<int>(H * f));
        } else {
            Axis a{out, e.vertical};
            // At t = 0, v is half the axis; at t = 50 it is 0. Rising t (effects 29-30) moves the
            // two strips from the centre out to the edges. Falling t (27-28) moves them from the
            // edges to the centre.
            int v = static_cast<int>((1 - f) * (a.length() / 2));
            a.CopySame(v, a.step(), 0, a.across());
            a.CopySame(a.length() - v, a.step(), 0, a.across());
        }
        out.Pause(e.delay);
    }
}

// The square root of 50, truncated to 7 cells per side.
const int kCells = static_cast<int>(std::sqrt(50.0));

// Rows y < H, columns x <= W; by rows or by columns.
void Grid(const Effect& e, StepWriter& out) {
    // With W = 703, cW is 100. Columns then start at 0 to 700, and the last one covers the 3
    // leftover pixels.
    const int cW = out.W / kCells, cH = out.H / kCells;
    auto cell = [&](int x, int y) {
        out.CopySame(x, y, cW, cH);
        out.Pause(e.delay);
    };
    if (!e.vertical) {
        for (int y = 0; y < out.H; y += cH)
            for (int x = 0; x <= out.W; x += cW) cell(x, y);
    } else {
        for (int x = 0; x <= out.W; x += cW)
            for (int y = 0; y < out.H; y += cH) cell(x, y);
    }
}

// Lines across the axis, cells along it, alternating direction. By rows the lines
// run while y < H, by columns while x <= W.
void Snake(const Effect& e, StepWriter& out) {
    Axis a{out, e.vertical};
    const int cAlong = a.length() / kCells, cAt = a.across() / kCells;
    // Lines alternate direction, so the copies trace one continuous zigzag.
    bool forward = true;
    for (int at = 0; e.vertical ? at <= a.across() : at < a.across(); at += cAt) {
        // A line of cells starts at every multiple of cAlong up to the full length, including the
        // length itself.
        for (int k = 0; k * cAlong <= a.length(); k++) {
            a.CopySame(forward ? k * cAlong : a.length() - k * cAlong, cAlong, at, cAt);
            out.Pause(e.delay);
        }
        // A backward line ends short of 0; its first cell is copied once more.
        if (!forward) a.CopySame(0, cAlong, at, cAt);
        forward = !forward;
    }
}

void Blinds(const Effect& e, Axis a) {
    const int L = a.length();
    // The slat spacing is fractional: L = 700 gives about 98.99. Slats start where p, truncated at
    // each step, lands: 0, 98, 196, and so on.
    const double pitch = L / std::sqrt(50.0);
    auto slats = [&](auto copy) {
        for (int p = 0; p <= L; p = static_cast<int>(p + pitch)) copy(p);
    };
    if (e.forward) {
        // Forward, each slat grows 2 pixels a frame from its own start until it is pitch wide.
        for (int i = 0; i <= pitch; i += 2) {
            slats([&](int p) { a.CopySame(p, i, 0, a.across()); });
            a.out.Pause(e.delay);
        }
    } else {
        for (int k = static_cast<int>(pitch); k >= 0; k -= 2) {
            // Backward, each slat's start moves from p + pitch back to p, so the slat opens from
            // its far side.
            slats([&](int p) { a.CopySame(p + k, static_cast<int>(pitch - k), 0, a.across()); });
            a.out.Pause(e.delay);
        }
    }
}

// A fixed 50-pixel pitch: vertical slats open half-way, then horizontal ones fully.
void Lattice(const Effect& e, StepWriter& out) {
    // The first pass opens vertical slats to 24 of their 50 pixels. The second pass covers the
    // rest with full horizontal slats.
    for (int s = 0; s <= 24; s += 2) {
        for (int x = 0; x < out.W; x += 50) out.CopySame(x, 0, s, out.H);
        out.Pause(e.delay);
    }
    for (int s = 0; s <= 50; s += 2) {
        for (int y = 0; y < out.H; y += 50) out.CopySame(0, y, out.W, s);
        out.Pause(e.delay);
    }
}

// Pass k copies every k-th cell of a 51 x 51 grid.
void Dissolve(const Effect& e, StepWriter& out) {
    const int sW = out.W / 50, sH = out.H / 50;
    // There are nine passes. Pass k copies the cells whose index 50 * j + c is a multiple of k, so
    // pass 1 finishes every cell. Cells copied in earlier passes are copied again.
    for (int k = 9; k >= 1; k--) {
        for (int j = 0; j <= 50; j++)
            for (int c = 0; c <= 50; c++)
                if ((50 * j + c) % k == 0) out.CopySame(out.W * c / 50, out.H * j / 50, sW, sH);
        out.Pause(e.delay);
    }
}

}  // namespace

void PlayEffectShape(int number, StepWriter& out) {
    // Out-of-range numbers make no call to out at all. Once the sink refuses a step, the loops
    // still run to their end, but StepWriter drops every later step.
    if (number < 1 || number > 44) return;
    const Effect& e = kEffects[number - 1];
    // The axis is built for every effect, but only the shapes given it read it.
    Axis axis{out, e.vertical};
    switch (e.shape) {
        case Shape::Strips: Strips(e, axis); break;
        case Shape::Slide: Slide(e, axis); break;
        case Shape::Push: Push(e, axis); break;
        case Shape::CornerWipe:
        case Shape::CornerSlide: Corners(e, out); break;
        case Shape::BandWipe:
        case Shape::BandSlide: Bands(e, axis); break;
        case Shape::EdgesIn:
        case Shape::Grow:
        case Shape::Pair: CentreAndEdges(e, out); break;
        case Shape::Grid: Grid(e, out); break;
        case Shape::Snake: Snake(e, out); break;
        case Shape::Blinds: Blinds(e, axis); break;
        case Shape::Lattice: Lattice(e, out); break;
        case Shape::Dissolve: Dissolve(e, out); break;
    }
}
