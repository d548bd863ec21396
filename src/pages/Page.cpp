#include "pages/Page.h"

#include "pages/Context.h"

namespace tandemlark {

Page::Page(pages::Context& context, std::string symbol, pages::FarsiStyle style)
    : Requester(context, std::move(symbol)), _farsi(context.platform(), style), _request(context) {
    preloader_mc = child<platform::MovieClip>("preloader_mc");
    error_txt = child<platform::TextField>("error_txt");
    // The message line lies over the middle of the page, in front of the
    // lists of some pages: it must never take their touches.
    if (error_txt) error_txt->mouseEnabled = false;
}

void Page::showConnectionError() {
    const std::u16string message = setFarsiText(pages::CONNECTION_ERROR);
    if (error_txt) error_txt->setText(message);
}

void Page::removePreloader() {
    if (!preloader_mc) return;
    disposeChild(*preloader_mc);
    preloader_mc = nullptr;
}

}  // namespace tandemlark
