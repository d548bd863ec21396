#include "photos/SmallPhotoList.h"

#include "assets/ClassNames.h"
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
    : ListPage(context, assets::cls::SmallPhotoList, kAlbumStyle,
               {.operation = service::op::GET_ALBUM_IMAGES}, {.barSpinner = false, .once = true},
               gridLayout()) {
    init();
}

void SmallPhotoList::answered() {
    namespace f = service::field::albumImage;
    _totalCell = double(_records.size()) - 1;
    // Missing fields count as empty, so the arrays stay aligned with the
    // boxes.
    _photos = PhotoArrays{};
    _alboumTitle.clear();
    for (const service::Record& record : _records) {
        _photos._lanscapePortrait->push_back(std::string(record.text(f::ORIENTATION)));
        _photos._imageTitle->push_back(std::string(record.text(f::TITLE)));
        _photos._imageUrl->push_back(std::string(record.text(f::LARGE)));
        _alboumTitle.push_back(std::string(record.text(f::ALBUM_TITLE)));
    }
    // The first photo's album titles the page; an album without photos has
    // none to show.
    showTitle(_alboumTitle.empty() ? std::string() : _alboumTitle.front());
}

pages::ListBox::Row SmallPhotoList::makeRow(std::size_t i) {
    namespace f = service::field::albumImage;
    auto cell = pageContext().library().create(assets::cls::BoxSmallPhoto);
    if (!cell) cell = std::make_unique<platform::MovieClip>(context());
    cell->setName(std::string(kBoxPrefix) + std::to_string(i));
    // All at once; a failed thumbnail leaves only its own box empty.
    return {std::move(cell), {}, {{"newsPhoto_mc", std::string(_records[i].text(f::THUMB))}}};
}

void SmallPhotoList::runMainMenuFunction(std::size_t row, double) {
    _currentPhotoSelected = double(row);
    dispatchRequest();
}

}  // namespace tandemlark
