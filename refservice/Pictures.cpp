/*
 * Serves the service's pictures by path: news images, album thumbnails and large photos, group
 * icons and club logos. PictureMaker::parse turns a path into a Key. get returns a stored news
 * picture, a cached one, or one made by make and then cached. The cache is bounded by bytes and
 * evicts in insertion order under mutex_. make scales a picture file from disk through
 * scalePicture when the store names one. Otherwise it draws a scene, crest or icon on a Canvas,
 * seeded from the key's numbers so the same key gives the same drawing.
 */
#include "refservice/Pictures.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "refservice/Canvas.h"
#include "refservice/Fetch.h"
#include "refservice/PictureScaling.h"

namespace tandemlark::refservice {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A small seeded pseudo-random source; every scene draws its random choices from one Dice, so a
// seed fixes the whole picture.
class Dice {
  public:
    // The seed is mixed first so that neighbouring seeds such as id x 7919 and the next item's
    // give unrelated sequences.
    explicit Dice(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    float unit() {
        // One xorshift step over the 64-bit state.
        s_ ^= s_ << 13, s_ ^= s_ >> 7, s_ ^= s_ << 17;
        // The top 24 bits over 2^24 give a float in [0, 1) with every value exactly representable.
        return static_cast<float>(s_ >> 40) / static_cast<float>(1 << 24);
    }
    float range(float a, float b) { return a + (b - a) * unit(); }
    // unit() times n can round up to n in float: (1 - 2^-24) x 9 rounds to 9. The min keeps the
    // result at most n - 1, a valid index.
    int below(int n) { return std::min(n - 1, static_cast<int>(unit() * static_cast<float>(n))); }

  private:
    std::uint64_t s_;
};

const Colour kWhite{1, 1, 1, 1};
// Nine kit colours, indexed by kit() with below(9); each differs from the others, so otherKit
// finds a different one.
const Colour kKits[] = {
    {0.85f, 0.10f, 0.12f, 1}, {0.10f, 0.25f, 0.70f, 1}, {0.96f, 0.96f, 0.96f, 1},
    {0.98f, 0.78f, 0.10f, 1}, {0.05f, 0.55f, 0.30f, 1}, {0.45f, 0.10f, 0.45f, 1},
    {0.10f, 0.10f, 0.12f, 1}, {0.95f, 0.45f, 0.05f, 1}, {0.40f, 0.75f, 0.95f, 1},
};
const Colour kSkins[] = {{0.87f, 0.70f, 0.56f, 1},
                         {0.76f, 0.57f, 0.42f, 1},
                         {0.62f, 0.44f, 0.31f, 1},
                         {0.93f, 0.78f, 0.66f, 1}};

Colour kit(Dice& d) {
    return kKits[d.below(9)];
}

// A kit that cannot be mistaken for `a`.
Colour otherKit(Dice& d, Colour a) {
    // Redraws until the colour differs in red, green or blue; with nine distinct kits this ends.
    for (;;) {
        const Colour c = kit(d);
        if (c.r != a.r || c.g != a.g || c.b != a.b) return c;
    }
}

// Drawn back to front: the offset shadow, the white ball, a dark centre patch, five patches around
// it and the outline.
void ball(Canvas& c, float x, float y, float r) {
    c.ellipse(x + r * 0.3f, y + r * 0.9f, r * 1.1f, r * 0.3f, {0, 0, 0, 0.25f});
    c.ellipse(x, y, r, r, kWhite);
    c.ellipse(x, y, r * 0.32f, r * 0.32f, {0.1f, 0.1f, 0.1f, 1});
    // The five patches sit at 0.78 r, a fifth of a turn apart, the first straight up (-pi/2).
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 5 - kPi / 2;
        c.ellipse(x + std::cos(a) * r * 0.78f, y + std::sin(a) * r * 0.78f, r * 0.2f, r * 0.2f,
                  {0.15f, 0.15f, 0.15f, 1});
    }
    // The outline is at least 0.6 pixels wide so tiny balls still show an edge.
    c.ring(x, y, r, r, std::max(0.6f, r * 0.08f), {0.3f, 0.3f, 0.3f, 0.6f});
}

// A standing or running player, feet at (x, y), `h` tall.
void player(Canvas& c, Dice& d, float x, float y, float h, Colour shirt, Colour shorts, float lean,
            bool armsUp = false) {
    // Each call draws a skin colour from the dice, so the order of player calls decides who gets
    // which.
    const Colour skin = kSkins[d.below(4)];
    const float w = h * 0.28f;
    const float hip = y - h * 0.48f, shoulder = y - h * 0.80f;
    // Random stride of up to 18% of the height, spreading the feet apart in opposite directions.
    const float stride = d.range(-0.18f, 0.18f) * h;
    c.ellipse(x, y, w * 0.9f, h * 0.035f, {0, 0, 0, 0.3f});
    // Legs with socks, then shorts.
    c.line(x - w * 0.18f + lean, hip, x - w * 0.2f - stride, y - h * 0.02f, h * 0.085f, skin);
    c.line(x + w * 0.18f + lean, hip, x + w * 0.2f + stride, y - h * 0.02f, h * 0.085f, skin);
    c.line(x - w * 0.2f - stride * 0.8f, y - h * 0.2f, x - w * 0.2f - stride, y - h * 0.02f,
           h * 0.09f, shirt.scaled(0.8f));
    c.line(x + w * 0.2f + stride * 0.8f, y - h * 0.2f, x + w * 0.2f + stride, y - h * 0.02f,
           h * 0.09f, shirt.scaled(0.8f));
    c.ellipse(x - w * 0.22f - stride, y - h * 0.01f, h * 0.06f, h * 0.025f,
              {0.08f, 0.08f, 0.08f, 1});
    c.ellipse(x + w * 0.22f + stride, y - h * 0.01f, h * 0.06f, h * 0.025f,
              {0.08f, 0.08f, 0.08f, 1});
    // lean shifts the upper parts sideways, more the higher they are (1.3 at the arms, 1.4 at the
    // shoulders, 1.6 at the head), so the figure tilts rather than slides.
    c.polygon({{x - w * 0.5f + lean, hip - h * 0.05f},
               {x + w * 0.5f + lean, hip - h * 0.05f},
               {x + w * 0.55f + lean, hip + h * 0.12f},
               {x - w * 0.55f + lean, hip + h * 0.12f}},
              shorts);
    // Arms, torso, head.
    const float armY = armsUp ? shoulder - h * 0.22f : shoulder + h * 0.25f;
    c.line(x - w * 0.5f + lean * 1.3f, shoulder + h * 0.03f, x - w * 1.0f + lean, armY, h * 0.07f,
           skin);
    c.line(x + w * 0.5f + lean * 1.3f, shoulder + h * 0.03f, x + w * 1.0f + lean, armY, h * 0.07f,
           skin);
    // The torso is drawn after the arms, so the sleeves and the shirt cover the arms' upper ends.
    c.polygon({{x - w * 0.55f + lean * 1.4f, shoulder},
               {x + w * 0.55f + lean * 1.4f, shoulder},
               {x + w * 0.45f + lean, hip},
               {x - w * 0.45f + lean, hip}},
              shirt);
    c.line(x - w * 0.55f + lean * 1.4f, shoulder + h * 0.02f, x - w * 0.75f + lean * 1.2f,
           shoulder + h * 0.12f, h * 0.08f, shirt);
    c.line(x + w * 0.55f + lean * 1.4f, shoulder + h * 0.02f, x + w * 0.75f + lean * 1.2f,
           shoulder + h * 0.12f, h * 0.08f, shirt);
    // Head, then a darker, flatter ellipse over its top for hair.
    const float hx = x + lean * 1.6f, hy = shoulder - h * 0.09f;
    c.ellipse(hx, hy, h * 0.065f, h * 0.08f, skin);
    c.ellipse(hx, hy - h * 0.035f, h * 0.068f, h * 0.05f, {0.12f, 0.09f, 0.07f, 1});
}

void pitch(Canvas& c, float top, Colour grass) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    float y = top, band = (H - top) * 0.06f;
    // Bands alternate between the grass colour and 88% of it, each 18% taller than the last, so
    // the stripes widen toward the viewer.
    for (int i = 0; y < H; ++i) {
        c.rect(0, y, W, y + band, i % 2 ? grass : grass.scaled(0.88f));
        y += band;
        band *= 1.18f;
    }
    // A darkening that fades out over the top 30% of the pitch, below the stands.
    c.gradient(0, top, W, top + (H - top) * 0.3f, {0, 0, 0, 0.25f}, {0, 0, 0, 0});
}

