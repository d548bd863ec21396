/*
 * Adds the two club pages to the context's page table, each entry naming its library symbol and
 * the factory that builds the page.
 */
#include "clubs/ClubPages.h"

#include "assets/ClassNames.h"
#include "clubs/FCInfo.h"
#include "clubs/FCList.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerClubPages(pages::Context& context) {
    using namespace service::page;
    using enum pages::PageEntry::Listener;
    // Only the details entry takes data: the club identifier that a tap in the list hands over
    // through requestPage. Only the list has a tab and a NewEvent listener.
    context.pageTable().add({
        {CLUB_LIST,
         {.symbol = assets::cls::FCList,
          .make = pages::make<FCList>,
          .tab = CLUB_LIST,
          .listener = NewEvent}},
        {CLUB_DETAILS,
         {.symbol = assets::cls::FCInfo, .make = pages::make<FCInfo>, .takesData = true}},
    });
}

}  // namespace tandemlark
