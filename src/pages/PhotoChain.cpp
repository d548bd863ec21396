#include "pages/PhotoChain.h"

#include "platform/Runtime.h"
#include "platform/Timer.h"

namespace tandemlark::pages {

void PhotoChain::start(std::vector<Photo> photos, std::function<void()> onEnd) {
    photos_ = std::move(photos);
    holderLives_.clear();
    for (const auto& p : photos_)
        holderLives_.emplace_back(p.holder ? platform::Liveness(*p.holder) : platform::Liveness());
    current_ = 0;
    ended_ = false;
    onEnd_ = std::move(onEnd);
    if (photos_.empty()) {
        // Nothing to load: the end comes later, never inside start.
        defer([this] { finish(); });
        return;
    }
    loadCurrent();
}

void PhotoChain::loadCurrent() {
    // The loader that just finished may be dispatching: it goes at the end of
    // the frame.
    if (_preloader)
        platform::Runtime::get().disposeLater(
            std::shared_ptr<PreloaderPhoto>(std::move(_preloader)));
    const Photo& photo = photos_[current_];
    _preloader = std::make_unique<PreloaderPhoto>();
    _preloader->addEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoChain::loaded);
    _preloader->addEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoChain::loaded);
    if (photo.holder && photo.indicator && holderLives_[current_].alive()) {
        _preloader->startLoadFile(photo.url, *photo.holder, *photo.indicator);
    } else {
        // A cell without its holder: nothing to load into; the chain goes on.
        defer([this] {
            platform::Event skipped(PreloaderPhoto::LOAD_FAILED);
            loaded(skipped);
        });
    }
}

void PhotoChain::defer(std::function<void()> step) {
    if (deferred_)
        platform::Runtime::get().disposeLater(
            std::shared_ptr<platform::Timer>(std::move(deferred_)));
    deferred_ = std::make_unique<platform::Timer>(0, 1);
    deferred_->addEventListener(platform::TimerEvent::TIMER, *this,
                                [step](platform::Event&) { step(); });
    deferred_->start();
}

void PhotoChain::loaded(platform::Event&) {
    if (ended_) return;
    const std::size_t k = current_;
    current_ = k + 1;
    if (k + 1 < photos_.size()) {
        loadCurrent();
    } else {
        finish();
    }
}

void PhotoChain::finish() {
    if (ended_) return;
    ended_ = true;
    current_ = photos_.size();
    if (onEnd_) onEnd_();
}

}  // namespace tandemlark::pages