// Rows of fans every 1.6 sizes from top + size down to bottom, each fan a dimmed kit body under a
// head.
void crowd(Canvas& c, Dice& d, float top, float bottom, float size) {
    const float W = static_cast<float>(c.width());
    c.gradient(0, top, W, bottom, {0.16f, 0.16f, 0.2f, 1}, {0.28f, 0.26f, 0.28f, 1});
    for (float y = top + size; y < bottom; y += size * 1.6f) {
        // The first fan starts at a random offset and the gaps vary from 1.2 to 1.9 sizes, so rows
        // do not line up.
        for (float x = d.range(0, size); x < W; x += size * d.range(1.2f, 1.9f)) {
            Colour shirt = kit(d).scaled(d.range(0.5f, 0.95f));
            c.ellipse(x, y + size * 0.9f, size * 0.7f, size * 0.6f, shirt);
            c.ellipse(x, y, size * 0.42f, size * 0.48f, kSkins[d.below(4)].scaled(0.85f));
        }
    }
}

// Wide view of the pitch under an evening sky.
void sceneWide(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H * 0.3f, {0.25f, 0.35f, 0.65f, 1}, {0.95f, 0.65f, 0.45f, 1});
    crowd(c, d, H * 0.16f, H * 0.42f, std::max(1.5f, H * 0.012f));
    c.rect(0, H * 0.15f, W, H * 0.17f, {0.2f, 0.2f, 0.25f, 1});
    c.rect(0, H * 0.40f, W, H * 0.43f, {0.75f, 0.15f, 0.15f, 1});
    pitch(c, H * 0.43f, {0.22f, 0.58f, 0.25f, 1});
    c.ring(W * 0.5f, H * 0.72f, W * 0.3f, H * 0.1f, std::max(1.f, H * 0.006f),
           kWhite.withAlpha(0.85f));
    c.line(0, H * 0.72f, W, H * 0.72f, std::max(1.f, H * 0.006f), kWhite.withAlpha(0.85f));
    // Two teams with different kits; players alternate between them.
    const Colour a = kit(d), b = otherKit(d, a);
    const int n = 4 + d.below(5);
    for (int i = 0; i < n; ++i) {
        // fy places the feet; the lower on the picture, the taller the player: fy 0.52 gives 0.21
        // H, fy 0.95 gives 0.29 H.
        const float fy = d.range(0.52f, 0.95f);
        // Odd players wear kit a with white shorts, even ones kit b with shorts in a random kit.
        player(c, d, d.range(0.05f, 0.95f) * W, fy * H, H * (0.12f + fy * 0.18f), i % 2 ? a : b,
               i % 2 ? kWhite : kit(d), d.range(-3, 3));
    }
    ball(c, d.range(0.3f, 0.7f) * W, H * 0.8f, H * 0.02f + 1.5f);
}

