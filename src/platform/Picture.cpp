#include "platform/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/PictureFormats.h"
#include "platform/RenderContext.h"

namespace tandemlark::platform {

namespace {

enum class Format { Png, Jpeg, Gif, Webp, Svg, Unknown };

bool startsWith(std::string_view b, std::string_view sig) {
    return b.size() >= sig.size() && b.substr(0, sig.size()) == sig;
}

// The text after a byte order mark and leading white space.
std::string_view textStart(std::string_view b) {
    if (startsWith(b, "\xEF\xBB\xBF")) b.remove_prefix(3);
    while (!b.empty() && std::isspace(static_cast<unsigned char>(b.front()))) b.remove_prefix(1);
    return b;
}

// The format by its signature. A drawing is XML text whose first markup is a
// declaration, a comment, a document type or the svg element itself.
Format formatOf(std::string_view b) {
    if (startsWith(b, "\x89PNG\r\n\x1a\n")) return Format::Png;
    if (startsWith(b, "\xff\xd8\xff")) return Format::Jpeg;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return Format::Gif;
    if (b.size() >= 12 && startsWith(b, "RIFF") && b.substr(8, 4) == "WEBP") return Format::Webp;
    const auto text = textStart(b);
    for (std::string_view opening : {"<?xml", "<!--", "<!DOCTYPE svg", "<svg"}) {
        if (startsWith(text, opening)) return Format::Svg;
    }
    return Format::Unknown;
}

RasterFormat rasterFormatOf(Format format) {
    switch (format) {
        case Format::Png:
            return RasterFormat::Png;
        case Format::Jpeg:
            return RasterFormat::Jpeg;
        case Format::Gif:
            return RasterFormat::Gif;
        default:  // the one raster format left
            return RasterFormat::Webp;
    }
}

// A drawing's svg start tag read as the drawing library reads it: it ends at
// the first '>', a value runs to its closing quote. Nothing when the tag is
// not plain name="value" pairs (a quote left open would swallow the rest of
// the tag), or when an inner svg element follows (it would set the size
// again).
struct SvgTag {
    std::size_t begin = 0, end = 0;  // "<svg" .. before '>'
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Where an svg start tag begins at or after `from`; npos when none does.
std::size_t svgStart(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find("<svg", from); at != std::string_view::npos;
         at = text.find("<svg", at + 1)) {
        const char next = at + 4 < text.size() ? text[at + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') return at;
    }
    return std::string_view::npos;
}

bool nameChar(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == ':' ||
           (!first && (std::isdigit(u) || c == '-' || c == '.'));
}

std::optional<SvgTag> svgTag(std::string_view text) {
    // The library reads the text as a C string, tag by tag from '<' to '>'.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    SvgTag tag;
    tag.begin = svgStart(text, 0);
    if (tag.begin == std::string_view::npos) return std::nullopt;
    bool inTag = false;
    for (std::size_t k = 0; k < tag.begin; ++k) {
        if (text[k] == '<' && !inTag) inTag = true;
        if (text[k] == '>' && inTag) inTag = false;
    }
    if (inTag) return std::nullopt;  // the library would take it as part of another tag
    const auto close = text.find('>', tag.begin);
    if (close == std::string_view::npos) return std::nullopt;
    // An inner svg element would set the drawing's size again.
    if (svgStart(text, close) != std::string_view::npos) return std::nullopt;
    tag.end = close;
    std::size_t i = tag.begin + 4;
    auto space = [&](std::size_t k) {
        return k < close && std::isspace(static_cast<unsigned char>(text[k]));
    };
    for (;;) {
        while (space(i)) ++i;
        if (i < close && text[i] == '/' && i + 1 == close) ++i;
        if (i >= close) break;
        // name = "value" or name = 'value', nothing else.
        const std::size_t nameStart = i;
        while (i < close && nameChar(text[i], i == nameStart)) ++i;
        if (i == nameStart) return std::nullopt;
        const std::string name(text.substr(nameStart, i - nameStart));
        while (space(i)) ++i;
        if (i >= close || text[i] != '=') return std::nullopt;
        ++i;
        while (space(i)) ++i;
        if (i >= close || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
        const auto valueEnd = text.find(text[i], i + 1);
        if (valueEnd == std::string_view::npos || valueEnd > close) return std::nullopt;
        tag.attributes.emplace_back(name, std::string(text.substr(i + 1, valueEnd - i - 1)));
        i = valueEnd + 1;
    }
    return tag;
}

// A length in pixels (96 per inch, as the drawing library counts); nothing
// for units relative to something else.
std::optional<double> svgLength(const std::string& value) {
    const char* s = value.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v)) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back())))
        unit.remove_suffix(1);
    static const std::pair<std::string_view, double> units[] = {
        {"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
        {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
    for (const auto& [name, factor] : units) {
        if (unit == name) return v * factor;
    }
    return std::nullopt;
}

// The raster size a drawing asks for: its width and height, completed from
// its viewBox.
std::optional<PixelSize> svgSize(const SvgTag& tag) {
    std::optional<double> w, h;
    double boxW = 0, boxH = 0;
    for (const auto& [name, value] : tag.attributes) {
        if (name == "width") w = svgLength(value);
        if (name == "height") h = svgLength(value);
        if (name == "viewBox") {
            std::string box = value;
            std::replace(box.begin(), box.end(), ',', ' ');
            std::istringstream in(box);
            double x, y;
            if (!(in >> x >> y >> boxW >> boxH)) boxW = boxH = 0;
        }
    }
    const bool box = boxW > 0 && boxH > 0 && std::isfinite(boxW) && std::isfinite(boxH);
    if (!w && !h && box) w = boxW, h = boxH;
    if (w && !h && box) h = *w * boxH / boxW;
    if (h && !w && box) w = *h * boxW / boxH;
    if (!w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
    const double limit = 1e9;  // reported as asked, within what the type holds
    return PixelSize{static_cast<std::uint32_t>(std::ceil(std::min(*w, limit))),
                     static_cast<std::uint32_t>(std::ceil(std::min(*h, limit)))};
}

std::size_t bytesOf(std::uint64_t w, std::uint64_t h) {
    return static_cast<std::size_t>(w * h * 4);
}

// A copy scaled down to w x h: halved step by step, then to size, so that
// every source pixel counts. A 32-bit source is scaled as it is (no copy of
// the full picture in another format).
SDL_Surface* scaledDown(SDL_Surface* source, int w, int h) {
    SDL_Surface* current = source;
    if (source->format->BytesPerPixel != 4) {
        current = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(source);
    }
    while (current && (current->w > w || current->h > h)) {
        const int nw = std::max(w, current->w / 2), nh = std::max(h, current->h / 2);
        SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, current->format->format);
        if (next && SDL_SoftStretchLinear(current, nullptr, next, nullptr) != 0) {
            SDL_FreeSurface(next);
            next = nullptr;
        }
        SDL_FreeSurface(current);
        current = next;
    }
    return current;
}

DecodeResult tooLarge(std::uint64_t w, std::uint64_t h) {
    return {nullptr, "picture too large: " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels (at most 4096 x 4096)"};
}

DecodeResult fromSurface(SDL_Surface* s) {
    if (!s) return {nullptr, std::string("not a picture: ") + IMG_GetError()};
    if (s->w <= 0 || s->h <= 0 || s->w > Picture::kMaxSide || s->h > Picture::kMaxSide) {
        const auto refused = tooLarge(std::uint64_t(s->w), std::uint64_t(s->h));
        SDL_FreeSurface(s);
        return refused;
    }
    return {std::make_shared<Picture>(s), {}};
}

// Rasterizes a drawing whose svg tag has been read, at width x height.
DecodeResult rasterizeSvg(std::string_view svg, const SvgTag& tag, int width, int height) {
    // The svg element gets the asked width and height; its viewBox keeps the
    // drawing's coordinates. The library is also told the size, so that no
    // other element can make it allocate more. The size goes first: the
    // library stops reading the tag at a viewBox of fewer than four numbers.
    std::string opening =
        "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    for (const auto& [name, value] : tag.attributes) {
        if (name == "width" || name == "height") continue;
        opening += " " + name + "=\"";
        for (char c : value) opening += c == '"' ? std::string("&quot;") : std::string(1, c);
        opening += '"';
    }
    std::string text(svg);
    text.replace(tag.begin, tag.end - tag.begin, opening);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return fromSurface(s);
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
    if (account_) *account_ -= charged_;
    dropTextures();
    SDL_FreeSurface(turned_);  // its share is in charged_
    SDL_FreeSurface(surface_);
}

void PictureBudget::setDisplayScale(double scale) {
    scale_ = std::isfinite(scale) ? std::clamp(scale, 1.0, 4.0) : 1.0;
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

bool Picture::opaque() const {
    if (opaque_ < 0) {
        opaque_ = 1;
        const auto* px = static_cast<const std::uint8_t*>(surface_->pixels);
        for (int y = 0; y < surface_->h && opaque_; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(px + y * surface_->pitch);
            for (int x = 0; x < surface_->w; ++x) {
                if ((row[x] >> 24) != 0xff) {
                    opaque_ = 0;
                    break;
                }
            }
        }
    }
    return opaque_ == 1;
}

void Picture::touch() {
    opaque_ = -1;
    dropTextures();
    dropTurned();
}

void Picture::dropTurned() const {
    if (!turned_) return;
    // The turned pixels count against the budget as long as they are kept.
    const std::size_t bytes = std::size_t(turned_->pitch) * std::size_t(turned_->h);
    if (account_) *account_ -= bytes, charged_ -= bytes;
    SDL_FreeSurface(turned_);
    turned_ = nullptr;
}

void Picture::prepareTurned(bool clockwise) const {
    if (turned_ && turnedClockwise_ == clockwise) return;
    SDL_Surface* turned =
        SDL_CreateRGBSurfaceWithFormat(0, surface_->h, surface_->w, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!turned) return;
    const int w = surface_->w, h = surface_->h;
    const auto* from = static_cast<const std::uint8_t*>(surface_->pixels);
    auto* to = static_cast<std::uint8_t*>(turned->pixels);
    // Row y of the picture becomes column h-1-y of the copy (clockwise) or
    // column y read from the bottom (the other way).
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(from + y * surface_->pitch);
        const int column = clockwise ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int line = clockwise ? x : w - 1 - x;
            std::memcpy(to + line * turned->pitch + column * 4, &row[x], 4);
        }
    }
    if (turnedTexture_ && tie_.owned()) SDL_DestroyTexture(turnedTexture_);
    turnedTexture_ = nullptr;
    dropTurned();
    turned_ = turned;
    const std::size_t bytes = std::size_t(turned->pitch) * std::size_t(turned->h);
    if (account_) *account_ += bytes, charged_ += bytes;
    turnedClockwise_ = clockwise;
}

SDL_Renderer* Picture::rendererOf(const RenderContext& ctx) const {
    SDL_Renderer* r = ctx.sdl();
    if (r && !tie_.madeFor(ctx)) {
        dropTextures();
        tie_.tie(ctx);
    }
    return r;
}

SDL_Texture* Picture::turnedTexture(const RenderContext& ctx, bool clockwise) const {
    SDL_Renderer* r = rendererOf(ctx);
    if (!r) return nullptr;
    if (!turned_ || turnedClockwise_ != clockwise) prepareTurned(clockwise);
    if (!turned_) return nullptr;
    if (!turnedTexture_) {
        turnedTexture_ = SDL_CreateTextureFromSurface(r, turned_);
        if (turnedTexture_) SDL_SetTextureBlendMode(turnedTexture_, SDL_BLENDMODE_BLEND);
    }
    return turnedTexture_;
}

void Picture::dropTextures() const {
    // Copies made for a renderer that is gone went with it.
    if (tie_.owned()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (silhouette_) SDL_DestroyTexture(silhouette_);
        if (turnedTexture_) SDL_DestroyTexture(turnedTexture_);
    }
    texture_ = silhouette_ = turnedTexture_ = nullptr;
}

SDL_Texture* Picture::texture(const RenderContext& ctx, bool silhouette) const {
    SDL_Renderer* r = rendererOf(ctx);
    if (!r) return nullptr;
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

DecodeResult decodePicture(PictureBudget& budget, std::string_view bytes, int fitWidth,
                           int fitHeight) {
    if (bytes.empty()) return {nullptr, "not a picture: no data"};
    if (bytes.size() > Picture::kMaxBytes) return {nullptr, "picture too large (over 16 MiB)"};
    const Format format = formatOf(bytes);
    if (format == Format::Unknown) return {nullptr, "not a picture: unknown format"};
    std::lock_guard decoding(budget.decoding_);
    std::atomic<std::size_t>& used = *budget.used_;
    auto overBudget = [&](std::size_t bytes) { return used + bytes > PictureBudget::kBudgetBytes; };
    const DecodeResult budgetSpent{nullptr, "picture refused: decoded pictures already hold " +
                                                std::to_string(used / (1u << 20)) +
                                                " MiB, the most there is room for"};
    DecodeResult decoded;
    if (format == Format::Svg) {
        const auto tag = svgTag(bytes);
        if (!tag) return {nullptr, "not a picture: no readable svg element"};
        const auto size = svgSize(*tag);
        if (!size) return {nullptr, "not a picture: the drawing gives no size"};
        if (size->w > Picture::kMaxSide || size->h > Picture::kMaxSide)
            return tooLarge(size->w, size->h);
        // A drawing is rasterized at the size it is kept at.
        const PixelSize kept = fitted(*size, fitWidth, fitHeight);
        if (overBudget(bytesOf(kept.w, kept.h))) return budgetSpent;
        decoded = rasterizeSvg(bytes, *tag, static_cast<int>(kept.w), static_cast<int>(kept.h));
        decoded.width = static_cast<int>(size->w);
        decoded.height = static_cast<int>(size->h);
    } else {
        const std::size_t held = used;
        RasterLimits limits;
        limits.maxSide = Picture::kMaxSide;
        limits.room = held < PictureBudget::kBudgetBytes ? PictureBudget::kBudgetBytes - held : 0;
        limits.fitWidth = fitWidth, limits.fitHeight = fitHeight;
        const RasterResult raster = decodeRaster(rasterFormatOf(format), bytes, limits);
        switch (raster.refusal) {
            case RasterResult::Refusal::None:
                break;
            case RasterResult::Refusal::Unreadable:
                return {nullptr, "not a picture: " + raster.error};
            case RasterResult::Refusal::TooLarge:
                return tooLarge(raster.width, raster.height);
            case RasterResult::Refusal::NoRoom:
                if (raster.needs <= PictureBudget::kBudgetBytes) return budgetSpent;
                return {nullptr, "picture too large: decoding it would take " +
                                     std::to_string(raster.needs >> 20) + " MiB (at most " +
                                     std::to_string(PictureBudget::kBudgetBytes >> 20) + " MiB)"};
        }
        // Kept at the size of its box: a decoder may already have made
        // fewer pixels than the picture's own (never fewer than the box's).
        const PixelSize kept = fitted({raster.width, raster.height}, fitWidth, fitHeight);
        SDL_Surface* s = raster.surface;
        if (std::uint32_t(s->w) != kept.w || std::uint32_t(s->h) != kept.h)
            s = scaledDown(s, int(kept.w), int(kept.h));
        if (!s) return {nullptr, "not a picture: out of memory while scaling"};
        decoded = fromSurface(s);
        decoded.width = static_cast<int>(raster.width);
        decoded.height = static_cast<int>(raster.height);
    }
    if (decoded) {
        decoded.picture->account_ = budget.used_;
        decoded.picture->charged_ = bytesOf(decoded.picture->width(), decoded.picture->height());
        used += decoded.picture->charged_;
    }
    return decoded;
}

DecodeResult decodeSvg(std::string_view svg, int width, int height) {
    if (width <= 0 || height <= 0 || width > Picture::kMaxSide || height > Picture::kMaxSide)
        return {nullptr, "bad size for a drawing"};
    if (svg.size() > Picture::kMaxBytes) return {nullptr, "drawing too large"};
    const auto tag = svgTag(svg);
    if (!tag) return {nullptr, "not a drawing"};
    return rasterizeSvg(svg, *tag, width, height);
}

bool savePng(const Picture& picture, const std::string& path) {
    return IMG_SavePNG(picture.surface(), path.c_str()) == 0;
}

}  // namespace tandemlark::platform
