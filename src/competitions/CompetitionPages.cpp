/*
 * Adds the match groups and the league table to the context's page table, each with its own tab,
 * library symbol and factory.
 */
#include "competitions/CompetitionPages.h"

#include "assets/ClassNames.h"
#include "competitions/Chart.h"
#include "competitions/MatchGroups.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerCompetitionPages(pages::Context& context) {
    using namespace service::page;
    // Neither entry takes data, since both pages ask the service for a fixed operation. Only the
    // match groups also listen with NewEvent.
    context.pageTable().add({
        {MATCH_GROUPS,
         {.symbol = assets::cls::MatchGroups,
          .make = pages::make<MatchGroups>,
          .tab = MATCH_GROUPS,
          .listener = pages::PageEntry::Listener::NewEvent}},
        // The table asks for no other page.
        {LEAGUE_TABLE,
         {.symbol = assets::cls::Chart, .make = pages::make<Chart>, .tab = LEAGUE_TABLE}},
    });
}

}  // namespace tandemlark
