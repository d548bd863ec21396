#pragma once

#include <functional>

#include "platform/DisplayObject.h"
#include "platform/Picture.h"

namespace tandemlark::platform {

// Shows a picture at its pixel size from the origin (scale it with
// width/height or scaleX/scaleY). Touches hit its whole rectangle.
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(Context& context) : DisplayObject(context) {}
    Bitmap(Context& context, PicturePtr picture)
        : DisplayObject(context), picture_(std::move(picture)) {}

    // The picture, made now if it was given as a source.
    const PicturePtr& picture() const;
    void setPicture(PicturePtr p);
    // A picture made only when first needed (drawn or asked for), with the
    // pixel size it will have: art that is never on screen costs nothing.
    void setPictureSource(std::function<PicturePtr()> source, int width, int height);
    // Smooth scaling is what the renderer does anyway; kept for callers.
    bool smoothing = true;

    Rectangle localBounds() const override;
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  private:
    mutable PicturePtr picture_;
    mutable std::function<PicturePtr()> source_;
    int sourceWidth_ = 0, sourceHeight_ = 0;
};

// The outline of a rectangle with round corners, as a convex polygon.
std::vector<Point> roundedRectangle(const Rectangle& r, double radius);

// Art drawn from filled convex polygons, rectangles and ellipses. Fully
// transparent fills still take touches (hit areas).
class Shape : public DisplayObject {
  public:
    using DisplayObject::DisplayObject;

    struct Fill {
        std::vector<Point> points;
        unsigned rgb = 0;
        double alpha = 1;
    };

    void addRect(const Rectangle& r, unsigned rgb, double alpha = 1);
    void addRoundRect(const Rectangle& r, double radius, unsigned rgb, double alpha = 1);
    void addEllipse(const Rectangle& r, unsigned rgb, double alpha = 1);
    void addPolygon(std::vector<Point> points, unsigned rgb, double alpha = 1);
    void clear();
    const std::vector<Fill>& fills() const { return fills_; }

    Rectangle localBounds() const override { return bounds_; }
    bool hitsArea(Point local) const override;
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  private:
    std::vector<Fill> fills_;
    Rectangle bounds_;
    bool hasBounds_ = false;
};

}  // namespace tandemlark::platform
