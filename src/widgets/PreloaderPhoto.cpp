#include "widgets/PreloaderPhoto.h"

#include <algorithm>
#include <cmath>

#include "platform/Picture.h"

namespace tandemlark {

void Loader::setContent(platform::PicturePtr picture, double scale) {
    if (!content_) content_ = &add(std::make_unique<platform::Bitmap>());
    content_->setPicture(std::move(picture));
    content_->setScaleX(scale);
    content_->setScaleY(scale);
}

PreloaderPhoto::PreloaderPhoto()
    : placeholderHolder_(std::make_unique<platform::MovieClip>()),
      placeholderIndicator_(std::make_unique<platform::MovieClip>()) {
    _pathLoader = placeholderHolder_.get();
    _preloader = placeholderIndicator_.get();
    pathLoaderLife_ = platform::Liveness(*_pathLoader);
    preloaderLife_ = platform::Liveness(*_preloader);
}

PreloaderPhoto::~PreloaderPhoto() {
    request_.cancel();
    stopOpenWatch();
}

void PreloaderPhoto::startLoadFile(const std::string& url,
                                   platform::DisplayObjectContainer& pathLoader,
                                   platform::DisplayObject& preloader) {
    _pathLoader = &pathLoader;
    _preloader = &preloader;
    pathLoaderLife_ = platform::Liveness(pathLoader);
    preloaderLife_ = platform::Liveness(preloader);
    setIndicatorVisible(false);

    request_.cancel();
    stopOpenWatch();
    opened_ = false;
    failure_.clear();
    ownedLoader_ = std::make_unique<Loader>();
    loader_ = ownedLoader_.get();
    loaderLife_ = platform::Liveness(*loader_);

    net::Request request;
    request.url = url;
    request.maxBytes = kMaxPictureBytes;
    request_ = net::HttpClient::shared().send(*this, std::move(request),
                                              [this](const net::Response& r) { onAnswer(r); });

    // The transport reports only the end of a transfer. The transfer counts
    // as open once a network poll has left it running; this watch runs after
    // the client's poll in the same phase.
    openWatch_ = platform::Runtime::get().addTicker(platform::Phase::Network, *this, [this] {
        if (!request_.active()) return;
        stopOpenWatch();
        platform::Event e(platform::Event::OPEN);
        startPreloader(e);
    });
}

void PreloaderPhoto::stopOpenWatch() {
    if (openWatch_) platform::Runtime::get().removeTicker(openWatch_);
    openWatch_ = 0;
}

void PreloaderPhoto::startPreloader(platform::Event&) {
    opened_ = true;
    setIndicatorVisible(true);
}

void PreloaderPhoto::progresPreloader(platform::ProgressEvent&) {}

void PreloaderPhoto::onAnswer(const net::Response& response) {
    stopOpenWatch();
    if (!response.completed()) return fail(response.error);
    if (!response.ok())
        return fail("the server answered with HTTP status " + std::to_string(response.status));
    // A picture larger than its holder is shown fitted into it, and kept
    // only as large as the screen shows it.
    double boxW = 0, boxH = 0;
    if (pathLoaderLife_.alive()) boxW = _pathLoader->width(), boxH = _pathLoader->height();
    const double screen = platform::Picture::displayScale();
    platform::DecodeResult decoded =
        platform::decodePicture(response.body, static_cast<int>(std::ceil(boxW * screen)),
                                static_cast<int>(std::ceil(boxH * screen)));
    if (!decoded) return fail("the answer is not a usable picture: " + decoded.error);
    if (!loader_ || !loaderLife_.alive()) return;
    double scale = 1;
    if (boxW > 0) scale = std::min(scale, boxW / decoded.picture->width());
    if (boxH > 0) scale = std::min(scale, boxH / decoded.picture->height());
    loader_->setContent(std::move(decoded.picture), scale);

    // The runtime always reports the opening of a transfer before its end.
    if (!opened_) {
        platform::Event open(platform::Event::OPEN);
        startPreloader(open);
    }
    platform::Event complete(platform::Event::COMPLETE);
    stopPreloader(complete);
}

void PreloaderPhoto::stopPreloader(platform::Event&) {
    // A LOADED_FILE listener may destroy this object (a page moving on to its
    // next picture with a new loader): everything the rest of this step needs
    // is taken into locals first, so the picture still reaches its holder.
    std::unique_ptr<Loader> picture = std::move(ownedLoader_);
    if (!picture) return;
    platform::DisplayObjectContainer* holder = pathLoaderLife_.alive() ? _pathLoader : nullptr;
    const platform::Liveness holderLife = pathLoaderLife_;
    platform::DisplayObject* indicator = _preloader;
    const platform::Liveness indicatorLife = preloaderLife_;
    const platform::Liveness self(*this);

    // `loader()` still reaches the picture here (it lives in `picture`).
    dispatchEvent(LOADED_FILE);

    if (holder && holderLife.alive()) {
        holder->addChild(std::move(picture));
    } else if (self.alive()) {
        ownedLoader_ = std::move(picture);  // no holder any more: keep it here
    }
    if (indicator && indicatorLife.alive()) indicator->setVisible(false);
}

void PreloaderPhoto::fail(std::string why) {
    failure_ = std::move(why);
    setIndicatorVisible(false);
    dispatchEvent(LOAD_FAILED);
}

void PreloaderPhoto::removeLoadedObject() {
    if (!loader_ || !loaderLife_.alive() || ownedLoader_) return;
    auto* parent = loader_->parent();
    if (!parent) return;
    auto taken = parent->removeChild(*loader_);
    ownedLoader_.reset(static_cast<Loader*>(taken.release()));
}

Loader* PreloaderPhoto::loader() const {
    return loaderLife_.alive() ? loader_ : nullptr;
}

void PreloaderPhoto::setIndicatorVisible(bool v) {
    if (_preloader && preloaderLife_.alive()) _preloader->setVisible(v);
}

}  // namespace tandemlark
