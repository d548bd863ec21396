/*
 * Bitmap draws either a fixed picture or one made lazily by a source for the current output scale.
 * Shape keeps convex polygon fills and a running bounding box over them. Both call invalidate
 * before changing what they draw and boundsChanged after it.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/RenderContext.h"

namespace tandemlark::platform {

// A given picture replaces any source, and madeAt_ returns to none made.
void Bitmap::setPicture(PicturePtr p) {
    invalidate();
    picture_ = std::move(p);
    source_ = nullptr;
    madeAt_ = 0;
    boundsChanged();
}

void Bitmap::setPictureSource(PictureSource source, int width, int height) {
    invalidate();
    picture_.reset();
    source_ = std::move(source);
    madeAt_ = 0;
    // Negative sizes become 0.
    sourceWidth_ = std::max(0, width);
    sourceHeight_ = std::max(0, height);
    boundsChanged();
}

const PicturePtr& Bitmap::picture() const {
    // When asked before any draw, the picture is made at scale 1; a later render at scale 2 makes
    // it again, since madeAt_ differs.
    if (source_ && madeAt_ == 0) {
        picture_ = source_(1);
        madeAt_ = 1;
    }
    return picture_;
}

Rectangle Bitmap::localBounds() const {
    // A source's bounds are its box, not its pixels: a 100x50 box drawn at scale 2 gets a 200x100
    // picture drawn into 100x50.
    if (source_) return {0, 0, double(sourceWidth_), double(sourceHeight_)};
    if (!picture_) return {};
    return {0, 0, double(picture_->width()), double(picture_->height())};
}

void Bitmap::render(RenderContext& ctx, const Matrix& world, double alpha, const Tint& tint) const {
    const Rectangle r = localBounds();
    if (source_) {
        // Source art that is off screen is never made.
        if (!ctx.onScreen(r, world)) return;  // not made until it shows
        if (madeAt_ != ctx.scale()) {
            picture_ = source_(ctx.scale());
            madeAt_ = ctx.scale();
        }
    }
    if (!picture_) return;
    // The whole picture is stretched into the bounds.
    const Rectangle pixels{0, 0, double(picture_->width()), double(picture_->height())};
    ctx.drawPicture(*picture_, pixels, r, world, alpha, tint);
}

void Shape::addPolygon(std::vector<Point> points, unsigned rgb, double alpha) {
    // Fewer than three points add nothing.
    if (points.size() < 3) return;
    Rectangle b{points[0].x, points[0].y, 0, 0};
    for (const auto& p : points) b = b.united({p.x, p.y, 0, 0});
    invalidate();
    // The first fill sets the bounds outright, so the empty default rectangle is never united in.
    bounds_ = hasBounds_ ? bounds_.united(b) : b;
    hasBounds_ = true;
    fills_.push_back({std::move(points), rgb, alpha});
    boundsChanged();
}

void Shape::addRect(const Rectangle& r, unsigned rgb, double alpha) {
    addPolygon({{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}}, rgb,
               alpha);
}

void Shape::addEllipse(const Rectangle& r, unsigned rgb, double alpha) {
    std::vector<Point> pts;
    // A 48-point polygon stands for the ellipse; angle 0 gives the middle of its right edge.
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back(
            {r.x + r.width / 2 * (1 + std::cos(a)), r.y + r.height / 2 * (1 + std::sin(a))});
    }
    addPolygon(std::move(pts), rgb, alpha);
}

std::vector<Point> roundedRectangle(const Rectangle& r, double radius) {
    // The radius is kept within 0 and half the shorter side: radius 30 on a 40x100 rectangle
    // becomes 20.
    radius = std::max(0.0, std::min({radius, r.width / 2, r.height / 2}));
    if (radius == 0)
        return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    std::vector<Point> pts;
    const Point centres[4] = {{r.right() - radius, r.y + radius},
                              {r.right() - radius, r.bottom() - radius},
                              {r.x + radius, r.bottom() - radius},
                              {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= 8; ++i) {
            // Each corner sweeps a quarter turn in 9 points; for c = 0 the angle runs from -pi/2
            // to 0, from the top edge round to the right edge.
            const double a = std::numbers::pi / 2 * (c - 1 + i / 8.0);
            pts.push_back(
                {centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    }
    return pts;
}

void Shape::addRoundRect(const Rectangle& r, double radius, unsigned rgb, double alpha) {
    addPolygon(roundedRectangle(r, radius), rgb, alpha);
}

void Shape::clear() {
    invalidate();
    fills_.clear();
    bounds_ = {};
    hasBounds_ = false;
    boundsChanged();
}

bool Shape::hitsArea(Point p) const {
    for (const auto& f : fills_) {
        // Convex polygons: the point is on one side of every edge.
        bool pos = false, neg = false;
        for (std::size_t i = 0; i < f.points.size(); ++i) {
            const Point a = f.points[i], b = f.points[(i + 1) % f.points.size()];
            // The sign of the cross product tells which side of edge a-b the point lies on; a
            // point on an edge gives 0 and counts as inside.
            const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            pos |= cross > 0;
            neg |= cross < 0;
        }
        // Edges all of one sign (or 0) put the point inside this fill, and any one fill is enough.
        if (!(pos && neg)) return true;
    }
    return false;
}

void Shape::render(RenderContext& ctx, const Matrix& world, double alpha, const Tint& tint) const {
    for (const auto& f : fills_) {
        // Fills of alpha 0 are skipped here but still take touches in hitsArea.
        if (f.alpha > 0) ctx.fillPolygon(f.points, world, f.rgb, alpha * f.alpha, tint);
    }
}

}  // namespace tandemlark::platform
