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

Rectangle scaled(const Rectangle& r, double k) {
    return k == 1 ? r : Rectangle{r.x * k, r.y * k, r.width * k, r.height * k};
}

bool inside(const Rectangle& inner, const Rectangle& outer) {
    constexpr double eps = 1e-6;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps &&
           inner.right() <= outer.right() + eps && inner.bottom() <= outer.bottom() + eps;
}

// Containers that draw nothing of their own: their children can be visited
// one by one and skipped when outside the area being drawn.
bool plainContainer(const DisplayObject& o) {
    const auto* c = dynamic_cast<const DisplayObjectContainer*>(&o);
    return c && c->plain();
}

// The child's own transform; no trigonometry for the usual unrotated child.
Matrix localMatrixOf(const DisplayObject& o) {
    if (o.rotation() == 0) return {o.scaleX(), 0, 0, o.scaleY(), o.x(), o.y()};
    return o.localMatrix();
}

// Draws the children of a container like DisplayObjectContainer::render does,
// leaving out those whose bounds (through `world`) miss `area`.
void drawChildren(RenderContext& ctx, const DisplayObjectContainer& parent, const Matrix& world,
                  double alpha, const Tint& tint, const Rectangle& area) {
    for (int i = 0, n = parent.numChildren(); i < n; ++i) {
        const DisplayObject& c = *parent.getChildAt(i);
        if (!c.visible() || c.timelineHidden() || c.alpha() <= 0) continue;
        const Matrix m = world * localMatrixOf(c);
        const Tint& t = c.tint().none() ? tint : c.tint();
        const double a = alpha * c.alpha();
        if (plainContainer(c)) {
            drawChildren(ctx, static_cast<const DisplayObjectContainer&>(c), m, a, t, area);
            continue;
        }
        const Rectangle local = c.localBounds();
        // Objects that report no bounds are drawn anyway.
        const bool known = local.width != 0 || local.height != 0;
        if (known && m.transform(local).intersected(area).empty()) continue;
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

// How far above and left of a strip its drawing coordinates stay positive.
constexpr int kGuard = 1024;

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
    : DisplayObject(target.context()),
      target_(&target),
      targetLife_(target),
      width_(std::isfinite(window.width) ? std::max(0.0, window.width) : 0),
      height_(std::isfinite(window.height) ? std::max(0.0, window.height) : 0),
      fill_(fillArgb) {
    setX(window.x);
    setY(window.y);
    target.setVisible(false);
    target.setShownThrough(this);
}

BlitMask::~BlitMask() {
    releaseTextures();
    if (targetLife_.alive()) {
        target_->setShownThrough(nullptr);
        target_->setVisible(true);
    }
}

BlitMask* BlitMask::attach(DisplayObject& target, const Rectangle& window, std::uint32_t fillArgb) {
    DisplayObjectContainer* parent = target.parent();
    if (!parent) return nullptr;
    const int index = parent->getChildIndex(target);
    auto& mask =
        parent->addChildAt(std::make_unique<BlitMask>(target, window, fillArgb), index + 1);
    return static_cast<BlitMask*>(&mask);
}

namespace {
// The rows two areas cover together; an area of no height covers none.
Rectangle rowsOf(const Rectangle& a, const Rectangle& b) {
    if (!(b.height > 0)) return a;
    if (!(a.height > 0)) return b;
    const double top = std::min(a.y, b.y);
    return {0, top, 0, std::max(a.bottom(), b.bottom()) - top};
}
// Whether `o` lies within `ancestor` (a descendant of it).
bool within(const DisplayObject& o, const DisplayObject& ancestor) {
    for (const DisplayObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}
// Beyond this many changed objects in one frame, every strip is captured
// again: cheaper than tracking each.
constexpr std::size_t kMaxChanges = 64;
}  // namespace

void BlitMask::proxiedChange(const DisplayObject& target, const DisplayObject& changed) const {
    if (&target != target_ || stale_) return;
    const Rectangle now = changed.getBounds(target_);
    for (Change& c : changes_) {
        if (c.object == &changed) {
            c.covered = rowsOf(c.covered, now);
            return;
        }
    }
    if (changes_.size() >= kMaxChanges) {
        stale_ = true;
        changes_.clear();
        return;
    }
    changes_.push_back({&changed, Liveness(changed), rowsOf({}, now)});
}

void BlitMask::showingMayHaveChanged() {
    if (targetLife_.alive()) target_->showingMayHaveChanged();
}

void BlitMask::dropChanged() const {
    for (const Change& c : changes_) {
        Rectangle rows = c.covered;
        if (c.life.alive() && within(*c.object, *target_))
            rows = rowsOf(rows, c.object->getBounds(target_));
        if (!(rows.height > 0)) continue;
        const std::int64_t first = stripOf(std::floor(rows.y));
        const std::int64_t last = stripOf(std::ceil(rows.bottom()) - 1);
        for (Strip& s : strips_) {
            if (s.held && s.index >= first && s.index <= last) s.held = false;
        }
    }
    changes_.clear();
}

void BlitMask::update(bool forceRecapture) {
    if (forceRecapture) stale_ = true;
    invalidate();
}

void BlitMask::setWindowSize(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    invalidate();
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    boundsChanged();
    stale_ = true;
}

void BlitMask::setMargin(double pixels) {
    if (!std::isfinite(pixels)) return;
    margin_ = std::max(0.0, pixels);
    stale_ = true;
}

std::int64_t BlitMask::stripOf(double row) {
    return std::int64_t(std::floor(row / kStripHeight));
}

void BlitMask::release(Strip& strip) const {
    if (strip.texture && tie_.owned()) SDL_DestroyTexture(strip.texture);
    strip.texture = nullptr;
    strip.held = false;
}

void BlitMask::releaseTextures() const {
    for (Strip& s : strips_) release(s);
}

void BlitMask::reset(SDL_Renderer* r, const Rectangle& win) const {
    stale_ = false;
    direct_ = false;
    lastTop_ = win.y;
    for (Strip& s : strips_) s.held = false;

    const Rectangle bounds = scaled(target_->localBounds(), scale_);
    contentLeft_ = bounds.x;
    contentRight_ = bounds.right();
    rowTop_ = std::floor(bounds.y);
    rowBottom_ = std::ceil(bounds.bottom());
    const Rectangle part = Rectangle{win.x, bounds.y, win.width, bounds.height}.intersected(bounds);
    colX_ = int(std::floor(part.x));
    colW_ =
        part.empty() ? 0 : std::min(maxTextureSide(r, false), int(std::ceil(part.right())) - colX_);
    if (colW_ <= 0 || rowBottom_ <= rowTop_) {
        colW_ = 0;
        return;
    }
    if (colW_ != texW_) releaseTextures();
    texW_ = colW_;

    // The margin is bounded so the ring's memory is, whatever is asked.
    double margin = margin_ >= 0 ? margin_ * scale_ : win.height;
    margin = std::clamp(margin, 0.0, double(Picture::kMaxSide));
    const std::int64_t contentStrips = stripOf(rowBottom_ - 1) - stripOf(rowTop_) + 1;
    // Short targets are kept whole: moving the window never captures again.
    whole_ = rowBottom_ - rowTop_ <= win.height + 4 * margin;
    // Most of the band goes the way the window moves, so a steady scroll
    // finds its strips ready.
    ahead_ = 1.5 * margin;
    behind_ = 0.5 * margin;
    const std::int64_t slots =
        whole_ ? contentStrips
               : std::int64_t(std::ceil((win.height + 2 * margin) / kStripHeight)) + 4;
    while (std::int64_t(strips_.size()) > slots) {
        release(strips_.back());
        strips_.pop_back();
    }
    strips_.resize(std::size_t(slots));
}

std::pair<double, double> BlitMask::band(const Rectangle& win) const {
    if (whole_) return {rowTop_, rowBottom_};
    double above = (ahead_ + behind_) / 2, below = above;
    if (heading_ > 0) above = behind_, below = ahead_;
    if (heading_ < 0) above = ahead_, below = behind_;
    return {std::max(rowTop_, win.y - above), std::min(rowBottom_, win.bottom() + below)};
}

double BlitMask::focusOf(const Rectangle& win) const {
    const int toward = heading_ < 0 ? -1 : 1;
    return (win.y + win.bottom()) / 2 + toward * (ahead_ - behind_) / 2;
}

BlitMask::Strip* BlitMask::find(std::int64_t index) const {
    for (Strip& s : strips_)
        if (s.held && s.index == index) return &s;
    return nullptr;
}

bool BlitMask::capture(RenderContext& ctx, std::int64_t index, double focus) const {
    // A free slot, or the strip farthest from where the window is going.
    Strip* slot = nullptr;
    double farthest = -1;
    for (Strip& s : strips_) {
        if (!s.held) {
            slot = &s;
            break;
        }
        if (s.index >= shownFirst_ && s.index <= shownLast_) continue;
        const double distance = std::abs((double(s.index) + 0.5) * kStripHeight - focus);
        if (distance > farthest) farthest = distance, slot = &s;
    }
    if (!slot) return false;
    slot->held = false;

    SDL_Renderer* r = ctx.sdl();
    if (!slot->texture) {
        slot->texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          colW_, kStripHeight);
        if (!slot->texture) return false;
    }
    if (!ctx.beginTarget(slot->texture)) {
        release(*slot);
        return false;
    }
    Uint8 pr, pg, pb, pa;
    SDL_GetRenderDrawColor(r, &pr, &pg, &pb, &pa);
    SDL_SetRenderDrawColor(r, Uint8(fill_ >> 16), Uint8(fill_ >> 8), Uint8(fill_),
                           Uint8(fill_ >> 24));
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, pr, pg, pb, pa);
    // The software renderer cuts vertex coordinates toward zero: a shape
    // that starts above the strip (negative) would land a pixel off from
    // where it lands on the stage. So the strip is drawn through a viewport
    // that starts kGuard pixels above and left of it, where such coordinates
    // are positive as they are on the stage.
    const double top = double(index) * kStripHeight;
    const SDL_Rect guarded{-kGuard, -kGuard, colW_ + kGuard, kStripHeight + kGuard};
    const bool viewport = SDL_RenderSetViewport(r, &guarded) == 0;
    const double shift = viewport ? kGuard : 0;
    const Rectangle strip{shift, shift, double(colW_), kStripHeight};
    ctx.pushClip(strip);
    const Matrix origin{scale_, 0, 0, scale_, shift - colX_, shift - top};
    drawCulled(ctx, *target_, origin, 1.0, target_->tint(), strip);
    ctx.popClip();
    if (viewport) SDL_RenderSetViewport(r, nullptr);
    findOpaqueRows(r, *slot, int(std::max(rowTop_, top) - top),
                   int(std::min(rowBottom_, top + kStripHeight) - top));
    ctx.endTarget();
    slot->index = index;
    slot->held = true;
    ++captures_;
    return true;
}

void BlitMask::prefetch(RenderContext& ctx, const Rectangle& win, int budget) const {
    const auto [lo, hi] = band(win);
    if (hi <= lo) return;
    const std::int64_t first = stripOf(lo), last = stripOf(hi - 1);
    const std::int64_t top = stripOf(std::floor(win.y)), bottom = stripOf(std::ceil(win.bottom()));
    // Nearest first on the side the window is heading to, then the other.
    const int toward = heading_ < 0 ? -1 : 1;
    const double focus = focusOf(win);
    for (int side : {toward, -toward}) {
        std::int64_t k = side > 0 ? bottom : top;
        for (; budget > 0 && k >= first && k <= last; k += side) {
            if (find(k)) continue;
            if (!capture(ctx, k, focus)) {
                direct_ = true;
                return;
            }
            --budget;
        }
    }
}

void BlitMask::findOpaqueRows(SDL_Renderer* r, Strip& strip, int top, int bottom) const {
    const bool opaqueFill = (fill_ >> 24) == 0xff;
    strip.opaqueRows.assign(kStripHeight, opaqueFill);
    if (opaqueFill || bottom <= top) return;
    const int w = colW_, h = bottom - top;
    pixels_.resize(std::size_t(w) * std::size_t(h));
    const SDL_Rect rows{0, top, w, h};
    if (SDL_RenderReadPixels(r, &rows, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w * 4) != 0)
        return;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels_.data() + std::size_t(y) * std::size_t(w);
        bool opaque = true;
        // Blending rounds: a translucent fill over an opaque pixel may leave
        // it at 253. Copying such a pixel outright changes it by under 3%.
        for (int x = 0; x < w && opaque; ++x) opaque = (row[x] >> 24) >= 0xf8;
        strip.opaqueRows[std::size_t(top + y)] = opaque;
    }
}

