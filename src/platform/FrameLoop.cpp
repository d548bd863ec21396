#include "platform/FrameLoop.h"

#include <SDL.h>

#include <utility>

#include "platform/Context.h"

namespace tandemlark::platform {

namespace {
unsigned keyCodeOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_AC_BACK:
            return Keyboard::BACK;  // the Android Back key
        case SDLK_ESCAPE:
            return Keyboard::ESCAPE;
        case SDLK_BACKSPACE:
            return Keyboard::BACKSPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Keyboard::ENTER;
        case SDLK_SPACE:
            return Keyboard::SPACE;
        case SDLK_PAGEUP:
            return Keyboard::PAGE_UP;
        case SDLK_PAGEDOWN:
            return Keyboard::PAGE_DOWN;
        case SDLK_END:
            return Keyboard::END;
        case SDLK_HOME:
            return Keyboard::HOME;
        case SDLK_LEFT:
            return Keyboard::LEFT;
        case SDLK_UP:
            return Keyboard::UP;
        case SDLK_RIGHT:
            return Keyboard::RIGHT;
        case SDLK_DOWN:
            return Keyboard::DOWN;
        default:
            break;
    }
    // Letters by their capital; other keys pass as SDL names them, except
    // the characters whose codes stand for the keys above (a layout may
    // type one of them without Shift).
    if (k >= SDLK_a && k <= SDLK_z) return unsigned(k - SDLK_a) + 'A';
    if (k >= '!' && k <= '(') return 0;
    return unsigned(k);
}

KeyModifiers modifiersOf(Uint16 mod) {
    return {(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0};
}
}  // namespace

Point FrameLoop::stagePoint(double x, double y) const {
    return renderer_ && renderer_->sdlWindow() ? renderer_->toStage(x, y) : Point{x, y};
}

bool FrameLoop::pumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    const Point p = stagePoint(e.button.x, e.button.y);
                    stage_.pointerDown(p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION: {
                const Point p = stagePoint(e.motion.x, e.motion.y);
                stage_.pointerMove(p.x, p.y);
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    const Point p = stagePoint(e.button.x, e.button.y);
                    stage_.pointerUp(p.x, p.y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                // Turned away from the user (y > 0) the content comes down;
                // to the right (x > 0) it goes left. With Shift a wheel that
                // only turns one way moves the content sideways.
                double dx = -e.wheel.preciseX, dy = e.wheel.preciseY;
                if ((SDL_GetModState() & KMOD_SHIFT) && dx == 0) std::swap(dx, dy);
                const Point p = stagePoint(e.wheel.mouseX, e.wheel.mouseY);
                stage_.wheel(p.x, p.y, dx * WheelEvent::kNotch, dy * WheelEvent::kNotch);
                break;
            }
            case SDL_KEYDOWN:
                if (const unsigned code = keyCodeOf(e.key.keysym.sym))
                    stage_.keyDown(code, modifiersOf(e.key.keysym.mod));
                break;
            case SDL_KEYUP:
                if (const unsigned code = keyCodeOf(e.key.keysym.sym))
                    stage_.keyUp(code, modifiersOf(e.key.keysym.mod));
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