// Two players contesting the ball, in front of a blurred stand.
void sceneDuel(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H * 0.7f, {0.12f, 0.14f, 0.2f, 1}, {0.3f, 0.3f, 0.35f, 1});
    // Forty translucent coloured glows stand for the blurred stand behind the players.
    for (int i = 0; i < 40; ++i)
        c.radialGlow(d.range(0, W), d.range(0, H * 0.6f), d.range(0.03f, 0.09f) * W,
                     kit(d).withAlpha(0.35f));
    c.gradient(0, H * 0.62f, W, H, {0.2f, 0.5f, 0.22f, 1}, {0.3f, 0.68f, 0.3f, 1});
    const Colour a = kit(d), b = otherKit(d, a);
    // The two players lean toward each other (+3% and -3% of the width) over the ball between
    // them.
    player(c, d, W * 0.36f, H * 0.97f, H * 0.82f, a, kWhite, W * 0.03f);
    player(c, d, W * 0.64f, H * 0.97f, H * 0.8f, b, {0.1f, 0.1f, 0.15f, 1}, -W * 0.03f);
    ball(c, W * 0.5f, H * 0.9f, H * 0.045f);
}

// Fans with flags and flares.
void sceneFans(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H, {0.05f, 0.05f, 0.1f, 1}, {0.2f, 0.12f, 0.12f, 1});
    const Colour team = kit(d), second = otherKit(d, team);
    for (int i = 0; i < 5; ++i)
        c.radialGlow(d.range(0, W), d.range(H * 0.2f, H * 0.7f), d.range(0.15f, 0.3f) * W,
                     Colour{1.f, 0.45f, 0.1f, 0.55f});
    crowd(c, d, H * 0.45f, H, std::max(2.f, H * 0.03f));
    // Three to five flags; the bound is redrawn from the dice on each pass.
    for (int i = 0; i < 3 + d.below(3); ++i) {
        const float x = d.range(0.05f, 0.9f) * W, y = d.range(0.12f, 0.5f) * H, fw = W * 0.18f,
                    fh = H * 0.12f;
        c.line(x, y, x, y + H * 0.4f, std::max(1.f, W * 0.006f), {0.6f, 0.6f, 0.6f, 1});
        std::vector<Point> top, bottom;
        // Thirteen points along the flag's top edge and its middle, both waved by the same sine,
        // so the flag keeps its height as it ripples.
        for (int k = 0; k <= 12; ++k) {
            const float t = static_cast<float>(k) / 12,
                        wave = std::sin(t * 5 + static_cast<float>(i)) * fh * 0.12f;
            top.push_back({x + t * fw, y + wave});
            bottom.push_back({x + t * fw, y + fh / 2 + wave});
        }
        std::vector<Point> upper = top, lower = bottom;
        // The top edge then the middle edge reversed close the upper half as one outline.
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) upper.push_back(*it);
        for (auto& p : lower) p.y += 0;
        c.polygon(upper, team);
        std::vector<Point> band;
        // The lower half runs along the middle edge and back along a copy half a flag lower.
        for (auto& p : bottom) band.push_back(p);
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it)
            band.push_back({it->x, it->y + fh / 2});
        c.polygon(band, second);
    }
    // Three flares, each a grey smoke glow above a warm glow around a bright core.
    for (int i = 0; i < 3; ++i) {
        const float x = d.range(0.1f, 0.9f) * W, y = d.range(0.55f, 0.8f) * H;
        c.radialGlow(x, y - H * 0.15f, W * 0.12f, {0.8f, 0.8f, 0.8f, 0.4f});
        c.radialGlow(x, y, W * 0.09f, {1.f, 0.85f, 0.4f, 1});
        c.ellipse(x, y, W * 0.01f + 1, W * 0.01f + 1, {1, 1, 0.9f, 1});
    }
}

