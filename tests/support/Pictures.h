#pragma once

// Pictures for tests: a PNG of one colour, and the colour of a drawn pixel.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Picture.h"

namespace tandemlark::testing {

// A PNG file's bytes: w x h pixels of one colour (0xAARRGGBB).
inline std::string pngOf(int w, int h, std::uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    std::string out(std::size_t(w) * std::size_t(h) * 4 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// The colour (0xRRGGBB) of a pixel of a picture (a rendered frame).
inline std::uint32_t pixelAt(const platform::Picture& shot, double x, double y) {
    std::uint32_t v;
    const auto* row =
        static_cast<const std::uint8_t*>(shot.surface()->pixels) + int(y) * shot.surface()->pitch;
    std::memcpy(&v, row + int(x) * 4, 4);
    return v & 0xffffff;
}

}  // namespace tandemlark::testing
