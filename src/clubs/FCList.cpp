#include "clubs/FCList.h"

#include "assets/ClassNames.h"
#include "pages/Cells.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// The list panel of the page and the window the rows move in; the list is
// ready as soon as the last logo has settled.
constexpr pages::ListBox::Layout kClubList{
    .x = 70, .y = 234.2, .windowWidth = 500, .windowHeight = 600, .settleMs = 0};
}  // namespace

FCList::FCList(pages::Context& context)
    : ListPage(context, assets::cls::FCList, pages::kTitleStyle,
               {.operation = service::op::GET_CLUBS_LIST_BY_VER, .number = 0},
               {.titleBar = false, .barSpinner = false, .once = true}, kClubList) {
    init();
}

pages::ListBox::Row FCList::makeRow(std::size_t i) {
    namespace club = service::field::club;
    const service::Record& record = _records[i];
    // Row by row; a built-in logo settles at once, a failed download moves on.
    return {pages::makeCell(pageContext(), assets::cls::FCCell, _farsi, record,
                            {{"name_txt", club::NAME}}),
            std::string(record.text(club::ID)),
            {{"photo_mc", std::string(record.text(club::LOGO)), true}}};
}

void FCList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::CLUB_DETAILS, id);
}

}  // namespace tandemlark
