#include "photos/PhotoList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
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
    namespace f = service::field::album;
    removePreloader();
    _list.rebuild();
    std::vector<pages::Photo> thumbnails;
    for (const service::Record& record : pages::listRecords(e.result)) {
        auto cell = pageContext().library().create(assets::cls::ListPhotoCell);
        if (!cell) continue;
        if (auto* t = cell->child<platform::TextField>("title_txt"))
            t->setText(setFarsiText(record.text(f::TITLE)));
        if (auto* t = cell->child<platform::TextField>("count_txt"))
            t->setText(setFarsiText(record.text(f::COUNT)));
        auto& row = _list.addRow(std::move(cell), record.text(f::ID));
        thumbnails.push_back(
            pages::photoIn(row.child<platform::MovieClip>("photo_mc"), record.text(f::THUMB)));
    }
    showTitle(kAlbumsTitle);
    // One at a time, in list order; a failed thumbnail moves the chain on too.
    _list.start(std::move(thumbnails), [this] { listReady(); });
}

void PhotoList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::ALBUM_THUMBNAILS, id);
}

void PhotoList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
