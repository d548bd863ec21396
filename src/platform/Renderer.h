#pragma once

#include <memory>
#include <string>

#include "platform/Picture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace tandemlark::platform {

class Stage;
class RenderContext;

// Draws the stage: 640 x 960 logical pixels on white, in a window (scaled with
// letterboxing, HiDPI aware, vsync) or headless into memory with the software
// renderer. A stage that has not changed is not drawn again.
class Renderer {
  public:
    static std::unique_ptr<Renderer> headless();
    static std::unique_ptr<Renderer> window(const std::string& title);
    ~Renderer();

    // Draws when something changed since the last frame; true when it drew.
    bool drawIfChanged(Stage& stage);
    void draw(Stage& stage);

    // The last frame as a picture, and as a PNG file.
    PicturePtr snapshot();
    bool screenshot(const std::string& path);

    SDL_Window* sdlWindow() const { return window_; }

  private:
    Renderer() = default;

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderContext> context_;
};

}  // namespace tandemlark::platform
