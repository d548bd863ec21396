#include "photos/PhotoPlayer.h"

#include <algorithm>
#include <cmath>

#include "assets/ClassNames.h"
#include "pages/Context.h"

namespace tandemlark {

namespace {

const std::string kNone;

}  // namespace

PhotoPlayer::PhotoPlayer(pages::Context& context)
    : Requester(context, assets::cls::PhotoPlayer), _farsi(context.platform(), pages::kTitleStyle) {
    kernel_mc = &named<platform::MovieClip>("kernel_mc");
    close_mc = &named<platform::MovieClip>("close_mc");
    next_btn = &named<platform::MovieClip>("next_btn");
    pre_btn = &named<platform::MovieClip>("pre_btn");
    count_mc = &named<platform::MovieClip>("count_mc");
    bar_mc = &named<platform::MovieClip>("bar_mc");
    loading_mc = &named<platform::MovieClip>("loading_mc");
    failed_mc = &named<platform::MovieClip>("failed_mc");
    close_mc->addEventListener(platform::MouseEvent::CLICK, this, &PhotoPlayer::closeThis);
}

void PhotoPlayer::playPhoto() {
    _totalPages = double(feed._imageUrl ? feed._imageUrl->size() : 0) - 1;
    createSpritPhoto();
    next_btn->addEventListener(platform::MouseEvent::CLICK, this, &PhotoPlayer::nextPhoto);
    pre_btn->addEventListener(platform::MouseEvent::CLICK, this, &PhotoPlayer::prePhoto);
}

const std::string& PhotoPlayer::entry(const std::shared_ptr<std::vector<std::string>>& list,
                                      double index) const {
    if (!list || !(index >= 0 && index < double(list->size()))) return kNone;
    return (*list)[static_cast<std::size_t>(index)];
}

bool PhotoPlayer::landscape(double index) const {
    // Only the lower-case "l" marks a landscape photo.
    return entry(feed._lanscapePortrait, index) == "l";
}

void PhotoPlayer::createSpritPhoto() {
    // Only a photo of the album can be shown; anything else shows the first.
    if (!(_currentId >= 0 && _currentId <= _totalPages) || _currentId != std::floor(_currentId))
        _currentId = 0;

    // Both are whole numbers here: the index has just been checked, the total
    // is a count.
    named<platform::TextField>("count_mc.count_txt")
        .setText(std::to_string(static_cast<long long>(_currentId) + 1) + " / " +
                 std::to_string(static_cast<long long>(_totalPages) + 1));
    const std::string& title = entry(feed._imageTitle, _currentId);
    named<platform::TextField>("bar_mc.bar_txt")
        .setText(title == "-" ? std::u16string() : setFarsiText(title));
    showLoading(true);
    failed_mc->setVisible(false);

    auto clip = pageContext().library().create(assets::cls::PhotoLargeLoader);
    if (!clip) {
        clip = std::make_unique<platform::MovieClip>(context());
        clip->add(std::make_unique<platform::MovieClip>(context())).setName("preloader_mc");
    }
    clip->setX(0);
    clip->setY(0);
    clip->setAlpha(0);
    _photoLargeLoader = &kernel_mc->add(std::move(clip));
    loadPhoto(_currentId);
}

void PhotoPlayer::loadPhoto(double index) {
    _preloader = std::make_unique<PreloaderPhoto>(context(), pageContext().http());
    // The photo the user is looking at goes before any thumbnail.
    _preloader->setPriority(net::Priority::Foreground);
    // Decoded off the UI thread; a landscape photo is turned there too (it
    // is shown a quarter turn clockwise), once.
    _preloader->setDecodeOffUiThread(true,
                                     landscape(index) ? std::optional<bool>(true) : std::nullopt);
    _preloader->addEventListener(PreloaderPhoto::LOADED_FILE, this, &PhotoPlayer::setPhoto);
    _preloader->addEventListener(PreloaderPhoto::LOAD_FAILED, this, &PhotoPlayer::photoFailed);
    // The address exactly as the album page delivered it.
    _preloader->startLoadFile(entry(feed._imageUrl, index), *_photoLargeLoader,
                              *_photoLargeLoader->getChildByName("preloader_mc"));
}

void PhotoPlayer::setPhoto(platform::Event&) {
    // Only the loader of the photo shown is alive: an earlier one was dropped
    // (and its transfer cancelled) when the viewer stepped on.
    if (!_photoLargeLoader || !_preloader) return;
    const bool landscape = this->landscape(_currentId);
    if (Loader* picture = _preloader->loader()) {
        const double w = picture->width(), h = picture->height();
        const double across = landscape ? h : w, along = landscape ? w : h;
        double scale = 1;
        if (across > kBandWidth) scale = kBandWidth / across;
        if (along * scale > kBandLength) scale = kBandLength / along;
        picture->setScaleX(scale);
        picture->setScaleY(scale);
    }
    _photoLargeLoader->setX(landscape ? kLandscapeX : kPortraitX);
    _photoLargeLoader->setRotation(landscape ? 90 : 0);
    _photoLargeLoader->setAlpha(1);
    // The photo covers the spinner: turning on behind it would only redraw.
    showLoading(false);
}

void PhotoPlayer::photoFailed(platform::Event&) {
    showLoading(false);
    failed_mc->setVisible(true);
}

void PhotoPlayer::showLoading(bool on) {
    loading_mc->setVisible(on);
    if (on)
        loading_mc->play();
    else
        loading_mc->stop();
}

void PhotoPlayer::stepPhoto(int direction) {
    platform::MouseEvent press(platform::MouseEvent::CLICK, 0, 0);
    if (direction > 0) nextPhoto(press);
    if (direction < 0) prePhoto(press);
}

void PhotoPlayer::closeViewer() {
    platform::MouseEvent press(platform::MouseEvent::CLICK, 0, 0);
    closeThis(press);
}

void PhotoPlayer::nextPhoto(platform::MouseEvent&) {
    _currentId = _currentId > 0 ? _currentId - 1 : _totalPages;
    removePhoto();
    createSpritPhoto();
}

void PhotoPlayer::prePhoto(platform::MouseEvent&) {
    _currentId = _currentId < _totalPages ? _currentId + 1 : 0;
    removePhoto();
    createSpritPhoto();
}

void PhotoPlayer::closeThis(platform::MouseEvent&) {
    removePhoto();
    showLoading(false);
    dispatchRequest();
}

void PhotoPlayer::removePhoto() {
    // Dropping the loader cancels its transfer: nothing of it arrives later.
    _preloader.reset();
    if (_photoLargeLoader) {
        if (auto* parent = _photoLargeLoader->parent()) parent->disposeChild(*_photoLargeLoader);
        _photoLargeLoader = nullptr;
    }
}

}  // namespace tandemlark
