// SPDX-License-Identifier: MIT
// Which part of a photo a zoomed control shows: plain arithmetic on the photo's own
// pixels (its full resolution), so the gestures' effect can be checked as numbers.
#pragma once

struct ZoomRect {
    double left, top, width, height;
};

class ZoomView {
public:
    // Closest look: this many control pixels per photo pixel.
    static constexpr double kMaxScale = 16.0;

    // A photo of photoWidth x photoHeight in a control of width x height; back to fitted.
    void Reset(double photoWidth, double photoHeight, int width, int height);

    bool Zoomed() const { return zoomed_; }
    // Control pixels per photo pixel.
    double Scale() const { return zoomed_ ? scale_ : FitScale(); }
    double FitScale() const;
    // The part of the photo on the control, in photo pixels.
    ZoomRect Visible() const;
    // The photo's point at control point x, y.
    double PhotoX(double x) const { return Left() + x / Scale(); }
    double PhotoY(double y) const { return Top() + y / Scale(); }

    void Fit() { zoomed_ = false; }
    // The photo turned out factor times larger than counted: the same part stays on the
    // control, now counted in the larger photo's pixels.
    void Refine(double factor);
    // The photo's point under control point x, y stays there.
    void ZoomTo(double scale, double x, double y) { Pinch(scale / Scale(), x, y, x, y); }
    // Two fingers: the photo's point under their old midpoint fromX, fromY comes under the
    // new one toX, toY, and the scale follows their distance by factor.
    void Pinch(double factor, double fromX, double fromY, double toX, double toY);
    void ZoomBy(double factor, double x, double y) { ZoomTo(Scale() * factor, x, y); }
    // The photo's point photoX, photoY comes to the control's centre.
    void CentreOn(double scale, double photoX, double photoY);
    // Moves the photo with a finger moved by dx, dy control pixels; it stops at its edges.
    void Pan(double dx, double dy);
    // A double tap: fitted becomes 1:1 centred on the tap (twice the fitted scale when 1:1
    // would show less), anything else becomes fitted.
    void Toggle(double x, double y);
    // The scale of a closer look at the photo's own pixels from here.
    double OneToOne() const;

private:
    double Left() const;
    double Top() const;
    // Keeps the scale in range and the photo over the control where it can cover it.
    void Settle();

    double photoWidth_ = 1, photoHeight_ = 1;
    int width_ = 1, height_ = 1;
    bool zoomed_ = false;
    double scale_ = 1, left_ = 0, top_ = 0;
};
