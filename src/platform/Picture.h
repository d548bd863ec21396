#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct SDL_Surface;
struct SDL_Texture;

namespace tandemlark::platform {

// Decoded pixels (32-bit with alpha), shared by every bitmap that shows them.
// The GPU copy is made on first draw and kept for the renderer that made it.
class Picture {
  public:
    static constexpr int kMaxSide = 4096;
    static constexpr std::size_t kMaxBytes = 16u << 20;

    // Takes ownership of the surface (converted to ARGB8888).
    explicit Picture(SDL_Surface* surface);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const;
    int height() const;
    SDL_Surface* surface() const { return surface_; }
    // The alpha value (0-255) at a pixel; 0 outside.
    std::uint8_t alphaAt(int x, int y) const;

    // The texture for the current renderer; `silhouette` gives a white copy
    // with the same alpha, used to paint a tint.
    SDL_Texture* texture(bool silhouette = false) const;

    // Marks the pixels as changed (drops the GPU copy).
    void touch();

  private:
    void dropTextures() const;

    SDL_Surface* surface_;
    mutable SDL_Texture* texture_ = nullptr;
    mutable SDL_Texture* silhouette_ = nullptr;
    mutable std::uint64_t generation_ = 0;
};

using PicturePtr = std::shared_ptr<Picture>;

// The result of decoding: a picture or a message saying why not.
struct DecodeResult {
    PicturePtr picture;
    std::string error;
    explicit operator bool() const { return picture != nullptr; }
};

// Decodes PNG, JPEG, GIF, WebP or SVG from memory, the format known by its
// signature. Refuses more than 16 MiB of data, and a picture any of whose
// frames is larger than 4096 x 4096, before a pixel is allocated. A drawing
// is rasterized at its width and height (completed from its viewBox), and
// refused without them.
DecodeResult decodePicture(std::string_view bytes);
// Rasterizes SVG at a given size in pixels (the drawing scaled to fit); the
// raster is never larger, whatever the drawing's inner elements say. A drawing
// whose svg tag cannot be read (an unclosed quote) is refused.
DecodeResult decodeSvg(std::string_view svg, int width, int height);
// Reads and decodes a file.
DecodeResult loadPictureFile(const std::string& path);

// Writes a picture as PNG; false with nothing written on failure.
bool savePng(const Picture& picture, const std::string& path);

}  // namespace tandemlark::platform
