#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

#include "platform/Picture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace tandemlark::platform {

class Stage;
class RenderContext;

// Draws the stage (640 x 960 stage pixels on white) at the output's own
// resolution: in a window, as large as the window's drawable pixels allow
// (HiDPI, maximised, full screen), centred between black bars; headless, into
// memory with the software renderer at a given scale. Text and art are
// rasterized at that scale, so nothing drawn is scaled up afterwards. A stage
// that has not changed is not drawn again, and one that has is drawn again
// only where it changed: the last frame is kept (in memory, or in a texture
// of the stage's output size shown in the window). A window whose size
// changed is drawn again whole at its new scale.
class Renderer {
  public:
    // Why a window could not be opened.
    struct WindowError {
        bool noDisplay = false;  // no display to open it on
        std::string message;
    };

    // Into memory, `scale` output pixels per stage pixel (1: 640 x 960).
    static std::unique_ptr<Renderer> headless(double scale = 1);
    // A window on the display. Without one (no X11 or Wayland display, so
    // that SDL would fall back to drawing nowhere) it fails with noDisplay,
    // unless SDL_VIDEODRIVER names such a driver on purpose.
    static std::unique_ptr<Renderer> window(const std::string& title, WindowError* error = nullptr);
    ~Renderer();

    // Draws the parts that changed since the last frame; true when it drew.
    bool drawIfChanged(Stage& stage);
    // Draws the whole stage.
    void draw(Stage& stage);
    // Shows a plain frame of the stage's white at once, the whole window
    // (bars too) cleared and nothing drawn on it: the first frame while the
    // stage is being made, as cheap as any program's first frame. The next
    // draw draws the whole stage.
    void showBlank();
    // Stage pixels drawn by the last draw (for measurements).
    double lastDrawnArea() const { return lastArea_; }

    // The last frame as a picture at the output's resolution (the stage's
    // part of a window, without its bars), and as a PNG file. A window only
    // shows its frames: it keeps a copy for this only after keepFrames(true).
    PicturePtr snapshot();
    void keepFrames(bool keep) { keepFrames_ = keep; }
    bool screenshot(const std::string& path);

    SDL_Window* sdlWindow() const { return window_; }
    // The window's icon (nothing headless).
    void setWindowIcon(const Picture& icon);
    // Output pixels per stage pixel now: what text and art are rasterized at
    // and pictures are kept sharp enough for.
    double outputScale() const { return scale_; }
    // The stage point under a window position (in the window's coordinates,
    // as SDL reports the pointer); it may lie off the stage, on a bar.
    Point toStage(double windowX, double windowY) const;

  private:
    Renderer() = default;
    PicturePtr readWindow();
    void drawRegion(Stage& stage, const std::vector<Rectangle>& rects);
    // Fits the stage to the window's drawable size now; true when the scale
    // or the place changed (the kept frame is gone then).
    bool fitWindow();
    // A stage rectangle in whole output pixels of the stage's area, its rows
    // widened to whole cache lines.
    SDL_Rect outputRect(const Rectangle& stageRect) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // The window's copy of the stage (null: every draw is whole).
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<RenderContext> context_;
    bool keepFrames_ = false;
    PicturePtr lastFrame_;
    double lastArea_ = 0;
    // Output pixels per stage pixel; the stage's size in output pixels and
    // its top left corner in the window.
    double scale_ = 1;
    int outW_ = 640, outH_ = 960;
    int originX_ = 0, originY_ = 0;
    // The window's drawable size the layout was made for.
    int drawableW_ = 0, drawableH_ = 0;
    // Frames still to be drawn whole after a change of size.
    int wholeFrames_ = 0;
};

}  // namespace tandemlark::platform
