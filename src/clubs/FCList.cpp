#include "clubs/FCList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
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
    : Page(context, assets::cls::FCList, pages::kTitleStyle), _list(context, *this, kClubList) {
    init();
}

void FCList::init() {
    _list.onTap([this](std::size_t row, double id) { runMainMenuFunction(row, id); });
    openService(this, &FCList::BuildServiceRequest, &FCList::DisplayError);
}

void FCList::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_CLUBS_LIST_BY_VER, 0, this, &FCList::DisplayResult,
                  &FCList::DisplayError);
}

void FCList::DisplayResult(soap::ResultEvent& e) {
    if (_list.box()) return;
    removePreloader();
    namespace club = service::field::club;
    _list.rebuild();
    std::vector<pages::Photo> logos;
    auto& library = pageContext().library();
    for (const service::Record& record : pages::listRecords(e.result)) {
        auto cell = library.create(assets::cls::FCCell);
        if (!cell) continue;
        if (auto* name = cell->child<platform::TextField>("name_txt"))
            name->setText(setFarsiText(record.text(club::NAME)));
        auto& row = _list.addRow(std::move(cell), record.text(club::ID));
        logos.push_back(pages::photoIn(row.child<platform::MovieClip>("photo_mc"),
                                       record.text(club::LOGO), true));
    }
    loadPhotos(std::move(logos));
}

void FCList::loadPhotos(std::vector<pages::Photo> logos) {
    // Row by row; a built-in logo settles at once, a failed download moves on.
    _list.start(std::move(logos));
}

void FCList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::CLUB_DETAILS, id);
}

void FCList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
