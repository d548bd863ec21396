#include "pages/Page.h"

#include "pages/Context.h"
#include "platform/Context.h"
#include "platform/Tween.h"

namespace tandemlark {

Page::Page(pages::Context& context, std::string symbol, pages::FarsiStyle style, Request request)
    : Requester(context, std::move(symbol)),
      _farsi(context.platform(), style),
      _request(context),
      _update(context.runtime(), [this] { timerListener(); }),
      preloader_mc(&named<platform::MovieClip>("preloader_mc")),
      error_txt(&named<platform::TextField>("error_txt")),
      request_(request) {
    // The message line lies over the middle of the page, in front of the
    // lists of some pages: it must never take their touches.
    error_txt->mouseEnabled = false;
    if (request_.panel) {
        panel_ = &named<platform::MovieClip>(request_.panel);
        panel_->setAlpha(0);
    }
    // A tap on the message, whatever lies there, reaches the page.
    addEventListener(platform::MouseEvent::CLICK, this, &Page::messageTapped);
}

void Page::init() {
    _request.open(this, &Page::BuildServiceRequest, &Page::DisplayError);
    if (request_.everyMinute) _update.start();
}

void Page::timerListener() {
    init();
}

void Page::BuildServiceRequest(soap::LoadEvent&) {
    // The shell has written the data identifier into _idData by now.
    _request.send(request_.operation, request_.number.value_or(_idData), this, &Page::answered,
                  &Page::DisplayError);
}

void Page::answered(soap::ResultEvent& e) {
    if (panel_) platform::Tween::to(*panel_, 0.5, platform::TweenVars{.alpha = 1});
    DisplayResult(e);
}

void Page::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

void Page::showConnectionError() {
    error_txt->setText(setFarsiText(pages::CONNECTION_ERROR));
    // Nothing is on its way any more: a spinner turning on would say so and
    // redraw the screen for as long as it stays.
    showWaiting(false);
    // Once an answer has shown (its spinner is gone) the message may lie
    // over it, and the page asks again by itself where it refreshes.
    askAgainOnTap_ = preloader_mc != nullptr;
}

void Page::showWaiting(bool on) {
    if (!preloader_mc) return;
    preloader_mc->setVisible(on);
    if (on)
        preloader_mc->play();
    else
        preloader_mc->stop();
}

void Page::messageTapped(platform::MouseEvent& e) {
    if (!askAgainOnTap_ || error_txt->text().empty()) return;
    const platform::Rectangle message = error_txt->getBounds(&context().stage());
    if (!message.contains(e.stageX, e.stageY)) return;
    askAgainOnTap_ = false;
    error_txt->setText(std::u16string());
    showWaiting(true);
    Page::init();
}

void Page::removePreloader() {
    if (!preloader_mc) return;
    disposeChild(*preloader_mc);
    preloader_mc = nullptr;
}

}  // namespace tandemlark
