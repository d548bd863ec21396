/*
 * Lists the photo albums as rows of cells built from the fetched records. Each row has a title
 * cell, a count cell, the album identifier and the thumbnail for photo_mc. A tap asks for the
 * album's thumbnail page with that identifier.
 */
#include "photos/PhotoList.h"

#include "assets/ClassNames.h"
#include "pages/Cells.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kAlbumsStyle{43, false, false};
constexpr const char* kAlbumsTitle = "عکس";
}  // namespace

PhotoList::PhotoList(pages::Context& context)
    : ListPage(context, assets::cls::PhotoList, kAlbumsStyle,
               {.operation = service::op::GET_ALBUMS, .number = _idPagePhoto},
               {.title = kAlbumsTitle}) {
    init();
}

pages::ListBox::Row PhotoList::makeRow(std::size_t i) {
    namespace f = service::field::album;
    // Record i of those fetched; row i shows it.
    const service::Record& record = _records[i];
    // Thumbnails one at a time, in list order; a failed one moves the chain on.
    return {pages::makeCell(pageContext(), assets::cls::ListPhotoCell, _farsi, record,
                            {{"title_txt", f::TITLE}, {"count_txt", f::COUNT}}),
            std::string(record.text(f::ID)),
            {{"photo_mc", std::string(record.text(f::THUMB))}}};
}

// The row index is not used; the identifier alone picks the album.
void PhotoList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::ALBUM_THUMBNAILS, id);
}

}  // namespace tandemlark
