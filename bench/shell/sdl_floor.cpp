// The floor start-up is measured against: the least an SDL2 program does to
// show a first frame the way the client does, as `sdl-floor [--headless]`.
// In a window: a 480 x 720 resizable window, an accelerated renderer with
// vsync or else the software one, one clear and present. Headless: SDL's
// software renderer on a 640 x 960 surface, one clear. With SDL_FLOOR_MEDIA
// it also starts SDL_image and SDL_ttf as the client does. It prints the
// steady clock (ms) once the frame is drawn, as `first_frame_clock_ms=...`,
// the key the client reports.
#include <SDL.h>
#ifdef SDL_FLOOR_MEDIA
#include <SDL_image.h>
#include <SDL_ttf.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

void reportFrameDrawn() {
    const double at = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    std::printf("first_frame_clock_ms=%.3f\n", at);
}

int headless() {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return 1;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    reportFrameDrawn();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
}

int inWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    reportFrameDrawn();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SDL_FLOOR_MEDIA
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    if (TTF_Init() != 0) return 1;
#endif
    const int status =
        argc > 1 && std::strcmp(argv[1], "--headless") == 0 ? headless() : inWindow();
#ifdef SDL_FLOOR_MEDIA
    TTF_Quit();
    IMG_Quit();
#endif
    SDL_Quit();
    return status;
}
