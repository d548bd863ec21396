#include "scores/ScoreLive.h"

#include "assets/ClassNames.h"
#include "pages/Cells.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

ScoreLive::ScoreLive(pages::Context& context)
    : ListPage(context, assets::cls::ScoreLive, pages::kTitleStyle,
               {.operation = service::op::GET_LIVE_MATCHES_BY_VER, .everyMinute = true}, {}) {
    init();
}

void ScoreLive::answered() {
    namespace f = service::field::liveMatch;
    // A card with an unknown status code repeats the status of the card
    // before it (of the last answer, for the first card).
    _statuses.clear();
    for (const service::Record& record : _records) {
        if (const auto status = service::statusText(record.text(f::STATUS)))
            _statusGame = std::string(*status);
        _statuses.push_back(_statusGame);
    }
    if (_records.empty()) return;
    // The competition is named by the last record; an unknown code keeps the
    // title.
    if (const auto name = service::competitionText(_records.back().text(f::COMPETITION)))
        _idGroup = std::string(*name);
    showTitle(_idGroup);
}

pages::ListBox::Row ScoreLive::makeRow(std::size_t i) {
    namespace f = service::field::liveMatch;
    const service::Record& record = _records[i];
    auto cell = pages::makeCell(pageContext(), assets::cls::LiveScoreCell, _farsi, record,
                                {{"extraNote_txt", f::NOTE},
                                 {"host_txt", f::HOST_NAME},
                                 {"guest_txt", f::GUEST_NAME},
                                 {"date_txt", f::DATE},
                                 {"time_txt", f::TIME},
                                 {"hostRe_txt", f::HOST_GOALS},
                                 {"guestRe_txt", f::GUEST_GOALS}});
    if (cell) {
        assets::Binding bound(pageContext().library(), *cell, assets::cls::LiveScoreCell);
        bound.get<platform::TextField>("status_txt").setText(setFarsiText(_statuses[i]));
    }
    // Host logos first, then guest logos, one at a time.
    return {std::move(cell),
            std::string(record.text(f::ID)),
            {{"photoHost_mc", std::string(record.text(f::HOST_LOGO)), true},
             {"photoGuest_mc", std::string(record.text(f::GUEST_LOGO)), true}}};
}

void ScoreLive::runMainMenuFunction(std::size_t, double id) {
    // The page is left: it asks the service no more.
    stopRefreshing();
    requestPage(service::page::MATCH_DETAILS, id);
}

}  // namespace tandemlark
