#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/RenderContext.h"

struct SDL_Surface;
struct SDL_Texture;

namespace tandemlark::platform {

struct DecodeResult;
class PictureBudget;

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

    // The texture for a render context's renderer; `silhouette` gives a
    // white copy with the same alpha, used to paint a tint.
    SDL_Texture* texture(const RenderContext& ctx, bool silhouette = false) const;

    // Whether every pixel is fully opaque (such pictures are copied without
    // blending when drawn at full alpha).
    bool opaque() const;

    // The pixels turned a quarter turn, clockwise on the screen or not: a
    // picture drawn turned (the viewer's landscape photos) is copied from
    // this, not turned again every frame. Made on first use and kept while
    // the pixels are (one way at a time); prepareTurned makes it ahead, on
    // any thread, as long as the picture is not yet shared.
    void prepareTurned(bool clockwise) const;
    SDL_Texture* turnedTexture(const RenderContext& ctx, bool clockwise) const;

    // Marks the pixels as changed (drops the GPU copy).
    void touch();

  private:
    friend DecodeResult decodePicture(PictureBudget&, std::string_view, int, int);
    // The context's renderer, the textures tied to it (those of another
    // renderer dropped); null when it has none.
    SDL_Renderer* rendererOf(const RenderContext& ctx) const;
    void dropTextures() const;
    void dropTurned() const;

    SDL_Surface* surface_;
    // What the picture is counted against (null: nothing), and how much.
    std::shared_ptr<std::atomic<std::size_t>> account_;
    mutable std::size_t charged_ = 0;
    mutable SDL_Texture* texture_ = nullptr;
    mutable SDL_Texture* silhouette_ = nullptr;
    // The turned pixels (null until asked for), which way, and their copy.
    mutable SDL_Surface* turned_ = nullptr;
    mutable bool turnedClockwise_ = true;
    mutable SDL_Texture* turnedTexture_ = nullptr;
    mutable TextureTie tie_;
    mutable int opaque_ = -1;  // unknown until asked
};

using PicturePtr = std::shared_ptr<Picture>;

// What the decoded pictures of a session may hold: a picture that would take
// them past the budget, while it is decoded, is refused. A picture gives its
// share back when it goes, whenever that is.
class PictureBudget {
  public:
    static constexpr std::size_t kBudgetBytes = 128u << 20;

    // Bytes held now by pictures decoded against this budget.
    std::size_t used() const { return *used_; }

    // Device pixels per stage pixel of the screen (1 headless): a picture
    // for a box on the stage is kept at the box's size times this.
    double displayScale() const { return scale_; }
    void setDisplayScale(double scale);

  private:
    friend DecodeResult decodePicture(PictureBudget&, std::string_view, int, int);
    // Held through each decoding (the UI thread's and the background
    // decoder's): room is checked before and taken after.
    std::mutex decoding_;
    std::shared_ptr<std::atomic<std::size_t>> used_ = std::make_shared<std::atomic<std::size_t>>(0);
    double scale_ = 1;
};

// The result of decoding: a picture or a message saying why not.
struct DecodeResult {
    PicturePtr picture;
    std::string error;
    // The picture's own size; the picture kept may be smaller (fitted).
    int width = 0, height = 0;
    explicit operator bool() const { return picture != nullptr; }
};

// Decodes PNG, JPEG, GIF, WebP or SVG from memory, the format known by its
// signature; anything else is refused unread. Refuses more than 16 MiB of
// data. Before a pixel is allocated, the header is read (with the format's
// own library; a GIF's blocks are walked up to its trailer) and a picture is
// refused when it cannot be read, when it would be decoded larger than
// 4096 x 4096 (for a GIF: its screen or any of its images), or when what
// decoding holds at its peak would take the pictures decoded against the
// budget past it. A drawing is rasterized at its width and height (completed
// from its viewBox), and refused without them. Given a box (fitWidth x
// fitHeight pixels), a larger picture is kept scaled down to fit it, aspect
// kept; a JPEG is decoded at 1/2, 1/4 or 1/8 of its size where that still
// covers the box, so it may be larger than 4096 x 4096 (up to 64 million
// pixels) when its box is small enough. One decoding at a time per budget
// (a second waits for the first): the room is checked first and taken after.
DecodeResult decodePicture(PictureBudget& budget, std::string_view bytes, int fitWidth = 0,
                           int fitHeight = 0);
// Rasterizes SVG at a given size in pixels (the drawing scaled to fit); the
// raster is never larger, whatever the drawing's inner elements say. A drawing
// whose svg tag cannot be read (an unclosed quote) is refused.
DecodeResult decodeSvg(std::string_view svg, int width, int height);

// Writes a picture as PNG; false with nothing written on failure.
bool savePng(const Picture& picture, const std::string& path);

}  // namespace tandemlark::platform
