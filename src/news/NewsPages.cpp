#include "news/NewsPages.h"

#include "assets/ClassNames.h"
#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerNewsPages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::NEWS_LIST,
              {assets::cls::NewsList, pages::make<NewsList>, false, page::NEWS_LIST, L::NewEvent});
    table.add(page::NEWS_ARTICLE,
              {assets::cls::NewsKernel, pages::make<NewsKernel>, true, std::nullopt, L::None});
}

}  // namespace tandemlark
