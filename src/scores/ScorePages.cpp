#include "scores/ScorePages.h"

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLive.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"

namespace tandemlark {

void registerScorePages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::LIVE_MATCHES,
              {assets::cls::ScoreLive, pages::make<ScoreLive>, true, std::nullopt, L::NewEvent});
    table.add(page::MATCH_DETAILS, {assets::cls::ScoreLiveInfo, pages::make<ScoreLiveInfo>, true,
                                    std::nullopt, L::None});
    context.library().registerClass(assets::cls::MatchTimeBar,
                                    [&context] { return std::make_unique<MatchTimeBar>(context); });
}

}  // namespace tandemlark
