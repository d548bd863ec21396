#include "photos/PhotoPages.h"

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/PageTable.h"
#include "photos/PhotoList.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "service/Fields.h"

namespace tandemlark {

void registerPhotoPages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::PHOTO_ALBUMS,
                 {assets::cls::PhotoList, [] { return std::make_unique<PhotoList>(); }, false,
                  page::PHOTO_ALBUMS, L::NewEvent});
    registerPage(page::ALBUM_THUMBNAILS,
                 {assets::cls::SmallPhotoList, [] { return std::make_unique<SmallPhotoList>(); },
                  true, std::nullopt, L::ShowPhotoPlayer});
    assets::Library::shared().registerClass(assets::cls::PhotoPlayer,
                                            [] { return std::make_unique<PhotoPlayer>(); });
}

}  // namespace tandemlark
