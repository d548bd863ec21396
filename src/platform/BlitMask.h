#pragma once

#include <cstdint>
#include <vector>

#include "platform/DisplayObject.h"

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
// Only a band around the window is captured (the window plus a margin above
// and below, never more than a texture may hold), so a target of any height
// costs the same. The band is captured again when the window leaves it, and
// when update(true) asks for it. While capturing, the children of plain
// containers that lie outside the band are skipped.
//
// What the picture holds is the target's children as they were at the last
// capture; the target's own position and alpha are read at every draw.
class BlitMask : public DisplayObject {
  public:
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

    // Follows the target: moves the picture, and captures it again when
    // forced or when the window has left the captured band. The capture
    // itself happens at the next draw.
    void update(bool forceRecapture = false);

    double windowWidth() const { return width_; }
    double windowHeight() const { return height_; }
    void setWindowSize(double width, double height);

    // Extra pixels captured above and below the window (the window's height
    // when not set).
    void setMargin(double pixels);

    // How many captures were made (for tests and measurements).
    int captureCount() const { return captures_; }

    Rectangle localBounds() const override { return {0, 0, width_, height_}; }
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  private:
    void capture(RenderContext& ctx, const Rectangle& windowInTarget) const;
    void releaseTexture() const;
    // Notes which captured rows have no transparent pixel: those are copied
    // without blending, which costs a fraction of it in software.
    void findOpaqueRows(SDL_Renderer* r, int w, int h) const;

    DisplayObject* target_;
    Liveness targetLife_;
    double width_, height_;
    std::uint32_t fill_;
    double margin_ = -1;

    mutable bool stale_ = true;
    // No picture could be made (no target textures): the target is drawn
    // directly, clipped, until the next forced capture.
    mutable bool direct_ = false;
    mutable SDL_Texture* texture_ = nullptr;
    mutable std::uint64_t textureGeneration_ = 0;
    mutable int texW_ = 0, texH_ = 0;
    // In target coordinates: the band that was captured, the part of it the
    // texture holds (the band cut to the target's bounds), and those bounds.
    mutable Rectangle band_;
    mutable Rectangle held_;
    mutable Rectangle contentBounds_;
    mutable Rectangle capturedAt_;  // the window at the last capture
    mutable int captures_ = 0;
    mutable std::vector<bool> opaqueRows_;
    mutable std::vector<std::uint32_t> pixels_;
};

}  // namespace tandemlark::platform
