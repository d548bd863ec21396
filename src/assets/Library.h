#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "assets/ArtPreparer.h"
#include "assets/Catalogue.h"
#include "assets/ClassNames.h"
#include "platform/Context.h"
#include "platform/MovieClip.h"
#include "platform/Picture.h"

namespace tandemlark {
class NPI;
}

namespace tandemlark::assets {

// Creates library symbols by class name with their named children, as
// display objects of one session.
//
// Pictures are rasterized once per (art, size) and shared by every instance;
// static Persian captions are converted for the NPI font once. Creating a
// symbol costs only the display objects it places.
class Library {
  public:
    // Makes the instance for a class that has its own code (a page, the line
    // menu, the photo viewer): its constructor calls build() on itself.
    using Factory = std::function<std::unique_ptr<platform::MovieClip>()>;

    // Loads and checks the catalogue of an assets folder; see ok()/error().
    // What it creates belongs to the session of `context`, which must
    // outlive the library.
    Library(platform::Context& context, const std::string& assetsFolder);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    platform::Context& context() const { return context_; }

    bool ok() const { return error_.empty(); }
    // Why loading failed (empty when ok).
    const std::string& error() const { return error_; }

    // A new instance of a symbol, or null with `error` set (unknown class,
    // library not loaded). A symbol that plays by itself is playing.
    std::unique_ptr<platform::MovieClip> create(const std::string& className,
                                                std::string* error = nullptr);
    // Adds the symbol's children to an existing object (a page class builds
    // itself this way). A multi-frame symbol needs a MovieClip with at least
    // as many frames. On failure nothing is added and `error` is set.
    bool build(const std::string& className, platform::DisplayObjectContainer& into,
               std::string* error = nullptr);

    // Classes with code: nested instances of that class come from the
    // factory instead of the bare symbol.
    void registerClass(const std::string& className, Factory factory);
    void unregisterClass(const std::string& className);

    bool has(const std::string& className) const { return catalogue_.find(className) != nullptr; }

    // Says once, on standard error, that code asked a symbol for a child it
    // does not have (see Binding).
    void reportMissingChild(const std::string& symbol, const std::string& child);
    const Catalogue& catalogue() const { return catalogue_; }
    const std::string& folder() const { return folder_; }

    // The shared picture of a drawing at a size (rasterized on first use);
    // null with `error` set when the drawing cannot be read.
    platform::PicturePtr picture(const std::string& src, int width, int height,
                                 std::string* error = nullptr);
    // Rasterizes every picture of the catalogue now; false with the first
    // fault in `error`.
    bool preloadPictures(std::string* error = nullptr);
    // Starts rasterizing every picture of the catalogue on background
    // threads, the largest first, so that art is ready before it first
    // shows; picture() takes them from there. Once per library, for the
    // output scale the stage is drawn at.
    void prepareInBackground(int threads, double scale = 1);
    const ArtPreparer* preparer() const { return preparer_.get(); }
    // Keeps rasterized art in a folder between runs (see DrawingCache) from
    // now on; call before prepareInBackground().
    void keepDrawingsIn(const std::string& folder);

  private:
    std::unique_ptr<platform::DisplayObject> makeElement(const ElementDef& e, std::string& error,
                                                         int nesting);
    std::unique_ptr<platform::MovieClip> createSymbol(const SymbolDef& s, std::string& error,
                                                      int nesting);
    bool buildInto(const SymbolDef& s, platform::DisplayObjectContainer& into, std::string& error,
                   int nesting);
    platform::PicturePtr elementPicture(const ElementDef& e, std::string* error = nullptr);
    // The element's art rasterized for an output scale.
    platform::PicturePtr elementPicture(const ElementDef& e, double scale);
    const std::u16string& shownText(const ElementDef& e);
    const std::string& svgText(const std::string& src);
    // Kashida placement needs random numbers; the library's own captions get
    // the same ones every run so the art looks the same every time.
    double steadyRandom();

    platform::Context& context_;
    std::string folder_;
    std::string error_;
    Catalogue catalogue_;
    std::map<std::string, Factory> factories_;
    // Classes whose factory is running: a factory that asks for its own class
    // again gets the bare symbol.
    std::set<std::string> inFactory_;
    std::uint32_t captionRandom_ = 0x2545f491u;
    std::set<std::pair<std::string, std::string>> missingReported_;
    std::unordered_map<std::string, std::string> svgText_;
    std::unordered_map<std::string, platform::PicturePtr> pictures_;
    // Art rasterized for the latest output scale other than 1.
    std::unordered_map<std::string, platform::PicturePtr> scaled_;
    double scaledFor_ = 1;
    std::unique_ptr<NPI> npi_;
    // Where art is rasterized (nothing kept unless asked); outlives the
    // preparer, which uses it.
    std::unique_ptr<platform::DrawingCache> drawings_ =
        std::make_unique<platform::DrawingCache>("");
    std::unique_ptr<ArtPreparer> preparer_;
};

}  // namespace tandemlark::assets
