/*
 * Exposes the service operations to the client. It builds a parameter contract for each entry of
 * service::OPERATIONS, checks the access text and number of an incoming call, and dispatches the
 * call through a table to a LiveService handler. Handlers read records from store_ and live scores
 * and reports from live_. Each item becomes a service::RecordFields record joined into text, and
 * the handler returns it as an Answer. An unknown item gives a Fault or an empty list, depending
 * on the operation. Picture fields point at paths below /pictures in the forms that PictureMaker
 * parses.
 */
#include "refservice/Records.h"

#include <array>

#include "service/Fields.h"
#include "service/Record.h"

namespace tandemlark::refservice {

namespace {

using service::OperationDef;
namespace op = service::op;

// Gives the name of the number parameter. Any operation not listed here that takes a number calls
// it matchId.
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
        // Parameters come in a fixed order: accessText first, the number (if any) second, the
        // version last. call() relies on this order, reading the number at index 1 and naming
        // params[1] in its error.
        OperationContract c{&def, {{"accessText", ParamType::Text}}};
        if (def.takesNumber) c.params.push_back({numberParamName(def.name), ParamType::Int});
        if (def.takesVersion) c.params.push_back({"version", ParamType::Text});
        out.push_back(std::move(c));
    }
    return out;
}

// The live card's top line: the round, then where the match is played.
std::string noteLine(const Match& m, const Club& host) {
    // The match's own venue wins. When it is empty, a venue is built from the host club: stadium
    // "S" and city "C" give "S (C)", and an empty stadium gives just "C". With round "R" the line
    // reads "R - S (C)"; with no venue at all it is just "R".
    std::string venue = m.venue;
    if (venue.empty()) {
        venue = host.stadium;
        if (!host.city.empty()) venue += venue.empty() ? host.city : " (" + host.city + ")";
    }
    if (m.round.empty()) return venue;
    return venue.empty() ? m.round : m.round + " - " + venue;
}

std::string signedNumber(long long n) {
    // 3 gives "+3", 0 gives "0" and -2 gives "-2".
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

}  // namespace

const std::vector<OperationContract>& contract() {
    // The table is built once, on first use. The function-local static is initialised
    // thread-safely and lives until the program ends, so pointers into it stay valid.
    static const std::vector<OperationContract> table = buildContract();
    return table;
}

const OperationContract* findContract(std::string_view name) {
    for (const auto& c : contract()) {
        // Searches linearly by name and returns a pointer into the static table, or nullptr for a
        // name that no operation has.
        if (c.def->name == name) return &c;
    }
    return nullptr;
}

bool sameSecret(std::string_view a, std::string_view b) {
    // A length difference alone marks the texts unequal, so a text and the same text with trailing
    // zero bytes still differ. The loop runs over the longer length, padding with zero and ORing
    // every byte difference. Its step count therefore does not depend on where the first
    // difference lies.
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
    // A club with a logo number sends that number as text. Otherwise it gets a picture URL: club 7
    // at size 50 gives baseUrl/pictures/clubs/7/logo50.png.
    if (club.logoNumber) return std::to_string(*club.logoNumber);
    return baseUrl + "/pictures/clubs/" + std::to_string(club.id) + "/logo" + std::to_string(size) +
           ".png";
}

const LiveService::Entry& LiveService::handlerOf(const service::OperationDef& operation) {
    // In the order of service::OPERATIONS, checked below: the client's table
    // and this one cannot drift apart.
    static constexpr std::array<Entry, service::OPERATIONS.size()> kHandlers{{
        {op::LOGIN_USER_BY_VER, &LiveService::login},
        {op::CURRENT_VERSION, &LiveService::currentVersion},
        {op::GET_UPDATE_LINK, &LiveService::updateLink},
        {op::GET_NEWS, &LiveService::newsPage},
        {op::GET_NEWS_DETAIL, &LiveService::newsArticle},
        {op::GET_ALBUMS, &LiveService::albumPage},
        {op::GET_ALBUM_IMAGES, &LiveService::albumPhotos},
        {op::GET_LIVE_MATCHES_BY_VER, &LiveService::liveMatches},
        {op::GET_MATCH_REPORTS, &LiveService::matchReport},
        {op::GET_MATCH_DETAILS_BY_VER, &LiveService::scoreboard},
        {op::GET_MATCH_GROUPS, &LiveService::matchGroups},
        {op::GET_LEAGUE_TABLE, &LiveService::leagueTable},
        {op::GET_CLUBS_LIST_BY_VER, &LiveService::clubList},
        {op::GET_CLUB_DETAIL_BY_VER, &LiveService::clubDetail},
    }};
    // Checks at compile time that entry i names operation i, so a table that does not match
    // service::OPERATIONS one for one, in order, does not build.
    static_assert(
        [] {
            for (std::size_t i = 0; i < kHandlers.size(); ++i) {
                if (kHandlers[i].operation != service::OPERATIONS[i].name) return false;
            }
            return true;
        }(),
        "one handler per operation, in the order of service::OPERATIONS");
    // The index is the operation's position in service::OPERATIONS, found by pointer difference.
    // So `operation` must be an element of that array itself, which call() checks beforehand.
    return kHandlers[static_cast<std::size_t>(&operation - service::OPERATIONS.data())];
}

