#include "pages/PhotoChain.h"

#include "pages/Context.h"

#include "pages/Logo.h"
#include "platform/Runtime.h"

namespace tandemlark::pages {

Photo photoIn(platform::DisplayObjectContainer* holder, std::string url, bool logo) {
    return {std::move(url), holder, holder ? holder->getChildByName("preloader_mc") : nullptr,
            logo};
}

void loadInHolder(PreloaderPhoto& loader, const Photo& photo) {
    const double w = photo.holder->width(), h = photo.holder->height();
    if (w > 0 && h > 0) loader.setShownSize(w, h);
    loader.startLoadFile(photo.url, *photo.holder, *photo.indicator);
}

void PhotoChain::start(std::vector<Photo> photos, std::function<void()> onEnd) {
    cancel();
    photos_ = std::move(photos);
    holderLives_.clear();
    for (const auto& p : photos_)
        holderLives_.emplace_back(p.holder ? platform::Liveness(*p.holder) : platform::Liveness());
    current_ = 0;
    ended_ = false;
    onEnd_ = std::move(onEnd);
    ++run_;
    starting_ = true;
    loadFrom(0);
    starting_ = false;
}

void PhotoChain::cancel() {
    // The loader that just finished may be dispatching: it goes at the end of
    // the frame, and it no longer reaches this chain.
    if (_preloader) {
        _preloader->removeEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoChain::loaded);
        _preloader->removeEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoChain::loaded);
        _preloader->cancel();
        context_.runtime().disposeLater(_preloader);
    }
    ended_ = true;
    onEnd_ = nullptr;
}

void PhotoChain::loadFrom(std::size_t index) {
    if (_preloader) {
        _preloader->removeEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoChain::loaded);
        _preloader->removeEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoChain::loaded);
        context_.runtime().disposeLater(_preloader);
    }
    // Built-in logos and pictures without a holder settle here and now; the
    // first picture to download stops the walk.
    for (current_ = index; current_ < photos_.size(); ++current_) {
        const Photo& photo = photos_[current_];
        const bool holderAlive = photo.holder && holderLives_[current_].alive();
        if (!holderAlive) continue;
        if (photo.logo && showBuiltInLogo(*photo.holder, photo.url)) continue;
        if (!photo.indicator) continue;
        _preloader = std::make_unique<PreloaderPhoto>(context_.platform(), context_.http());
        _preloader->addEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoChain::loaded);
        _preloader->addEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoChain::loaded);
        loadInHolder(*_preloader, photo);
        return;
    }
    if (starting_) {
        // The end comes later, never inside start.
        context_.runtime().callLater(*this, [this, run = run_] {
            if (run == run_) finish();
        });
        return;
    }
    finish();
}

void PhotoChain::loaded(platform::Event&) {
    if (ended_) return;
    loadFrom(current_ + 1);
}

void PhotoChain::finish() {
    if (ended_) return;
    ended_ = true;
    current_ = photos_.size();
    // The end callback may drop the chain's owner: nothing of the chain is
    // touched afterwards.
    auto onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd) onEnd();
}

}  // namespace tandemlark::pages
