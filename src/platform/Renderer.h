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

namespace tandemlark::platform {

class Stage;
class RenderContext;

// Draws the stage: 640 x 960 logical pixels on white, in a window (scaled with
// letterboxing, HiDPI aware, vsync) or headless into memory with the software
// renderer. A stage that has not changed is not drawn again, and one that has
// is drawn again only where it changed: the last frame is kept (in memory, or
// in a stage-sized texture shown in the window).
class Renderer {
  public:
    // Why a window could not be opened.
    struct WindowError {
        bool noDisplay = false;  // no display to open it on
        std::string message;
    };

    static std::unique_ptr<Renderer> headless();
    // A window on the display. Without one (no X11 or Wayland display, so
    // that SDL would fall back to drawing nowhere) it fails with noDisplay,
    // unless SDL_VIDEODRIVER names such a driver on purpose.
    static std::unique_ptr<Renderer> window(const std::string& title, WindowError* error = nullptr);
    ~Renderer();

    // Draws the parts that changed since the last frame; true when it drew.
    bool drawIfChanged(Stage& stage);
    // Draws the whole stage.
    void draw(Stage& stage);
    // Stage pixels drawn by the last draw (for measurements).
    double lastDrawnArea() const { return lastArea_; }

    // The last frame as a picture, and as a PNG file. A window only shows
    // its frames: it keeps a copy for this only after keepFrames(true).
    PicturePtr snapshot();
    void keepFrames(bool keep) { keepFrames_ = keep; }
    bool screenshot(const std::string& path);

    SDL_Window* sdlWindow() const { return window_; }
    // Device pixels per stage pixel of the screen the window opened on (1
    // headless): what pictures are kept sharp enough for.
    double outputScale() const { return outputScale_; }

  private:
    Renderer() = default;
    PicturePtr readWindow();
    void drawRegion(Stage& stage, const std::vector<Rectangle>& rects);

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // The window's copy of the stage (null: every draw is whole).
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<RenderContext> context_;
    bool keepFrames_ = false;
    PicturePtr lastFrame_;
    double lastArea_ = 0;
    double outputScale_ = 1;
};

}  // namespace tandemlark::platform
