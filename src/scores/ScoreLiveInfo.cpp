#include "scores/ScoreLiveInfo.h"

#include <cmath>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "scores/MatchTimeBar.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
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
    : Page(context, assets::cls::ScoreLiveInfo, kReportStyle,
           {.operation = service::op::GET_MATCH_REPORTS, .everyMinute = true}),
      _list(context, *this, reportLayout()),
      machInfoBox_mc(namedClass<MatchTimeBar>("machInfoBox_mc")) {
    init();
}

void ScoreLiveInfo::BuildServiceRequest(soap::LoadEvent& e) {
    Page::BuildServiceRequest(e);
    if (machInfoBox_mc) {
        machInfoBox_mc->_idData = _idData;
        machInfoBox_mc->init();
    }
}

void ScoreLiveInfo::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    _records = pages::listRecords(e.result);
    // No pictures to wait for: the report is draggable at once.
    _list.refresh(_records.size(), [this](std::size_t i) { return makeRow(_records[i]); });
}

pages::ListBox::Row ScoreLiveInfo::makeRow(const service::Record& record) {
    namespace f = service::field::report;
    auto cell =
        pages::makeCell(pageContext(), assets::cls::LiveScoreInfoCell, _farsi, record,
                        {{"time_txt", f::TIME}, {"name_txt", f::NAME}, {"info_txt", f::INFO}});
    if (cell) {
        assets::Binding bound(pageContext().library(), *cell, assets::cls::LiveScoreInfoCell);
        auto& icons = bound.get<platform::MovieClip>("icons_mc");
        // A kind that names no picture (not a number, outside 1 to 9) shows
        // none.
        const double kind = record.number(f::KIND);
        const bool known = kind >= 1 && kind <= kLastEventKind && kind == std::floor(kind);
        if (!icons.gotoAndStop(known ? kind : 1)) icons.stop();
    }
    return {std::move(cell), {}, {}};
}

}  // namespace tandemlark
