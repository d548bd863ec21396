#include "news/NewsKernel.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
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
    : Page(context, assets::cls::NewsKernel, kArticleStyle) {
    listLoader_mc = child<platform::MovieClip>("listLoader_mc");
    init();
}

void NewsKernel::init() {
    if (listLoader_mc) listLoader_mc->setAlpha(0);
    openService(this, &NewsKernel::BuildServiceRequest, &NewsKernel::DisplayError);
}

void NewsKernel::BuildServiceRequest(soap::LoadEvent&) {
    // The shell has written the article identifier into _idData by now.
    sendOperation(service::op::GET_NEWS_DETAIL, _idData, this, &NewsKernel::DisplayResult,
                  &NewsKernel::DisplayError);
}

void NewsKernel::DisplayResult(soap::ResultEvent& e) {
    namespace f = service::field::article;
    if (!listLoader_mc) return;
    platform::Tween::to(*listLoader_mc, 0.5, platform::TweenVars{.alpha = 1});
    removePreloader();
    // An answer that is not text shows an empty box; missing fields stay
    // empty.
    const service::Record record = pages::oneRecord(e.result).value_or(service::Record());
    auto setText = [&](const char* field, std::size_t index) {
        auto* t = listLoader_mc->child<platform::TextField>(field);
        if (t && record.has(index)) t->setText(setFarsiText(record.text(index)));
    };
    setText("date_txt", f::DATE);
    setText("title_txt", f::TITLE);
    setText("text_txt", f::TEXT);
    setText("count_txt", f::COUNT);
    // A long article can be dragged within its text field.
    if (auto* text = listLoader_mc->child<platform::TextField>("text_txt")) {
        _articleText = text;
        _textScroller = pages::scrollWhenTaller(*text, pageContext().library());
    }
    auto* photo = listLoader_mc->child<platform::MovieClip>("photo_mc");
    const pages::Photo article = pages::photoIn(photo, record.text(f::PHOTO));
    if (article.holder && article.indicator && record.has(f::PHOTO)) {
        _preloader = std::make_unique<PreloaderPhoto>(context(), pageContext().http());
        pages::loadInHolder(*_preloader, article);
    }
}

void NewsKernel::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
