#include "scores/ScorePages.h"

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/PageTable.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLive.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"

namespace tandemlark {

void registerScorePages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::LIVE_MATCHES,
                 {assets::cls::ScoreLive, [] { return std::make_unique<ScoreLive>(); }, true,
                  std::nullopt, L::NewEvent});
    registerPage(page::MATCH_DETAILS,
                 {assets::cls::ScoreLiveInfo, [] { return std::make_unique<ScoreLiveInfo>(); },
                  true, std::nullopt, L::None});
    assets::Library::shared().registerClass(assets::cls::MatchTimeBar,
                                            [] { return std::make_unique<MatchTimeBar>(); });
}

}  // namespace tandemlark
