/*
 * Shows one news article: the constructor gives Page the detail operation and the listLoader_mc
 * panel, then calls init(). When the answer arrives, DisplayResult fills the four text fields from
 * a single record and makes the article text scrollable when it is taller than its field. It then
 * starts a photo download only when the photo slot has an indicator and the record names a photo.
 */
#include "news/NewsKernel.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "pages/PhotoChain.h"
#include "pages/ScrollableText.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr pages::FarsiStyle kArticleStyle{50, false, false};
}  // namespace

NewsKernel::NewsKernel(pages::Context& context)
    : Page(context, assets::cls::NewsKernel, kArticleStyle,
           {.operation = service::op::GET_NEWS_DETAIL, .panel = "listLoader_mc"}),
      listLoader_mc(&named<platform::MovieClip>("listLoader_mc")) {
    // init() runs only after listLoader_mc has been set in the initializer list.
    init();
}

void NewsKernel::DisplayResult(soap::ResultEvent& e) {
    namespace f = service::field::article;
    removePreloader();
    // An answer that is not text shows an empty box; missing fields stay
    // empty.
    const service::Record record = pages::oneRecord(e.result).value_or(service::Record());
    pages::fillTexts(children(), _farsi, record,
                     {{"listLoader_mc.date_txt", f::DATE},
                      {"listLoader_mc.title_txt", f::TITLE},
                      {"listLoader_mc.text_txt", f::TEXT},
                      {"listLoader_mc.count_txt", f::COUNT}});
    // A long article can be dragged within its text field.
    _articleText = &named<platform::TextField>("listLoader_mc.text_txt");
    _textScroller = pages::scrollWhenTaller(*_articleText, pageContext().library());
    const pages::Photo article = pages::photoIn(
        &named<platform::MovieClip>("listLoader_mc.photo_mc"), std::string(record.text(f::PHOTO)));
    // Both conditions are needed: a slot without an indicator, or a record without a photo, starts
    // no download.
    if (article.indicator && record.has(f::PHOTO)) {
        // A later answer replaces the earlier preloader, destroying it.
        _preloader = std::make_unique<PreloaderPhoto>(context(), pageContext().http());
        pages::loadInHolder(*_preloader, article);
    }
}

}  // namespace tandemlark
