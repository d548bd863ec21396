#include "competitions/CompetitionPages.h"

#include "assets/ClassNames.h"
#include "competitions/Chart.h"
#include "competitions/MatchGroups.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerCompetitionPages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::MATCH_GROUPS, {assets::cls::MatchGroups, pages::make<MatchGroups>, false,
                                   page::MATCH_GROUPS, L::NewEvent});
    // The table asks for no other page.
    table.add(page::LEAGUE_TABLE,
              {assets::cls::Chart, pages::make<Chart>, false, page::LEAGUE_TABLE, L::None});
}

}  // namespace tandemlark
