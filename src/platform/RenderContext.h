#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Tracked.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace tandemlark::platform {

class Picture;

// Drawing primitives over an SDL renderer, in output pixels through a world
// transform (the stage's transform starts with the output scale). Every
// primitive is a textured or filled triangle list, so rotation and scaling
// cost nothing extra. GPU copies (textures) are made for one render context
// and go with its renderer (see TextureTie).
class RenderContext : public Tracked {
  public:
    // `surface`: the memory the renderer draws into, when it is the software
    // renderer of a headless stage (some drawing is done there directly).
    explicit RenderContext(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    // Output pixels per stage pixel, and the output area the stage covers
    // (the visible area when no clip is pushed). Whatever is rasterized for
    // drawing (text, art, captured strips) is made at this scale, so it is
    // copied to the output without being scaled again. Set by the renderer
    // before each draw; 1 and the 640 x 960 stage until then.
    void setOutput(double scale, const Rectangle& area);
    double scale() const { return scale_; }

    // Draws the picture's pixels `src` (in picture pixels) onto the local
    // rectangle `dst`, through `world`.
    void drawPicture(const Picture& picture, const Rectangle& src, const Rectangle& dst,
                     const Matrix& world, double alpha, const Tint& tint);
    // Draws a texture whose pixels are white glyphs, coloured.
    void drawMask(SDL_Texture* texture, int texW, int texH, const Rectangle& dst,
                  const Matrix& world, unsigned rgb, double alpha);
    // Draws a picture turned a quarter turn from its turned copy (made once
    // and kept with the picture); false, with nothing drawn, when the world
    // is no quarter turn or the picture would be scaled or cut.
    bool drawTurnedCopy(const Picture& picture, const Rectangle& src, const Rectangle& dst,
                        const Matrix& world, double alpha);
    // Blends ARGB pixels (upright, at their own size, onto the local
    // rectangle `dst`) faded by `alpha` straight into the memory the software
    // renderer draws into; false when that does not apply (then draw the
    // texture made from them).
    bool blendFaded(const SDL_Surface* pixels, const Rectangle& src, const Rectangle& dst,
                    const Matrix& world, double alpha);
    // Whether the context draws into memory (headless software).
    bool drawsInMemory() const { return surface_ != nullptr; }

    // Fills a convex polygon given in local coordinates.
    void fillPolygon(const std::vector<Point>& points, const Matrix& world, unsigned rgb,
                     double alpha, const Tint& tint);

    // Draws the texture's pixels `src` (in texture pixels) onto the local
    // rectangle `dst`: a plain copy when `world` only moves and scales.
    void drawTexture(SDL_Texture* texture, int texW, int texH, const Rectangle& src,
                     const Rectangle& dst, const Matrix& world, double alpha);

    // Draws into a target texture (made with SDL_TEXTUREACCESS_TARGET) until
    // endTarget(); clips pushed before do not apply there and come back after.
    bool beginTarget(SDL_Texture* target);
    void endTarget();

    // Whether a local rectangle drawn through `world` reaches the visible area.
    bool onScreen(const Rectangle& local, const Matrix& world) const;
    // Where drawing can land now, in the space `world` matrices map to: the
    // innermost clip, or the output's area when none is pushed.
    Rectangle visibleArea() const { return clips_.empty() ? output_ : clips_.back(); }

    // Restricts drawing to a rectangle of output pixels (nested clips
    // intersect).
    void pushClip(const Rectangle& stageRect);
    void popClip();

  private:
    void drawQuad(SDL_Texture* tex, float u0, float v0, float u1, float v1, const Rectangle& dst,
                  const Matrix& world, unsigned rgb, double alpha);
    void applyClip();
    // Whether points all lie beyond one edge of the visible area.
    bool offScreen(const Point* p, int n = 4) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    double scale_ = 1;
    Rectangle output_{0, 0, 640, 960};
    std::vector<Rectangle> clips_;
    struct SavedTarget {
        SDL_Texture* target;
        std::vector<Rectangle> clips;
    };
    std::vector<SavedTarget> targets_;
};

// Which render context a holder's GPU copies were made for. Copies made for
// another context, or for one that is gone, are stale: they went (or go) with
// that context's renderer, so they are dropped without being destroyed.
class TextureTie {
  public:
    // Whether copies made now may be used with `ctx`.
    bool madeFor(const RenderContext& ctx) const { return ctx_ == &ctx && life_.alive(); }
    // Whether the copies must still be destroyed by their holder.
    bool owned() const { return life_.alive(); }
    void tie(const RenderContext& ctx) { ctx_ = &ctx, life_ = Liveness(ctx); }

  private:
    const RenderContext* ctx_ = nullptr;
    Liveness life_;
};

// Mixes a colour toward a tint.
unsigned tinted(unsigned rgb, const Tint& tint);

}  // namespace tandemlark::platform
