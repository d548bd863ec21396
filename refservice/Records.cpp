#include "refservice/Records.h"

#include "service/Fields.h"
#include "service/Record.h"

namespace tandemlark::refservice {

namespace {

using service::OperationDef;
namespace op = service::op;

std::string_view numberParamName(std::string_view op) {
    if (op == op::GET_NEWS || op == op::GET_ALBUMS) return "pageIndex";
    if (op == op::GET_NEWS_DETAIL) return "newsId";
    if (op == op::GET_ALBUM_IMAGES) return "albumId";
    if (op == op::GET_LIVE_MATCHES_BY_VER) return "groupId";
    if (op == op::GET_CLUB_DETAIL_BY_VER) return "clubId";
    return "matchId";
}

std::vector<OperationContract> buildContract() {
    std::vector<OperationContract> out;
    for (const OperationDef& def : service::OPERATIONS) {
        OperationContract c{&def, {{"accessText", ParamType::Text}}};
        if (def.takesNumber) c.params.push_back({numberParamName(def.name), ParamType::Int});
        if (def.takesVersion) c.params.push_back({"version", ParamType::Text});
        out.push_back(std::move(c));
    }
    return out;
}

std::string signedNumber(int n) {
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

}  // namespace

const std::vector<OperationContract>& contract() {
    static const std::vector<OperationContract> table = buildContract();
    return table;
}

const OperationContract* findContract(std::string_view name) {
    for (const auto& c : contract()) {
        if (c.def->name == name) return &c;
    }
    return nullptr;
}

bool sameSecret(std::string_view a, std::string_view b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

LiveService::LiveService(Store& store, LivePlay& live, const ServiceOptions& options)
    : store_(store), live_(live), options_(options) {}

std::string LiveService::logoReference(const Club& club, const std::string& baseUrl,
                                       int size) const {
    if (club.logoNumber) return std::to_string(*club.logoNumber);
    return baseUrl + "/pictures/clubs/" + std::to_string(club.id) + "/logo" + std::to_string(size) +
           ".png";
}

std::variant<Answer, Fault> LiveService::call(const OperationContract& contract,
                                              const CallArguments& args,
                                              const std::string& baseUrl) {
    const std::string_view name = contract.def->name;
    const auto& access = args.texts.empty() ? std::nullopt : args.texts[0];
    if (!access || !sameSecret(*access, options_.accessText))
        return Fault{true, "The access text is not valid."};

    // The identifier or page index, when the operation takes one.
    int number = 0;
    if (contract.def->takesNumber) {
        if (args.numbers.size() < 2 || !args.numbers[1])
            return Fault{true,
                         "The argument " + std::string(contract.params[1].name) + " is missing."};
        number = *args.numbers[1];
    }
    const std::string pictures = baseUrl + "/pictures";

    if (name == op::LOGIN_USER_BY_VER) return Answer{std::string("OK")};
    if (name == op::CURRENT_VERSION) return Answer{options_.currentVersion};
    if (name == op::GET_UPDATE_LINK)
        return Answer{options_.updateLink.empty() ? baseUrl + "/download" : options_.updateLink};

    if (name == op::GET_NEWS) {
        std::vector<std::string> records;
        if (number >= 0 && number < 1000) {
            for (const auto& n : store_.news(number * kPageSize, kPageSize)) {
                namespace f = service::field::news;
                const std::string id = std::to_string(n.id);
                service::RecordFields<f::COUNT_OF_FIELDS> r;
                r[f::PHOTO] = pictures + "/news/" + id + "/list.jpg";
                r[f::DATE] = n.date;
                r[f::TITLE] = n.title;
                r[f::SUMMARY] = n.summary;
                r[f::ID] = id;
                r[f::COUNT] = std::to_string(n.views);
                records.push_back(r.join());
            }
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_NEWS_DETAIL) {
        const auto n = store_.newsItem(number, true);
        if (!n) return Fault{true, "There is no news item " + std::to_string(number) + "."};
        namespace f = service::field::article;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::PHOTO] = pictures + "/news/" + std::to_string(n->id) + "/article.jpg";
        r[f::DATE] = n->date;
        r[f::TITLE] = n->title;
        r[f::TEXT] = n->body;
        r[f::COUNT] = std::to_string(n->views);
        return Answer{r.join()};
    }
    if (name == op::GET_ALBUMS) {
        std::vector<std::string> records;
        if (number >= 0 && number < 1000) {
            for (const auto& a : store_.albums(number * kPageSize, kPageSize)) {
                namespace f = service::field::album;
                const std::string id = std::to_string(a.id);
                service::RecordFields<f::COUNT_OF_FIELDS> r;
                r[f::ID] = id;
                r[f::TITLE] = a.title;
                r[f::THUMB] = pictures + "/albums/" + id + "/" + std::to_string(a.coverPosition) +
                              "/thumb.jpg";
                r[f::COUNT] = std::to_string(a.photoCount);
                records.push_back(r.join());
            }
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_ALBUM_IMAGES) {
        std::vector<std::string> records;
        const auto album = store_.album(number);
        if (!album) return Answer{std::move(records)};
        for (const auto& p : store_.photos(album->id)) {
            const std::string base = pictures + "/albums/" + std::to_string(p.albumId) + "/" +
                                     std::to_string(p.position);
            namespace f = service::field::albumImage;
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ORIENTATION] = p.landscape ? "l" : "p";
            r[f::TITLE] = p.title.empty() ? "-" : p.title;
            r[f::THUMB] = base + "/thumb.jpg";
            r[f::LARGE] = base + "/large.jpg";
            r[f::ALBUM_TITLE] = album->title;
            records.push_back(r.join());
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_MATCH_GROUPS) {
        std::vector<std::string> records;
        for (const auto& g : store_.groups()) {
            namespace f = service::field::group;
            const std::string id = std::to_string(g.id);
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = id;
            r[f::TITLE] = g.title;
            r[f::ICON] = pictures + "/groups/" + id + "/icon.png";
            records.push_back(r.join());
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_LIVE_MATCHES_BY_VER) {
        std::vector<std::string> records;
        for (const auto& m : store_.matches(number)) {
            const auto host = store_.club(m.hostId);
            const auto guest = store_.club(m.guestId);
            if (!host || !guest) continue;
            const MatchState s = live_.state(m);
            const std::string note = m.round + " - " + host->stadium + " (" + host->city + ")";
            namespace f = service::field::liveMatch;
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(m.id);
            r[f::COMPETITION] = std::to_string(m.competition);
            r[f::NOTE] = note;
            r[f::HOST_ID] = std::to_string(host->id);
            r[f::GUEST_ID] = std::to_string(guest->id);
            r[f::HOST_NAME] = host->name;
            r[f::HOST_LOGO] = logoReference(*host, baseUrl, 50);
            r[f::GUEST_NAME] = guest->name;
            r[f::GUEST_LOGO] = logoReference(*guest, baseUrl, 50);
            r[f::STATUS] = std::to_string(s.status);
            r[f::DATE] = m.date;
            r[f::TIME] = m.kickoff;
            r[f::HOST_GOALS] = std::to_string(s.hostGoals);
            r[f::GUEST_GOALS] = std::to_string(s.guestGoals);
            records.push_back(r.join());
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_MATCH_REPORTS) {
        std::vector<std::string> records;
        if (const auto m = store_.match(number)) {
            namespace f = service::field::report;
            for (const auto& line : live_.state(*m).report) {
                service::RecordFields<f::COUNT_OF_FIELDS> r;
                r[f::TIME] = line.time;
                r[f::KIND] = std::to_string(line.kind);
                r[f::NAME] = line.name;
                r[f::INFO] = line.description;
                records.push_back(r.join());
            }
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_MATCH_DETAILS_BY_VER) {
        const auto m = store_.match(number);
        const auto host = m ? store_.club(m->hostId) : std::nullopt;
        const auto guest = m ? store_.club(m->guestId) : std::nullopt;
        if (!m || !host || !guest)
            return Fault{true, "There is no match " + std::to_string(number) + "."};
        const MatchState s = live_.state(*m);
        namespace f = service::field::scoreboard;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::HOST_NAME] = host->name;
        r[f::GUEST_NAME] = guest->name;
        r[f::HOST_LOGO] = logoReference(*host, baseUrl, 80);
        r[f::GUEST_LOGO] = logoReference(*guest, baseUrl, 80);
        r[f::HOST_GOALS] = std::to_string(s.hostGoals);
        r[f::GUEST_GOALS] = std::to_string(s.guestGoals);
        r[f::STATUS] = std::to_string(s.status);
        r[f::TIME] = s.time;
        return Answer{r.join()};
    }
    if (name == op::GET_LEAGUE_TABLE) {
        std::vector<std::string> records;
        for (const auto& r : store_.standings()) {
            namespace f = service::field::table;
            service::RecordFields<f::COUNT_OF_FIELDS> row;
            row[f::NAME] = r.name;
            row[f::PLAYED] = std::to_string(r.played());
            row[f::CLUB_ID] = std::to_string(r.clubId);
            row[f::WON] = std::to_string(r.won);
            row[f::DRAWN] = std::to_string(r.drawn);
            row[f::LOST] = std::to_string(r.lost);
            row[f::GOALS_FOR] = std::to_string(r.goalsFor);
            row[f::GOALS_AGAINST] = std::to_string(r.goalsAgainst);
            row[f::DIFFERENCE] = signedNumber(r.difference());
            row[f::POINTS] = std::to_string(r.points());
            records.push_back(row.join());
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_CLUBS_LIST_BY_VER) {
        std::vector<std::string> records;
        namespace f = service::field::club;
        for (const auto& c : store_.clubs(true)) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(c.id);
            r[f::NAME] = c.name;
            r[f::LOGO] = logoReference(c, baseUrl, 50);
            records.push_back(r.join());
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_CLUB_DETAIL_BY_VER) {
        const auto c = store_.club(number);
        if (!c) return Fault{true, "There is no club " + std::to_string(number) + "."};
        namespace f = service::field::clubDetail;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::NAME] = c->name;
        r[f::LOGO] = logoReference(*c, baseUrl, 80);
        r[f::TEXT] = c->description;
        return Answer{r.join()};
    }
    return Fault{true, "Unknown operation."};
}

}  // namespace tandemlark::refservice
