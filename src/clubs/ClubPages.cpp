#include "clubs/ClubPages.h"

#include "assets/ClassNames.h"
#include "clubs/FCInfo.h"
#include "clubs/FCList.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerClubPages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::CLUB_LIST,
              {assets::cls::FCList, pages::make<FCList>, false, page::CLUB_LIST, L::NewEvent});
    table.add(page::CLUB_DETAILS,
              {assets::cls::FCInfo, pages::make<FCInfo>, true, std::nullopt, L::None});
}

}  // namespace tandemlark
