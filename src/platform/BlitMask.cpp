#include "platform/BlitMask.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/MovieClip.h"
#include "platform/Picture.h"
#include "platform/RenderContext.h"

namespace tandemlark::platform {

namespace {

Rectangle intersect(const Rectangle& a, const Rectangle& b) {
    const double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
    if (r <= l || btm <= t) return {l, t, 0, 0};
    return {l, t, r - l, btm - t};
}

bool inside(const Rectangle& inner, const Rectangle& outer) {
    constexpr double eps = 1e-6;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps &&
           inner.right() <= outer.right() + eps && inner.bottom() <= outer.bottom() + eps;
}

// Containers that draw nothing of their own: their children can be visited
// one by one and skipped when outside the area being drawn.
bool plainContainer(const DisplayObject& o) {
    const std::type_info& t = typeid(o);
    return t == typeid(Sprite) || t == typeid(DisplayObjectContainer) || t == typeid(MovieClip);
}

// Draws the children of a container like DisplayObjectContainer::render does,
// leaving out those whose bounds (through `world`) miss `area`.
void drawChildren(RenderContext& ctx, const DisplayObjectContainer& parent, const Matrix& world,
                  double alpha, const Tint& tint, const Rectangle& area) {
    for (int i = 0, n = parent.numChildren(); i < n; ++i) {
        const DisplayObject& c = *parent.getChildAt(i);
        if (!c.visible() || c.timelineHidden() || c.alpha() <= 0) continue;
        const Matrix m = world * c.localMatrix();
        const Tint& t = c.tint().none() ? tint : c.tint();
        const double a = alpha * c.alpha();
        if (plainContainer(c)) {
            drawChildren(ctx, static_cast<const DisplayObjectContainer&>(c), m, a, t, area);
            continue;
        }
        const Rectangle local = c.localBounds();
        // Objects that report no bounds are drawn anyway.
        const bool known = local.width != 0 || local.height != 0;
        if (known && intersect(m.transform(local), area).empty()) continue;
        c.render(ctx, m, a, t);
    }
}

// Draws an object (its own visibility aside) clipped to `area`.
void drawCulled(RenderContext& ctx, const DisplayObject& o, const Matrix& world, double alpha,
                const Tint& tint, const Rectangle& area) {
    if (plainContainer(o)) {
        drawChildren(ctx, static_cast<const DisplayObjectContainer&>(o), world, alpha, tint, area);
    } else {
        o.render(ctx, world, alpha, tint);
    }
}

int maxTextureSide(SDL_Renderer* r, bool height) {
    int side = Picture::kMaxSide;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        const int m = height ? info.max_texture_height : info.max_texture_width;
        if (m > 0) side = std::min(side, m);
    }
    return side;
}

}  // namespace

BlitMask::BlitMask(DisplayObject& target, const Rectangle& window, std::uint32_t fillArgb)
    : target_(&target),
      targetLife_(target),
      width_(std::isfinite(window.width) ? std::max(0.0, window.width) : 0),
      height_(std::isfinite(window.height) ? std::max(0.0, window.height) : 0),
      fill_(fillArgb) {
    setX(window.x);
    setY(window.y);
    target.setVisible(false);
}

BlitMask::~BlitMask() {
    releaseTexture();
    if (targetLife_.alive()) target_->setVisible(true);
}

BlitMask* BlitMask::attach(DisplayObject& target, const Rectangle& window, std::uint32_t fillArgb) {
    DisplayObjectContainer* parent = target.parent();
    if (!parent) return nullptr;
    const int index = parent->getChildIndex(target);
    auto& mask =
        parent->addChildAt(std::make_unique<BlitMask>(target, window, fillArgb), index + 1);
    return static_cast<BlitMask*>(&mask);
}

void BlitMask::update(bool forceRecapture) {
    if (forceRecapture) stale_ = true;
    invalidate();
}

void BlitMask::setWindowSize(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    stale_ = true;
    invalidate();
}

void BlitMask::setMargin(double pixels) {
    if (!std::isfinite(pixels)) return;
    margin_ = std::max(0.0, pixels);
    stale_ = true;
}

void BlitMask::releaseTexture() const {
    if (texture_ && textureGeneration_ == RenderContext::generation()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texW_ = texH_ = 0;
}

void BlitMask::findOpaqueRows(SDL_Renderer* r, int w, int h) const {
    opaqueRows_.assign(std::size_t(h), (fill_ >> 24) == 0xff);
    if ((fill_ >> 24) == 0xff) return;
    pixels_.resize(std::size_t(w) * std::size_t(h));
    const SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w * 4) != 0) return;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels_.data() + std::size_t(y) * std::size_t(w);
        bool opaque = true;
        // Blending rounds: a translucent fill over an opaque pixel may leave
        // it at 253. Copying such a pixel outright changes it by under 3%.
        for (int x = 0; x < w && opaque; ++x) opaque = (row[x] >> 24) >= 0xf8;
        opaqueRows_[std::size_t(y)] = opaque;
    }
}

