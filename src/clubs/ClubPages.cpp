#include "clubs/ClubPages.h"

#include "assets/ClassNames.h"
#include "clubs/FCInfo.h"
#include "clubs/FCList.h"
#include "pages/PageTable.h"
#include "service/Fields.h"

namespace tandemlark {

void registerClubPages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::CLUB_LIST, {assets::cls::FCList, [] { return std::make_unique<FCList>(); },
                                   false, page::CLUB_LIST, L::NewEvent});
    registerPage(page::CLUB_DETAILS,
                 {assets::cls::FCInfo, [] { return std::make_unique<FCInfo>(); }, true,
                  std::nullopt, L::None});
}

}  // namespace tandemlark
