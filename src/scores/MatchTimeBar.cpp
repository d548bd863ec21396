#include "scores/MatchTimeBar.h"

#include <cstdio>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "pages/FarsiText.h"
#include "pages/Logo.h"
#include "pages/PhotoChain.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr double kRefreshMs = 60000;
}  // namespace

MatchTimeBar::MatchTimeBar(pages::Context& context)
    : MovieClip(context.platform()),
      context_(context),
      _request(context),
      _farsi(context.platform(), pages::kTitleStyle) {
    _update = std::make_unique<platform::Timer>(context.runtime(), kRefreshMs);
    std::string error;
    if (!context.library().build(assets::cls::MatchTimeBar, *this, &error))
        std::fprintf(stderr, "symbol %s: %s\n", assets::cls::MatchTimeBar, error.c_str());
    time_txt = child<platform::TextField>("time_txt");
    guest_txt = child<platform::TextField>("guest_txt");
    host_txt = child<platform::TextField>("host_txt");
    status_txt = child<platform::TextField>("status_txt");
    guestRe_txt = child<platform::TextField>("guestRe_txt");
    photoHost_mc = child<platform::MovieClip>("photoHost_mc");
    hostRe_txt = child<platform::TextField>("hostRe_txt");
    photoGuest_mc = child<platform::MovieClip>("photoGuest_mc");
    host_.holder = photoHost_mc;
    guest_.holder = photoGuest_mc;
}

void MatchTimeBar::init() {
    // A new request releases the one before it: an older answer never shows
    // over a newer one.
    _request.open(this, &MatchTimeBar::BuildServiceRequest, &MatchTimeBar::DisplayError);
    _update->addEventListener(platform::TimerEvent::TIMER, this, &MatchTimeBar::timerListener);
    _update->start();
}

void MatchTimeBar::timerListener(platform::TimerEvent&) {
    _update->stop();
    _update->removeEventListener(platform::TimerEvent::TIMER, this, &MatchTimeBar::timerListener);
    init();
}

void MatchTimeBar::BuildServiceRequest(soap::LoadEvent&) {
    _request.send(service::op::GET_MATCH_DETAILS_BY_VER, _idData, this,
                  &MatchTimeBar::DisplayResult, &MatchTimeBar::DisplayError);
}

void MatchTimeBar::DisplayResult(soap::ResultEvent& e) {
    // Only one string is a scoreboard; anything else leaves the box as it was.
    const auto record = pages::oneRecord(e.result);
    if (!record) return;
    namespace f = service::field::scoreboard;
    // A field the answer lacks shows empty.
    auto setText = [&](platform::TextField* t, std::size_t index) {
        if (t) t->setText(setFarsiText(record->text(index)));
    };
    setText(host_txt, f::HOST_NAME);
    setText(guest_txt, f::GUEST_NAME);
    setText(hostRe_txt, f::HOST_GOALS);
    setText(guestRe_txt, f::GUEST_GOALS);
    // An unknown status code keeps the status shown before.
    if (const auto status = service::statusText(record->text(f::STATUS)))
        _statusGame = std::string(*status);
    if (status_txt) status_txt->setText(setFarsiText(_statusGame));
    setText(time_txt, f::TIME);
    showLogo(host_, record->text(f::HOST_LOGO));
    showLogo(guest_, record->text(f::GUEST_LOGO));
}

void MatchTimeBar::showLogo(LogoSlot& slot, const std::string& reference) {
    if (!slot.holder) return;
    // A download still under way is overtaken by the newer answer.
    platform::Runtime& runtime = context_.runtime();
    slot.arrival.end();
    runtime.disposeLater(slot.loading);
    if (pages::showBuiltInLogo(*slot.holder, reference)) {
        if (slot.shown) slot.shown->removeLoadedObject();
        runtime.disposeLater(slot.shown);
        return;
    }
    auto* indicator = slot.holder->getChildByName("preloader_mc");
    if (!indicator) return;
    slot.loading = std::make_unique<PreloaderPhoto>(context(), context_.http());
    slot.arrival = slot.loading->listen(PreloaderPhoto::LOADED_FILE,
                                        [this, &slot](platform::Event&) { logoArrived(slot); });
    pages::loadInHolder(*slot.loading, pages::photoIn(slot.holder, reference, true));
}

void MatchTimeBar::logoArrived(LogoSlot& slot) {
    // The new picture goes into the holder right after this; the old one
    // leaves it now. The finished loader is dispatching: it is kept, not
    // destroyed.
    if (slot.shown) slot.shown->removeLoadedObject();
    context_.runtime().disposeLater(slot.shown);
    slot.shown = std::move(slot.loading);
}

void MatchTimeBar::DisplayError(soap::FaultEvent&) {
    // The box keeps what it showed; the next refresh tries again.
}

}  // namespace tandemlark
