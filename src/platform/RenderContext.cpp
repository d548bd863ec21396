/*
 * Draws pictures, masks, textures and polygons through an SDL renderer, placing each by a world
 * matrix. Upright or quarter-turned pictures at their own size become plain or rotated copies, and
 * faded pictures drawn straight into the software surface are blended by hand; everything else
 * becomes textured triangles. A clip stack, nested by intersection, limits drawing and is what
 * offScreen tests against, with the output area used when the stack is empty. beginTarget and
 * endTarget must be paired; each target gets its own fresh stack.
 */
#include "platform/RenderContext.h"

#include <SDL.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/Picture.h"

namespace tandemlark::platform {

namespace {
// Packs 0xRRGGBB with alpha clamped to 0..1 and scaled to a byte: alpha 0.5 gives lround(127.5) =
// 128, while -1 gives 0 and 2 gives 255. Callers pass rgb 0 when only the alpha byte is wanted.
SDL_Color color(unsigned rgb, double alpha) {
    const auto a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    return {Uint8((rgb >> 16) & 0xff), Uint8((rgb >> 8) & 0xff), Uint8(rgb & 0xff), a};
}

// The world turns a quarter turn (either way) and scales alike on both axes.
bool quarterTurn(const Matrix& world) {
    // True for a pure ±90° turn scaled by |b|: a and d are negligible beside b, |c| equals |b|,
    // and b and c have opposite signs. For example, a = d = 0, b = 2, c = -2 passes, but b = c = 2
    // fails.
    const double turn = std::abs(world.b);
    return turn > 0 && std::abs(world.a) < 1e-9 * turn && std::abs(world.d) < 1e-9 * turn &&
           std::abs(std::abs(world.c) - turn) < 1e-9 * turn && (world.b > 0) != (world.c > 0);
}
}  // namespace

// Moves each channel toward the tint's by the clamped strength: red 100 toward 200 at 0.25 becomes
// 125. With rgb 0 the result is the tint colour scaled by the strength, which is the share
// drawPicture adds.
unsigned tinted(unsigned rgb, const Tint& tint) {
    if (tint.none()) return rgb;
    const double s = std::clamp(tint.strength, 0.0, 1.0);
    auto mix = [&](int shift) {
        const double a = (rgb >> shift) & 0xff, b = (tint.rgb >> shift) & 0xff;
        return unsigned(std::lround(a + (b - a) * s)) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

RenderContext::RenderContext(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {}

RenderContext::~RenderContext() = default;

// A non-finite, zero or negative scale falls back to 1. The area is what offScreen tests against
// while no clip is pushed.
void RenderContext::setOutput(double scale, const Rectangle& area) {
    scale_ = std::isfinite(scale) && scale > 0 ? scale : 1;
    output_ = area;
}

// True only when all n points lie beyond one and the same edge of the innermost clip (or the
// output area). Points beyond different edges, for example around a corner, count as on screen, so
// a false answer does not promise that anything shows.
bool RenderContext::offScreen(const Point* p, int n) const {
    const Rectangle view = clips_.empty() ? output_ : clips_.back();
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < n; ++i) {
        // Touching an edge from outside covers no pixel.
        left &= p[i].x <= view.x;
        right &= p[i].x >= view.right();
        above &= p[i].y <= view.y;
        below &= p[i].y >= view.bottom();
    }
    return left || right || above || below;
}

bool RenderContext::onScreen(const Rectangle& r, const Matrix& world) const {
    const Point p[4] = {world.apply({r.x, r.y}), world.apply({r.right(), r.y}),
                        world.apply({r.right(), r.bottom()}), world.apply({r.x, r.bottom()})};
    return !offScreen(p);
}

// Tries a plain copy for an upright quad at the texture's own size, then a rotated copy for a
// quarter turn, then two coloured textured triangles. The first two paths need a texture; a null
// one goes straight to the triangles as a flat-coloured quad.
void RenderContext::drawQuad(SDL_Texture* tex, float u0, float v0, float u1, float v1,
                             const Rectangle& dst, const Matrix& world, unsigned rgb,
                             double alpha) {
    if (tex && world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0) {
        // Upright and at the texture's own size: a plain copy, which the
        // software renderer does several times faster than triangles.
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const double srcW = (u1 - u0) * tw, srcH = (v1 - v0) * th;
        const Rectangle out = world.transform(dst);
        if (std::abs(out.width - srcW) < 1e-3 && std::abs(out.height - srcH) < 1e-3) {
            const SDL_Rect s{int(std::lround(u0 * tw)), int(std::lround(v0 * th)),
                             int(std::lround(srcW)), int(std::lround(srcH))};
            const SDL_Rect d{int(std::lround(out.x)), int(std::lround(out.y)), s.w, s.h};
            const SDL_Color c = color(rgb, alpha);
            SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(tex, c.a);
            SDL_RenderCopy(renderer_, tex, &s, &d);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            return;
        }
    }
    const double turn = std::abs(world.b);
    if (tex && quarterTurn(world)) {
        // A quarter turn (photos and texts turned for a device held
        // sideways): a rotated copy. The software renderer's textured
        // triangles read past a texture's last rows at some sizes.
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const double k = turn;
        const Point centre = world.apply({dst.x + dst.width / 2, dst.y + dst.height / 2});
        // The box is laid out unturned at screen scale, and SDL turns it about its own centre,
        // which sits on the world position of dst's centre.
        const double w = dst.width * k, h = dst.height * k;
        const SDL_Rect s{int(std::lround(u0 * tw)), int(std::lround(v0 * th)),
                         int(std::lround((u1 - u0) * tw)), int(std::lround((v1 - v0) * th))};
        const SDL_FRect d{float(centre.x - w / 2), float(centre.y - h / 2), float(w), float(h)};
        const SDL_Color c = color(rgb, alpha);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(renderer_, tex, &s, &d, world.b > 0 ? 90 : -90, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
    // Corners go in order around dst with matching uv; indices 0-1-2 and 0-2-3 split the quad into
    // two triangles.
    const Point p[4] = {world.apply({dst.x, dst.y}), world.apply({dst.right(), dst.y}),
                        world.apply({dst.right(), dst.bottom()}),
                        world.apply({dst.x, dst.bottom()})};
    const SDL_Color c = color(rgb, alpha);
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {float(p[i].x), float(p[i].y)};
        v[i].color = c;
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

// src is in picture pixels and becomes uv by dividing by the picture's size: x 50 on a 200-wide
// picture gives u0 0.25. Untinted draws try the hand blend and the turned copy first. Otherwise
// the plain texture is drawn darkened to 1 - s, and the tint's share is drawn over it from the
// texture fetched with true.
void RenderContext::drawPicture(const Picture& picture, const Rectangle& src, const Rectangle& dst,
                                const Matrix& world, double alpha, const Tint& tint) {
    if (alpha <= 0 || dst.empty()) return;
    const float w = float(picture.width()), h = float(picture.height());
    const float u0 = float(src.x) / w, v0 = float(src.y) / h;
    const float u1 = float(src.right()) / w, v1 = float(src.bottom()) / h;
    const double s = tint.none() ? 0 : std::clamp(tint.strength, 0.0, 1.0);
    if (s == 0 && blendFaded(picture.surface(), src, dst, world, alpha)) return;
    if (s == 0 && drawTurnedCopy(picture, src, dst, world, alpha)) return;
    if (s < 1) {
        // Darkening is done by colour mod: strength 0.25 keeps lround(0.75 * 255) = 191 of each
        // channel.
        const auto keep = static_cast<unsigned>(std::lround((1 - s) * 255));
        if (SDL_Texture* t = picture.texture(*this, false)) {
            // An opaque picture at full alpha covers what is below: a copy.
            const bool copy = color(0, alpha).a == 255 && picture.opaque();
            SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            drawQuad(t, u0, v0, u1, v1, dst, world, (keep << 16) | (keep << 8) | keep, alpha);
        }
    }
    if (s > 0) {
        // The tint's share, added over the darkened picture with the same alpha.
        const unsigned tintShare = tinted(0, {tint.rgb, s});
        if (SDL_Texture* t = picture.texture(*this, true)) {
            // At strength 1 the s < 1 pass drew nothing, so the base texture with colour 0
            // supplies the black.
            if (s >= 1) {
                // Full strength: black first so the addition gives the colour.
                if (SDL_Texture* base = picture.texture(*this, false))
                    drawQuad(base, u0, v0, u1, v1, dst, world, 0, alpha);
            }
            drawQuad(t, u0, v0, u1, v1, dst, world, tintShare, alpha);
        }
    }
}

namespace {
// Where SDL's software renderer puts a copy of the box `d` turned a quarter
// turn about its centre (clockwise on the screen or not): the box in whole
// pixels, offset by the turned box's corner pixel centres rounded outwards.
SDL_Rect turnedBox(const SDL_FRect& d, bool clockwise) {
    // Rotates the centres of the four corner pixels about the box centre and takes the smallest x
    // and y. Example: a 4 x 2 box turned clockwise has its centre at (2, 1), and corners (±1.5,
    // ±0.5) map to x = -y, y = x. That gives minX -0.5 and minY -1.5, so the offsets are
    // floor(1.5) = 1 and floor(-0.5) = -1, and the result is a 2 x 4 box.
    const int w = int(d.w), h = int(d.h);
    const double cx = double(d.w / 2.0f), cy = double(d.h / 2.0f);
    const double angle = (clockwise ? 90.0 : -90.0) * (M_PI / 180.0);
    const double sn = std::sin(angle), cs = std::cos(angle);
    const double xs[4] = {0.5 - cx, w - 0.5 - cx, 0.5 - cx, w - 0.5 - cx};
    const double ys[4] = {0.5 - cy, 0.5 - cy, h - 0.5 - cy, h - 0.5 - cy};
    double minX = xs[0] * cs - ys[0] * sn, minY = xs[0] * sn + ys[0] * cs;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, xs[i] * cs - ys[i] * sn);
        minY = std::min(minY, xs[i] * sn + ys[i] * cs);
    }
    return {int(d.x) + int(std::floor(minX + cx)), int(d.y) + int(std::floor(minY + cy)), h, w};
}
}  // namespace

// Succeeds only for an opaque picture drawn whole at its own size after the quarter turn, and only
// when the picture supplies a turned texture. A false return sends drawPicture on to the plain
// texture path.
bool RenderContext::drawTurnedCopy(const Picture& picture, const Rectangle& src,
                                   const Rectangle& dst, const Matrix& world, double alpha) {
    if (!quarterTurn(world)) return false;
    // The whole picture at its own size once turned: a plain copy of its
    // turned pixels, which lands where turning them while drawing would.
    // Opaque pictures only (photos): SDL blends see-through pixels turned
    // while drawing with other rounding than those of a copy.
    if (!picture.opaque()) return false;
    const int pw = picture.width(), ph = picture.height();
    if (src.x != 0 || src.y != 0 || src.width != pw || src.height != ph) return false;
    const double k = std::abs(world.b);
    const double w = dst.width * k, h = dst.height * k;
    // w and h are the unturned box at screen scale: dst 100 x 50 with |b| 2 needs a 200 x 100
    // picture.
    if (std::abs(w - pw) > 1e-3 || std::abs(h - ph) > 1e-3) return false;
    const bool clockwise = world.b > 0;
    SDL_Texture* t = picture.turnedTexture(*this, clockwise);
    if (!t) return false;
    const Point centre = world.apply({dst.x + dst.width / 2, dst.y + dst.height / 2});
    const SDL_FRect d{float(centre.x - w / 2), float(centre.y - h / 2), float(w), float(h)};
    const SDL_Rect box = turnedBox(d, clockwise);
    const SDL_Color c = color(0, alpha);
    // At full alpha it covers what is below: a copy.
    SDL_SetTextureBlendMode(t, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopy(renderer_, t, nullptr, &box);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

namespace {
// a * c / 255 for every a and c, the way SDL's blitters round it.
const std::uint8_t (&mulTable())[256][256] {
    // Built once, on the first call, into a static 64 KiB table under C++'s one-time
    // initialisation of function statics.
    static const auto table = [] {
        static std::uint8_t t[256][256];
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[a][c] = std::uint8_t(a * c / 255);
        return &t;
    }();
    return *table;
}

#ifdef __SSE2__
// x / 255 rounded down in each 16-bit lane, for x up to 255 * 255: exact.
inline __m128i div255(__m128i x) {
    // Computes (x + 1 + (x >> 8)) >> 8. So 255 gives 1, 254 gives 0, and the largest input, 65025,
    // gives 65280 >> 8 = 255, which still fits an unsigned 16-bit lane.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Two pixels (in 16-bit lanes B, G, R, A each) blended over two others.
inline __m128i blendTwo(__m128i src, __m128i dst, __m128i fade) {
    // The source's alpha in every lane of its pixel, faded.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
    // The shuffles copy lane 3, the alpha, into each pixel's four lanes. Alpha and fade are each
    // at most 255, so their product fits the lane before div255.
    a = div255(_mm_mullo_epi16(a, fade));
    // The alpha lane carries the faded alpha itself (a * 255 / 255).
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    src = _mm_or_si128(_mm_andnot_si128(alphaLanes, src),
                       _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    const __m128i in = div255(_mm_mullo_epi16(src, a));
    const __m128i keep = div255(_mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    return _mm_add_epi16(in, keep);
}
#endif

// A row of source pixels blended over the destination's at the source's
// alphas times fadeTo / 255, with the software renderer's arithmetic.
void blendFadedRow(const std::uint32_t* s, std::uint32_t* d, int n, unsigned fadeTo) {
    // Handles four pixels per SSE2 step. The last n % 4 pixels, or all of them without SSE2, go
    // through the table loop, which yields the same bytes.
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i fade = _mm_set1_epi16(short(fadeTo));
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), fade);
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), fade);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    const auto& mul = mulTable();
    const std::uint8_t* fadeOf = mul[fadeTo];
    for (; x < n; ++x) {
        const std::uint32_t sp = s[x];
        // sa is the source alpha scaled by the fade; when it is 0 the destination pixel is left as
        // it is.
        const unsigned sa = fadeOf[sp >> 24];
        if (sa == 0) continue;
        const std::uint8_t* in = mul[sa];
        const std::uint8_t* keep = mul[255 - sa];
        const std::uint32_t dp = d[x];
        d[x] = (std::uint32_t(sa + keep[dp >> 24]) << 24) |
               (std::uint32_t(in[(sp >> 16) & 0xff] + keep[(dp >> 16) & 0xff]) << 16) |
               (std::uint32_t(in[(sp >> 8) & 0xff] + keep[(dp >> 8) & 0xff]) << 8) |
               std::uint32_t(in[sp & 0xff] + keep[dp & 0xff]);
    }
}
}  // namespace

// Hand-blends an upright, unscaled, partly faded picture straight into the software surface.
// Returns true when it drew, or when the clip or surface leaves nothing to draw. Returns false,
// sending the caller to the texture paths, when there is no surface, a target is active, alpha is
// 0 or full, the draw is turned or scaled, the source is not ARGB8888, or the area falls outside
// the source.
bool RenderContext::blendFaded(const SDL_Surface* from, const Rectangle& src, const Rectangle& dst,
                               const Matrix& world, double alpha) {
    const unsigned fadeTo = color(0, alpha).a;
    if (!surface_ || !targets_.empty() || fadeTo == 255 || fadeTo == 0) return false;
    if (world.b != 0 || world.c != 0 || world.a <= 0 || world.d <= 0) return false;
    const Rectangle out = world.transform(dst);
    if (std::abs(out.width - src.width) > 1e-3 || std::abs(out.height - src.height) > 1e-3)
        return false;
    // Where it lands, cut to the clip and the surface, in whole pixels as a
    // plain copy places it.
    const int x0 = int(std::lround(out.x)), y0 = int(std::lround(out.y));
    const int sx0 = int(std::lround(src.x)), sy0 = int(std::lround(src.y));
    SDL_Rect area{x0, y0, int(std::lround(src.width)), int(std::lround(src.height))};
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (!clips_.empty()) {
        const Rectangle& c = clips_.back();
        SDL_Rect clip{int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.width)),
                      int(std::ceil(c.height))};
        // An empty intersection means nothing lands, so the draw counts as done.
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    if (!SDL_IntersectRect(&area, &bounds, &area)) return true;
    if (!from || from->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // The clipped area, shifted back into the source, must lie within the source surface.
    if (sx0 + (area.x - x0) < 0 || sy0 + (area.y - y0) < 0 ||
        sx0 + (area.x - x0) + area.w > from->w || sy0 + (area.y - y0) + area.h > from->h)
        return false;
    // What is queued goes first.
    SDL_RenderFlush(renderer_);
    // The software renderer's faded blend, the same arithmetic done several
    // times faster.
    for (int y = 0; y < area.h; ++y) {
        // Source rows start as far in as the clip moved the destination: area.x - x0 = 3 skips 3
        // source pixels.
        const auto* s = reinterpret_cast<const std::uint32_t*>(
                            static_cast<const std::uint8_t*>(from->pixels) +
                            std::ptrdiff_t(sy0 + area.y - y0 + y) * from->pitch) +
                        (sx0 + area.x - x0);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                   std::ptrdiff_t(area.y + y) * surface_->pitch) +
                  area.x;
        blendFadedRow(s, d, area.w, fadeTo);
    }
    return true;
}

void RenderContext::drawMask(SDL_Texture* texture, int texW, int texH, const Rectangle& dst,
                             const Matrix& world, unsigned rgb, double alpha) {
    if (!texture || alpha <= 0 || texW <= 0 || texH <= 0) return;
    drawQuad(texture, 0, 0, 1, 1, dst, world, rgb, alpha);
}

// Tints the colour once. An upright rectangle gets a plain fill; anything else is transformed and
// split into a fan of n - 2 triangles from the first point, which fills a convex polygon exactly.
void RenderContext::fillPolygon(const std::vector<Point>& points, const Matrix& world, unsigned rgb,
                                double alpha, const Tint& tint) {
    if (points.size() < 3 || alpha <= 0) return;
    const SDL_Color c = color(tinted(rgb, tint), alpha);
    // Matches only four points listed with horizontal first and third edges; the same rectangle
    // starting on a vertical edge takes the triangle path.
    if (points.size() == 4 && world.b == 0 && world.c == 0 && points[0].y == points[1].y &&
        points[1].x == points[2].x && points[2].y == points[3].y && points[3].x == points[0].x) {
        // An upright rectangle: a plain fill.
        const Point a = world.apply(points[0]), b = world.apply(points[2]);
        const Point corners[2] = {a, b};
        if (offScreen(corners, 2)) return;
        const SDL_FRect r{float(std::min(a.x, b.x)), float(std::min(a.y, b.y)),
                          float(std::abs(b.x - a.x)), float(std::abs(b.y - a.y))};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill is written, not blended (several times faster).
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &r);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    std::vector<Point> onStage(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) onStage[i] = world.apply(points[i]);
    if (offScreen(onStage.data(), int(onStage.size()))) return;
    std::vector<SDL_Vertex> v(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        v[i].position = {float(onStage[i].x), float(onStage[i].y)};
        v[i].color = c;
        v[i].tex_coord = {0, 0};
    }
    std::vector<int> idx;
    idx.reserve((points.size() - 2) * 3);
    for (int i = 1; i + 1 < int(points.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// src is in texels. Upright draws copy it directly, while others convert it to uv by texW and texH
// and draw it through drawQuad in white.
void RenderContext::drawTexture(SDL_Texture* texture, int texW, int texH, const Rectangle& src,
                                const Rectangle& dst, const Matrix& world, double alpha) {
    if (!texture || alpha <= 0 || texW <= 0 || texH <= 0 || src.empty() || dst.empty()) return;
    if (world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0) {
        const SDL_Rect s{int(std::lround(src.x)), int(std::lround(src.y)),
                         int(std::lround(src.width)), int(std::lround(src.height))};
        Rectangle out = world.transform(dst);
        if (world.a == 1 && world.d == 1) {
            // Unscaled: whole pixels, so pieces drawn side by side meet exactly.
            out.x = std::floor(out.x);
            out.y = std::floor(out.y);
        }
        const SDL_FRect d{float(out.x), float(out.y), float(out.width), float(out.height)};
        SDL_SetTextureAlphaMod(texture, color(0, alpha).a);
        SDL_RenderCopyF(renderer_, texture, &s, &d);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }
    drawQuad(texture, float(src.x / texW), float(src.y / texH), float(src.right() / texW),
             float(src.bottom() / texH), dst, world, 0xffffff, alpha);
}

// Saves the previous target and its clip stack, then starts the new target unclipped. A null
// target or an SDL failure changes nothing.
bool RenderContext::beginTarget(SDL_Texture* target) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (!target || SDL_SetRenderTarget(renderer_, target) != 0) return false;
    targets_.push_back({previous, std::move(clips_)});
    clips_.clear();
    applyClip();
    return true;
}

// Restores the previous target and its clips; a call with no matching beginTarget does nothing.
void RenderContext::endTarget() {
    if (targets_.empty()) return;
    SavedTarget saved = std::move(targets_.back());
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, saved.target);
    clips_ = std::move(saved.clips);
    applyClip();
}

// Each clip is intersected with the current one, so nested clips only ever shrink.
void RenderContext::pushClip(const Rectangle& r) {
    clips_.push_back(clips_.empty() ? r : r.intersected(clips_.back()));
    applyClip();
}

void RenderContext::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rectangle& c = clips_.back();
    SDL_Rect r{int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.width)),
               int(std::ceil(c.height))};
    // An empty clip becomes a 1 x 1 rectangle outside the target, so no pixel of the target can be
    // drawn.
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace tandemlark::platform
