#include "news/NewsList.h"

#include "assets/ClassNames.h"
#include "pages/Cells.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kNewsStyle{35, false, false};
// The first page of news, under its title.
constexpr double kFirstPage = 0;
constexpr const char* kNewsTitle = "اخبار";
}  // namespace

NewsList::NewsList(pages::Context& context)
    : ListPage(context, assets::cls::NewsList, kNewsStyle,
               {.operation = service::op::GET_NEWS, .number = kFirstPage}, {.title = kNewsTitle}) {
    init();
}

pages::ListBox::Row NewsList::makeRow(std::size_t i) {
    namespace f = service::field::news;
    const service::Record& record = _records[i];
    // Photos one at a time, in list order; a failed photo moves the chain on.
    return {pages::makeCell(pageContext(), assets::cls::ListNewsCell, _farsi, record,
                            {{"date_txt", f::DATE},
                             {"title_txt", f::TITLE},
                             {"text_txt", f::SUMMARY},
                             {"count_txt", f::COUNT}}),
            std::string(record.text(f::ID)),
            {{"newsPhoto_mc", std::string(record.text(f::PHOTO))}}};
}

void NewsList::runMainMenuFunction(std::size_t, double id) {
    requestPage(service::page::NEWS_ARTICLE, id);
}

}  // namespace tandemlark
