#include "platform/Renderer.h"

#include "platform/Picture.h"

#include <SDL.h>

#include <cmath>

#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/RenderContext.h"
#include "platform/Stage.h"

namespace tandemlark::platform {

std::unique_ptr<Renderer> Renderer::headless() {
    initMedia();
    std::unique_ptr<Renderer> r(new Renderer());
    r->target_ = SDL_CreateRGBSurfaceWithFormat(0, int(Stage::kWidth), int(Stage::kHeight), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
    if (!r->target_) return nullptr;
    r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
    if (!r->renderer_) return nullptr;
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->context_ = std::make_unique<RenderContext>(r->renderer_, r->target_);
    return r;
}

std::unique_ptr<Renderer> Renderer::window(const std::string& title, WindowError* error) {
    auto fail = [&](bool noDisplay, const std::string& what) {
        if (error) *error = {noDisplay, what};
        return nullptr;
    };
    initMedia();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    // Probing for displays that are not there only prints noise.
    if (!(asked && *asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return fail(true, "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(true, std::string("video: ") + SDL_GetError());
    // SDL falls back to its offscreen driver when no display answers: a
    // window there is invisible, which is never what a user asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
        return fail(true, "no display found (SDL's video driver is " + driver + ")");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  480, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) return fail(false, std::string("window: ") + SDL_GetError());
    r->renderer_ =
        SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) return fail(false, std::string("renderer: ") + SDL_GetError());
    // Logical size: scaling, letterboxing and pointer coordinates in stage pixels.
    SDL_RenderSetLogicalSize(r->renderer_, int(Stage::kWidth), int(Stage::kHeight));
    // Pictures are kept sharp enough for the screen the window opens on.
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r->renderer_, &outW, &outH) == 0)
        r->outputScale_ = double(outH) / Stage::kHeight;
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    // A window no larger than the stage keeps its frame in a stage-sized
    // texture and redraws only what changed; a larger (HiDPI) one draws
    // whole frames at its own resolution, where pictures stay sharp.
    if (outH <= int(Stage::kHeight) && SDL_RenderTargetSupported(r->renderer_)) {
        r->frame_ =
            SDL_CreateTexture(r->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              int(Stage::kWidth), int(Stage::kHeight));
    }
    r->context_ = std::make_unique<RenderContext>(r->renderer_);
    return r;
}

Renderer::~Renderer() {
    context_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Renderer::drawIfChanged(Stage& stage) {
    if (!stage.dirty()) return false;
    std::vector<Rectangle> rects = stage.takeRedrawRegion();
    if (rects.empty()) return false;
    drawRegion(stage, rects);
    return true;
}

void Renderer::draw(Stage& stage) {
    stage.takeRedrawRegion();
    drawRegion(stage, {{0, 0, Stage::kWidth, Stage::kHeight}});
}

void Renderer::drawRegion(Stage& stage, const std::vector<Rectangle>& given) {
    stage.context().drawWith(*context_);
    const bool toFrame = window_ && frame_ && context_->beginTarget(frame_);
    std::vector<Rectangle> rects = given;
    if (window_ && !toFrame) {
        // Straight into the window, whose back buffer holds no earlier frame.
        rects = {{0, 0, Stage::kWidth, Stage::kHeight}};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // letterbox bars
    }
    lastArea_ = 0;
    for (const Rectangle& r : rects) {
        lastArea_ += r.width * r.height;
        context_->pushClip(r);
        // White under everything, written (not blended: several times faster).
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        const SDL_Rect fill{int(r.x), int(r.y), int(r.width), int(r.height)};
        SDL_RenderFillRect(renderer_, &fill);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        stage.render(*context_, Matrix{}, 1.0, Tint{});
        context_->popClip();
    }
    if (toFrame) {
        context_->endTarget();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // letterbox bars
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    if (window_ && keepFrames_) lastFrame_ = readWindow();
    SDL_RenderPresent(renderer_);
}

PicturePtr Renderer::readWindow() {
    // The stage's part of the window (its viewport) in window pixels, then
    // scaled to stage pixels.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int w = int(std::lround(Stage::kWidth * sx)), h = int(std::lround(Stage::kHeight * sy));
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!read) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels,
                             read->pitch) != 0) {
        SDL_FreeSurface(read);
        return nullptr;
    }
    if (w == int(Stage::kWidth) && h == int(Stage::kHeight)) return std::make_shared<Picture>(read);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(Stage::kWidth), int(Stage::kHeight), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_BlitScaled(read, nullptr, s, nullptr);
    SDL_FreeSurface(read);
    return s ? std::make_shared<Picture>(s) : nullptr;
}

PicturePtr Renderer::snapshot() {
    if (!target_) return lastFrame_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(Stage::kWidth), int(Stage::kHeight), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_BlitSurface(target_, nullptr, s, nullptr);
    return std::make_shared<Picture>(s);
}

bool Renderer::screenshot(const std::string& path) {
    auto p = snapshot();
    return p && savePng(*p, path);
}

}  // namespace tandemlark::platform
