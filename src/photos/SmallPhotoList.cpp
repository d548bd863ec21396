#include "photos/SmallPhotoList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kAlbumStyle{95, false, false};
constexpr std::string_view kBoxPrefix = "box";

// The grid under the title: boxes in columns of three, nine to a page of the
// swipe pager; every thumbnail loads at once and the pager works from the
// start. The box behind the grid keeps its half opacity.
pages::ListBox::Layout gridLayout() {
    pages::ListBox::Layout layout;
    layout.x = 70;
    layout.y = 350;
    layout.fadeSeconds = std::nullopt;
    layout.arrangement = pages::ListBox::Arrangement::grid(
        SmallPhotoList::kRows, SmallPhotoList::kColumnStep, SmallPhotoList::kRowStep);
    layout.view = pages::ListBox::View::Pager;
    layout.pagerX = 110;
    layout.pagerY = 350;
    layout.windowWidth = 420;
    layout.windowHeight = 520;
    layout.perPage = 9;
    layout.pictureChain = false;
    layout.ready = pages::ListBox::Ready::AtOnce;
    layout.numberedTaps = false;
    return layout;
}
}  // namespace

SmallPhotoList::SmallPhotoList(pages::Context& context)
    : Page(context, assets::cls::SmallPhotoList, kAlbumStyle,
           {.operation = service::op::GET_ALBUM_IMAGES}),
      extraNote_mc(&named<platform::MovieClip>("extraNote_mc")),
      _list(context, *this, gridLayout()) {
    extraNote_mc->setVisible(false);
    _list.onTap([this](std::size_t row, double) { displayLargeImage(row); });
    init();
}

void SmallPhotoList::DisplayResult(soap::ResultEvent& e) {
    // One answer builds the page; a second one (there is none) changes nothing.
    if (_list.box()) return;
    removePreloader();
    namespace f = service::field::albumImage;
    _records = pages::listRecords(e.result);
    _totalCell = double(_records.size()) - 1;
    // Missing fields count as empty, so the arrays stay aligned with the
    // boxes.
    _photos = PhotoArrays{};
    _alboumTitle.clear();
    for (const service::Record& record : _records) {
        _photos._lanscapePortrait->push_back(record.text(f::ORIENTATION));
        _photos._imageTitle->push_back(record.text(f::TITLE));
        _photos._imageUrl->push_back(record.text(f::LARGE));
        _alboumTitle.push_back(record.text(f::ALBUM_TITLE));
    }
    // All at once; a failed thumbnail leaves only its own box empty.
    _list.show(_records.size(), [this](std::size_t i) { return makeRow(i); });

    extraNote_mc->setVisible(true);
    // An album without photos has no title to show.
    named<platform::TextField>("extraNote_mc.groupName_txt")
        .setText(_alboumTitle.empty() ? std::u16string() : setFarsiText(_alboumTitle.front()));
}

pages::ListBox::Row SmallPhotoList::makeRow(std::size_t i) {
    namespace f = service::field::albumImage;
    auto cell = pageContext().library().create(assets::cls::BoxSmallPhoto);
    if (!cell) cell = std::make_unique<platform::MovieClip>(context());
    cell->setName(std::string(kBoxPrefix) + std::to_string(i));
    return {std::move(cell), {}, {{"newsPhoto_mc", _records[i].text(f::THUMB)}}};
}

void SmallPhotoList::displayLargeImage(std::size_t index) {
    _currentPhotoSelected = double(index);
    dispatchRequest();
}

}  // namespace tandemlark
