#include "platform/TextField.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Bitmap.h"
#include "platform/Context.h"
#include "platform/Font.h"
#include "platform/RenderContext.h"
#include "platform/Stage.h"
#include "text/Utf.h"

namespace tandemlark::platform {

std::u16string utf8ToUtf16(const std::string& s) {
    return text::utf8ToUtf16Lossy(s);
}

std::string utf16ToUtf8(const std::u16string& s) {
    return text::utf16ToUtf8(s);
}

TextField::TextField(Context& context, double width, double height)
    : DisplayObject(context),
      width_(std::isfinite(width) ? std::max(0.0, width) : 0),
      height_(std::isfinite(height) ? std::max(0.0, height) : 0) {}

TextField::~TextField() {
    dropBands();
}

void TextField::changed() {
    laidOut_ = false;
    current_ = false;
    invalidate();
    if (!preparing_ && !text_.empty()) {
        preparing_ = true;
        context().runtime().whenIdle(*this, [this] {
            preparing_ = false;
            // A transparent panel counts: it is usually about to fade in,
            // and its first visible frame is the costly one.
            if (onDisplayOrFading()) prepare();
        });
    }
}

void TextField::setText(std::u16string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void TextField::setText(const std::string& utf8) {
    setText(utf8ToUtf16(utf8));
}

std::string TextField::textUtf8() const {
    return utf16ToUtf8(text_);
}

void TextField::setHtmlText(const std::string& html) {
    // The alignment of the first paragraph tag, if it names one.
    std::string lower =
        html.substr(0, html.find('>') == std::string::npos ? 0 : html.find('>') + 1);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("<p", 0) == 0) {
        if (const auto at = lower.find("align"); at != std::string::npos) {
            const std::string rest = lower.substr(at);
            TextFormat f = format_;
            if (rest.find("right") != std::string::npos)
                f.align = TextAlign::Right;
            else if (rest.find("center") != std::string::npos)
                f.align = TextAlign::Center;
            else if (rest.find("left") != std::string::npos)
                f.align = TextAlign::Left;
            setFormat(f);
        }
    }
    // Drop the tags, keep line breaks of <br>, decode the basic entities.
    std::string plain;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const auto close = html.find('>', i);
            if (close == std::string::npos) break;
            std::string tag = html.substr(i + 1, close - i - 1);
            std::transform(tag.begin(), tag.end(), tag.begin(), ::tolower);
            if (tag.rfind("br", 0) == 0) plain.push_back('\n');
            i = close + 1;
        } else if (html[i] == '&') {
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool matched = false;
            for (const auto& [name, ch] : entities) {
                if (html.compare(i, std::strlen(name), name) == 0) {
                    plain.push_back(ch);
                    i += std::strlen(name);
                    matched = true;
                    break;
                }
            }
            if (!matched) plain.push_back(html[i++]);
        } else {
            plain.push_back(html[i++]);
        }
    }
    setText(plain);
}

void TextField::setFormat(const TextFormat& f) {
    format_ = f;
    format_.size = std::clamp(format_.size, 1, 400);
    font_.reset();
    changed();
}

void TextField::setMultiline(bool m) {
    if (m != multiline_) multiline_ = m, changed();
}
void TextField::setWordWrap(bool w) {
    if (w != wordWrap_) wordWrap_ = w, changed();
}

void TextField::setBackground(std::optional<unsigned> rgb) {
    if (rgb != background_) background_ = rgb, invalidate();
}

void TextField::setBoxSize(double w, double h) {
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    invalidate();  // the area it covered before
    width_ = std::max(0.0, w);
    height_ = std::max(0.0, h);
    boundsChanged();
    changed();
}

namespace {
// Spaces at the edges of a line take no room: a right-aligned line ends at the
// field's edge and a wrapped line does not start with the space it broke at.
std::u16string trimSpaces(const std::u16string& s) {
    const auto b = s.find_first_not_of(u' ');
    if (b == std::u16string::npos) return {};
    return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}
}  // namespace

