#include "news/NewsList.h"

#include <cmath>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/Answers.h"
#include "platform/Tween.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kNewsStyle{35, false, false};
constexpr const char* kNewsTitle = "اخبار";
}  // namespace

NewsList::NewsList() : Page(assets::cls::NewsList, kNewsStyle) {
    _watchDog = std::make_unique<platform::Timer>(500);
    extraNote_mc = child<platform::MovieClip>("extraNote_mc");
    preloaderBar_mc = child<platform::MovieClip>("preloaderBar_mc");
    if (extraNote_mc) extraNote_mc->setVisible(false);
    init();
}

void NewsList::init() {
    openService(this, &NewsList::BuildServiceRequest);
}

void NewsList::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_NEWS, _idPageNews, this, &NewsList::DisplayResult,
                  &NewsList::DisplayError);
}

void NewsList::DisplayResult(soap::ResultEvent& e) {
    if (preloader_mc) {
        disposeChild(*preloader_mc);
        preloader_mc = nullptr;
    }
    _firstLoad = false;
    auto& library = assets::Library::shared();
    auto box = library.create(assets::cls::ScoreLoaderBox);
    if (!box) box = std::make_unique<platform::MovieClip>();
    box->setX(70);
    box->setY(287);
    box->setAlpha(0.5);
    _scoreLoaderBox = &add(std::move(box));
    _kernelCells = &_scoreLoaderBox->add(std::make_unique<platform::MovieClip>());

    const auto records = pages::listRecords(e.result);
    _totalCell = double(records.size()) - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const service::Record& _listData = records[i];
        auto cell = library.create(assets::cls::ListNewsCell);
        if (!cell) continue;
        _hCell = cell->height();
        cell->setX(0);
        cell->setY(double(i) * _hCell);
        _listBoxPhoto.push_back(cell.get());
        _listBoxPhotoNews.push_back(_listData.text(0));
        auto setText = [&](const char* field, std::size_t index) {
            if (auto* t = cell->child<platform::TextField>(field))
                t->setText(setFarsiText(_listData.text(index)));
        };
        setText("date_txt", 1);
        setText("title_txt", 2);
        setText("text_txt", 3);
        _listId.push_back(_listData.text(4));
        setText("count_txt", 5);
        _kernelCells->addChild(std::move(cell));
    }
    if (extraNote_mc) {
        extraNote_mc->setVisible(true);
        if (auto* title = extraNote_mc->child<platform::TextField>("groupName_txt"))
            title->setText(setFarsiText(kNewsTitle));
    }
    loadPhotosNews();
}

void NewsList::loadPhotosNews() {
    std::vector<pages::PhotoChain::Photo> photos;
    for (std::size_t i = 0; i < _listBoxPhoto.size(); ++i) {
        auto* holder = _listBoxPhoto[i]->child<platform::MovieClip>("newsPhoto_mc");
        photos.push_back({_listBoxPhotoNews[i], holder,
                          holder ? holder->getChildByName("preloader_mc") : nullptr});
    }
    // One at a time, in list order; a failed photo moves the chain on too.
    _photoChain.start(std::move(photos), [this] {
        _watchDog->addEventListener(platform::TimerEvent::TIMER, this, &NewsList::watchDog);
        _watchDog->start();
    });
}

void NewsList::watchDog(platform::TimerEvent&) {
    _watchDog->stop();
    _watchDog->removeEventListener(platform::TimerEvent::TIMER, this, &NewsList::watchDog);
    createScrollMotion();
}

void NewsList::createScrollMotion() {
    auto scroller = std::make_unique<ScrollMOTION>();
    scroller->setX(0);
    scroller->setY(0);
    _scrollMotion = &_scoreLoaderBox->add(std::move(scroller));
    _scrollMotion->configScroll(0, 0, 500, 540, _scoreLoaderBox->removeChild(*_kernelCells));
    _scrollMotion->addEventListener(ScrollMOTION::CLICK_LINK, this, &NewsList::runMainMenuFunction);
    platform::Tween::to(*_scoreLoaderBox, 0.5, platform::TweenVars{.alpha = 1});
    if (preloaderBar_mc) preloaderBar_mc->setVisible(false);
}

void NewsList::runMainMenuFunction(platform::Event&) {
    if (!(_hCell > 0)) return;
    const double i = std::floor(_scrollMotion->_idLink / _hCell);
    // A tap below the last cell (or above the first) names no article.
    if (!(i >= 0 && i < double(_listId.size()))) return;
    const double id = service::toNumber(_listId[std::size_t(i)]);
    if (!std::isfinite(id)) return;
    requestPage(12, id);
}

void NewsList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
