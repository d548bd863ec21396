#pragma once

// Pictures for tests: a PNG of one colour, a JPEG photo, a JPEG written row by
// row, a GIF that announces a huge frame, and the colour of a drawn pixel.

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// After <cstdio>: libjpeg's header uses FILE.
#include <jpeglib.h>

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

// 43 bytes of GIF (found by fuzzing) whose one image, behind bytes where no
// block may begin, says 65,328 x 30,000 pixels: a decoder that skips stray
// bytes allocates about 2 GB for it.
inline std::string tinyGifOfAHugeFrame() {
    static const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
        0xff, 0x00, 0x22, 0x20, 0x68, 0x65, 0x69, 0x67, 0x68, 0xff, 0xff, 0x3c, 0x2c, 0x00, 0x80,
        0x00, 0x00, 0x30, 0xff, 0x30, 0x75, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A JPEG written by libjpeg a row at a time: `components` bytes a pixel in
// `space`, each row's bytes filled by `fill(y, row)`. Its users link libjpeg.
inline std::string jpegFromRows(int w, int h, J_COLOR_SPACE space, int components, int quality,
                                bool progressive,
                                const std::function<void(int, unsigned char*)>& fill) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.in_color_space = space;
    c.input_components = components;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(w) * std::size_t(components));
    while (c.next_scanline < c.image_height) {
        fill(int(c.next_scanline), row.data());
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

// A JPEG file's bytes: w x h pixels of a diagonal gradient between two
// colours (0xRRGGBB), so that it weighs what a photo of that size does.
inline std::string jpegOf(int w, int h, std::uint32_t from, std::uint32_t to) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto channel = [](std::uint32_t c, int shift) { return int((c >> shift) & 0xff); };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     std::ptrdiff_t(y) * s->pitch);
        for (int x = 0; x < w; ++x) {
            const int t = (x + y) * 255 / (w + h), noise = (x * 7 + y * 13) % 17;
            std::uint32_t argb = 0xff000000;
            for (int shift : {16, 8, 0}) {
                const int v = channel(from, shift) +
                              (channel(to, shift) - channel(from, shift)) * t / 255 + noise;
                argb |= std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
            }
            row[x] = argb;
        }
    }
    std::string out(std::size_t(w) * std::size_t(h) * 4 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SaveJPG_RW(s, rw, 0, 85);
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
