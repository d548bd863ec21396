#include "platform/Renderer.h"

#include <SDL.h>

#include <cstdio>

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
    r->context_ = std::make_unique<RenderContext>(r->renderer_);
    return r;
}

std::unique_ptr<Renderer> Renderer::window(const std::string& title) {
    initMedia();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  480, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return nullptr;
    }
    r->renderer_ =
        SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    // Logical size: scaling, letterboxing and pointer coordinates in stage pixels.
    SDL_RenderSetLogicalSize(r->renderer_, int(Stage::kWidth), int(Stage::kHeight));
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->context_ = std::make_unique<RenderContext>(r->renderer_);
    return r;
}

Renderer::~Renderer() {
    context_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Renderer::drawIfChanged(Stage& stage) {
    if (!Stage::dirty()) return false;
    draw(stage);
    return true;
}

void Renderer::draw(Stage& stage) {
    Stage::clearDirty();
    if (window_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // letterbox bars
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_Rect all{0, 0, int(Stage::kWidth), int(Stage::kHeight)};
        SDL_RenderFillRect(renderer_, &all);
    } else {
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderClear(renderer_);
    }
    stage.render(*context_, Matrix{}, 1.0, Tint{});
    SDL_RenderPresent(renderer_);
}

PicturePtr Renderer::snapshot() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(Stage::kWidth), int(Stage::kHeight), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (target_) {
        SDL_BlitSurface(target_, nullptr, s, nullptr);
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                    s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_shared<Picture>(s);
}

bool Renderer::screenshot(const std::string& path) {
    auto p = snapshot();
    return p && savePng(*p, path);
}

}  // namespace tandemlark::platform
