#include "refservice/Records.h"

#include <initializer_list>

#include "service/Record.h"

namespace tandemlark::refservice {

namespace {

using service::OperationDef;
namespace op = service::op;

std::string join(std::initializer_list<std::string> fields) {
    std::string out;
    bool first = true;
    for (const auto& f : fields) {
        if (!first) out += service::Record::SEPARATOR;
        out += f;
        first = false;
    }
    return out;
}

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
                const std::string id = std::to_string(n.id);
                records.push_back(join({pictures + "/news/" + id + "/list.jpg", n.date, n.title,
                                        n.summary, id, std::to_string(n.views)}));
            }
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_NEWS_DETAIL) {
        const auto n = store_.newsItem(number, true);
        if (!n) return Fault{true, "There is no news item " + std::to_string(number) + "."};
        return Answer{join({pictures + "/news/" + std::to_string(n->id) + "/article.jpg", n->date,
                            n->title, n->body, std::to_string(n->views)})};
    }
    if (name == op::GET_ALBUMS) {
        std::vector<std::string> records;
        if (number >= 0 && number < 1000) {
            for (const auto& a : store_.albums(number * kPageSize, kPageSize)) {
                const std::string id = std::to_string(a.id);
                records.push_back(join({id, a.title,
                                        pictures + "/albums/" + id + "/" +
                                            std::to_string(a.coverPosition) + "/thumb.jpg",
                                        std::to_string(a.photoCount)}));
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
            records.push_back(join({p.landscape ? "l" : "p", p.title.empty() ? "-" : p.title,
                                    base + "/thumb.jpg", base + "/large.jpg", album->title}));
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_MATCH_GROUPS) {
        std::vector<std::string> records;
        for (const auto& g : store_.groups()) {
            const std::string id = std::to_string(g.id);
            records.push_back(join({id, g.title, pictures + "/groups/" + id + "/icon.png"}));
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
            records.push_back(
                join({std::to_string(m.id), std::to_string(m.competition), note,
                      std::to_string(host->id), std::to_string(guest->id), host->name,
                      logoReference(*host, baseUrl, 50), guest->name,
                      logoReference(*guest, baseUrl, 50), std::to_string(s.status), m.date,
                      m.kickoff, std::to_string(s.hostGoals), std::to_string(s.guestGoals)}));
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_MATCH_REPORTS) {
        std::vector<std::string> records;
        if (const auto m = store_.match(number)) {
            for (const auto& line : live_.state(*m).report)
                records.push_back(
                    join({line.time, std::to_string(line.kind), line.name, line.description}));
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
        return Answer{join({host->name, guest->name, logoReference(*host, baseUrl, 80),
                            logoReference(*guest, baseUrl, 80), std::to_string(s.hostGoals),
                            std::to_string(s.guestGoals), std::to_string(s.status), s.time})};
    }
    if (name == op::GET_LEAGUE_TABLE) {
        std::vector<std::string> records;
        for (const auto& r : store_.standings()) {
            records.push_back(
                join({r.name, std::to_string(r.played()), std::to_string(r.clubId),
                      std::to_string(r.won), std::to_string(r.drawn), std::to_string(r.lost),
                      std::to_string(r.goalsFor), std::to_string(r.goalsAgainst),
                      signedNumber(r.difference()), std::to_string(r.points())}));
        }
        return Answer{std::move(records)};
    }
    if (name == op::GET_CLUBS_LIST_BY_VER) {
        std::vector<std::string> records;
        for (const auto& c : store_.clubs(true))
            records.push_back(join({std::to_string(c.id), c.name, logoReference(c, baseUrl, 50)}));
        return Answer{std::move(records)};
    }
    if (name == op::GET_CLUB_DETAIL_BY_VER) {
        const auto c = store_.club(number);
        if (!c) return Fault{true, "There is no club " + std::to_string(number) + "."};
        return Answer{join({c->name, logoReference(*c, baseUrl, 80), c->description})};
    }
    return Fault{true, "Unknown operation."};
}

}  // namespace tandemlark::refservice
