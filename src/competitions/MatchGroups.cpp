#include "competitions/MatchGroups.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// Cell n is named "cel" followed by n.
constexpr const char* kCellPrefix = "cel";

// The groups' column in the page's panel: cells 20 apart, hidden until the
// answer is in, then faded in over a second while the icons load one after
// another; a finger lifted over a cell taps it.
pages::ListBox::Layout groupsLayout() {
    pages::ListBox::Layout layout;
    layout.x = 0;
    layout.y = 0;
    layout.symbol = nullptr;
    layout.fillingAlpha = 0;
    layout.fadeSeconds = 1;
    layout.arrangement = pages::ListBox::Arrangement::column(20);
    layout.view = pages::ListBox::View::Rows;
    layout.ready = pages::ListBox::Ready::AtOnce;
    return layout;
}
}  // namespace

MatchGroups::MatchGroups(pages::Context& context)
    : Page(context, assets::cls::MatchGroups, pages::kTitleStyle,
           {.operation = service::op::GET_MATCH_GROUPS, .number = 0}),
      listLoader_mc(&named<platform::MovieClip>("listLoader_mc")),
      _list(context, *listLoader_mc, groupsLayout()) {
    init();
}

void MatchGroups::init() {
    _list.onTap([this](std::size_t, double id) { goToGroup(id); });
    Page::init();
}

void MatchGroups::DisplayResult(soap::ResultEvent& e) {
    // One answer builds the page; a second one changes nothing.
    if (_list.box()) return;
    removePreloader();
    _records = pages::listRecords(e.result);
    loadPhotosGroup();
}

void MatchGroups::loadPhotosGroup() {
    // One at a time in list order; an icon that fails moves the chain on.
    _list.show(_records.size(), [this](std::size_t i) { return makeRow(i); });
}

pages::ListBox::Row MatchGroups::makeRow(std::size_t i) {
    namespace group = service::field::group;
    const service::Record& record = _records[i];
    auto cell = pages::makeCell(pageContext(), assets::cls::MatchGroupsCell, _farsi, record,
                                {{"title_txt", group::TITLE}});
    if (cell) cell->setName(kCellPrefix + std::to_string(i));
    return {std::move(cell), record.text(group::ID), {{"iconLoader_mc", record.text(group::ICON)}}};
}

void MatchGroups::goToGroup(double id) {
    // A group whose identifier is not a number names no live matches (the
    // list tells only numbered taps).
    requestPage(service::page::LIVE_MATCHES, id);
}

}  // namespace tandemlark
