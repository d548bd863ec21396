#include "widgets/PreloaderPhoto.h"

#include <cmath>

#include "platform/Context.h"
#include "platform/Picture.h"

namespace tandemlark {

void Loader::setContent(platform::PicturePtr picture, double width, double height) {
    if (!content_) content_ = &add(std::make_unique<platform::Bitmap>(context()));
    const double scaleX = width > 0 ? width / picture->width() : 1;
    const double scaleY = height > 0 ? height / picture->height() : 1;
    content_->setPicture(std::move(picture));
    content_->setScaleX(scaleX);
    content_->setScaleY(scaleY);
}

PreloaderPhoto::PreloaderPhoto(platform::Context& context, net::HttpClient& http)
    : MovieClip(context),
      http_(http),
      placeholderHolder_(std::make_unique<platform::MovieClip>(context)),
      placeholderIndicator_(std::make_unique<platform::MovieClip>(context)) {
    _pathLoader = placeholderHolder_.get();
    _preloader = placeholderIndicator_.get();
    pathLoaderLife_ = platform::Liveness(*_pathLoader);
    preloaderLife_ = platform::Liveness(*_preloader);
}

PreloaderPhoto::~PreloaderPhoto() {
    cancel();
}

void PreloaderPhoto::cancel() {
    request_.cancel();
    decoding_.cancel();
    stopOpenWatch();
}

void PreloaderPhoto::setShownSize(double width, double height) {
    shownWidth_ = std::isfinite(width) && width > 0 ? width : kStageSide;
    shownHeight_ = std::isfinite(height) && height > 0 ? height : kStageSide;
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
    decoding_.cancel();
    stopOpenWatch();
    opened_ = false;
    failure_.clear();
    ownedLoader_ = std::make_unique<Loader>(context());
    loader_ = ownedLoader_.get();
    loaderLife_ = platform::Liveness(*loader_);

    net::Request request;
    request.url = url;
    request.maxBytes = kMaxPictureBytes;
    request.priority = priority_;
    request_ =
        http_.send(*this, std::move(request), [this](const net::Response& r) { onAnswer(r); });

    // The transport reports only the end of a transfer. The transfer counts
    // as open once a network poll has left it running; this watch runs after
    // the client's poll in the same phase.
    openWatch_ = context().runtime().addTicker(platform::Phase::Network, *this, [this] {
        if (!request_.active()) return;
        stopOpenWatch();
        platform::Event e(platform::Event::OPEN);
        startPreloader(e);
    });
}

void PreloaderPhoto::setDecodeOffUiThread(bool on, std::optional<bool> turnClockwise) {
    decodeOffUiThread_ = on;
    turnClockwise_ = on ? turnClockwise : std::nullopt;
}

void PreloaderPhoto::setPriority(net::Priority priority) {
    priority_ = priority;
    request_.setPriority(priority);
}

void PreloaderPhoto::stopOpenWatch() {
    if (openWatch_) context().runtime().removeTicker(openWatch_);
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
    // Kept no larger than the screen can show it; shown at its own size.
    platform::PictureBudget& budget = context().pictures();
    const double screen = budget.displayScale();
    const int fitWidth = static_cast<int>(std::ceil(shownWidth_ * screen));
    const int fitHeight = static_cast<int>(std::ceil(shownHeight_ * screen));
    if (decodeOffUiThread_) {
        // Destroying this object drops the ticket: the callback never runs.
        decoding_ = context().pictureDecoder().decode(
            response.body, fitWidth, fitHeight, turnClockwise_,
            [this](platform::DecodeResult decoded) { onDecoded(std::move(decoded)); });
        return;
    }
    onDecoded(platform::decodePicture(budget, response.body, fitWidth, fitHeight));
}

void PreloaderPhoto::onDecoded(platform::DecodeResult decoded) {
    if (!decoded) return fail("the answer is not a usable picture: " + decoded.error);
    if (!loader_ || !loaderLife_.alive()) return;
    loader_->setContent(std::move(decoded.picture), decoded.width, decoded.height);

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
