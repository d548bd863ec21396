#include "news/NewsList.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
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
    namespace f = service::field::news;
    removePreloader();
    _list.rebuild();
    std::vector<pages::Photo> photos;
    for (const service::Record& record : pages::listRecords(e.result)) {
        auto cell = pageContext().library().create(assets::cls::ListNewsCell);
        if (!cell) continue;
        auto setText = [&](const char* name, std::size_t field) {
            if (auto* t = cell->child<platform::TextField>(name))
                t->setText(setFarsiText(record.text(field)));
        };
        setText("date_txt", f::DATE);
        setText("title_txt", f::TITLE);
        setText("text_txt", f::SUMMARY);
        setText("count_txt", f::COUNT);
        auto& row = _list.addRow(std::move(cell), record.text(f::ID));
        photos.push_back(
            pages::photoIn(row.child<platform::MovieClip>("newsPhoto_mc"), record.text(f::PHOTO)));
    }
    showTitle(kNewsTitle);
    // One at a time, in list order; a failed photo moves the chain on too.
    _list.start(std::move(photos), [this] { listReady(); });
}

void NewsList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::NEWS_ARTICLE, id);
}

void NewsList::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
