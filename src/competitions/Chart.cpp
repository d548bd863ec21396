#include "competitions/Chart.h"

#include <string>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// The body of the panel below its headings, through which the rows move.
constexpr double kBodyWidth = 500, kBodyHeight = 500;

// Which record field each text field of a row shows.
struct Column {
    const char* name;
    std::size_t field;
};
constexpr Column kColumns[] = {
    {"name_txt", service::field::table::NAME},
    {"game_txt", service::field::table::PLAYED},
    {"up_txt", service::field::table::WON},
    {"eg_txt", service::field::table::DRAWN},
    {"down_txt", service::field::table::LOST},
    {"zade_txt", service::field::table::GOALS_FOR},
    {"khorde_txt", service::field::table::GOALS_AGAINST},
    {"tafazol_txt", service::field::table::DIFFERENCE},
    {"sum_txt", service::field::table::POINTS},
};
}  // namespace

Chart::Chart(pages::Context& context) : Page(context, assets::cls::Chart, pages::kTitleStyle) {
    _scrollMotionMade = std::make_unique<ScrollMOTION>(context.library());
    _scrollMotion = _scrollMotionMade.get();
    listLoader_mc = child<platform::MovieClip>("listLoader_mc");
    init();
}

void Chart::init() {
    // The panel, headings included, shows once the table is in.
    if (listLoader_mc) listLoader_mc->setAlpha(0);
    openService(this, &Chart::BuildServiceRequest, &Chart::DisplayError);
}

void Chart::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_LEAGUE_TABLE, 0, this, &Chart::DisplayResult,
                  &Chart::DisplayError);
}

void Chart::DisplayResult(soap::ResultEvent& e) {
    if (!listLoader_mc || _kernelCells) return;
    platform::Tween::to(*listLoader_mc, 0.5, platform::TweenVars{.alpha = 1});
    removePreloader();
    _records = pages::listRecords(e.result);
    // Every row is as high as the library's cell.
    double rowHeight = 0;
    if (!_records.empty())
        if (auto probe = pageContext().library().create(assets::cls::CellChart))
            rowHeight = probe->height();
    _kernelCells =
        std::make_unique<pages::RowColumn>(context(), _records.size(), rowHeight, kBodyWidth,
                                           [this](std::size_t i) { return makeRow(i); });
    _kernelCells->showBand(0, kBodyHeight);
    createScrollMotion();
}

std::unique_ptr<platform::DisplayObject> Chart::makeRow(std::size_t index) {
    if (index >= _records.size()) return nullptr;
    auto cell = pageContext().library().create(assets::cls::CellChart);
    if (!cell) return nullptr;
    cell->setX(0);
    const service::Record& record = _records[index];
    // The place in the table is the row's, whatever the record carries.
    if (auto* rank = cell->child<platform::TextField>("rank_txt"))
        rank->setText(setFarsiText(std::to_string(index + 1)));
    // A short record leaves the cells of its missing fields empty.
    for (const Column& c : kColumns)
        if (auto* t = cell->child<platform::TextField>(c.name))
            t->setText(setFarsiText(record.text(c.field)));
    return cell;
}

void Chart::createScrollMotion() {
    // Above the panel's art: the rows move in its body, below the headings.
    _scrollMotion->setX(0);
    _scrollMotion->setY(0);
    listLoader_mc->addChild(std::move(_scrollMotionMade));
    _scrollMotion->configScroll(0, 0, kBodyWidth, kBodyHeight, _kernelCells->takeColumn());
    _kernelCells->follow(*_scrollMotion);
}

void Chart::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
