#pragma once

#include <functional>

#include "platform/DisplayObject.h"
#include "platform/Picture.h"

namespace tandemlark::platform {

// Shows a picture at its pixel size from the origin (scale it with
// width/height or scaleX/scaleY), or a picture made on demand for a box of a
// given size at the output's scale (art). Touches hit its whole rectangle.
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(Context& context) : DisplayObject(context) {}
    Bitmap(Context& context, PicturePtr picture)
        : DisplayObject(context), picture_(std::move(picture)) {}

    // The picture (one given as a source: the one made last, made now at
    // scale 1 if none has been).
    const PicturePtr& picture() const;
    void setPicture(PicturePtr p);
    // A picture made only when first needed (drawn or asked for), shown on a
    // box of width x height: art that is never on screen costs nothing. The
    // source makes it for an output scale (its pixels are the box's size
    // times the scale), again whenever the scale it is drawn at changes.
    using PictureSource = std::function<PicturePtr(double scale)>;
    void setPictureSource(PictureSource source, int width, int height);
    // Smooth scaling is what the renderer does anyway; kept for callers.
    bool smoothing = true;

    Rectangle localBounds() const override;
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  private:
    mutable PicturePtr picture_;
    PictureSource source_;
    // The scale the source's picture was made at (0: none made yet).
    mutable double madeAt_ = 0;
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
