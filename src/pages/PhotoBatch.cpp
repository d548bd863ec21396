/*
 * Starts every picture's download at once and counts loads and failures alike in settled_;
 * finishIfDone runs the end callback once, when that count reaches the number of slots. Pictures
 * settled on the spot (built-in logos, no holder or no indicator) take a null slot and count
 * immediately.
 */
#include "pages/PhotoBatch.h"

#include "pages/Context.h"

#include "pages/Logo.h"
#include "platform/Runtime.h"

namespace tandemlark::pages {

void PhotoBatch::start(std::vector<Photo> photos, std::function<void()> onEnd) {
    // Loaders of an earlier start go to the runtime's later disposal rather than being destroyed
    // here, and the counters reset for the new set.
    for (auto& l : loaders_) context_.runtime().disposeLater(l);
    loaders_.clear();
    settled_ = 0;
    ended_ = false;
    onEnd_ = std::move(onEnd);
    for (const Photo& photo : photos) {
        const bool builtIn =
            photo.logo && photo.holder && showBuiltInLogo(*photo.holder, photo.url);
        if (builtIn || !photo.holder || !photo.indicator) {
            loaders_.push_back(nullptr);
            ++settled_;
            continue;
        }
        auto loader = std::make_unique<PreloaderPhoto>(context_.platform(), context_.http());
        loader->addEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoBatch::settledOne);
        loader->addEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoBatch::settledOne);
        loadInHolder(*loader, photo);
        loaders_.push_back(std::move(loader));
    }
    // With nothing to download, the end is deferred through the runtime so onEnd never runs inside
    // start.
    if (settled_ == loaders_.size())
        context_.runtime().callLater(*this, [this] { finishIfDone(); });
}

void PhotoBatch::settledOne(platform::Event&) {
    ++settled_;
    finishIfDone();
}

void PhotoBatch::finishIfDone() {
    if (ended_ || settled_ < loaders_.size()) return;
    ended_ = true;
    // The callback is moved out and cleared first, so it runs once and nothing of the batch is
    // touched after it.
    auto onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd) onEnd();
}

}  // namespace tandemlark::pages
