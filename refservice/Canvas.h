#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tandemlark::refservice {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
    static Colour hex(const std::string& text, Colour fallback = {0.5f, 0.5f, 0.5f, 1});
    Colour withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Colour mix(const Colour& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Colour scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

struct Point {
    float x = 0, y = 0;
};

// A small software painter for the service's pictures. Shapes are drawn on a
// canvas twice the size in each direction and averaged down, which smooths
// every edge. Coordinates are in output pixels.
class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(Colour c);
    void gradient(float x0, float y0, float x1, float y1, Colour top, Colour bottom);
    void radialGlow(float cx, float cy, float radius, Colour centre);
    void ellipse(float cx, float cy, float rx, float ry, Colour c);
    void ring(float cx, float cy, float rx, float ry, float thickness, Colour c);
    void polygon(const std::vector<Point>& points, Colour c);
    void line(float x0, float y0, float x1, float y1, float thickness, Colour c);
    void rect(float x0, float y0, float x1, float y1, Colour c);
    // Paints every pixel of the box with the colour `fn` gives for its
    // centre; a colour of alpha 0 leaves the pixel as it is.
    void shade(float x0, float y0, float x1, float y1,
               const std::function<Colour(float, float)>& fn);
    // Film grain and a darkened border, for a photographic look.
    void grain(std::uint64_t seed, float amount);
    void vignette(float strength);

    // Straight (not premultiplied) RGBA bytes, row by row.
    std::vector<std::uint8_t> rgba() const;
    std::string png() const;
    std::string jpeg(int quality) const;

  private:
    static constexpr int kScale = 2;
    template <typename Inside>
    void paint(float x0, float y0, float x1, float y1, Colour c, Inside inside);
    void blend(int index, Colour c, float coverage);

    int width_, height_;
    int sw_, sh_;
    std::vector<float> px_;  // premultiplied RGBA at kScale
};

// Straight RGBA rows (`pitch` bytes apart) as PNG, or as JPEG at `quality`;
// empty when encoding fails. Thread-safe.
std::string encodeRgba(const std::uint8_t* rgba, int width, int height, int pitch, bool asPng,
                       int quality);

}  // namespace tandemlark::refservice
