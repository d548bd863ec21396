#include "scores/MatchTimeBar.h"

#include "platform/Log.h"

#include <cstdio>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "pages/FarsiText.h"
#include "pages/Logo.h"
#include "pages/PhotoChain.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

MatchTimeBar::MatchTimeBar(pages::Context& context)
    : MovieClip(context.platform()),
      context_(context),
      children_(context.library(), *this, assets::cls::MatchTimeBar),
      _request(context),
      _farsi(context.platform(), pages::kTitleStyle),
      _update(context.runtime(), [this] { timerListener(); }) {
    std::string error;
    if (!context.library().build(assets::cls::MatchTimeBar, *this, &error))
        platform::logLine(std::string("symbol ") + assets::cls::MatchTimeBar + ": " + error);
    time_txt = &children_.get<platform::TextField>("time_txt");
    guest_txt = &children_.get<platform::TextField>("guest_txt");
    host_txt = &children_.get<platform::TextField>("host_txt");
    status_txt = &children_.get<platform::TextField>("status_txt");
    guestRe_txt = &children_.get<platform::TextField>("guestRe_txt");
    photoHost_mc = &children_.get<platform::MovieClip>("photoHost_mc");
    hostRe_txt = &children_.get<platform::TextField>("hostRe_txt");
    photoGuest_mc = &children_.get<platform::MovieClip>("photoGuest_mc");
    host_.holder = photoHost_mc;
    guest_.holder = photoGuest_mc;
}

void MatchTimeBar::init() {
    // A new request releases the one before it: an older answer never shows
    // over a newer one.
    _request.open(this, &MatchTimeBar::BuildServiceRequest, &MatchTimeBar::DisplayError);
    _update.start();
}

void MatchTimeBar::timerListener() {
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
    pages::fillTexts(children_, _farsi, *record,
                     {{"host_txt", f::HOST_NAME},
                      {"guest_txt", f::GUEST_NAME},
                      {"hostRe_txt", f::HOST_GOALS},
                      {"guestRe_txt", f::GUEST_GOALS},
                      {"time_txt", f::TIME}});
    // An unknown status code keeps the status shown before.
    if (const auto status = service::statusText(record->text(f::STATUS)))
        _statusGame = std::string(*status);
    status_txt->setText(setFarsiText(_statusGame));
    showLogo(host_, std::string(record->text(f::HOST_LOGO)));
    showLogo(guest_, std::string(record->text(f::GUEST_LOGO)));
}

void MatchTimeBar::showLogo(LogoSlot& slot, const std::string& reference) {
    // A download still under way is overtaken by the newer answer.
    platform::Runtime& runtime = context_.runtime();
    slot.arrival.end();
    if (slot.loading) slot.loading->cancel();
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
