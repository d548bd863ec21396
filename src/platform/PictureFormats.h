#pragma once

// The decoders of downloaded raster pictures: JPEG (libjpeg), PNG (libpng),
// WebP (libwebp) and GIF (SDL_image, after its blocks are walked here). Each
// reads its header first with the format's own reader and works out what
// decoding would hold at its peak; a header that cannot be read, or a size
// beyond the limits, is refused before a pixel is allocated. Re-entrant: no
// state is shared between calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace tandemlark::platform {

enum class RasterFormat { Jpeg, Png, Webp, Gif };

struct PixelSize {
    std::uint32_t w = 0, h = 0;
};

// The size that fits a picture into a box (0: no limit that way), aspect
// kept; never larger than the picture.
PixelSize fitted(PixelSize size, int boxWidth, int boxHeight);

struct RasterLimits {
    // Neither side of the pixels a decoder makes may be longer.
    int maxSide = 0;
    // The most bytes the decoding may hold at once: the pixels it makes and
    // the decoder's own large buffers.
    std::uint64_t room = 0;
    // The box the picture will be kept for (0: none). A JPEG is decoded at
    // the smallest of 1/2, 1/4 or 1/8 of its size that still covers it.
    int fitWidth = 0, fitHeight = 0;
};

struct RasterResult {
    enum class Refusal { None, Unreadable, TooLarge, NoRoom };
    // 32-bit ARGB pixels; the caller owns them. Null when refused.
    SDL_Surface* surface = nullptr;
    // The picture's own size (the pixels may be fewer: see RasterLimits);
    // for TooLarge, the size that is too large.
    std::uint32_t width = 0, height = 0;
    Refusal refusal = Refusal::None;
    // Unreadable: what is wrong with the data.
    std::string error;
    // NoRoom: the bytes decoding would hold at its peak.
    std::uint64_t needs = 0;
};

// Decodes a picture whose format is known by its signature.
RasterResult decodeRaster(RasterFormat format, std::string_view bytes, const RasterLimits& limits);

}  // namespace tandemlark::platform
