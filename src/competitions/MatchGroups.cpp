#include "competitions/MatchGroups.h"

#include "assets/ClassNames.h"
#include "pages/Cells.h"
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
    // The panel's window ends where the other lists' do, above the bottom
    // bar; more groups than fit are dragged into it.
    layout.windowWidth = 500;
    layout.windowHeight = 573;
    layout.arrangement = pages::ListBox::Arrangement::column(20);
    layout.ready = pages::ListBox::Ready::AtOnce;
    return layout;
}
}  // namespace

MatchGroups::MatchGroups(pages::Context& context)
    : ListPage(context, assets::cls::MatchGroups, pages::kTitleStyle,
               {.operation = service::op::GET_MATCH_GROUPS, .number = 0},
               {.titleBar = false, .barSpinner = false, .holder = "listLoader_mc", .once = true},
               groupsLayout()) {
    init();
}

pages::ListBox::Row MatchGroups::makeRow(std::size_t i) {
    namespace group = service::field::group;
    const service::Record& record = _records[i];
    auto cell = pages::makeCell(pageContext(), assets::cls::MatchGroupsCell, _farsi, record,
                                {{"title_txt", group::TITLE}});
    if (cell) cell->setName(kCellPrefix + std::to_string(i));
    // One icon at a time in list order; an icon that fails moves the chain on.
    return {std::move(cell), record.text(group::ID), {{"iconLoader_mc", record.text(group::ICON)}}};
}

void MatchGroups::runMainMenuFunction(std::size_t, double id) {
    // A group whose identifier is not a number names no live matches (the
    // list tells only numbered taps).
    requestPage(service::page::LIVE_MATCHES, id);
}

}  // namespace tandemlark
