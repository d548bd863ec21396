#include "news/NewsList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kNewsStyle{35, false, false};
constexpr const char* kNewsTitle = "اخبار";
// The first page of news.
constexpr double kFirstPage = 0;
}  // namespace

NewsList::NewsList(pages::Context& context) : ListPage(context, assets::cls::NewsList, kNewsStyle) {
    init();
}

void NewsList::init() {
    openService(this, &NewsList::BuildServiceRequest, &NewsList::DisplayError);
}

void NewsList::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_NEWS, kFirstPage, this, &NewsList::DisplayResult,
                  &NewsList::DisplayError);
}

void NewsList::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    _records = pages::listRecords(e.result);
    // Photos one at a time, in list order; a failed photo moves the chain on
    // too.
    _list.show(
        _records.size(), [this](std::size_t i) { return makeRow(_records[i]); },
        [this] { listReady(); });
    showTitle(kNewsTitle);
}

pages::ListBox::Row NewsList::makeRow(const service::Record& record) {
    namespace f = service::field::news;
    return {pages::makeCell(pageContext(), assets::cls::ListNewsCell, _farsi, record,
                            {{"date_txt", f::DATE},
                             {"title_txt", f::TITLE},
                             {"text_txt", f::SUMMARY},
                             {"count_txt", f::COUNT}}),
            record.text(f::ID),
            {{"newsPhoto_mc", record.text(f::PHOTO)}}};
}

void NewsList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::NEWS_ARTICLE, id);
}

void NewsList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
