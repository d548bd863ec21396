#include "platform/Font.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "text/GlyphMap.h"

namespace tandemlark::platform {

namespace {

// The row of the baseline in the pictures SDL_ttf renders glyphs into, found
// from a reference glyph: its first inked row lies `maxy` above the baseline.
int surfaceBaseline(TTF_Font* font, char32_t reference) {
    if (!font) return 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font, reference, &minx, &maxx, &miny, &maxy, &adv) != 0)
        return TTF_FontAscent(font);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, reference, SDL_Color{255, 255, 255, 255});
    if (!s) return TTF_FontAscent(font);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    int row = -1;
    for (int y = 0; argb && y < argb->h && row < 0; ++y) {
        const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                           y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((line[x] >> 24) > 127) {
                row = y;
                break;
            }
        }
    }
    SDL_FreeSurface(argb);
    return row < 0 ? TTF_FontAscent(font) : row + maxy;
}

std::string fontPath(const std::string& face) {
    if (face == Font::NPI_NAZANIN) return fontsDir() + "/farsiweb/nazli.ttf";
    return fontsDir() + "/dejavu/DejaVuSans.ttf";
}

// A face at a size, read from its file's bytes (which must outlive it).
TTF_Font* openFont(const std::string& bytes, int size) {
    if (bytes.empty()) return nullptr;
    return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                          size);
}

}  // namespace

void initMedia() {
    // Only starts what is not running yet; SDL_image keeps its own count.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
}

Fonts::Fonts() {
    // The engine counts its starts: each session's start is matched by its
    // own stop.
    started_ = TTF_Init() == 0;
    if (!started_) logLine(std::string("font engine: ") + TTF_GetError());
}

Fonts::~Fonts() {
    measuring_.reset();
    cache_.clear();
    if (started_) TTF_Quit();
}

const GlyphMap* Fonts::npiGlyphMap() {
    if (!map_) {
        std::string error;
        map_.emplace(GlyphMap::load(assetsDir() + "/fonts/npi-glyphmap.txt", &error));
        if (!*map_) logLine("glyph map: " + error);
    }
    return *map_ ? &**map_ : nullptr;
}

std::shared_ptr<Font> Fonts::get(const std::string& face, int sizePx) {
    sizePx = std::clamp(sizePx, 1, 400);
    const bool known = face == Font::NPI_NAZANIN || face == Font::TAHOMA || face == Font::ARIAL;
    const std::string name = known ? face : std::string(Font::TAHOMA);
    auto& slot = cache_[{name, sizePx}];
    if (!slot) {
        const GlyphMap* map = name == Font::NPI_NAZANIN ? npiGlyphMap() : nullptr;
        slot.reset(new Font(name, sizePx, map, file(name), file(Font::TAHOMA)));
    }
    return slot;
}

Font::FontFile Fonts::file(const std::string& face) {
    const std::string path = fontPath(face);
    auto& slot = files_[path];
    if (!slot) {
        std::size_t size = 0;
        void* data = SDL_LoadFile(path.c_str(), &size);
        if (!data) logLine("font file " + path + ": " + SDL_GetError());
        slot = std::make_shared<const std::string>(data ? static_cast<const char*>(data) : "",
                                                   data ? size : 0);
        SDL_free(data);
    }
    return slot;
}

double Fonts::measureNpi(const std::u16string& text) {
    if (!measuring_) measuring_ = get(Font::NPI_NAZANIN, Font::kDefaultSize);
    return measuring_->measure(text);
}

Font::Font(std::string face, int size, const GlyphMap* map, FontFile file, FontFile fallbackFile)
    : face_(std::move(face)),
      map_(map),
      size_(size),
      file_(std::move(file)),
      fallbackFile_(std::move(fallbackFile)) {
    npi_ = face_ == NPI_NAZANIN;
    ttf_ = openFont(*file_, size_);
    // Full hinting bends the Persian face's thin joins at small sizes: a
    // joined final alef came out looking like a lam ("ماند" as "ملند").
    if (npi_ && ttf_) TTF_SetFontHinting(ttf_, TTF_HINTING_LIGHT);
    if (!ttf_) {
        logLine("font " + face_ + ": " + TTF_GetError());
        ttf_ = fallbackFile_ ? openFont(*fallbackFile_, size_) : nullptr;
        fallbackFile_.reset();
    }
    // A face that is its own fallback has none.
    if (fallbackFile_ && fallbackFile_ == file_) fallbackFile_.reset();
    ascent_ = ttf_ ? TTF_FontAscent(ttf_) : size_;
    // Alef for the Persian face, H for the Latin one.
    ttfBaseline_ = surfaceBaseline(ttf_, npi_ ? U'\uFE8D' : U'H');
    lineHeight_ = std::max(1, static_cast<int>(std::lround(size_ * 1.18)));
    // Nazli's letters reach about 0.6 of the size above the baseline and 0.26
    // below it; Latin letters 0.76 above and 0.24 below.
    baseline_ = static_cast<int>(std::lround(size_ * (npi_ ? 0.68 : 0.80)));
}

Font::~Font() {
    for (auto& [u, g] : glyphs_) SDL_FreeSurface(g.surface);
    if (ttf_) TTF_CloseFont(ttf_);
    if (fallback_) TTF_CloseFont(fallback_);
}

TTF_Font* Font::fallback() {
    // Opened the first time a glyph is missing from the face: most sizes of
    // most faces never need it, and opening a face costs a frame's share.
    if (!fallback_ && fallbackFile_) {
        fallback_ = openFont(*fallbackFile_, size_);
        fallbackFile_.reset();
        fallbackBaseline_ = surfaceBaseline(fallback_, U'H');
    }
    return fallback_;
}

char32_t Font::shownCodePoint(char16_t unit) const {
    return map_ ? map_->map(unit) : unit;
}

const Font::Glyph& Font::glyph(char16_t unit) {
    if (auto it = glyphs_.find(unit); it != glyphs_.end()) return it->second;
    Glyph g;
    const char32_t cp = shownCodePoint(unit);
    // Control codes and lone surrogates draw nothing.
    const bool drawable =
        cp >= 0x20 && !(cp >= 0x7f && cp < 0xa0) && !(cp >= 0xd800 && cp <= 0xdfff);
    if (drawable) {
        TTF_Font* f = ttf_;
        if (f && !TTF_GlyphIsProvided32(f, cp)) {
            TTF_Font* other = fallback();
            if (other && TTF_GlyphIsProvided32(other, cp)) f = other;
        }
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (f && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
            g.advance = adv;
            g.minX = minx;
            g.maxY = maxy;
            g.surfaceBaseline = f == ttf_ ? ttfBaseline_ : fallbackBaseline_;
            if (cp != U' ') {
                SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
                if (s) {
                    g.surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(s);
                    if (g.surface) SDL_SetSurfaceBlendMode(g.surface, SDL_BLENDMODE_BLEND);
                }
            }
        }
    }
    return glyphs_.emplace(unit, g).first->second;
}

double Font::measure(const std::u16string& text) {
    double w = 0;
    for (char16_t u : text) w += advance(u);
    return w;
}

double Font::inkWidth(const std::u16string& text) {
    if (text.empty()) return 0;
    double w = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) w += advance(text[i]);
    const Glyph& last = glyph(text.back());
    const int drawn = last.surface ? last.surface->w : 0;
    return w + std::max(last.advance, drawn);
}

}  // namespace tandemlark::platform
