#include "news/NewsPages.h"

#include "assets/ClassNames.h"
#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "pages/PageTable.h"
#include "service/Fields.h"

namespace tandemlark {

void registerNewsPages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::NEWS_LIST,
                 {assets::cls::NewsList, [] { return std::make_unique<NewsList>(); }, false,
                  page::NEWS_LIST, L::NewEvent});
    registerPage(page::NEWS_ARTICLE,
                 {assets::cls::NewsKernel, [] { return std::make_unique<NewsKernel>(); }, true,
                  std::nullopt, L::None});
}

}  // namespace tandemlark
