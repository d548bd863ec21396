#include "photos/PhotoPages.h"

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "photos/PhotoList.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "service/Fields.h"

namespace tandemlark {

void registerPhotoPages(pages::Context& context) {
    using namespace service::page;
    using enum pages::PageEntry::Listener;
    context.pageTable().add({
        {PHOTO_ALBUMS,
         {.symbol = assets::cls::PhotoList,
          .make = pages::make<PhotoList>,
          .tab = PHOTO_ALBUMS,
          .listener = NewEvent}},
        // A tap on a thumbnail asks for the viewer, not for a page.
        {ALBUM_THUMBNAILS,
         {.symbol = assets::cls::SmallPhotoList,
          .make = pages::make<SmallPhotoList>,
          .takesData = true,
          .listener = ShowPhotoPlayer}},
    });
    // The shell's photoPlayer_mc is the viewer.
    context.library().registerClass(assets::cls::PhotoPlayer,
                                    [&context] { return std::make_unique<PhotoPlayer>(context); });
}

}  // namespace tandemlark
