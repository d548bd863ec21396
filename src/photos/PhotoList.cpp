#include "photos/PhotoList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kAlbumsStyle{43, false, false};
constexpr const char* kAlbumsTitle = "عکس";
}  // namespace

PhotoList::PhotoList(pages::Context& context)
    : ListPage(context, assets::cls::PhotoList, kAlbumsStyle) {
    init();
}

void PhotoList::init() {
    openService(this, &PhotoList::BuildServiceRequest, &PhotoList::DisplayError);
}

void PhotoList::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_ALBUMS, _idPagePhoto, this, &PhotoList::DisplayResult,
                  &PhotoList::DisplayError);
}

void PhotoList::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    _records = pages::listRecords(e.result);
    // Thumbnails one at a time, in list order; a failed one moves the chain
    // on too.
    _list.show(
        _records.size(), [this](std::size_t i) { return makeRow(_records[i]); },
        [this] { listReady(); });
    showTitle(kAlbumsTitle);
}

pages::ListBox::Row PhotoList::makeRow(const service::Record& record) {
    namespace f = service::field::album;
    return {pages::makeCell(pageContext(), assets::cls::ListPhotoCell, _farsi, record,
                            {{"title_txt", f::TITLE}, {"count_txt", f::COUNT}}),
            record.text(f::ID),
            {{"photo_mc", record.text(f::THUMB)}}};
}

void PhotoList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::ALBUM_THUMBNAILS, id);
}

void PhotoList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
