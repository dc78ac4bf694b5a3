// SPDX-License-Identifier: MIT
#include "toolkit/ZoomView.h"

#include <algorithm>

namespace {

// Where the view's near edge lies along one axis: centred when the photo is shorter than
// the control, else kept within the photo.
double Place(double near, double extent, double photoExtent) {
    // A control wider than the photo (both in photo pixels) gets a negative near edge, half the
    // spare room, and near is ignored: extent 200 over a photo 100 wide gives -50.
    if (extent >= photoExtent) return (photoExtent - extent) / 2;
    return std::clamp(near, 0.0, photoExtent - extent);
}

}  // namespace

void ZoomView::Reset(double photoWidth, double photoHeight, int width, int height) {
    photoWidth_ = std::max(photoWidth, 1.0);
    photoHeight_ = std::max(photoHeight, 1.0);
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    zoomed_ = false;
}

// Positions grow and the scale shrinks by the same factor, so each control point keeps its spot:
// factor 2 turns left 10, scale 4 into left 20, scale 2, and PhotoX(8) goes from 12 to 24.
void ZoomView::Refine(double factor) {
    photoWidth_ *= factor;
    photoHeight_ *= factor;
    left_ *= factor;
    top_ *= factor;
    scale_ /= factor;
}

double ZoomView::FitScale() const { return std::min(width_ / photoWidth_, height_ / photoHeight_); }

// Fitted, the limiting axis gets edge 0 and the other is centred: a control of 800 x 600 over a
// 4000 x 2000 photo fits at 0.2, spans 3000 photo rows over 2000, and Top is -500.
double ZoomView::Left() const { return zoomed_ ? left_ : Place(0, width_ / FitScale(), photoWidth_); }
double ZoomView::Top() const { return zoomed_ ? top_ : Place(0, height_ / FitScale(), photoHeight_); }

ZoomRect ZoomView::Visible() const {
    double scale = Scale();
    double left = std::max(Left(), 0.0), top = std::max(Top(), 0.0);
    double right = std::min(Left() + width_ / scale, photoWidth_);
    double bottom = std::min(Top() + height_ / scale, photoHeight_);
    return {left, top, right - left, bottom - top};
}

void ZoomView::Settle() {
    scale_ = std::min(scale_, kMaxScale);
    // A tiny slack keeps a view that is the fitted one, give or take rounding, fitted.
    if (scale_ <= FitScale() * (1 + 1e-9)) {
        zoomed_ = false;
        return;
    }
    zoomed_ = true;
    left_ = Place(left_, width_ / scale_, photoWidth_);
    top_ = Place(top_, height_ / scale_, photoHeight_);
}

void ZoomView::Pinch(double factor, double fromX, double fromY, double toX, double toY) {
    // The photo point is read before scale_ changes, since PhotoX uses the current scale; Settle
    // may then fall back to fitted or stop the view at an edge.
    double photoX = PhotoX(fromX), photoY = PhotoY(fromY);
    scale_ = std::min(Scale() * factor, kMaxScale);
    left_ = photoX - toX / scale_;
    top_ = photoY - toY / scale_;
    Settle();
}

void ZoomView::CentreOn(double scale, double photoX, double photoY) {
    scale_ = std::min(scale, kMaxScale);
    left_ = photoX - width_ / 2.0 / scale_;
    top_ = photoY - height_ / 2.0 / scale_;
    Settle();
}

void ZoomView::Pan(double dx, double dy) {
    if (!zoomed_) return;
    left_ -= dx / scale_;
    top_ -= dy / scale_;
    Settle();
}

double ZoomView::OneToOne() const {
    double fit = FitScale();
    return fit < 1 ? 1.0 : 2 * fit;
}

// With a fitted scale of 16 or more, OneToOne is clamped to kMaxScale, which Settle finds no
// closer than fitted, so the view stays fitted.
void ZoomView::Toggle(double x, double y) {
    if (zoomed_) return Fit();
    CentreOn(OneToOne(), PhotoX(x), PhotoY(y));
}
