#include "competitions/CompetitionPages.h"

#include "assets/ClassNames.h"
#include "competitions/Chart.h"
#include "competitions/MatchGroups.h"
#include "pages/PageTable.h"
#include "service/Fields.h"

namespace tandemlark {

void registerCompetitionPages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::MATCH_GROUPS,
                 {assets::cls::MatchGroups, [] { return std::make_unique<MatchGroups>(); }, false,
                  page::MATCH_GROUPS, L::NewEvent});
    // The table asks for no other page.
    registerPage(page::LEAGUE_TABLE, {assets::cls::Chart, [] { return std::make_unique<Chart>(); },
                                      false, page::LEAGUE_TABLE, L::None});
}

}  // namespace tandemlark
