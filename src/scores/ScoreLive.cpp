#include "scores/ScoreLive.h"

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
constexpr double kRefreshMs = 60000;
}  // namespace

ScoreLive::ScoreLive(pages::Context& context)
    : ListPage(context, assets::cls::ScoreLive, pages::kTitleStyle) {
    _update = std::make_unique<platform::Timer>(context.runtime(), kRefreshMs);
    init();
}

void ScoreLive::init() {
    // A new request releases the one before it, answered or not: an older
    // answer never shows over a newer one.
    openService(this, &ScoreLive::BuildServiceRequest, &ScoreLive::DisplayError);
    _update->addEventListener(platform::TimerEvent::TIMER, this, &ScoreLive::timerListener);
    _update->start();
}

void ScoreLive::timerListener(platform::TimerEvent&) {
    _update->stop();
    _update->removeEventListener(platform::TimerEvent::TIMER, this, &ScoreLive::timerListener);
    init();
}

void ScoreLive::BuildServiceRequest(soap::LoadEvent&) {
    // The shell has written the group identifier into _idData by now.
    sendOperation(service::op::GET_LIVE_MATCHES_BY_VER, _idData, this, &ScoreLive::DisplayResult,
                  &ScoreLive::DisplayError);
}

void ScoreLive::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    namespace f = service::field::liveMatch;
    const auto records = pages::listRecords(e.result);
    // The new list replaces the shown one once it is ready.
    _list.refresh();
    std::vector<pages::Photo> hostLogos, guestLogos;
    auto& library = pageContext().library();
    for (const service::Record& record : records) {
        auto cell = library.create(assets::cls::LiveScoreCell);
        if (!cell) continue;
        // A field the record lacks shows empty.
        auto setText = [&](const char* name, const std::string& text) {
            if (auto* t = cell->child<platform::TextField>(name)) t->setText(setFarsiText(text));
        };
        setText("extraNote_txt", record.text(f::NOTE));
        setText("host_txt", record.text(f::HOST_NAME));
        setText("guest_txt", record.text(f::GUEST_NAME));
        if (const auto status = service::statusText(record.text(f::STATUS)))
            _statusGame = std::string(*status);
        setText("status_txt", _statusGame);
        setText("date_txt", record.text(f::DATE));
        setText("time_txt", record.text(f::TIME));
        setText("hostRe_txt", record.text(f::HOST_GOALS));
        setText("guestRe_txt", record.text(f::GUEST_GOALS));
        hostLogos.push_back(pages::photoIn(cell->child<platform::MovieClip>("photoHost_mc"),
                                           record.text(f::HOST_LOGO), true));
        guestLogos.push_back(pages::photoIn(cell->child<platform::MovieClip>("photoGuest_mc"),
                                            record.text(f::GUEST_LOGO), true));
        _list.addRow(std::move(cell), record.text(f::ID));
    }
    if (!records.empty()) {
        // The competition is named by the last record.
        if (const auto name = service::competitionText(records.back().text(f::COMPETITION)))
            _idGroup = std::string(*name);
        showTitle(_idGroup);
    }
    // Host logos first, then guest logos, one at a time.
    hostLogos.insert(hostLogos.end(), guestLogos.begin(), guestLogos.end());
    _list.start(std::move(hostLogos), [this] { listReady(); });
}

void ScoreLive::runMainMenuFunction(std::size_t, double id) {
    // The page is left: it asks the service no more.
    _update->stop();
    _update->removeEventListener(platform::TimerEvent::TIMER, this, &ScoreLive::timerListener);
    requestPage(service::page::MATCH_DETAILS, id);
}

void ScoreLive::DisplayError(soap::FaultEvent&) {
    // A list already shown stays; the next refresh comes as planned.
    showConnectionError();
}

}  // namespace tandemlark
