#include "photos/SmallPhotoList.h"

#include <cmath>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kAlbumStyle{95, false, false};
constexpr std::string_view kBoxPrefix = "box";
}  // namespace

SmallPhotoList::SmallPhotoList(pages::Context& context)
    : Page(context, assets::cls::SmallPhotoList, kAlbumStyle), _thumbnails(context) {
    _pendingSwipe = std::make_unique<ScrollSWIPE>(context.library());
    extraNote_mc = child<platform::MovieClip>("extraNote_mc");
    if (extraNote_mc) extraNote_mc->setVisible(false);
    init();
}

void SmallPhotoList::init() {
    openService(this, &SmallPhotoList::BuildServiceRequest, &SmallPhotoList::DisplayError);
}

void SmallPhotoList::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_ALBUM_IMAGES, _idData, this, &SmallPhotoList::DisplayResult,
                  &SmallPhotoList::DisplayError);
}

void SmallPhotoList::DisplayResult(soap::ResultEvent& e) {
    // One answer builds the page; a second one (there is none) changes nothing.
    if (_scrollSWIPE || !_pendingSwipe) return;
    removePreloader();
    _photos = PhotoArrays{};
    _alboumTitle.clear();
    auto& library = pageContext().library();
    auto box = library.create(assets::cls::ScoreLoaderBox);
    if (!box) box = std::make_unique<platform::MovieClip>(context());
    box->setX(70);
    box->setY(350);
    box->setAlpha(0.5);
    _scoreLoaderBox = &add(std::move(box));
    _kernelCells = &_scoreLoaderBox->add(std::make_unique<platform::MovieClip>(context()));

    namespace f = service::field::albumImage;
    const auto records = pages::listRecords(e.result);
    _totalCell = double(records.size()) - 1;
    std::vector<pages::Photo> thumbnails;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const service::Record& _listData = records[i];
        auto cell = library.create(assets::cls::BoxSmallPhoto);
        if (!cell) cell = std::make_unique<platform::MovieClip>(context());
        if (_yBalon > kRows - 1) {
            _xBalon += 1;
            _yBalon = 0;
        }
        cell->setX(_xBalon * kColumnStep);
        cell->setY(_yBalon * kRowStep);
        _yBalon += 1;
        cell->setName(std::string(kBoxPrefix) + std::to_string(i));
        _listCell.push_back(cell.get());
        cell->addEventListener(platform::MouseEvent::MOUSE_UP, this,
                               &SmallPhotoList::displayLargeImage);
        // Missing fields count as empty, so the arrays stay aligned with the
        // boxes.
        _photos._lanscapePortrait->push_back(_listData.text(f::ORIENTATION));
        _photos._imageTitle->push_back(_listData.text(f::TITLE));
        _photos._imageUrl->push_back(_listData.text(f::LARGE));
        _alboumTitle.push_back(_listData.text(f::ALBUM_TITLE));
        thumbnails.push_back(pages::photoIn(cell->child<platform::MovieClip>("newsPhoto_mc"),
                                            _listData.text(f::THUMB)));
        _kernelCells->addChild(std::move(cell));
    }
    // All at once; a failed thumbnail leaves only its own box empty.
    _thumbnails.start(std::move(thumbnails));

    if (extraNote_mc) {
        extraNote_mc->setVisible(true);
        // An album without photos has no title to show.
        if (auto* title = extraNote_mc->child<platform::TextField>("groupName_txt"))
            title->setText(_alboumTitle.empty() ? std::u16string()
                                                : setFarsiText(_alboumTitle.front()));
    }
    createScrollSWIPE();
}

void SmallPhotoList::createScrollSWIPE() {
    _pendingSwipe->setX(0);
    _pendingSwipe->setY(0);
    _scrollSWIPE = &add(std::move(_pendingSwipe));
    _scrollSWIPE->configScroll(110, 350, 420, 520, _totalCell, _displayPhotoPage,
                               _scoreLoaderBox->removeChild(*_kernelCells));
}

void SmallPhotoList::displayLargeImage(platform::MouseEvent& e) {
    auto* box = dynamic_cast<platform::DisplayObject*>(e.currentTarget);
    if (!box) return;
    const std::string& name = box->name();
    if (name.size() <= kBoxPrefix.size()) return;
    const double index = service::toNumber(std::string_view(name).substr(kBoxPrefix.size()));
    if (!(index >= 0 && index < double(_listCell.size()))) return;
    _currentPhotoSelected = index;
    dispatchRequest();
}

void SmallPhotoList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
