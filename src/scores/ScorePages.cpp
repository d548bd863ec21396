/*
 * Adds the live matches page (9) and the match details page (15) to the context's page table, both
 * taking data. Only the live list uses the NewEvent listener. Also registers a factory for the
 * scoreboard class, which holds `context` by reference, so the context must outlive the library.
 */
#include "scores/ScorePages.h"

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLive.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"

namespace tandemlark {

void registerScorePages(pages::Context& context) {
    context.pageTable().add({
        {service::page::LIVE_MATCHES,
         {.symbol = assets::cls::ScoreLive,
          .make = pages::make<ScoreLive>,
          .takesData = true,
          .listener = pages::PageEntry::Listener::NewEvent}},
        {service::page::MATCH_DETAILS,
         {.symbol = assets::cls::ScoreLiveInfo,
          .make = pages::make<ScoreLiveInfo>,
          .takesData = true}},
    });
    // The details page's symbol places the scoreboard, which asks for itself.
    context.library().registerClass(assets::cls::MatchTimeBar,
                                    [&context] { return std::make_unique<MatchTimeBar>(context); });
}

}  // namespace tandemlark