void BlitMask::drawStrips(RenderContext& ctx, const Rectangle& vis, const Matrix& world,
                          double alpha) const {
    const double sx0 = std::max(0.0, std::floor(vis.x - colX_));
    const double sx1 = std::min(double(colW_), std::ceil(vis.right() - colX_));
    const double r0 = std::max(rowTop_, std::floor(vis.y));
    const double r1 = std::min(rowBottom_, std::ceil(vis.bottom()));
    if (sx1 <= sx0 || r1 <= r0) return;
    // Runs of opaque rows are copied as they are; the others are blended.
    const bool solid = alpha >= 1;
    for (std::int64_t k = stripOf(r0), end = stripOf(r1 - 1); k <= end; ++k) {
        const Strip* strip = find(k);
        if (!strip) continue;
        const double base = double(k) * kStripHeight;
        const int from = int(std::max(r0, base) - base);
        const int to = int(std::min(r1, base + kStripHeight) - base);
        const std::vector<bool>& opaqueRows = strip->opaqueRows;
        for (int row = from; row < to;) {
            const bool opaque = solid && opaqueRows[std::size_t(row)];
            int next = row + 1;
            while (next < to && (solid && opaqueRows[std::size_t(next)]) == opaque) ++next;
            SDL_SetTextureBlendMode(strip->texture,
                                    opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const Rectangle src{sx0, double(row), sx1 - sx0, double(next - row)};
            const Rectangle dst{colX_ + sx0, base + row, src.width, src.height};
            ctx.drawTexture(strip->texture, colW_, kStripHeight, src, dst, world, alpha);
            row = next;
        }
    }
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
    // The strips hold the target at the output's scale: its space, scaled,
    // is where rows and columns are counted.
    if (ctx.scale() != scale_) {
        scale_ = ctx.scale();
        stale_ = true;
    }
    const Rectangle win = drawable ? scaled(rel.inverted().transform(window), scale_) : Rectangle{};
    const Matrix unscale{1 / scale_, 0, 0, 1 / scale_, 0, 0};
    const Matrix stripsToOutput = scale_ == 1 ? world * rel : world * rel * unscale;
    if (drawable) {
        if (!tie_.madeFor(ctx)) {
            // Textures of another renderer are of no use here.
            releaseTextures();
            tie_.tie(ctx);
            stale_ = true;
        }
        // A window moved sideways beyond the captured columns.
        const double left = std::max(win.x, contentLeft_);
        const double right = std::min(win.right(), contentRight_);
        if (!stale_ && !direct_ && right > left && (left < colX_ || right > colX_ + colW_))
            stale_ = true;
        if (stale_) reset(ctx.sdl(), win);
        dropChanged();
        const double moved = win.y - lastTop_;
        if (moved != 0) heading_ = moved > 0 ? 1 : -1;
        lastTop_ = win.y;
        if (!direct_ && colW_ > 0) {
            // What shows now is captured now; then a little more ahead.
            const double r0 = std::max(rowTop_, std::floor(win.y));
            const double r1 = std::min(rowBottom_, std::ceil(win.bottom()));
            const double focus = focusOf(win);
            int captured = 0;
            shownFirst_ = stripOf(r0);
            shownLast_ = r1 > r0 ? stripOf(r1 - 1) : shownFirst_ - 1;
            for (std::int64_t k = shownFirst_; k <= shownLast_; ++k) {
                if (find(k)) continue;
                if (!capture(ctx, k, focus)) {
                    direct_ = true;
                    break;
                }
                ++captured;
            }
            // A second strip when the window moves more than a strip a
            // frame; a jump far away is not followed by a whole band at once.
            const int budget = (std::abs(moved) > kStripHeight ? 2 : 1) - captured;
            if (!direct_ && budget > 0) prefetch(ctx, win, budget);
        }
    }
    const Rectangle held{double(colX_), rowTop_, double(colW_), rowBottom_ - rowTop_};
    const double fillAlpha = double(fill_ >> 24) / 255.0;
    const bool covered = drawable && !direct_ && colW_ > 0 && fillAlpha >= 1 && inside(win, held);
    if (fillAlpha > 0 && !covered) {
        ctx.fillPolygon({{0, 0}, {width_, 0}, {width_, height_}, {0, height_}}, world,
                        fill_ & 0xffffffu, alpha * fillAlpha, Tint{});
    }
    if (!drawable) {
        ctx.popClip();
        return;
    }
    const double a = alpha * target_->alpha();
    if (direct_) {
        // No picture could be made: draw the target itself, clipped.
        drawCulled(ctx, *target_, world * rel, a, target_->tint(), onStage);
    } else if (colW_ > 0) {
        drawStrips(ctx, win.intersected(held), stripsToOutput, a);
    }
    ctx.popClip();
}

}  // namespace tandemlark::platform