// A cup lifted under the lights, with confetti.
void sceneTrophy(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H, {0.05f, 0.08f, 0.2f, 1}, {0.1f, 0.1f, 0.15f, 1});
    c.radialGlow(W * 0.5f, H * 0.3f, std::max(W, H) * 0.6f, {1.f, 0.9f, 0.6f, 0.55f});
    const Colour team = kit(d);
    // Five players of one team, spread at 10%, 30% ... 90% of the width with arms up, their feet
    // just below the bottom edge.
    for (int i = 0; i < 5; ++i) {
        const float x = W * (0.1f + 0.2f * static_cast<float>(i));
        player(c, d, x, H * 1.02f, H * 0.55f, team, kWhite, d.range(-4, 4), true);
    }
    // The cup's size follows the shorter side, so it fits both wide and tall pictures.
    const float cx = W * 0.5f, cy = H * 0.3f, s = std::min(W, H) * 0.22f;
    const Colour gold{0.95f, 0.75f, 0.2f, 1}, shade{0.7f, 0.5f, 0.1f, 1};
    // Handles first, so the body drawn next covers their inner halves.
    c.ring(cx - s * 0.55f, cy - s * 0.1f, s * 0.3f, s * 0.35f, s * 0.08f, shade);
    c.ring(cx + s * 0.55f, cy - s * 0.1f, s * 0.3f, s * 0.35f, s * 0.08f, shade);
    // Bowl, stem and foot as one outline, symmetric about cx.
    c.polygon({{cx - s * 0.6f, cy - s * 0.6f},
               {cx + s * 0.6f, cy - s * 0.6f},
               {cx + s * 0.35f, cy + s * 0.25f},
               {cx + s * 0.1f, cy + s * 0.4f},
               {cx + s * 0.1f, cy + s * 0.7f},
               {cx - s * 0.1f, cy + s * 0.7f},
               {cx - s * 0.1f, cy + s * 0.4f},
               {cx - s * 0.35f, cy + s * 0.25f}},
              gold);
    c.ellipse(cx - s * 0.2f, cy - s * 0.3f, s * 0.1f, s * 0.25f, {1, 1, 0.85f, 0.5f});
    c.rect(cx - s * 0.35f, cy + s * 0.7f, cx + s * 0.35f, cy + s * 0.9f, shade);
    // 120 confetti pieces, each a rhombus turned by a random angle in a random kit colour.
    for (int i = 0; i < 120; ++i) {
        const float x = d.range(0, W), y = d.range(0, H), r = std::max(1.f, W * 0.008f),
                    a = d.range(0, kPi);
        c.polygon({{x + std::cos(a) * r * 1.6f, y + std::sin(a) * r * 1.6f},
                   {x - std::sin(a) * r, y + std::cos(a) * r},
                   {x - std::cos(a) * r * 1.6f, y - std::sin(a) * r * 1.6f},
                   {x + std::sin(a) * r, y - std::cos(a) * r}},
                  kit(d));
    }
}

// The stadium at night under its floodlights.
void sceneNight(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H * 0.5f, {0.02f, 0.03f, 0.1f, 1}, {0.1f, 0.12f, 0.25f, 1});
    // Two floodlight masts at 12% and 88% of the width, each with its glow and lamp.
    for (float x : {W * 0.12f, W * 0.88f}) {
        c.line(x, H * 0.1f, x, H * 0.45f, std::max(1.f, W * 0.01f), {0.3f, 0.3f, 0.35f, 1});
        c.radialGlow(x, H * 0.1f, W * 0.3f, {1, 1, 0.85f, 0.6f});
        c.rect(x - W * 0.04f, H * 0.07f, x + W * 0.04f, H * 0.12f, {1, 1, 0.95f, 1});
    }
    crowd(c, d, H * 0.3f, H * 0.48f, std::max(1.5f, H * 0.01f));
    pitch(c, H * 0.48f, {0.18f, 0.52f, 0.24f, 1});
    c.radialGlow(W * 0.5f, H * 0.75f, W * 0.7f, {1, 1, 0.9f, 0.18f});
    const Colour a = kit(d), b = otherKit(d, a);
    // As in sceneWide, lower players are drawn taller (fy 0.55 gives 0.18 H).
    for (int i = 0; i < 6; ++i) {
        const float fy = d.range(0.55f, 0.9f);
        player(c, d, d.range(0.1f, 0.9f) * W, fy * H, H * (0.1f + fy * 0.15f), i % 2 ? a : b,
               kWhite, d.range(-2, 2));
    }
    ball(c, d.range(0.2f, 0.8f) * W, H * 0.85f, H * 0.018f + 1.5f);
}

