#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "pages/PhotoChain.h"

namespace tandemlark::pages {

// Loads the pictures of a grid all at once: every download starts in
// `start`, each into its own holder, and a failure touches only its own
// holder. `onEnd` runs once when every picture has loaded or failed, never
// inside `start`; destroying the batch cancels whatever is still loading.
class PhotoBatch : public platform::Tracked {
  public:
    // Loads through the session's client; the context must outlive the batch.
    explicit PhotoBatch(Context& context) : context_(context) {}

    void start(std::vector<Photo> photos, std::function<void()> onEnd = {});

    std::size_t settled() const { return settled_; }
    std::size_t size() const { return loaders_.size(); }
    bool ended() const { return ended_; }
    // The loader of picture i (null for a picture that had no holder).
    PreloaderPhoto* loader(std::size_t i) const {
        return i < loaders_.size() ? loaders_[i].get() : nullptr;
    }

  private:
    void settledOne(platform::Event& e);
    void finishIfDone();

    Context& context_;
    std::vector<std::unique_ptr<PreloaderPhoto>> loaders_;
    std::size_t settled_ = 0;
    bool ended_ = false;
    std::function<void()> onEnd_;
};

}  // namespace tandemlark::pages