LiveService::Outcome LiveService::call(const OperationContract& contract, const CallArguments& args,
                                       const std::string& baseUrl) {
    // The access text is checked before anything else, so a bad access text hides a missing
    // number. No texts at all, or an absent first text, is refused like a wrong one.
    const auto& access = args.texts.empty() ? std::nullopt : args.texts[0];
    if (!access || !sameSecret(*access, options_.accessText))
        return Fault{true, "The access text is not valid."};

    // Operations without a number see 0 here.
    Request request{0, baseUrl, baseUrl + "/pictures"};
    if (contract.def->takesNumber) {
        if (args.numbers.size() < 2 || !args.numbers[1])
            return Fault{true,
                         "The argument " + std::string(contract.params[1].name) + " is missing."};
        request.number = *args.numbers[1];
    }
    const auto* def = contract.def;
    // handlerOf's pointer arithmetic needs def to point into service::OPERATIONS; a contract whose
    // def points elsewhere is refused here.
    if (def < service::OPERATIONS.data() ||
        def >= service::OPERATIONS.data() + service::OPERATIONS.size())
        return Fault{true, "Unknown operation."};
    return (this->*handlerOf(*def).handler)(request);
}

LiveService::Outcome LiveService::login(const Request&) {
    return Answer{std::string("OK")};
}

LiveService::Outcome LiveService::currentVersion(const Request&) {
    return Answer{options_.currentVersion};
}

LiveService::Outcome LiveService::updateLink(const Request& call) {
    // With no update link configured, the answer is the service's own /download path below
    // baseUrl.
    return Answer{options_.updateLink.empty() ? call.baseUrl + "/download" : options_.updateLink};
}

