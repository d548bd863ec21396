/*
 * Rasterises shapes into premultiplied float RGBA at kScale times the output size, then resolves
 * that to straight 8-bit RGBA and to PNG or JPEG. Shape methods give paint a box and a coverage
 * function, which is evaluated at each subpixel centre. paint passes any non-zero coverage to
 * blend, which composites source-over; gradient and shade call blend directly. grain and vignette
 * change the stored values in place. rgba averages each block, and encoding writes the bytes
 * through an in-memory SDL stream under one shared mutex.
 */
#include "refservice/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tandemlark::refservice {

// Only the exact form #rrggbb, in either case, is accepted, and alpha is always 1. E.g. "#3366CC"
// gives 0x33/255 = 0.2, 0.4 and 0.8, while "#36C" returns fallback.
Colour Colour::hex(const std::string& text, Colour fallback) {
    if (text.size() != 7 || text[0] != '#') return fallback;
    unsigned value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char ch = text[i];
        unsigned digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f')
            digit = static_cast<unsigned>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F')
            digit = static_cast<unsigned>(ch - 'A' + 10);
        else
            return fallback;
        value = value * 16 + digit;
    }
    return {static_cast<float>((value >> 16) & 0xff) / 255.f,
            static_cast<float>((value >> 8) & 0xff) / 255.f,
            static_cast<float>(value & 0xff) / 255.f, 1.f};
}

// Sized in subpixels: a 100 by 50 canvas holds 200 by 100 samples (80 000 floats), all zero, so it
// starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      sw_(width * kScale),
      sh_(height * kScale),
      px_(static_cast<std::size_t>(sw_) * static_cast<std::size_t>(sh_) * 4, 0.f) {}

// Source-over on premultiplied values. E.g. red at alpha 1 with coverage 0.5 over a transparent
// sample gives (0.5, 0, 0, 0.5).
void Canvas::blend(int index, Colour c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    float* p = &px_[static_cast<std::size_t>(index) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

template <typename Inside>
void Canvas::paint(float x0, float y0, float x1, float y1, Colour c, Inside inside) {
    const int ax = std::max(0, static_cast<int>(std::floor(x0 * kScale)));
    const int ay = std::max(0, static_cast<int>(std::floor(y0 * kScale)));
    // The far edges are rounded up with one extra subpixel so boundary samples still get tested.
    // The inside function decides which of them are really covered.
    const int bx = std::min(sw_, static_cast<int>(std::ceil(x1 * kScale)) + 1);
    const int by = std::min(sh_, static_cast<int>(std::ceil(y1 * kScale)) + 1);
    for (int y = ay; y < by; ++y) {
        // Samples sit at subpixel centres in output units: subpixel 3 is at (3 + 0.5) / 2 = 1.75.
        const float fy = (static_cast<float>(y) + 0.5f) / kScale;
        for (int x = ax; x < bx; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / kScale;
            const float coverage = inside(fx, fy);
            if (coverage > 0.f) blend(y * sw_ + x, c, coverage);
        }
    }
}

void Canvas::fill(Colour c) {
    paint(0, 0, static_cast<float>(width_), static_cast<float>(height_), c,
          [](float, float) { return 1.f; });
}

void Canvas::gradient(float x0, float y0, float x1, float y1, Colour top, Colour bottom) {
    // The floor on span avoids dividing by zero when y1 equals y0.
    const float span = std::max(1e-3f, y1 - y0);
    // Unlike paint, the bounds are truncated with no extra subpixel, so the right and bottom edges
    // are exclusive and every scanned row is blended at full coverage.
    for (int y = std::max(0, static_cast<int>(y0 * kScale));
         y < std::min(sh_, static_cast<int>(y1 * kScale)); ++y) {
        // E.g. with y0 = 0 and y1 = 10, subpixel row 9 sits at 4.75 and gets t = 0.475.
        const float t = std::clamp(((static_cast<float>(y) + 0.5f) / kScale - y0) / span, 0.f, 1.f);
        const Colour c = top.mix(bottom, t);
        for (int x = std::max(0, static_cast<int>(x0 * kScale));
             x < std::min(sw_, static_cast<int>(x1 * kScale)); ++x)
            blend(y * sw_ + x, c, 1.f);
    }
}

void Canvas::radialGlow(float cx, float cy, float radius, Colour centre) {
    paint(cx - radius, cy - radius, cx + radius, cy + radius, centre, [=](float x, float y) {
        // Coverage falls with the square of the distance: 0.25 at half the radius and 0 at or
        // beyond it.
        const float d = std::hypot(x - cx, y - cy) / radius;
        return d >= 1.f ? 0.f : (1.f - d) * (1.f - d);
    });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c) {
    paint(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.f ? 1.f : 0.f;
    });
}

void Canvas::ring(float cx, float cy, float rx, float ry, float thickness, Colour c) {
    // The floor of 0.1 keeps the inner divisor positive when thickness reaches the radius, which
    // leaves a nearly filled ellipse.
    const float irx = std::max(0.1f, rx - thickness), iry = std::max(0.1f, ry - thickness);
    paint(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float ix = (x - cx) / irx, iy = (y - cy) / iry;
        return (dx * dx + dy * dy <= 1.f && ix * ix + iy * iy > 1.f) ? 1.f : 0.f;
    });
}

