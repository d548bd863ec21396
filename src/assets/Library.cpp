/*
 * Builds display objects from the catalogue's symbol definitions and caches the costly parts they
 * share. The constructor loads and validates the catalogue once. create() and build() look up a
 * symbol, then createSymbol() and buildInto() make every element through makeElement(), recursing
 * for each "use" child; a registered factory replaces the bare symbol for its class. Art elements
 * rasterize lazily through elementPicture(), which checks the per-size caches first, then the
 * background preparer, then the drawing cache. NPI captions are converted once and stored in the
 * mutable fields of their ElementDef. keepDrawingsIn() only takes effect before
 * prepareInBackground().
 */
#include "assets/Library.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "platform/Bitmap.h"
#include "platform/DataPaths.h"
#include "platform/Font.h"
#include "platform/TextField.h"
#include "text/NPI.h"

namespace tandemlark::assets {

namespace {

namespace fs = std::filesystem;
using platform::DisplayObject;
using platform::MovieClip;

// buildInto() fails once nesting exceeds this. Each level of "use" children adds one, so a chain
// of nested symbols deeper than 32 gives an error instead of unbounded recursion.
constexpr int kMaxNesting = 32;

// Position, scale, rotation and visibility of a placed child.
void place(DisplayObject& obj, const ElementDef& e) {
    obj.setX(e.x);
    obj.setY(e.y);
    // Only values that differ from the defaults are applied, so a factory-made instance keeps its
    // own settings wherever the element leaves the default.
    if (e.sx != 1) obj.setScaleX(e.sx);
    if (e.sy != 1) obj.setScaleY(e.sy);
    if (e.rot != 0) obj.setRotation(e.rot);
    if (e.alpha != 1) obj.setAlpha(e.alpha);
    if (!e.visible) obj.setVisible(false);
    if (e.tint) obj.setTint(*e.tint);
    if (!e.name.empty()) obj.setName(e.name);
}

int rasterSide(double v) {
    // Rounds to the nearest pixel, with at least 1: 0.4 gives 1 and 99.6 gives 100, so a
    // zero-sized element still gets a 1x1 raster.
    return std::max(1, static_cast<int>(std::lround(v)));
}

// The key a rasterized picture is kept and prepared under.
std::string pictureKey(const std::string& src, int width, int height) {
    // For example "a.svg@72x48". The picture caches and the background preparer must build this
    // string the same way for their entries to match.
    return src + "@" + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

Library::Library(platform::Context& context, const std::string& assetsFolder)
    : context_(context), folder_(assetsFolder) {
    std::string err;
    const fs::path root(assetsFolder);
    // If either loading or validation fails, the catalogue is emptied, so no half-loaded symbols
    // remain. error_ is then non-empty, which makes ok() false.
    if (!catalogue_.loadFolder((root / "catalogue").string(), err) ||
        !catalogue_.validate((root / "art").string(), err)) {
        error_ = err.empty() ? "cannot load the asset catalogue" : err;
        catalogue_ = Catalogue{};
    }
}

Library::~Library() = default;

void Library::reportMissingChild(const std::string& symbol, const std::string& child) {
    // insert() reports a new element only the first time for a (symbol, child) pair, so each pair
    // is logged once.
    if (missingReported_.insert({symbol, child}).second)
        platform::logLine("the symbol " + symbol + " has no child " + child +
                          " of the kind its code uses");
}

double Library::steadyRandom() {
    // A linear congruential step modulo 2^32 through unsigned wraparound, starting from a fixed
    // seed. The state's top 24 bits divided by 2^24 give a value in [0, 1). The sequence repeats
    // each run only if captions are converted in the same order.
    captionRandom_ = captionRandom_ * 1664525u + 1013904223u;
    return (captionRandom_ >> 8) / double(1u << 24);
}

void Library::registerClass(const std::string& className, Factory factory) {
    const SymbolDef* s = catalogue_.find(className);
    // Stored under the catalogue's canonical name because createSymbol() looks factories up by
    // SymbolDef::name, so "X" and "com.tandemlark.X" reach the same entry. A name the catalogue
    // lacks is stored as given.
    factories_[s ? s->name : className] = std::move(factory);
}

void Library::unregisterClass(const std::string& className) {
    const SymbolDef* s = catalogue_.find(className);
    factories_.erase(s ? s->name : className);
}

std::unique_ptr<MovieClip> Library::create(const std::string& className, std::string* error) {
    std::string err;
    std::unique_ptr<MovieClip> out;
    if (!ok()) {
        err = "asset library not loaded: " + error_;
    } else if (const SymbolDef* s = catalogue_.find(className); !s) {
        err = "unknown symbol: " + className;
    } else {
        out = createSymbol(*s, err, 0);
    }
    // The caller's error is cleared on success and filled only on failure.
    if (error) *error = out ? std::string() : err;
    return out;
}

bool Library::build(const std::string& className, platform::DisplayObjectContainer& into,
                    std::string* error) {
    std::string err;
    bool done = false;
    if (!ok()) {
        err = "asset library not loaded: " + error_;
    } else if (const SymbolDef* s = catalogue_.find(className); !s) {
        err = "unknown symbol: " + className;
    } else {
        done = buildInto(*s, into, err, 0);
    }
    if (error) *error = done ? std::string() : err;
    return done;
}

std::unique_ptr<MovieClip> Library::createSymbol(const SymbolDef& s, std::string& error,
                                                 int nesting) {
    if (auto f = factories_.find(s.name); f != factories_.end()) {
        // A class constructor builds the bare symbol into itself; guard
        // against a factory that asks for its own class again.
        if (!inFactory_.count(s.name)) {
            // Marks the class for the duration of its factory. A nested request for the same class
            // inside the factory skips this branch and gets the bare symbol.
            inFactory_.insert(s.name);
            auto made = f->second();
            inFactory_.erase(s.name);
            // A factory returning null becomes a failure for the whole enclosing build.
            if (!made) error = "the class " + s.name + " made no instance";
            return made;
        }
    }
    // The clip gets the symbol's frame count, so the frame check in buildInto() passes.
    auto clip = std::make_unique<MovieClip>(context_, s.frames);
    if (!buildInto(s, *clip, error, nesting)) return nullptr;
    return clip;
}

bool Library::buildInto(const SymbolDef& s, platform::DisplayObjectContainer& into,
                        std::string& error, int nesting) {
    // The comma expression sets the message and returns false.
    if (nesting > kMaxNesting) return error = "symbols nested too deeply at " + s.name, false;
    auto* clip = dynamic_cast<MovieClip*>(&into);
    // A single-frame symbol may be built into any container. A multi-frame one needs a MovieClip
    // with enough frames.
    if (s.frames > 1 && (!clip || clip->totalFrames() < s.frames)) {
        error =
            s.name + " has " + std::to_string(s.frames) + " frames and needs a clip with as many";
        return false;
    }
    // Every child is made before any is added, so a failure part-way leaves `into` untouched; the
    // children already made are destroyed with `made`.
    std::vector<std::unique_ptr<DisplayObject>> made;
    made.reserve(s.elements.size());
    for (const auto& e : s.elements) {
        auto obj = makeElement(e, error, nesting + 1);
        if (!obj) return false;
        made.push_back(std::move(obj));
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        const ElementDef& e = s.elements[i];
        // A frame range puts the child on the timeline only. Without a clip, which happens only
        // for one-frame symbols, it becomes a plain child.
        if (clip && e.firstFrame > 0)
            clip->addTimelineChild(std::move(made[i]), e.firstFrame, e.lastFrame);
        else
            into.addChild(std::move(made[i]));
    }
    if (clip) {
        for (const auto& [label, frame] : s.labels) clip->addFrameLabel(label, frame);
        for (const auto& a : s.actions) {
            switch (a.op) {
                case FrameActionDef::Op::Stop:
                    clip->setFrameAction(a.frame, [](MovieClip& m) { m.stop(); });
                    break;
                case FrameActionDef::Op::GotoAndPlay:
                    clip->setFrameAction(a.frame,
                                         [t = a.target](MovieClip& m) { (void)m.gotoAndPlay(t); });
                    break;
                case FrameActionDef::Op::GotoAndStop:
                    clip->setFrameAction(a.frame,
                                         [t = a.target](MovieClip& m) { (void)m.gotoAndStop(t); });
                    break;
            }
        }
        // Playback starts only after children, labels and actions are in place.
        if (s.play) clip->play();
    }
    return true;
}

std::unique_ptr<DisplayObject> Library::makeElement(const ElementDef& e, std::string& error,
                                                    int nesting) {
    std::unique_ptr<DisplayObject> obj;
    switch (e.kind) {
        case ElementKind::Use: {
            const SymbolDef* s = catalogue_.find(e.className);
            // The element's file:line goes into the message.
            if (!s) return error = e.where + ": unknown symbol " + e.className, nullptr;
            obj = createSymbol(*s, error, nesting);
            if (!obj) return nullptr;
            break;
        }
        case ElementKind::Text: {
            auto tf = std::make_unique<platform::TextField>(context_, e.w, e.h);
            tf->setFormat(e.format);
            if (e.multiline) {
                // A multiline field also wraps words.
                tf->setMultiline(true);
                tf->setWordWrap(true);
            }
            tf->selectable = e.selectable;
            tf->setBackground(e.background);
            if (!e.text.empty()) tf->setText(shownText(e));
            obj = std::move(tf);
            break;
        }
        case ElementKind::Area:
        case ElementKind::Art: {
            std::unique_ptr<DisplayObject> inner;
            if (e.kind == ElementKind::Area) {
                auto shape = std::make_unique<platform::Shape>(context_);
                const platform::Rectangle r{0, 0, e.w, e.h};
                if (e.radius > 0)
                    shape->addRoundRect(r, e.radius, e.color, e.fill);
                else
                    shape->addRect(r, e.color, e.fill);
                inner = std::move(shape);
            } else {
                // Drawn from its art the first time it shows on screen, at
                // the scale it shows at.
                auto bmp = std::make_unique<platform::Bitmap>(context_);
                // The callback holds this library and the catalogue's ElementDef by reference, so
                // both must outlive the bitmap.
                bmp->setPictureSource([this, &e](double scale) { return elementPicture(e, scale); },
                                      rasterSide(e.w), rasterSide(e.h));
                // The correction from the rounded raster back to the element's size: w = 10.4
                // gives a 10-pixel raster and kx = 1.04.
                const double kx = e.w / rasterSide(e.w), ky = e.h / rasterSide(e.h);
                if (kx != 1) bmp->setScaleX(kx);
                if (ky != 1) bmp->setScaleY(ky);
                inner = std::move(bmp);
            }
            if (e.name.empty()) {
                // An unnamed shape or picture is placed as it is; scales
                // multiply with the raster correction.
                if (e.sx != 1) inner->setScaleX(inner->scaleX() * e.sx);
                if (e.sy != 1) inner->setScaleY(inner->scaleY() * e.sy);
                ElementDef rest = e;
                rest.sx = rest.sy = 1;
                place(*inner, rest);
                return inner;
            }
            // Named children are clips: code may add to them or run tweens.
            auto holder = std::make_unique<MovieClip>(context_);
            holder->addChild(std::move(inner));
            obj = std::move(holder);
            break;
        }
    }
    place(*obj, e);
    return obj;
}

platform::PicturePtr Library::elementPicture(const ElementDef& e, double scale) {
    // At scale 1 the element's own cached picture is used.
    if (scale == 1) return elementPicture(e);
    // The art's own size times the scale: shown without being scaled again.
    const int w = rasterSide(e.w * scale), h = rasterSide(e.h * scale);
    // Any scale change drops every scaled picture kept so far.
    if (scale != scaledFor_) {
        // A window being resized asks for a new scale every frame: only the
        // pictures of the latest are kept (those on show hold their own).
        scaled_.clear();
        scaledFor_ = scale;
    }
    const std::string key = pictureKey(e.src, w, h);
    if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
    if (preparer_) {
        // A picture prepared in the background for this key is used before rasterizing here.
        if (auto prepared = preparer_->take(key)) return scaled_[key] = prepared->picture;
    }
    platform::initMedia();
    return scaled_[key] = drawings_->rasterize(svgText(e.src), w, h).picture;
}

platform::PicturePtr Library::elementPicture(const ElementDef& e, std::string* error) {
    if (!e.pictureTried) {
        // Set before the attempt, so a failed drawing is not retried; later calls only report
        // "cannot draw".
        e.pictureTried = true;
        e.picture = picture(e.src, rasterSide(e.w), rasterSide(e.h), error);
    } else if (error) {
        *error = e.picture ? std::string() : "cannot draw " + e.src;
    }
    return e.picture;
}

platform::PicturePtr Library::picture(const std::string& src, int width, int height,
                                      std::string* error) {
    const std::string key = pictureKey(src, width, height);
    // A failure is cached as null too (see below), so a cached null means an earlier failure.
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        if (error) error->clear();
        if (!it->second && error) *error = "cannot draw " + src;
        return it->second;
    }
    platform::initMedia();
    std::optional<platform::DecodeResult> prepared;
    if (preparer_) prepared = preparer_->take(key);
    auto decoded =
        prepared ? std::move(*prepared) : drawings_->rasterize(svgText(src), width, height);
    pictures_[key] = decoded.picture;
    if (error) *error = decoded ? std::string() : src + ": " + decoded.error;
    return decoded.picture;
}

const std::string& Library::svgText(const std::string& src) {
    auto text = svgText_.find(src);
    if (text == svgText_.end()) {
        // The file is read once. A failed read caches empty text, so the file is not read again.
        std::ifstream in(fs::path(folder_) / "art" / src, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        text = svgText_.emplace(src, in ? ss.str() : std::string()).first;
    }
    return text->second;
}

void Library::prepareInBackground(int threads, double scale) {
    // Runs at most once per library, and never when loading failed.
    if (preparer_ || !ok()) return;
    platform::initMedia();
    std::vector<ArtPreparer::Job> jobs;
    std::set<std::string> seen;
    for (const auto& name : catalogue_.names()) {
        for (const auto& e : catalogue_.find(name)->elements) {
            if (e.kind != ElementKind::Art) continue;
            // Same size rule as elementPicture(e, scale) and elementPicture(e), so the prepared
            // keys match later lookups.
            const int w = rasterSide(scale == 1 ? e.w : e.w * scale);
            const int h = rasterSide(scale == 1 ? e.h : e.h * scale);
            const std::string key = pictureKey(e.src, w, h);
            // Skips sizes already rasterized and duplicate keys from elements that share art.
            if (pictures_.count(key) || !seen.insert(key).second) continue;
            jobs.push_back({key, svgText(e.src), w, h});
        }
    }
    // The largest cost the most and are the likeliest to cost a frame.
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) {
        return double(a.width) * a.height > double(b.width) * b.height;
    });
    // At least one thread, even when zero or fewer are asked for.
    preparer_ = std::make_unique<ArtPreparer>(std::move(jobs), std::max(1, threads), *drawings_);
}

void Library::keepDrawingsIn(const std::string& folder) {
    // Ignored once a preparer exists, since the preparer was given the current cache.
    if (!preparer_) drawings_ = std::make_unique<platform::DrawingCache>(folder);
}

bool Library::preloadPictures(std::string* error) {
    for (const auto& name : catalogue_.names()) {
        for (const auto& e : catalogue_.find(name)->elements) {
            if (e.kind != ElementKind::Art) continue;
            std::string err;
            // Goes through elementPicture(), so every result also lands in each element's own
            // cache. It stops at the first failure.
            if (!elementPicture(e, &err)) {
                if (error) *error = e.where + ": " + err;
                return false;
            }
        }
    }
    return true;
}

const std::u16string& Library::shownText(const ElementDef& e) {
    if (e.shownText) return *e.shownText;
    std::u16string unicode = platform::utf8ToUtf16(e.text);
    // Raw text and fonts other than NPI_NAZANIN are shown as plain UTF-16.
    if (e.raw || e.format.font != platform::Font::NPI_NAZANIN) {
        e.shownText = std::move(unicode);
        return *e.shownText;
    }
    // Created once, on the first NPI caption. It measures with the session's fonts and draws its
    // randomness from steadyRandom().
    if (!npi_)
        npi_ = std::make_unique<NPI>(
            [&fonts = context_.fonts()](const std::u16string& t) { return fonts.measureNpi(t); },
            [this] { return steadyRandom(); });
    // maxLine 0 sets NaN and asks the converter to keep a single line. A failed conversion stores
    // empty text.
    npi_->MaxLineChar = e.maxLine > 0 ? e.maxLine : std::numeric_limits<double>::quiet_NaN();
    auto converted = npi_->ConvertToNPI2(unicode, e.maxLine == 0, e.justify);
    e.shownText = converted ? std::move(*converted) : std::u16string();
    return *e.shownText;
}

}  // namespace tandemlark::assets