void TextField::layout() const {
    if (laidOut_) return;
    laidOut_ = true;
    moreLines_ = false;
    if (!font_) font_ = context().fonts().get(format_.font, format_.size);
    lines_.clear();
    const double room = std::max(0.0, width_ - 2 * kGutter);
    auto push = [&](const std::u16string& t) {
        std::u16string shown = trimSpaces(t);
        const double w = font_->measure(shown);
        lines_.push_back({std::move(shown), w});
    };
    auto endParagraph = [&](const std::u16string& whole) {
        const std::u16string para = trimSpaces(whole);
        if (!(multiline_ && wordWrap_) || font_->measure(para) <= room) {
            push(para);
            return;
        }
        // Greedy wrap at spaces; a word wider than the box gets a line of its own.
        std::u16string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t j = para.find(u' ', i);
            if (j == std::u16string::npos) j = para.size();
            const std::u16string word = para.substr(i, j - i);
            const std::u16string candidate = line.empty() ? word : line + u' ' + word;
            if (!line.empty() && font_->measure(trimSpaces(candidate)) > room) {
                push(line);
                line = word;
            } else {
                line = candidate;
            }
            i = j + 1;
        }
        push(line);
    };
    std::u16string current;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        if (c == u'\n' || c == u'\r') {
            // A single-line field shows the first line only: the rest does
            // not fit, and joining it on would move it in front of the start.
            if (!multiline_) {
                moreLines_ = text_.find_first_not_of(u" \r\n", i) != std::u16string::npos;
                break;
            }
            if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ++i;
            endParagraph(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    endParagraph(current);
}

double TextField::textWidth() const {
    layout();
    double w = 0;
    for (const auto& l : lines_) w = std::max(w, l.width);
    return w;
}

double TextField::textHeight() const {
    layout();
    return double(lines_.size()) * font_->lineHeight();
}

int TextField::numLines() const {
    layout();
    return int(lines_.size());
}

std::vector<std::u16string> TextField::lines() const {
    layout();
    std::vector<std::u16string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

namespace {
// A line cut to `room` with an ellipsis where its reading ends: Persian in the
// NPI face is in visual order, so its reading ends at the left; other text
// at the right. The cut falls at a space when that keeps at least half the
// room filled, else between two code units.
std::u16string ellipsized(Font& font, const std::u16string& line, double room, bool rightToLeft) {
    const std::u16string mark = rightToLeft ? u"\uE026" : u"\u2026";
    const double left = room - font.measure(mark);
    // Units kept from the reading's start while they fit.
    std::size_t kept = 0;
    double width = 0;
    while (kept < line.size()) {
        const char16_t unit = rightToLeft ? line[line.size() - 1 - kept] : line[kept];
        const double next = width + font.advance(unit);
        if (next > left) break;
        width = next;
        ++kept;
    }
    std::u16string part = rightToLeft ? line.substr(line.size() - kept) : line.substr(0, kept);
    // Back to the last whole word, if that still fills half the room.
    const auto space = rightToLeft ? part.find(u' ') : part.rfind(u' ');
    if (space != std::u16string::npos && space != 0) {
        std::u16string words = rightToLeft ? part.substr(space) : part.substr(0, space);
        if (font.measure(words) >= left / 2) part = std::move(words);
    }
    part = trimSpaces(part);
    return rightToLeft ? mark + part : part + mark;
}
}  // namespace

std::size_t TextField::linesShown() const {
    layout();
    if (!multiline_) return 1;
    // A line shows when most of it lies inside the box.
    const double lineHeight = font_->lineHeight();
    return std::max<std::size_t>(1,
                                 std::size_t(std::floor((height_ - kGutter) / lineHeight + 0.4)));
}

std::u16string TextField::lineAsShown(std::size_t i, Font& font, double scale, bool& cut) const {
    layout();
    cut = false;
    if (i >= lines_.size()) return {};
    const std::u16string& whole = lines_[i].text;
    // Empty lines at the end (a text ending in a line feed) are no more text.
    std::size_t textLines = lines_.size();
    while (textLines > 0 && lines_[textLines - 1].text.empty()) --textLines;
    const std::size_t shown = linesShown();
    const bool more = i + 1 == shown && (textLines > shown || moreLines_);
    // A line that only reaches into the gutters still shows whole.
    const double room = (width_ - 2 * kGutter) * scale;
    if (!more && font.measure(whole) <= width_ * scale) return whole;
    cut = true;
    return ellipsized(font, whole, room, format_.font == Font::NPI_NAZANIN);
}

std::vector<std::u16string> TextField::shownLines() const {
    layout();
    std::vector<std::u16string> out;
    bool cut = false;
    for (std::size_t i = 0; i < std::min(linesShown(), lines_.size()); ++i)
        out.push_back(lineAsShown(i, *font_, 1, cut));
    return out;
}

void TextField::prepare() const {
    const RenderContext* ctx = context().drawing();
    if (!ctx) return;
    // The part of the box within the stage's height: pages and pagers
    // slide in sideways, so what lies beside the stage is about to show,
    // while a long list or text holds only the rows that reach the screen.
    const Matrix world = worldMatrix();
    const double det = world.a * world.d - world.b * world.c;
    if (det == 0 || !std::isfinite(det)) return;
    const Rectangle box = world.transform(localBounds());
    const Rectangle shown = world.inverted()
                                .transform({box.x, 0, box.width, Stage::kHeight})
                                .intersected(localBounds());
    if (!shown.empty()) bandsFor(*ctx, format_.color, shown.y, shown.bottom());
}

void TextField::release(Band& band) const {
    if (band.texture && tie_.owned()) SDL_DestroyTexture(band.texture);
    if (band.canvas) SDL_FreeSurface(band.canvas);
    band.texture = nullptr;
    band.canvas = nullptr;
}

void TextField::dropBands() const {
    for (Band& band : bands_) release(band);
    bands_.clear();
}

std::vector<const TextField::Band*> TextField::bandsFor(const RenderContext& ctx, unsigned rgb,
                                                        double top, double bottom) const {
    const double scale = ctx.scale();
    const int h = int(std::ceil(height_ * scale));
    if (!ctx.sdl() || h <= 0 || width_ <= 0 || text_.empty() || !(bottom > top)) return {};
    if (!tie_.madeFor(ctx)) {
        // Pictures made for another renderer are of no use here.
        dropBands();
        tie_.tie(ctx);
    }
    rgb &= 0xffffff;
    if (!current_ || bandColor_ != rgb || bandScale_ != scale) {
        dropBands();
        current_ = true;
        bandColor_ = rgb;
        bandScale_ = scale;
    }
    layout();
    const int lastBand = (h - 1) / kBandRows;
    const int first = std::clamp(int(std::floor(top * scale / kBandRows)), 0, lastBand);
    const int last = std::clamp(int(std::ceil(bottom * scale) - 1) / kBandRows, first, lastBand);
    const auto find = [this](int index) -> Band* {
        for (Band& b : bands_)
            if (b.index == index) return &b;
        return nullptr;
    };
    for (int k = first; k <= last; ++k) {
        Band* band = find(k);
        if (!band) band = makeBand(ctx, k);
        if (band) band->usedAt = ++uses_;
    }
    // The bands used longest ago go first, never one in use now.
    const std::size_t keep = std::max(kMaxBands, std::size_t(last - first + 1));
    while (bands_.size() > keep) {
        auto oldest =
            std::min_element(bands_.begin(), bands_.end(),
                             [](const Band& a, const Band& b) { return a.usedAt < b.usedAt; });
        release(*oldest);
        bands_.erase(oldest);
    }
    std::vector<const Band*> out;
    for (int k = first; k <= last; ++k)
        if (const Band* b = find(k)) out.push_back(b);
    return out;
}

TextField::Band* TextField::makeBand(const RenderContext& ctx, int index) const {
    // Drawn at the output's scale: the lines laid out at the field's own size,
    // their glyphs from the font at the scaled size.
    const double scale = ctx.scale();
    const int w = int(std::ceil(width_ * scale)), h = int(std::ceil(height_ * scale));
    const int bandTop = index * kBandRows;
    const int rows = std::min(kBandRows, h - bandTop);
    SDL_Renderer* r = ctx.sdl();
    if (!r || w <= 0 || rows <= 0) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, rows, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0x00ffffff);
    const std::shared_ptr<Font> shown =
        scale == 1 ? font_
                   : context().fonts().get(format_.font, int(std::lround(format_.size * scale)));
    const double gutter = kGutter * scale, room = (width_ - 2 * kGutter) * scale;
    // The lines that reach the band, with a line more on each side for marks
    // that stand above or below their line.
    const double lineHeight = font_->lineHeight();
    const std::size_t shownLines = linesShown();
    const auto lineAt = [&](double row) { return (row / scale - kGutter) / lineHeight; };
    const double count = double(lines_.size());
    const auto firstLine = std::size_t(std::clamp(std::floor(lineAt(bandTop)) - 1, 0.0, count));
    const auto endLine = std::size_t(std::clamp(std::ceil(lineAt(bandTop + rows)) + 1, 0.0, count));
    for (std::size_t i = firstLine; i < endLine; ++i) {
        if (i >= shownLines) break;
        const double top = kGutter + double(i) * lineHeight;
        const double lineTop = scale == 1 ? top : std::round(top * scale);
        if (lineTop >= h) break;
        bool cut = false;
        const std::u16string text = lineAsShown(i, *shown, scale, cut);
        const double width = scale == 1 && !cut ? lines_[i].width : shown->measure(text);
        double x = gutter;
        if (format_.align == TextAlign::Right) x = gutter + room - width;
        if (format_.align == TextAlign::Center) x = gutter + (room - width) / 2;
        // A line cut short keeps to the side its reading starts on.
        if (cut) x = format_.font == Font::NPI_NAZANIN ? gutter + room - width : gutter;
        for (char16_t u : text) {
            const Font::Glyph& g = shown->glyph(u);
            if (g.surface) {
                // The glyph's baseline goes on the line's baseline.
                SDL_Rect dst{
                    int(std::lround(x)),
                    int(std::lround(lineTop)) + shown->baseline() - g.surfaceBaseline - bandTop,
                    g.surface->w, g.surface->h};
                SDL_BlitSurface(g.surface, nullptr, canvas, &dst);
            }
            x += g.advance;
        }
    }
    // The glyphs are white; the picture carries the text's colour, so that
    // drawing it needs no colour modulation (a slow path in software).
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(canvas->pixels) +
                                                     std::ptrdiff_t(y) * canvas->pitch);
        for (int x = 0; x < w; ++x) row[x] = (row[x] & 0xff000000u) | bandColor_;
    }
    Band band{index, rows, SDL_CreateTextureFromSurface(r, canvas), nullptr, 0};
    if (!band.texture) {
        SDL_FreeSurface(canvas);
        return nullptr;
    }
    SDL_SetTextureBlendMode(band.texture, SDL_BLENDMODE_BLEND);
    if (ctx.drawsInMemory()) {
        band.canvas = canvas;
    } else {
        SDL_FreeSurface(canvas);
    }
    bands_.push_back(band);
    return &bands_.back();
}