LiveService::Outcome LiveService::newsPage(const Request& call) {
    std::vector<std::string> records;
    // Page numbers outside 0..999 give an empty list rather than a fault. The bound also keeps the
    // offset small: page 2 starts at 2 * kPageSize.
    if (call.number >= 0 && call.number < 1000) {
        for (const auto& n : store_.news(call.number * kPageSize, kPageSize)) {
            namespace f = service::field::news;
            const std::string id = std::to_string(n.id);
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::PHOTO] = call.pictures + "/news/" + id + "/list.jpg";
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

LiveService::Outcome LiveService::newsArticle(const Request& call) {
    const auto n = store_.newsItem(call.number, true);
    // An unknown id gives a Fault, unlike albumPhotos and matchReport, which answer with an empty
    // list.
    if (!n) return Fault{true, "There is no news item " + std::to_string(call.number) + "."};
    namespace f = service::field::article;
    service::RecordFields<f::COUNT_OF_FIELDS> r;
    r[f::PHOTO] = call.pictures + "/news/" + std::to_string(n->id) + "/article.jpg";
    r[f::DATE] = n->date;
    r[f::TITLE] = n->title;
    r[f::TEXT] = n->body;
    r[f::COUNT] = std::to_string(n->views);
    return Answer{r.join()};
}

LiveService::Outcome LiveService::albumPage(const Request& call) {
    std::vector<std::string> records;
    if (call.number >= 0 && call.number < 1000) {
        for (const auto& a : store_.albums(call.number * kPageSize, kPageSize)) {
            namespace f = service::field::album;
            const std::string id = std::to_string(a.id);
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = id;
            r[f::TITLE] = a.title;
            // The album's thumbnail is the cover photo's thumb, addressed by the cover's position
            // in the album.
            r[f::THUMB] = call.pictures + "/albums/" + id + "/" + std::to_string(a.coverPosition) +
                          "/thumb.jpg";
            r[f::COUNT] = std::to_string(a.photoCount);
            records.push_back(r.join());
        }
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::albumPhotos(const Request& call) {
    std::vector<std::string> records;
    const auto album = store_.album(call.number);
    if (!album) return Answer{std::move(records)};
    for (const auto& p : store_.photos(album->id)) {
        const std::string base = call.pictures + "/albums/" + std::to_string(p.albumId) + "/" +
                                 std::to_string(p.position);
        namespace f = service::field::albumImage;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        // An untitled photo is sent as "-", so the title field is never empty.
        r[f::ORIENTATION] = p.landscape ? "l" : "p";
        r[f::TITLE] = p.title.empty() ? "-" : p.title;
        r[f::THUMB] = base + "/thumb.jpg";
        r[f::LARGE] = base + "/large.jpg";
        r[f::ALBUM_TITLE] = album->title;
        records.push_back(r.join());
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::matchGroups(const Request& call) {
    std::vector<std::string> records;
    for (const auto& g : store_.groups()) {
        namespace f = service::field::group;
        const std::string id = std::to_string(g.id);
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::ID] = id;
        r[f::TITLE] = g.title;
        r[f::ICON] = call.pictures + "/groups/" + id + "/icon.png";
        records.push_back(r.join());
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::liveMatches(const Request& call) {
    std::vector<std::string> records;
    for (const auto& m : store_.matches(call.number)) {
        const auto host = store_.club(m.hostId);
        const auto guest = store_.club(m.guestId);
        // A match whose host or guest club is missing from the store is left out, rather than
        // failing the whole list.
        if (!host || !guest) continue;
        // Status and goals come from live_, not from the stored match.
        const MatchState s = live_.state(m);
        const std::string note = noteLine(m, *host);
        namespace f = service::field::liveMatch;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::ID] = std::to_string(m.id);
        r[f::COMPETITION] = std::to_string(m.competition);
        r[f::NOTE] = note;
        r[f::HOST_ID] = std::to_string(host->id);
        r[f::GUEST_ID] = std::to_string(guest->id);
        r[f::HOST_NAME] = host->name;
        // List cards use the 50-pixel logo; the scoreboard and club detail use 80.
        r[f::HOST_LOGO] = logoReference(*host, call.baseUrl, 50);
        r[f::GUEST_NAME] = guest->name;
        r[f::GUEST_LOGO] = logoReference(*guest, call.baseUrl, 50);
        r[f::STATUS] = std::to_string(s.status);
        r[f::DATE] = m.date;
        r[f::TIME] = m.kickoff;
        r[f::HOST_GOALS] = std::to_string(s.hostGoals);
        r[f::GUEST_GOALS] = std::to_string(s.guestGoals);
        records.push_back(r.join());
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::matchReport(const Request& call) {
    std::vector<std::string> records;
    // An unknown match gives an empty list. Otherwise each line of the live report becomes one
    // record, in the order live_ returns them.
    if (const auto m = store_.match(call.number)) {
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

LiveService::Outcome LiveService::scoreboard(const Request& call) {
    const auto m = store_.match(call.number);
    const auto host = m ? store_.club(m->hostId) : std::nullopt;
    const auto guest = m ? store_.club(m->guestId) : std::nullopt;
    // Both clubs must exist as well; otherwise the answer is the same no-match Fault.
    if (!m || !host || !guest)
        return Fault{true, "There is no match " + std::to_string(call.number) + "."};
    const MatchState s = live_.state(*m);
    namespace f = service::field::scoreboard;
    service::RecordFields<f::COUNT_OF_FIELDS> r;
    r[f::HOST_NAME] = host->name;
    r[f::GUEST_NAME] = guest->name;
    r[f::HOST_LOGO] = logoReference(*host, call.baseUrl, 80);
    r[f::GUEST_LOGO] = logoReference(*guest, call.baseUrl, 80);
    r[f::HOST_GOALS] = std::to_string(s.hostGoals);
    r[f::GUEST_GOALS] = std::to_string(s.guestGoals);
    r[f::STATUS] = std::to_string(s.status);
    r[f::TIME] = s.time;
    return Answer{r.join()};
}

LiveService::Outcome LiveService::leagueTable(const Request&) {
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
        // The standings row computes played, difference and points itself; the difference carries
        // its sign, such as "+5".
        row[f::DIFFERENCE] = signedNumber(r.difference());
        row[f::POINTS] = std::to_string(r.points());
        records.push_back(row.join());
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::clubList(const Request& call) {
    std::vector<std::string> records;
    namespace f = service::field::club;
    for (const auto& c : store_.clubs(true)) {
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::ID] = std::to_string(c.id);
        r[f::NAME] = c.name;
        r[f::LOGO] = logoReference(c, call.baseUrl, 50);
        records.push_back(r.join());
    }
    return Answer{std::move(records)};
}

LiveService::Outcome LiveService::clubDetail(const Request& call) {
    const auto c = store_.club(call.number);
    if (!c) return Fault{true, "There is no club " + std::to_string(call.number) + "."};
    namespace f = service::field::clubDetail;
    service::RecordFields<f::COUNT_OF_FIELDS> r;
    r[f::NAME] = c->name;
    r[f::LOGO] = logoReference(*c, call.baseUrl, 80);
    r[f::TEXT] = c->description;
    return Answer{r.join()};
}

}  // namespace tandemlark::refservice
