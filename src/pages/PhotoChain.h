#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Event.h"
#include "platform/Timer.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark::pages {

// Loads the pictures of a list strictly one after another, each starting
// when the one before has loaded or has failed (a failed picture never stops
// the list), and reports once when the last one is done.
class PhotoChain : public platform::Tracked {
  public:
    struct Photo {
        std::string url;
        platform::DisplayObjectContainer* holder = nullptr;  // e.g. a cell's photo_mc
        platform::DisplayObject* indicator = nullptr;        // the holder's preloader_mc
    };

    // Starts the chain; `onEnd` runs once after the last picture (on the
    // next frame when there are none).
    void start(std::vector<Photo> photos, std::function<void()> onEnd);

    // The index of the picture being loaded (the number of pictures once
    // the chain has ended).
    std::size_t current() const { return current_; }
    bool ended() const { return ended_; }

  private:
    void loadCurrent();
    void loaded(platform::Event& e);
    void finish();
    // Runs a step on the next frame.
    void defer(std::function<void()> step);

    std::vector<Photo> photos_;
    std::vector<platform::Liveness> holderLives_;
    std::size_t current_ = 0;
    bool ended_ = false;
    std::function<void()> onEnd_;
    std::unique_ptr<PreloaderPhoto> _preloader;
    std::unique_ptr<platform::Timer> deferred_;
};

}  // namespace tandemlark::pages