void TextField::render(RenderContext& ctx, const Matrix& world, double alpha,
                       const Tint& tint) const {
    // Nothing is made for a text that does not reach the screen.
    if (!ctx.onScreen(localBounds(), world)) return;
    const double scale = ctx.scale();
    const int w = int(std::ceil(width_ * scale));
    if (w <= 0 || height_ <= 0 || text_.empty()) return;
    const double det = world.a * world.d - world.b * world.c;
    if (det == 0 || !std::isfinite(det)) return;
    // Only the bands of the part of the box that can show.
    const Rectangle shown =
        world.inverted().transform(ctx.visibleArea()).intersected(localBounds());
    if (shown.empty()) return;
    const auto bands = bandsFor(ctx, tinted(format_.color, tint), shown.y, shown.bottom());
    if (bands.empty()) return;
    if (background_)
        ctx.fillPolygon(roundedRectangle({0, 0, width_, height_}, std::min(10.0, height_ / 4)),
                        world, *background_, alpha, tint);
    // Each band's pixels cover its rows of the box at the output's scale.
    for (const Band* band : bands) {
        const Rectangle pixels{0, 0, double(w), double(band->rows)};
        const Rectangle box{0, band->index * kBandRows / scale, w / scale, band->rows / scale};
        if (band->canvas && ctx.blendFaded(band->canvas, pixels, box, world, alpha)) continue;
        ctx.drawMask(band->texture, w, band->rows, box, world, 0xffffff, alpha);
    }
}

}  // namespace tandemlark::platform