// The goalmouth: the net, a diving goalkeeper and the ball.
void sceneGoal(Canvas& c, Dice& d) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    c.gradient(0, 0, W, H * 0.55f, {0.35f, 0.38f, 0.45f, 1}, {0.55f, 0.55f, 0.6f, 1});
    pitch(c, H * 0.7f, {0.24f, 0.6f, 0.28f, 1});
    // The goal frame in fractions of the picture; the net, posts and crossbar all use these.
    const float gx0 = W * 0.08f, gx1 = W * 0.92f, gy0 = H * 0.15f, gy1 = H * 0.78f;
    const Colour net{1, 1, 1, 0.35f};
    // The net's mesh spacing comes from the width in both directions, so the squares stay square.
    for (float x = gx0; x <= gx1; x += W * 0.035f) c.line(x, gy0, x, gy1, 1.f, net);
    for (float y = gy0; y <= gy1; y += W * 0.035f) c.line(gx0, y, gx1, y, 1.f, net);
    const float post = std::max(2.f, W * 0.02f);
    c.line(gx0, gy0, gx0, gy1, post, kWhite);
    c.line(gx1, gy0, gx1, gy1, post, kWhite);
    c.line(gx0, gy0, gx1, gy0, post, kWhite);
    // The goalkeeper at full stretch.
    const Colour keeper = kit(d);
    // The keeper's horizontal position varies; s sets the size of the diving body and limbs.
    const float kx = W * d.range(0.35f, 0.6f), ky = H * 0.45f, s = H * 0.35f;
    c.polygon({{kx - s * 0.5f, ky - s * 0.3f},
               {kx + s * 0.45f, ky + s * 0.05f},
               {kx + s * 0.38f, ky + s * 0.2f},
               {kx - s * 0.55f, ky - s * 0.12f}},
              keeper);
    c.line(kx - s * 0.5f, ky - s * 0.25f, kx - s * 0.95f, ky - s * 0.45f, s * 0.08f, keeper);
    c.ellipse(kx - s * 0.98f, ky - s * 0.46f, s * 0.07f, s * 0.07f, {0.95f, 0.95f, 0.3f, 1});
    c.line(kx + s * 0.42f, ky + s * 0.12f, kx + s * 0.85f, ky + s * 0.3f, s * 0.09f,
           {0.1f, 0.1f, 0.1f, 1});
    c.ellipse(kx - s * 0.62f, ky - s * 0.35f, s * 0.08f, s * 0.09f, kSkins[d.below(4)]);
    ball(c, gx0 + (gx1 - gx0) * 0.12f, gy0 + (gy1 - gy0) * 0.2f, H * 0.04f);
}

using Scene = void (*)(Canvas&, Dice&);
// photo indexes this table with scene % 6, so its order ties each scene number to a picture.
const Scene kScenes[] = {sceneWide, sceneDuel, sceneFans, sceneTrophy, sceneNight, sceneGoal};

// Draws scene `scene` into w x h and returns a JPEG at quality 88; the seed drives both the
// scene's random choices and the grain.
std::string photo(int scene, std::uint64_t seed, int w, int h) {
    Canvas c(w, h);
    c.fill({0, 0, 0, 1});
    Dice d(seed);
    // The cast to size_t before % 6 keeps the index in range.
    kScenes[static_cast<std::size_t>(scene) % 6](c, d);
    c.vignette(0.35f);
    c.grain(seed, 0.04f);
    return c.jpeg(88);
}

// Inside a crest outline at unit coordinates (-1..1).
bool insideCrest(int shape, float x, float y) {
    // The shape is taken modulo 3: 0 a shield, 1 a roundel, anything else a hexagon badge.
    switch (shape % 3) {
        case 0:  // shield
            // Flat top at y = -0.85, sides at |x| = 0.8.
            if (y < -0.85f || std::abs(x) > 0.8f) return false;
            if (y < 0.1f) return true;
            // Below y = 0.1 the shield narrows along an ellipse with half-axes 0.8 and 0.9 (0.64
            // and 0.81 squared), reaching its tip at y = 1.0.
            return (x * x) / 0.64f + ((y - 0.1f) * (y - 0.1f)) / 0.81f <= 1.f;
        case 1:  // roundel
            return x * x + y * y <= 0.88f * 0.88f;
        default:  // hexagon badge
            // Upright sides at |x| = 0.78, the slanted edges meeting at (0, ±0.9).
            return std::abs(x) <= 0.78f && std::abs(y) + std::abs(x) * 0.55f <= 0.9f;
    }
}

// Draws a club's crest as a size x size PNG with a transparent outside.
std::string crest(const Club& club, int size) {
    Canvas c(size, size);
    const Colour a = Colour::hex(club.primaryColour), b = Colour::hex(club.secondaryColour, kWhite);
    const Colour rim = a.scaled(0.45f);
    // The pattern and the emblem both follow the club's id, so a club looks the same on every
    // request.
    const int shape = club.crestShape, pattern = club.id % 4;
    const float half = static_cast<float>(size) / 2;
    c.shade(0, 0, static_cast<float>(size), static_cast<float>(size), [&](float px, float py) {
        const float x = (px - half) / half, y = (py - half) / half;
        if (!insideCrest(shape, x, y)) return Colour{0, 0, 0, 0};
        // Inside the outline but outside the same outline shrunk to 86% is the rim.
        if (!insideCrest(shape, x / 0.86f, y / 0.86f)) return rim;
        bool second = false;
        // 0 vertical stripes, 1 halved left and right, 2 a chevron, 3 a diagonal band.
        switch (pattern) {
            case 0:
                // (x + 1) runs 0..2, so times 3.5 it spans seven stripes, the odd ones in the
                // second colour.
                second = static_cast<int>(std::floor((x + 1) * 3.5f)) % 2 == 1;
                break;
            case 1:
                second = x > 0;
                break;
            case 2:
                second = y > std::abs(x) * 0.8f - 0.1f;
                break;
            default:
                second = std::abs(x + y) < 0.3f;
                break;
        }
        Colour base = second ? b : a;
        // Lightened toward the top: at y = -1 the colour is 15% white, from the middle down not at
        // all.
        return base.mix(kWhite, std::max(0.f, -y) * 0.15f);
    });
    // The emblem: a star on a disc, or a ball.
    c.ellipse(half, half * 0.95f, half * 0.38f, half * 0.38f, rim);
    // Even ids get the star on the disc, odd ones a ball.
    if (club.id % 2 == 0) {
        std::vector<Point> star;
        // Ten points alternating outer (0.32) and inner (0.14) radii, starting straight up, make a
        // five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const float r = (i % 2 ? 0.14f : 0.32f) * half,
                        ang = static_cast<float>(i) * kPi / 5 - kPi / 2;
            star.push_back({half + std::cos(ang) * r, half * 0.95f + std::sin(ang) * r});
        }
        c.polygon(star, {1.f, 0.85f, 0.25f, 1});
    } else {
        ball(c, half, half * 0.95f, half * 0.3f);
    }
    return c.png();
}

