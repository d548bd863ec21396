#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Event.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark::pages {

class Context;

// One picture of a list: an address to download into a holder with its
// indicator, or (for a logo) a logo reference that may name a built-in logo.
struct Photo {
    std::string url;
    platform::DisplayObjectContainer* holder = nullptr;  // e.g. a cell's photo_mc
    platform::DisplayObject* indicator = nullptr;        // the holder's preloader_mc
    // A logo reference: a number settles at once with the holder's built-in
    // set; anything else is downloaded like a photo.
    bool logo = false;
};

// The holder's own indicator (its preloader_mc), for building a Photo.
Photo photoIn(platform::DisplayObjectContainer* holder, std::string url, bool logo = false);

// Starts a loader on a picture whose holder and indicator are alive, keeping
// no more of the picture's pixels than the holder's box shows.
void loadInHolder(PreloaderPhoto& loader, const Photo& photo);

// Loads the pictures of a list strictly one after another, each starting
// when the one before has loaded or has failed (a failed picture never stops
// the list), and reports once when the last one is done. A built-in logo
// settles at once and the chain moves straight on to the next picture.
//
// `onEnd` never runs inside `start` (a chain that settles at once ends on the
// next frame). After `cancel`, or once the chain is destroyed, nothing more
// is loaded and `onEnd` does not run. Holders may die at any time with their
// cells: their pictures count as failed.
class PhotoChain : public platform::Tracked {
  public:
    using Photo = pages::Photo;

    // Loads through the session's client; the context must outlive the chain.
    explicit PhotoChain(Context& context) : context_(context) {}

    void start(std::vector<Photo> photos, std::function<void()> onEnd);
    void cancel();

    // The index of the picture being loaded (the number of pictures once
    // the chain has ended).
    std::size_t current() const { return current_; }
    bool ended() const { return ended_; }

  private:
    void loadFrom(std::size_t index);
    void loaded(platform::Event& e);
    void finish();

    Context& context_;
    std::vector<Photo> photos_;
    std::vector<platform::Liveness> holderLives_;
    std::size_t current_ = 0;
    bool ended_ = false;
    bool starting_ = false;
    std::uint64_t run_ = 0;  // which start a deferred end belongs to
    std::function<void()> onEnd_;
    std::unique_ptr<PreloaderPhoto> _preloader;
};

}  // namespace tandemlark::pages
