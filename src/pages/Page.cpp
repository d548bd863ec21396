#include "pages/Page.h"

#include "pages/Context.h"

namespace tandemlark {

Page::Page(pages::Context& context, std::string symbol, pages::FarsiStyle style)
    : Requester(context, std::move(symbol)),
      _farsi(context.platform(), style),
      _request(context),
      preloader_mc(&named<platform::MovieClip>("preloader_mc")),
      error_txt(&named<platform::TextField>("error_txt")) {
    // The message line lies over the middle of the page, in front of the
    // lists of some pages: it must never take their touches.
    error_txt->mouseEnabled = false;
}

void Page::showConnectionError() {
    error_txt->setText(setFarsiText(pages::CONNECTION_ERROR));
}

void Page::removePreloader() {
    if (!preloader_mc) return;
    disposeChild(*preloader_mc);
    preloader_mc = nullptr;
}

}  // namespace tandemlark
