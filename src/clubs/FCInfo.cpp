#include "clubs/FCInfo.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "pages/Logo.h"
#include "pages/PhotoChain.h"
#include "pages/ScrollableText.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// The club's texts are broken into lines of 35 characters.
constexpr pages::FarsiStyle kClubStyle{35, false, false};
}  // namespace

FCInfo::FCInfo(pages::Context& context)
    : Page(context, assets::cls::FCInfo, kClubStyle,
           {.operation = service::op::GET_CLUB_DETAIL_BY_VER, .panel = "listLoader_mc"}),
      listLoader_mc(&named<platform::MovieClip>("listLoader_mc")) {
    init();
}

void FCInfo::DisplayResult(soap::ResultEvent& e) {
    if (_shown) return;
    _shown = true;
    removePreloader();
    namespace detail = service::field::clubDetail;
    // An answer that is not text, or that lacks fields, shows what it has.
    const service::Record record = pages::oneRecord(e.result).value_or(service::Record());
    named<platform::TextField>("listLoader_mc.name_txt")
        .setText(setFarsiText(record.text(detail::NAME)));
    auto& info = named<platform::TextField>("listLoader_mc.info_txt");
    info.setText(setFarsiText(record.text(detail::TEXT)));
    // A text taller than its field can be dragged within it.
    _clubText = &info;
    _textScroller = pages::scrollWhenTaller(info, pageContext().library());
    showLogo(std::string(record.text(detail::LOGO)));
}

void FCInfo::showLogo(const std::string& reference) {
    auto* holder = &named<platform::MovieClip>("listLoader_mc.photo_mc");
    // No reference at all counts as the empty one: the blank picture.
    if (pages::showBuiltInLogo(*holder, reference)) return;
    auto* indicator = holder->getChildByName("preloader_mc");
    if (!indicator) return;
    _preloader = std::make_unique<PreloaderPhoto>(context(), pageContext().http());
    pages::loadInHolder(*_preloader, pages::photoIn(holder, reference, true));
}

}  // namespace tandemlark