void BlitMask::capture(RenderContext& ctx, const Rectangle& win) const {
    SDL_Renderer* r = ctx.sdl();
    stale_ = false;
    ++captures_;
    contentBounds_ = target_->localBounds();

    const int maxW = maxTextureSide(r, false), maxH = maxTextureSide(r, true);
    double margin = margin_ >= 0 ? margin_ : win.height;
    margin = std::max(0.0, std::min(margin, (maxH - 2 - win.height) / 2));
    if (contentBounds_.height <= std::min(maxH - 2.0, win.height + 4 * margin)) {
        // Small enough to hold whole: never captured again for a move.
        band_ = {win.x, contentBounds_.y, win.width, contentBounds_.height};
    } else {
        // Most of the margin goes the way the window has been moving, so a
        // steady scroll needs fewer captures.
        double below = 0.5;
        if (captures_ > 1 && win.y > capturedAt_.y) below = 0.75;
        if (captures_ > 1 && win.y < capturedAt_.y) below = 0.25;
        band_ = {win.x, win.y - 2 * margin * (1 - below), win.width, win.height + 2 * margin};
    }
    capturedAt_ = win;

    // Whole pixels of the target, so the picture is copied without resampling.
    const Rectangle part = intersect(band_, contentBounds_);
    held_ = {};
    direct_ = false;
    if (part.empty()) return;
    const double x0 = std::floor(part.x), y0 = std::floor(part.y);
    const int w = std::min(maxW, int(std::ceil(part.right()) - x0));
    const int h = std::min(maxH, int(std::ceil(part.bottom()) - y0));
    if (w <= 0 || h <= 0) return;

    if (textureGeneration_ != RenderContext::generation()) texture_ = nullptr;
    if (!texture_ || texW_ < w || texH_ < h) {
        releaseTexture();
        // Sized for a whole band, so later captures reuse it.
        const int tw = std::clamp(int(std::ceil(band_.width)) + 1, w, maxW);
        const int th = std::clamp(int(std::ceil(band_.height)) + 1, h, maxH);
        texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!texture_) {
            direct_ = true;
            return;
        }
        textureGeneration_ = RenderContext::generation();
        texW_ = tw;
        texH_ = th;
    }
    if (!ctx.beginTarget(texture_)) {
        releaseTexture();
        direct_ = true;
        return;
    }
    direct_ = false;
    Uint8 pr, pg, pb, pa;
    SDL_GetRenderDrawColor(r, &pr, &pg, &pb, &pa);
    SDL_SetRenderDrawColor(r, Uint8(fill_ >> 16), Uint8(fill_ >> 8), Uint8(fill_),
                           Uint8(fill_ >> 24));
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, pr, pg, pb, pa);
    held_ = {x0, y0, double(w), double(h)};
    const Matrix origin{1, 0, 0, 1, -x0, -y0};
    drawCulled(ctx, *target_, origin, 1.0, target_->tint(), {0, 0, double(w), double(h)});
    findOpaqueRows(r, w, h);
    ctx.endTarget();
}

void BlitMask::render(RenderContext& ctx, const Matrix& world, double alpha, const Tint&) const {
    if (width_ <= 0 || height_ <= 0 || alpha <= 0) return;
    const Rectangle window{0, 0, width_, height_};
    const Rectangle onStage = world.transform(window);
    ctx.pushClip(onStage);
    // The target's place relative to the mask, whatever their parents.
    const bool alive = targetLife_.alive();
    const Matrix rel = worldMatrix().inverted() * (alive ? target_->worldMatrix() : Matrix{});
    const double det = rel.a * rel.d - rel.b * rel.c;
    const bool drawable = alive && det != 0 && std::isfinite(det) && target_->alpha() > 0;
    const Rectangle win = drawable ? rel.inverted().transform(window) : Rectangle{};
    if (drawable) {
        if (textureGeneration_ != RenderContext::generation()) {
            texture_ = nullptr;
            stale_ = true;
        }
        if (!stale_) {
            // Only the part of the window the target reaches needs pixels.
            const Rectangle needed = intersect(win, contentBounds_);
            if (!needed.empty() && !inside(needed, band_)) stale_ = true;
        }
        if (stale_) capture(ctx, win);
    }
    const double fillAlpha = double(fill_ >> 24) / 255.0;
    const bool covered = drawable && texture_ && fillAlpha >= 1 && inside(win, held_);
    if (fillAlpha > 0 && !covered) {
        ctx.fillPolygon({{0, 0}, {width_, 0}, {width_, height_}, {0, height_}}, world,
                        fill_ & 0xffffffu, alpha * fillAlpha, Tint{});
    }
    if (!drawable) {
        ctx.popClip();
        return;
    }
    const double a = alpha * target_->alpha();
    const Rectangle vis = intersect(win, held_);
    if (texture_ && !vis.empty()) {
        const double sx0 = std::max(0.0, std::floor(vis.x - held_.x));
        const double sx1 = std::min(held_.width, std::ceil(vis.right() - held_.x));
        const int sy0 = std::max(0, int(std::floor(vis.y - held_.y)));
        const int sy1 = std::min(int(held_.height), int(std::ceil(vis.bottom() - held_.y)));
        // Runs of opaque rows are copied as they are; the others are blended.
        const bool solid = a >= 1;
        for (int row = sy0; row < sy1;) {
            const bool opaque = solid && opaqueRows_[std::size_t(row)];
            int next = row + 1;
            while (next < sy1 && (solid && opaqueRows_[std::size_t(next)]) == opaque) ++next;
            SDL_SetTextureBlendMode(texture_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const Rectangle src{sx0, double(row), sx1 - sx0, double(next - row)};
            const Rectangle dst{held_.x + sx0, held_.y + row, src.width, src.height};
            ctx.drawTexture(texture_, texW_, texH_, src, dst, world * rel, a);
            row = next;
        }
    } else if (direct_) {
        // No picture could be made: draw the target itself, clipped.
        drawCulled(ctx, *target_, world * rel, a, target_->tint(), onStage);
    }
    ctx.popClip();
}

}  // namespace tandemlark::platform