// Draws a group's icon as a size x size PNG: a round shaded badge whose background and emblem
// follow iconStyle % 4.
std::string groupIcon(const Group& g, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size), h = s / 2;
    const Colour bgs[] = {{0.1f, 0.45f, 0.25f, 1},
                          {0.65f, 0.12f, 0.15f, 1},
                          {0.1f, 0.25f, 0.6f, 1},
                          {0.15f, 0.15f, 0.2f, 1}};
    // The cast to size_t before % 4 keeps the index within bgs.
    const Colour bg = bgs[static_cast<std::size_t>(g.iconStyle) % 4];
    c.ellipse(h, h, h * 0.96f, h * 0.96f, bg.scaled(0.6f));
    c.shade(0, 0, s, s, [&](float x, float y) {
        const float dx = x - h, dy = y - h;
        if (dx * dx + dy * dy > (h * 0.88f) * (h * 0.88f)) return Colour{0, 0, 0, 0};
        return bg.mix(kWhite, std::max(0.f, -dy / h) * 0.3f);
    });
    // Style 1 gets silver, every other style gold.
    const Colour metal =
        g.iconStyle % 4 == 1 ? Colour{0.85f, 0.87f, 0.9f, 1} : Colour{0.98f, 0.78f, 0.2f, 1};
    // Style 2: eight small stars in a circle at 0.3 s around a ball.
    if (g.iconStyle % 4 == 2) {
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            std::vector<Point> star;
            for (int k = 0; k < 10; ++k) {
                const float r = (k % 2 ? 0.03f : 0.075f) * s,
                            ang = static_cast<float>(k) * kPi / 5 - kPi / 2;
                star.push_back({h + std::cos(a) * s * 0.3f + std::cos(ang) * r,
                                h + std::sin(a) * s * 0.3f + std::sin(ang) * r});
            }
            c.polygon(star, metal);
        }
        ball(c, h, h, s * 0.16f);
    } else if (g.iconStyle % 4 == 3) {
        // Style 3: a disc in three horizontal bands with a metal ring; the remaining styles get a
        // cup.
        c.shade(0, 0, s, s, [&](float x, float y) {
            const float dx = x - h, dy = y - h;
            if (dx * dx + dy * dy > (h * 0.6f) * (h * 0.6f)) return Colour{0, 0, 0, 0};
            return dy < -h * 0.2f  ? Colour{0.14f, 0.6f, 0.25f, 1}
                   : dy < h * 0.2f ? kWhite
                                   : Colour{0.85f, 0.12f, 0.15f, 1};
        });
        c.ring(h, h, h * 0.6f, h * 0.6f, s * 0.03f, metal);
    } else {
        // The cup is drawn as in sceneTrophy, scaled by k and centred a little above the middle.
        const float cy = h * 0.85f, k = s * 0.28f;
        c.ring(h - k * 0.62f, cy - k * 0.1f, k * 0.3f, k * 0.34f, k * 0.09f, metal.scaled(0.8f));
        c.ring(h + k * 0.62f, cy - k * 0.1f, k * 0.3f, k * 0.34f, k * 0.09f, metal.scaled(0.8f));
        c.polygon({{h - k * 0.65f, cy - k * 0.6f},
                   {h + k * 0.65f, cy - k * 0.6f},
                   {h + k * 0.35f, cy + k * 0.3f},
                   {h + k * 0.1f, cy + k * 0.45f},
                   {h + k * 0.1f, cy + k * 0.8f},
                   {h - k * 0.1f, cy + k * 0.8f},
                   {h - k * 0.1f, cy + k * 0.45f},
                   {h - k * 0.35f, cy + k * 0.3f}},
                  metal);
        c.rect(h - k * 0.4f, cy + k * 0.8f, h + k * 0.4f, cy + k * 1.05f, metal.scaled(0.7f));
        c.ellipse(h - k * 0.25f, cy - k * 0.3f, k * 0.1f, k * 0.22f, {1, 1, 1, 0.45f});
    }
    return c.png();
}

