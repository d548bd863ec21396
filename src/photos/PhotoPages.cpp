#include "photos/PhotoPages.h"

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "photos/PhotoList.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "service/Fields.h"

namespace tandemlark {

void registerPhotoPages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::PHOTO_ALBUMS, {assets::cls::PhotoList, pages::make<PhotoList>, false,
                                   page::PHOTO_ALBUMS, L::NewEvent});
    table.add(page::ALBUM_THUMBNAILS, {assets::cls::SmallPhotoList, pages::make<SmallPhotoList>,
                                       true, std::nullopt, L::ShowPhotoPlayer});
    context.library().registerClass(assets::cls::PhotoPlayer,
                                    [&context] { return std::make_unique<PhotoPlayer>(context); });
}

}  // namespace tandemlark
