#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/RenderContext.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tandemlark::platform {

// Shows a target through a window as a cached picture, so that moving the
// target costs one copy of the window's pixels instead of drawing its
// children again.
//
// The target stays where it is in the display list (its owner keeps it) and
// is hidden while the mask exists; the mask draws the picture in its place
// and takes the touches inside its window. The mask covers the window
// rectangle from its own origin; its position starts at the window's corner.
//
// The picture is a ring of horizontal strips, each kStripHeight rows of the
// target on a fixed grid, kept for a band around the window (the window plus
// a margin above and below), so a target of any height costs the same. Strips
// are captured a few at a time: those the window shows at once, and at each
// draw one more (more when the window moves fast) on the side the window is
// moving toward, before it shows. No frame pays for a whole band. While
// capturing, the children of plain containers that lie outside the strip are
// skipped. update(true) throws every strip away.
//
// The picture follows the target's children: a change inside the target (a
// picture arriving in a cell, a spinner's frame, a row made or dropped)
// drops the strips it touches, and those that show are captured again at the
// next draw. The target's own position and alpha are read at every draw.
class BlitMask : public DisplayObject {
  public:
    static constexpr int kStripHeight = 192;

    // `window` is in the coordinates of the mask's parent (normally the
    // target's parent). `fillArgb` paints the window where the target has
    // nothing (0: transparent).
    BlitMask(DisplayObject& target, const Rectangle& window, std::uint32_t fillArgb = 0);
    ~BlitMask() override;
    BlitMask(const BlitMask&) = delete;
    BlitMask& operator=(const BlitMask&) = delete;

    // Makes a mask and adds it to the target's parent just above the target;
    // null when the target has no parent.
    static BlitMask* attach(DisplayObject& target, const Rectangle& window,
                            std::uint32_t fillArgb = 0);

    // Follows the target: moves the picture and, when forced, drops every
    // captured strip (for when the target's children changed). Capturing
    // happens at the next draws.
    void update(bool forceRecapture = false);

    double windowWidth() const { return width_; }
    double windowHeight() const { return height_; }
    void setWindowSize(double width, double height);

    // Extra pixels kept above and below the window (the window's height
    // when not set).
    void setMargin(double pixels);

    // How many strips were captured (for tests and measurements).
    int captureCount() const { return captures_; }

    Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    void proxiedChange(const DisplayObject& target, const DisplayObject& changed) const override;
    // The target shows where the mask shows.
    void showingMayHaveChanged() override;
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  private:
    struct Strip {
        SDL_Texture* texture = nullptr;
        bool held = false;
        std::int64_t index = 0;  // rows index * kStripHeight onward
        // Rows with no transparent pixel: copied without blending, which
        // costs a fraction of it in software.
        std::vector<bool> opaqueRows;
    };

    // Forgets every strip and lays the ring out for the window `win` (in
    // target coordinates).
    void reset(SDL_Renderer* r, const Rectangle& win) const;
    Strip* find(std::int64_t index) const;
    // Captures strip `index` into a free slot (or the one farthest from
    // `focus`); false when no picture can be made.
    bool capture(RenderContext& ctx, std::int64_t index, double focus) const;
    // Captures strips near the window ahead of need, at most `budget`.
    void prefetch(RenderContext& ctx, const Rectangle& win, int budget) const;
    void findOpaqueRows(SDL_Renderer* r, Strip& strip, int top, int bottom) const;
    void drawStrips(RenderContext& ctx, const Rectangle& vis, const Matrix& world,
                    double alpha) const;
    void releaseTextures() const;
    // Drops the strips that the changes told since the last draw touch.
    void dropChanged() const;
    void release(Strip& strip) const;
    // The rows kept around the window `win`: [first, second).
    std::pair<double, double> band(const Rectangle& win) const;
    // The row the window is heading for: strips farthest from it go first.
    double focusOf(const Rectangle& win) const;
    // The strip that holds target row `row`.
    static std::int64_t stripOf(double row);

    DisplayObject* target_;
    Liveness targetLife_;
    double width_, height_;
    std::uint32_t fill_;
    double margin_ = -1;

    mutable bool stale_ = true;
    // No picture could be made (no target textures): the target is drawn
    // directly, clipped, until the next forced capture.
    mutable bool direct_ = false;
    mutable std::vector<Strip> strips_;
    mutable TextureTie tie_;
    // The columns every strip holds, and the target's rows (its bounds in
    // whole pixels at the last reset): strips hold nothing outside them.
    mutable int colX_ = 0, colW_ = 0, texW_ = 0;
    mutable double contentLeft_ = 0, contentRight_ = 0;
    mutable double rowTop_ = 0, rowBottom_ = 0;
    // Strips kept ahead of the window and behind it; the whole target when
    // it is short enough.
    mutable double ahead_ = 0, behind_ = 0;
    mutable bool whole_ = false;
    // Where the window was at the last draw, and which way it last moved
    // (+1 down the target, -1 up, 0 not yet).
    mutable double lastTop_ = 0;
    mutable int heading_ = 0;
    // The strips the window shows now: never given up for another.
    mutable std::int64_t shownFirst_ = 0, shownLast_ = -1;
    mutable int captures_ = 0;
    // Objects inside the target that changed since the last draw, and the
    // rows (in target space) they covered when told.
    struct Change {
        const DisplayObject* object;
        Liveness life;
        Rectangle covered;
    };
    mutable std::vector<Change> changes_;
    mutable std::vector<std::uint32_t> pixels_;
};

}  // namespace tandemlark::platform
