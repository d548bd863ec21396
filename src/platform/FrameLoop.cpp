#include "platform/FrameLoop.h"

#include <SDL.h>

#include "platform/Context.h"

namespace tandemlark::platform {

namespace {
unsigned keyCodeOf(SDL_Keycode k) {
    // Escape on a desktop and the Android Back key are the device Back key.
    if (k == SDLK_AC_BACK || k == SDLK_ESCAPE) return Keyboard::BACK;
    return static_cast<unsigned>(k);
}
}  // namespace

bool FrameLoop::pumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerDown(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                stage_.pointerMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerUp(e.button.x, e.button.y);
                break;
            case SDL_KEYDOWN:
                stage_.keyDown(keyCodeOf(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                stage_.keyUp(keyCodeOf(e.key.keysym.sym));
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    stage_.invalidateAll();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                stage_.invalidateAll();  // the kept frame is gone
                break;
            default:
                break;
        }
    }
    return true;
}

void FrameLoop::step() {
    stage_.context().runtime().tick();
    if (renderer_) renderer_->drawIfChanged(stage_);
}

int FrameLoop::run() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const double frameMs = 1000.0 / 60.0;
    System& system = stage_.context().system();
    while (!system.exitRequested()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!pumpEvents()) break;
        step();
        // vsync paces a window; otherwise wait out the rest of the frame,
        // letting transfers progress meanwhile.
        const double spent = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq);
        if (spent < frameMs) stage_.context().runtime().rest(frameMs - spent);
    }
    return system.exitCode();
}

}  // namespace tandemlark::platform
