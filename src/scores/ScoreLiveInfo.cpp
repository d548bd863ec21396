#include "scores/ScoreLiveInfo.h"

#include <cmath>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "scores/MatchTimeBar.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr double kRefreshMs = 60000;
constexpr pages::FarsiStyle kReportStyle{35, false, false};
// The event pictures are frames 1 (none) to 9 of the cell's icon set.
constexpr double kLastEventKind = 9;

// The report list: under the scoreboard, 430 high, ready at once.
pages::ListBox::Layout reportLayout() {
    pages::ListBox::Layout layout;
    layout.y = 405;
    layout.windowHeight = 430;
    layout.settleMs = 0;
    layout.symbol = assets::cls::ScoreLoaderBoxInfo;
    return layout;
}
}  // namespace

ScoreLiveInfo::ScoreLiveInfo(pages::Context& context)
    : Page(context, assets::cls::ScoreLiveInfo, kReportStyle),
      _list(context, *this, reportLayout()) {
    _update = std::make_unique<platform::Timer>(context.runtime(), kRefreshMs);
    machInfoBox_mc = child<MatchTimeBar>("machInfoBox_mc");
    init();
}

void ScoreLiveInfo::init() {
    openService(this, &ScoreLiveInfo::BuildServiceRequest, &ScoreLiveInfo::DisplayError);
    _update->addEventListener(platform::TimerEvent::TIMER, this, &ScoreLiveInfo::timerListener);
    _update->start();
}

void ScoreLiveInfo::timerListener(platform::TimerEvent&) {
    _update->stop();
    _update->removeEventListener(platform::TimerEvent::TIMER, this, &ScoreLiveInfo::timerListener);
    init();
}

void ScoreLiveInfo::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_MATCH_REPORTS, _idData, this, &ScoreLiveInfo::DisplayResult,
                  &ScoreLiveInfo::DisplayError);
    if (machInfoBox_mc) {
        machInfoBox_mc->_idData = _idData;
        machInfoBox_mc->init();
    }
}

void ScoreLiveInfo::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    namespace f = service::field::report;
    const auto records = pages::listRecords(e.result);
    _list.refresh();
    auto& library = pageContext().library();
    for (const service::Record& record : records) {
        auto cell = library.create(assets::cls::LiveScoreInfoCell);
        if (!cell) continue;
        // A field the record lacks shows empty.
        auto setText = [&](const char* name, std::size_t index) {
            if (auto* t = cell->child<platform::TextField>(name))
                t->setText(setFarsiText(record.text(index)));
        };
        setText("time_txt", f::TIME);
        if (auto* icons = cell->child<platform::MovieClip>("icons_mc")) {
            // A kind that names no picture (not a number, outside 1 to 9)
            // shows none.
            const double kind = record.number(f::KIND);
            const bool known = kind >= 1 && kind <= kLastEventKind && kind == std::floor(kind);
            if (!icons->gotoAndStop(known ? kind : 1)) icons->stop();
        }
        setText("name_txt", f::NAME);
        setText("info_txt", f::INFO);
        _list.addRow(std::move(cell));
    }
    // No pictures to wait for: the report is draggable at once.
    _list.start({});
}

void ScoreLiveInfo::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