// Splits "a/b/c" into its pieces.
std::vector<std::string_view> pieces(std::string_view path) {
    // An empty path gives no pieces; "a//b" gives an empty middle piece, and a trailing slash adds
    // none.
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const auto slash = path.find('/');
        out.push_back(path.substr(0, slash));
        // npos means this was the last piece, taken whole above.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// A number of at most nine digits, so it always fits an int; "0031" and "31" both give 31.
std::optional<int> id(std::string_view text) {
    int value = 0;
    if (text.empty() || text.size() > 9) return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" is refused, and negative numbers are too.
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Empty bytes, from a failed draw, give no picture.
std::shared_ptr<const Picture> jpegPicture(std::string bytes) {
    if (bytes.empty()) return nullptr;
    return std::make_shared<const Picture>(Picture{"image/jpeg", std::move(bytes)});
}

std::shared_ptr<const Picture> pngPicture(std::string bytes) {
    if (bytes.empty()) return nullptr;
    return std::make_shared<const Picture>(Picture{"image/png", std::move(bytes)});
}

// What stands for a news item from a feed while it has no picture: the
// pitch's centre circle at night, no made-up scene.
std::string newsPlaceholder(int w, int h) {
    // The neutral picture for feed news: a night gradient, a faint centre circle and halfway line,
    // and a ball on the centre spot.
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    c.gradient(0, 0, W, H, {0.13f, 0.22f, 0.33f, 1}, {0.08f, 0.32f, 0.2f, 1});
    const float line = std::max(1.f, H * 0.02f);
    c.ring(W * 0.5f, H * 0.5f, H * 0.3f, H * 0.3f, line, kWhite.withAlpha(0.35f));
    c.line(W * 0.5f, 0, W * 0.5f, H, line, kWhite.withAlpha(0.35f));
    ball(c, W * 0.5f, H * 0.5f, H * 0.1f);
    return c.jpeg(88);
}

// A picture file made into a size, or nothing when it cannot be.
std::shared_ptr<const Picture> fromFile(const std::string& file, int w, int h, Fit fit,
                                        Encoding encoding) {
    // The file is read only up to PictureMaker's byte limit; a failed read gives no picture.
    FetchOutcome read = readFileBounded(file, PictureMaker::kMaxFileBytes);
    if (!std::holds_alternative<Fetched>(read)) return nullptr;
    ScaledPicture made = scalePicture(std::get<Fetched>(read).bytes, w, h, fit, encoding);
    // scalePicture leaves the bytes empty on any error, and that error is not passed on.
    if (made.bytes.empty()) return nullptr;
    return std::make_shared<const Picture>(Picture{made.contentType(), std::move(made.bytes)});
}

}  // namespace

// A picture path read into what it names; nothing for a path that names no
// picture. Different spellings of one picture ("0031" and "31") read alike.
std::optional<PictureMaker::Key> PictureMaker::parse(std::string_view path) {
    // Example: "albums/12/0031/thumb.jpg" gives {Album, 12, 31, 0}; "albums/12/31/large.jpg" gives
    // variant 1.
    const auto p = pieces(path);
    // Each kind needs its exact number of pieces, and only the listed file names, so extra or
    // missing segments give nothing.
    if (p.size() == 3 && p[0] == "news" && (p[2] == "list.jpg" || p[2] == "article.jpg")) {
        const auto newsId = id(p[1]);
        if (!newsId) return std::nullopt;
        return Key{Kind::News, *newsId, 0, p[2] == "list.jpg" ? 0 : 1};
    }
    if (p.size() == 4 && p[0] == "albums" && (p[3] == "thumb.jpg" || p[3] == "large.jpg")) {
        const auto albumId = id(p[1]), position = id(p[2]);
        if (!albumId || !position) return std::nullopt;
        return Key{Kind::Album, *albumId, *position, p[3] == "thumb.jpg" ? 0 : 1};
    }
    if (p.size() == 3 && p[0] == "groups" && p[2] == "icon.png") {
        const auto groupId = id(p[1]);
        if (!groupId) return std::nullopt;
        return Key{Kind::Group, *groupId, 0, 0};
    }
    if (p.size() == 3 && p[0] == "clubs" && (p[2] == "logo50.png" || p[2] == "logo80.png")) {
        const auto clubId = id(p[1]);
        if (!clubId) return std::nullopt;
        return Key{Kind::Club, *clubId, 0, p[2] == "logo50.png" ? 0 : 1};
    }
    return std::nullopt;
}

// A path that does not parse, or a picture that cannot be made, gives null, and nothing is cached
// for it, so it is tried again on the next request.
std::shared_ptr<const Picture> PictureMaker::get(std::string_view path) {
    const auto key = parse(path);
    if (!key) return nullptr;
    // A news picture made at import is served as stored: it may arrive after
    // the neutral one was kept.
    if (key->kind == Kind::News) {
        // A stored news picture is looked up on every request and never cached, so it takes over
        // from a cached neutral picture as soon as it exists.
        if (auto stored = store_.newsPicture(key->id, key->variant))
            return std::make_shared<const Picture>(
                Picture{std::move(stored->contentType), std::move(stored->bytes)});
    }
    {
        // The lock is released while the picture is made, so slow drawing does not block other
        // lookups.
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(*key); it != cache_.end()) return it->second;
    }
    // Two threads may both make the same key here; the emplace below keeps the first, and both
    // return that one.
    auto made = make(*key);
    if (!made) return nullptr;
    std::lock_guard lock(mutex_);
    const auto [it, added] = cache_.emplace(*key, made);
    // Eviction follows insertion order, not use; order_ holds each cached key once, in the order
    // added.
    if (added) {
        order_.push_back(*key);
        bytes_ += made->bytes.size();
        // The oldest pictures go first; they are drawn again when asked for.
        while (bytes_ > kCacheBytes && order_.size() > 1) {
            // The newest entry always stays, even when it alone is larger than kCacheBytes.
            const auto old = cache_.find(order_.front());
            bytes_ -= old->second->bytes.size();
            cache_.erase(old);
            order_.pop_front();
        }
    }
    return it->second;
}

