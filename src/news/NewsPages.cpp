/*
 * Adds the news pages to the session's page table under their page identifiers: the list, made as
 * a NewsList that has its own tab and listens for new events, and the article, made as a
 * NewsKernel that takes data.
 */
#include "news/NewsPages.h"

#include "assets/ClassNames.h"
#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "pages/Context.h"
#include "service/Fields.h"

namespace tandemlark {

void registerNewsPages(pages::Context& context) {
    using namespace service::page;
    context.pageTable().add({
        {NEWS_LIST,
         {.symbol = assets::cls::NewsList,
          .make = pages::make<NewsList>,
          .tab = NEWS_LIST,
          .listener = pages::PageEntry::Listener::NewEvent}},
        {NEWS_ARTICLE,
         {.symbol = assets::cls::NewsKernel, .make = pages::make<NewsKernel>, .takesData = true}},
    });
}

}  // namespace tandemlark