void Canvas::polygon(const std::vector<Point>& pts, Colour c) {
    // Fewer than three points enclose no area.
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    paint(x0, y0, x1, y1, c, [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            // Even-odd rule: each edge that straddles the sample's row and crosses it to the right
            // of the sample toggles in. The straddle test also ensures b.y - a.y is never zero in
            // the division.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in ? 1.f : 0.f;
    });
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Colour c) {
    const float dx = x1 - x0, dy = y1 - y0;
    // With zero length, nx and ny are 0 and all four corners coincide, so the polygon covers
    // nothing.
    const float len = std::max(1e-3f, std::hypot(dx, dy));
    // Normal scaled to half the thickness. E.g. (0,0) to (10,0) with thickness 4 gives (0, 2), so
    // the quad spans y from -2 to 2.
    const float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
    polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Canvas::rect(float x0, float y0, float x1, float y1, Colour c) {
    // The box is tested again because paint widens its scan past x1 and y1.
    paint(x0, y0, x1, y1, c,
          [=](float x, float y) { return (x >= x0 && x < x1 && y >= y0 && y < y1) ? 1.f : 0.f; });
}

void Canvas::shade(float x0, float y0, float x1, float y1,
                   const std::function<Colour(float, float)>& fn) {
    const int ax = std::max(0, static_cast<int>(std::floor(x0 * kScale)));
    const int ay = std::max(0, static_cast<int>(std::floor(y0 * kScale)));
    // No extra subpixel here. Each sample gets full coverage and relies on the colour's own alpha.
    const int bx = std::min(sw_, static_cast<int>(std::ceil(x1 * kScale)));
    const int by = std::min(sh_, static_cast<int>(std::ceil(y1 * kScale)));
    for (int y = ay; y < by; ++y) {
        for (int x = ax; x < bx; ++x) {
            const Colour c = fn((static_cast<float>(x) + 0.5f) / kScale,
                                (static_cast<float>(y) + 0.5f) / kScale);
            if (c.a > 0.f) blend(y * sw_ + x, c, 1.f);
        }
    }
}

void Canvas::grain(std::uint64_t seed, float amount) {
    // Deterministic xorshift stream with one value per pixel, so the same seed always gives the
    // same grain. The +1 keeps seed 0 from producing a zero state, which would never change.
    std::uint64_t s = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        // The noise is scaled by alpha and channels are clamped to [0, alpha], which keeps the
        // premultiplied values consistent.
        const float n = (static_cast<float>(s & 0xffff) / 65535.f - 0.5f) * amount * px_[i + 3];
        for (int k = 0; k < 3; ++k)
            px_[i + static_cast<std::size_t>(k)] =
                std::clamp(px_[i + static_cast<std::size_t>(k)] + n, 0.f, px_[i + 3]);
    }
}

