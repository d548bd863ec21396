#include "platform/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/RenderContext.h"

namespace tandemlark::platform {

namespace {

struct Size {
    std::uint32_t w, h;
};

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
std::uint32_t le16(const unsigned char* p) {
    return p[0] | (std::uint32_t(p[1]) << 8);
}
std::uint32_t le24(const unsigned char* p) {
    return le16(p) | (std::uint32_t(p[2]) << 16);
}

// The size a picture announces in its header, for the formats that have one.
std::optional<Size> announcedSize(std::string_view b) {
    const auto* u = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size();
    if (n >= 24 && std::memcmp(u, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Size{be32(u + 16), be32(u + 20)};
    if (n >= 10 && (std::memcmp(u, "GIF87a", 6) == 0 || std::memcmp(u, "GIF89a", 6) == 0))
        return Size{le16(u + 6), le16(u + 8)};
    if (n >= 30 && std::memcmp(u, "RIFF", 4) == 0 && std::memcmp(u + 8, "WEBP", 4) == 0) {
        if (std::memcmp(u + 12, "VP8X", 4) == 0) return Size{le24(u + 24) + 1, le24(u + 27) + 1};
        if (std::memcmp(u + 12, "VP8 ", 4) == 0)
            return Size{le16(u + 26) & 0x3fff, le16(u + 28) & 0x3fff};
        if (std::memcmp(u + 12, "VP8L", 4) == 0) {
            const std::uint32_t bits =
                u[21] | (u[22] << 8) | (u[23] << 16) | (std::uint32_t(u[24]) << 24);
            return Size{(bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1};
        }
    }
    if (n >= 4 && u[0] == 0xff && u[1] == 0xd8) {
        // Walk the JPEG markers to the first start-of-frame.
        std::size_t i = 2;
        while (i + 9 < n) {
            if (u[i] != 0xff) return std::nullopt;
            const unsigned char m = u[i + 1];
            if (m == 0xff) {
                ++i;
                continue;
            }
            const std::size_t len = (std::size_t(u[i + 2]) << 8) | u[i + 3];
            if (m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc)
                return Size{(std::uint32_t(u[i + 7]) << 8) | u[i + 8],
                            (std::uint32_t(u[i + 5]) << 8) | u[i + 6]};
            if (len < 2) return std::nullopt;
            i += 2 + len;
        }
    }
    return std::nullopt;
}

// The <svg ...> tag without its width and height attributes.
std::string withoutSizeAttributes(const std::string& tag) {
    std::string out;
    std::size_t i = 0;
    while (i < tag.size()) {
        const bool boundary = i > 0 && std::isspace(static_cast<unsigned char>(tag[i - 1]));
        std::size_t nameEnd = i;
        if (boundary) {
            for (const char* attr : {"width", "height"}) {
                if (tag.compare(i, std::strlen(attr), attr) == 0) nameEnd = i + std::strlen(attr);
            }
        }
        std::size_t j = nameEnd;
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (nameEnd > i && j < tag.size() && tag[j] == '=') {
            ++j;
            while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
            if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
                const auto close = tag.find(tag[j], j + 1);
                if (close != std::string::npos) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(tag[i++]);
    }
    return out;
}

bool looksLikeSvg(std::string_view b) {
    const auto head = b.substr(0, std::min<std::size_t>(b.size(), 1024));
    return head.find("<svg") != std::string_view::npos;
}

DecodeResult fromSurface(SDL_Surface* s) {
    if (!s) return {nullptr, std::string("not a picture: ") + IMG_GetError()};
    if (s->w <= 0 || s->h <= 0 || s->w > Picture::kMaxSide || s->h > Picture::kMaxSide) {
        SDL_FreeSurface(s);
        return {nullptr, "picture too large (over 4096 x 4096 pixels)"};
    }
    return {std::make_shared<Picture>(s), {}};
}

}  // namespace

Picture::Picture(SDL_Surface* surface) : surface_(nullptr) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    } else {
        surface_ = surface;
    }
    if (!surface_) surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
}

Picture::~Picture() {
    dropTextures();
    SDL_FreeSurface(surface_);
}

int Picture::width() const {
    return surface_->w;
}
int Picture::height() const {
    return surface_->h;
}

std::uint8_t Picture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    return static_cast<std::uint8_t>(px >> 24);
}

void Picture::touch() {
    dropTextures();
}

void Picture::dropTextures() const {
    // Copies made for an older renderer went with it.
    if (generation_ == RenderContext::generation()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (silhouette_) SDL_DestroyTexture(silhouette_);
    }
    texture_ = silhouette_ = nullptr;
}

SDL_Texture* Picture::texture(bool silhouette) const {
    SDL_Renderer* r = RenderContext::currentRenderer();
    if (!r) return nullptr;
    if (generation_ != RenderContext::generation()) {
        // The renderer that owned the old copies is gone, and them with it.
        texture_ = silhouette_ = nullptr;
        generation_ = RenderContext::generation();
    }
    if (!silhouette) {
        if (!texture_) {
            texture_ = SDL_CreateTextureFromSurface(r, surface_);
            if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        }
        return texture_;
    }
    if (!silhouette_) {
        SDL_Surface* white = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!white) return nullptr;
        auto* px = static_cast<std::uint8_t*>(white->pixels);
        for (int y = 0; y < white->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(px + y * white->pitch);
            for (int x = 0; x < white->w; ++x) row[x] |= 0x00ffffffu;
        }
        silhouette_ = SDL_CreateTextureFromSurface(r, white);
        SDL_FreeSurface(white);
        if (silhouette_) SDL_SetTextureBlendMode(silhouette_, SDL_BLENDMODE_ADD);
    }
    return silhouette_;
}

DecodeResult decodePicture(std::string_view bytes) {
    if (bytes.empty()) return {nullptr, "not a picture: no data"};
    if (bytes.size() > Picture::kMaxBytes) return {nullptr, "picture too large (over 16 MiB)"};
    if (auto size = announcedSize(bytes)) {
        if (size->w == 0 || size->h == 0) return {nullptr, "not a picture: empty size"};
        if (size->w > Picture::kMaxSide || size->h > Picture::kMaxSide)
            return {nullptr, "picture too large (over 4096 x 4096 pixels)"};
    } else if (!looksLikeSvg(bytes)) {
        return {nullptr, "not a picture: unknown format"};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return fromSurface(IMG_Load_RW(rw, 1));
}

DecodeResult decodeSvg(std::string_view svg, int width, int height) {
    if (width <= 0 || height <= 0 || width > Picture::kMaxSide || height > Picture::kMaxSide)
        return {nullptr, "bad size for a drawing"};
    if (svg.size() > Picture::kMaxBytes) return {nullptr, "drawing too large"};
    // The drawing's own width and height give the raster size; its viewBox
    // keeps the drawing's coordinates.
    std::string text(svg);
    const auto open = text.find("<svg");
    if (open == std::string::npos) return {nullptr, "not a drawing"};
    const auto close = text.find('>', open);
    if (close == std::string::npos) return {nullptr, "not a drawing"};
    std::string tag = text.substr(open, close - open);
    tag = withoutSizeAttributes(tag);
    tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    text.replace(open, close - open, tag);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return fromSurface(s);
}

DecodeResult loadPictureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, "cannot open " + path};
    std::ostringstream ss;
    ss << in.rdbuf();
    return decodePicture(ss.str());
}

bool savePng(const Picture& picture, const std::string& path) {
    return IMG_SavePNG(picture.surface(), path.c_str()) == 0;
}

}  // namespace tandemlark::platform
