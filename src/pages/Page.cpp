#include "pages/Page.h"

#include "pages/Environment.h"

namespace tandemlark {

Page::Page(std::string symbol, pages::FarsiStyle style)
    : Requester(std::move(symbol)), _npi(pages::makeConverter()), style_(style) {
    preloader_mc = child<platform::MovieClip>("preloader_mc");
    error_txt = child<platform::TextField>("error_txt");
    // The message line lies over the middle of the page, in front of the
    // lists of some pages: it must never take their touches.
    if (error_txt) error_txt->mouseEnabled = false;
}

std::u16string Page::setFarsiText(const std::string& text) {
    _exportFarsi = pages::convertFarsi(_npi, style_, text);
    return _exportFarsi;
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