std::size_t PictureMaker::cached() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

// Drops every cached picture of one kind, keeping the others in their order; a dropped picture is
// made again on its next request.
void PictureMaker::forget(Kind kind) {
    std::lock_guard lock(mutex_);
    std::deque<Key> kept;
    for (const Key& key : order_) {
        if (key.kind != kind) {
            kept.push_back(key);
            continue;
        }
        const auto it = cache_.find(key);
        // Every key in order_ is in cache_, so the iterator is valid here.
        bytes_ -= it->second->bytes.size();
        cache_.erase(it);
    }
    order_ = std::move(kept);
}

// Makes a picture for a key without the cache; null when the store has no such item or the picture
// cannot be made.
std::shared_ptr<const Picture> PictureMaker::make(const Key& key) {
    switch (key.kind) {
        case Kind::News: {
            if (!store_.newsItem(key.id, false)) return nullptr;
            // Feed news gets the neutral placeholder; other news gets a made-up scene. Variant 0
            // is 110 x 110, variant 1 is 220 x 110.
            if (store_.newsFromFeed(key.id))
                return jpegPicture(key.variant == 0 ? newsPlaceholder(110, 110)
                                                    : newsPlaceholder(220, 110));
            // The scene and seed follow the news id, so an item draws the same picture after the
            // cache drops it.
            const auto seed = static_cast<std::uint64_t>(key.id) * 7919;
            const int scene = key.id % 6;
            return jpegPicture(key.variant == 0 ? photo(scene, seed, 110, 110)
                                                : photo(scene, seed, 220, 110));
        }
        case Kind::Album: {
            const auto ph = store_.photo(key.id, key.position);
            if (!ph) return nullptr;
            // A photo from a file: the thumbnail fills 110 x 110 with its middle, and the large
            // one is shrunk to fit kLargeSide on each side.
            if (!ph->file.empty())
                return key.variant == 0 ? fromFile(ph->file, 110, 110, Fit::Cover, Encoding::Jpeg)
                                        : fromFile(ph->file, kLargeSide, kLargeSide, Fit::Inside,
                                                   Encoding::Jpeg);
            // The seed mixes the album and the position, so each drawn photo in an album differs.
            const auto seed = static_cast<std::uint64_t>(key.id) * 1000003 +
                              static_cast<std::uint64_t>(key.position);
            // The store's picture marker can hold back the thumbnail ("no-thumb") or the large
            // photo ("no-large"), and "oversize" doubles the large size to 1440 x 960 or 960 x
            // 1440.
            if (key.variant == 0 && ph->picture != "no-thumb")
                return jpegPicture(photo(ph->scene, seed, 110, 110));
            if (key.variant == 1 && ph->picture != "no-large") {
                // The viewer's photo band is 480 wide: portrait photos stand in it,
                // landscape ones lie across it.
                const int k = ph->picture == "oversize" ? 2 : 1;
                // Landscape photos are drawn 720 x 480, portrait ones 480 x 720.
                return jpegPicture(ph->landscape ? photo(ph->scene, seed, 720 * k, 480 * k)
                                                 : photo(ph->scene, seed, 480 * k, 720 * k));
            }
            return nullptr;
        }
        case Kind::Group: {
            const auto g = store_.group(key.id);
            // A group with an icon file gets it fitted into a transparent 128 x 128 PNG; otherwise
            // its icon is drawn.
            if (g && !g->iconFile.empty())
                return fromFile(g->iconFile, 128, 128, Fit::Contain, Encoding::Png);
            return g ? pngPicture(groupIcon(*g, 128)) : nullptr;
        }
        case Kind::Club: {
            const auto club = store_.club(key.id);
            // logo50 is 50 x 50 and logo80 is 80 x 80, whether scaled from the club's file or
            // drawn as a crest.
            const int size = key.variant == 0 ? 50 : 80;
            if (club && !club->logoFile.empty())
                return fromFile(club->logoFile, size, size, Fit::Contain, Encoding::Png);
            return club ? pngPicture(crest(*club, size)) : nullptr;
        }
    }
    return nullptr;
}

}  // namespace tandemlark::refservice