void Canvas::vignette(float strength) {
    const float cx = sw_ / 2.f, cy = sh_ / 2.f;
    // Distances are in subpixels from the centre and divided by the half-diagonal, so a corner has
    // d = 1. At strength 0.4 a corner keeps 60% of its colour; alpha is not touched.
    const float maxD = std::hypot(cx, cy);
    for (int y = 0; y < sh_; ++y) {
        for (int x = 0; x < sw_; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / maxD;
            const float k = 1.f - strength * d * d;
            float* p = &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw_) +
                             static_cast<std::size_t>(x)) *
                            4];
            p[0] *= k, p[1] *= k, p[2] *= k;
        }
    }
}

// Each output pixel averages its kScale by kScale block, then divides colour by the mean alpha.
// E.g. two samples of (0.5,0,0,0.5) and two empty ones give red 0.25/0.25 = 1 and alpha 0.25, i.e.
// 255 red at alpha 64.
std::vector<std::uint8_t> Canvas::rgba() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) *
                                  static_cast<std::size_t>(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kScale; ++sy) {
                for (int sx = 0; sx < kScale; ++sx) {
                    const float* p = &px_[(static_cast<std::size_t>(y * kScale + sy) *
                                               static_cast<std::size_t>(sw_) +
                                           static_cast<std::size_t>(x * kScale + sx)) *
                                          4];
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            const float n = kScale * kScale;
            const float a = sum[3] / n;
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)) *
                                   4];
            for (int k = 0; k < 3; ++k) {
                const float v = a > 0 ? sum[k] / n / a : 0.f;
                o[k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
            }
            o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
        }
    }
    return out;
}

namespace {

// An SDL_RWops that appends everything written to a string.
struct StringSink {
    std::string* out;
    Sint64 pos = 0;
};

Sint64 sinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->out->size());
}
Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
    const Sint64 size = static_cast<Sint64>(s->out->size());
    // The base is the start, the current position or the string's end. Seeking before 0 fails with
    // -1, while seeking past the end is allowed.
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : size;
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
}
// The sink is write-only, so every read reports nothing read.
size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
    const std::size_t bytes = size * count;
    const auto at = static_cast<std::size_t>(s->pos);
    // A write overwrites at pos and grows the string, filling any gap with zero bytes, so an
    // encoder that seeks back to patch earlier bytes still works.
    if (s->out->size() < at + bytes) s->out->resize(at + bytes);
    s->out->replace(at, bytes, static_cast<const char*>(data), bytes);
    s->pos += static_cast<Sint64>(bytes);
    return count;
}
int sinkClose(SDL_RWops* rw) {
    // Only the RWops is freed; the string and the StringSink belong to encodeRgba.
    SDL_FreeRW(rw);
    return 0;
}

// SDL_image's encoders are not documented as thread-safe.
std::mutex encoderMutex;

std::string encode(const Canvas& canvas, bool asPng, int quality) {
    // rgba() packs rows tightly, so the pitch is width * 4.
    std::vector<std::uint8_t> pixels = canvas.rgba();
    return encodeRgba(pixels.data(), canvas.width(), canvas.height(), canvas.width() * 4, asPng,
                      quality);
}

}  // namespace

std::string encodeRgba(const std::uint8_t* rgba, int width, int height, int pitch, bool asPng,
                       int quality) {
    // The surface borrows the caller's pixels (hence the const_cast), so the buffer must outlive
    // it. It is freed before returning.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    std::string out;
    StringSink sink{&out};
    // The lock covers both allocating the stream and encoding, so only one encode runs at a time
    // across threads.
    std::lock_guard lock(encoderMutex);
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
        rw->size = sinkSize;
        rw->seek = sinkSeek;
        rw->read = sinkRead;
        rw->write = sinkWrite;
        rw->close = sinkClose;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &sink;
        // The 1 tells the save call to close rw afterwards, which runs sinkClose. A failed save,
        // or a failed allocation, returns an empty string.
        const int rc =
            asPng ? IMG_SavePNG_RW(surface, rw, 1) : IMG_SaveJPG_RW(surface, rw, 1, quality);
        if (rc != 0) out.clear();
    }
    SDL_FreeSurface(surface);
    return out;
}

namespace {}  // namespace

std::string Canvas::png() const {
    // Quality is ignored on the PNG path.
    return encode(*this, true, 0);
}
std::string Canvas::jpeg(int quality) const {
    return encode(*this, false, quality);
}

}  // namespace tandemlark::refservice
