#include "competitions/Chart.h"

#include <string>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// The body of the panel below its headings, through which the rows move.
constexpr double kBodyWidth = 500, kBodyHeight = 500;

}  // namespace

Chart::Chart(pages::Context& context)
    : Page(context, assets::cls::Chart, pages::kTitleStyle,
           // The panel, headings included, shows once the table is in.
           {.operation = service::op::GET_LEAGUE_TABLE, .number = 0, .panel = "listLoader_mc"}) {
    _scrollMotionMade = std::make_unique<ScrollMOTION>(context.library());
    _scrollMotion = _scrollMotionMade.get();
    listLoader_mc = &named<platform::MovieClip>("listLoader_mc");
    init();
}

void Chart::DisplayResult(soap::ResultEvent& e) {
    if (_kernelCells) return;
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
    assets::Binding row(pageContext().library(), *cell, assets::cls::CellChart);
    // The place in the table is the row's, whatever the record carries.
    row.get<platform::TextField>("rank_txt").setText(setFarsiText(std::to_string(index + 1)));
    // A short record leaves the cells of its missing fields empty.
    namespace f = service::field::table;
    pages::fillTexts(row, _farsi, _records[index],
                     {{"name_txt", f::NAME},
                      {"game_txt", f::PLAYED},
                      {"up_txt", f::WON},
                      {"eg_txt", f::DRAWN},
                      {"down_txt", f::LOST},
                      {"zade_txt", f::GOALS_FOR},
                      {"khorde_txt", f::GOALS_AGAINST},
                      {"tafazol_txt", f::DIFFERENCE},
                      {"sum_txt", f::POINTS}});
    return cell;
}

void Chart::createScrollMotion() {
    // Above the panel's art: the rows move in its body, below the headings.
    _scrollMotion->setX(0);
    _scrollMotion->setY(0);
    listLoader_mc->addChild(std::move(_scrollMotionMade));
    _scrollMotion->configScroll(0, 0, kBodyWidth, kBodyHeight, _kernelCells->takeColumn());
    _kernelCells->follow(*_scrollMotion->mask());
}

}  // namespace tandemlark
