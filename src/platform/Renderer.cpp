#include "platform/Renderer.h"

#include "platform/Picture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/RenderContext.h"
#include "platform/Stage.h"

namespace tandemlark::platform {

namespace {
// The largest output scale drawn at: beyond it the stage is drawn at this
// scale and shown larger.
constexpr double kMaxScale = 4;
// Frames drawn whole after the window's size changed.
constexpr int kWholeFramesAfterResize = 3;

int side(double stagePixels, double scale) {
    return std::max(1, int(std::lround(stagePixels * scale)));
}
}  // namespace

std::unique_ptr<Renderer> Renderer::headless(double scale) {
    initMedia();
    std::unique_ptr<Renderer> r(new Renderer());
    r->scale_ = std::isfinite(scale) && scale > 0 ? std::min(scale, kMaxScale) : 1;
    r->outW_ = side(Stage::kWidth, r->scale_);
    r->outH_ = side(Stage::kHeight, r->scale_);
    r->target_ =
        SDL_CreateRGBSurfaceWithFormat(0, r->outW_, r->outH_, 32, SDL_PIXELFORMAT_ARGB8888);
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
    // Photos are drawn at whatever size the screen asks: smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  480, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) return fail(false, std::string("window: ") + SDL_GetError());
    r->renderer_ =
        SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) return fail(false, std::string("renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->context_ = std::make_unique<RenderContext>(r->renderer_);
    r->fitWindow();
    return r;
}

bool Renderer::fitWindow() {
    int w = 0, h = 0;
    if (!window_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    if (w == drawableW_ && h == drawableH_) return false;
    drawableW_ = w, drawableH_ = h;
    // The whole drawable, whether or not SDL has heard of the new size yet
    // (it follows a resize when its event is read).
    SDL_RenderSetViewport(renderer_, nullptr);
    // As large as the window allows, the stage's proportions kept.
    scale_ = std::min({double(w) / Stage::kWidth, double(h) / Stage::kHeight, kMaxScale});
    outW_ = std::min(w, side(Stage::kWidth, scale_));
    outH_ = std::min(h, side(Stage::kHeight, scale_));
    originX_ = (w - outW_) / 2;
    originY_ = (h - outH_) / 2;
    // The kept frame has the stage's output size: made anew for the new one.
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    if (SDL_RenderTargetSupported(renderer_)) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   outW_, outH_);
    }
    return true;
}

void Renderer::setWindowIcon(const Picture& icon) {
    if (window_ && icon.surface()) SDL_SetWindowIcon(window_, icon.surface());
}

Point Renderer::toStage(double windowX, double windowY) const {
    // Window coordinates are points; on a HiDPI screen a point is several
    // drawable pixels.
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const double px = ww > 0 ? double(drawableW_) / ww : 1,
                 py = wh > 0 ? double(drawableH_) / wh : 1;
    return {(windowX * px - originX_) / scale_, (windowY * py - originY_) / scale_};
}

SDL_Rect Renderer::outputRect(const Rectangle& r) const {
    // Rows start and end on whole cache lines (16 pixels): SDL fills with
    // streaming stores, which are several times slower on part of a line.
    constexpr int kLine = 16;
    const int x0 = std::max(0, int(std::floor(r.x * scale_))) / kLine * kLine;
    const int y0 = int(std::floor(r.y * scale_));
    const int x1 =
        std::min(outW_, (int(std::ceil(r.right() * scale_)) + kLine - 1) / kLine * kLine);
    const int y1 = std::min(outH_, int(std::ceil(r.bottom() * scale_)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Renderer::~Renderer() {
    context_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Renderer::drawIfChanged(Stage& stage) {
    if (fitWindow()) {
        // A new size: everything again, and pictures kept sharp for it. Some
        // drivers give the window's buffers their new size only at the
        // present after it: the frames after it are whole again.
        stage.context().pictures().setDisplayScale(scale_);
        wholeFrames_ = kWholeFramesAfterResize;
    }
    if (wholeFrames_ > 0) {
        --wholeFrames_;
        stage.invalidateAll();
    }
    if (!stage.dirty()) return false;
    std::vector<Rectangle> rects = stage.takeRedrawRegion();
    if (rects.empty()) return false;
    drawRegion(stage, rects);
    return true;
}

void Renderer::draw(Stage& stage) {
    if (fitWindow()) {
        stage.context().pictures().setDisplayScale(scale_);
        wholeFrames_ = kWholeFramesAfterResize;
    }
    stage.takeRedrawRegion();
    drawRegion(stage, {{0, 0, Stage::kWidth, Stage::kHeight}});
}

void Renderer::showBlank() {
    // A clear only: drawing shapes would cost a GPU driver its shaders' set-up here.
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    if (window_) SDL_RenderPresent(renderer_);
    wholeFrames_ = std::max(wholeFrames_, 1);
}

void Renderer::drawRegion(Stage& stage, const std::vector<Rectangle>& given) {
    stage.context().drawWith(*context_);
    const bool toFrame = window_ && frame_ && context_->beginTarget(frame_);
    std::vector<Rectangle> rects = given;
    // Straight into the window (no kept frame): the stage lies at its place
    // between the bars, and its back buffer holds no earlier frame.
    const int ox = window_ && !toFrame ? originX_ : 0, oy = window_ && !toFrame ? originY_ : 0;
    if (window_ && !toFrame) {
        rects = {{0, 0, Stage::kWidth, Stage::kHeight}};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the bars
    }
    context_->setOutput(scale_, {double(ox), double(oy), double(outW_), double(outH_)});
    const Matrix toOutput{scale_, 0, 0, scale_, double(ox), double(oy)};
    lastArea_ = 0;
    for (const Rectangle& r : rects) {
        lastArea_ += r.width * r.height;
        SDL_Rect fill = outputRect(r);
        fill.x += ox, fill.y += oy;
        context_->pushClip({double(fill.x), double(fill.y), double(fill.w), double(fill.h)});
        // White under everything, written (not blended: several times faster).
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderFillRect(renderer_, &fill);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        stage.render(*context_, toOutput, 1.0, Tint{});
        context_->popClip();
    }
    if (toFrame) {
        context_->endTarget();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the bars
        const SDL_Rect place{originX_, originY_, outW_, outH_};
        SDL_RenderCopy(renderer_, frame_, nullptr, &place);
    }
    if (window_ && keepFrames_) lastFrame_ = readWindow();
    SDL_RenderPresent(renderer_);
}

PicturePtr Renderer::readWindow() {
    // The stage's part of the window, at the window's resolution.
    SDL_Surface* read =
        SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!read) return nullptr;
    const SDL_Rect place{originX_, originY_, outW_, outH_};
    if (SDL_RenderReadPixels(renderer_, &place, SDL_PIXELFORMAT_ARGB8888, read->pixels,
                             read->pitch) != 0) {
        SDL_FreeSurface(read);
        return nullptr;
    }
    return std::make_shared<Picture>(read);
}

PicturePtr Renderer::snapshot() {
    if (!target_) return lastFrame_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_BlitSurface(target_, nullptr, s, nullptr);
    return std::make_shared<Picture>(s);
}

bool Renderer::screenshot(const std::string& path) {
    auto p = snapshot();
    return p && savePng(*p, path);
}

}  // namespace tandemlark::platform
