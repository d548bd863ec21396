// End-to-end tests of the reference live service: the project's SOAP client
// (description reader, request builder, answer decoder) talks to the service
// over loopback, and every answer is checked field by field.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <strings.h>

#include <algorithm>
#include <set>

#include "ServiceFixture.h"
#include "refservice/Clock.h"
#include "refservice/Server.h"
#include "refservice/Soap.h"
#include "service/Record.h"
#include "service/Settings.h"
#include "soap/Envelope.h"
#include "soap/Wsdl.h"

namespace tandemlark::refservice {
namespace {

// Every test starts against a service built from default options. Tests that need other options
// call startService again.
class RefServiceTest : public ServiceFixture {
  protected:
    void SetUp() override { startService({}); }
};

// Wraps one body element in a minimal envelope, prefix e, in the SOAP 1.1 namespace unless another
// is passed. It adds no Header, so tests can send exactly the shape they need.
std::string envelope(const std::string& inner,
                     const std::string& ns = std::string(kSoap11Namespace)) {
    return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"" + ns + "\"><e:Body>" + inner +
           "</e:Body></e:Envelope>";
}

// Checks that an HTTP answer is a SOAP fault (HTTP 500 with soap:Fault).
void expectFault(const httplib::Result& res, const std::string& why) {
    // Fault is found by local name, so the check passes whatever prefix and SOAP version the
    // service used.
    ASSERT_TRUE(res) << why;
    EXPECT_EQ(res->status, 500) << why;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(res->body.c_str())) << why;
    EXPECT_TRUE(doc.select_node("//*[local-name()='Fault']")) << why << ": " << res->body;
}

TEST_F(RefServiceTest, DescriptionHasAllOperationsAndPointsBackAtTheHostUsed) {
    // The description must list 14 operations, and each entry in service::OPERATIONS must appear
    // with the same argument count. Record-shaped answers are typed as arrays and all others as
    // strings. Where an operation takes a number, it is the second input.
    EXPECT_EQ(description_.operations.size(), 14u);
    for (const auto& def : service::OPERATIONS) {
        const auto* op = description_.find(std::string(def.name));
        ASSERT_TRUE(op) << def.name;
        EXPECT_EQ(op->inputs.size(), def.argumentCount()) << def.name;
        EXPECT_EQ(op->resultKind, def.answer == service::AnswerShape::Records
                                      ? soap::ValueKind::Array
                                      : soap::ValueKind::String)
            << def.name;
        if (def.takesNumber) {
            EXPECT_EQ(op->inputs[1].kind, soap::ValueKind::Integer);
        }
    }
    EXPECT_EQ(description_.endpoint, base_ + RefService::kServicePath);

    // The WSDL's address locations echo the request's Host header when it is a plain host and
    // optional port, including a bracketed IPv6 literal. A value with a path, a query or a space
    // is ignored in favour of the service's own base address. Both address elements must be
    // rewritten.
    const std::vector<std::pair<std::string, std::string>> hosts = {
        {"sports.example:8081", "http://sports.example:8081"},
        {"[::1]:9000", "http://[::1]:9000"},
        {"evil.example/x?y", base_},  // not a host: our own address instead
        {"a b", base_},
    };
    for (const auto& [host, expected] : hosts) {
        auto res = http_->Get(kWsdlPath, {{"Host", host}});
        ASSERT_TRUE(res);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(res->body.c_str()));
        auto addresses = doc.select_nodes("//*[local-name()='address']/@location");
        ASSERT_EQ(addresses.size(), 2u);
        for (const auto& a : addresses)
            EXPECT_EQ(std::string(a.attribute().value()), expected + RefService::kServicePath)
                << host;
    }
}

TEST_F(RefServiceTest, LoginVersionAndUpdateLink) {
    // Under default options, login with 2.0 succeeds and CurrentVersion reports 2.0.
    auto login = call("LoginUserByVer", A(kAccess, "2.0"));
    EXPECT_TRUE(std::holds_alternative<soap::Result>(login));
    EXPECT_EQ(record("CurrentVersion", A(kAccess)), Fields{"2.0"});
    const Fields link = record("GetUpdateLink", A(kAccess));
    ASSERT_EQ(link.size(), 1u);
    // The default update link points at the service's own /download page, which must itself be
    // served.
    EXPECT_EQ(link[0], base_ + "/download");
    auto page = http_->Get("/download");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // A service started with another version and link must report both, so these answers follow
    // the options.
    ServiceOptions other;
    other.currentVersion = "2.1";
    other.updateLink = "http://maker.example/sorvan";
    startService(other);
    EXPECT_EQ(record("CurrentVersion", A(kAccess)), Fields{"2.1"});
    EXPECT_EQ(record("GetUpdateLink", A(kAccess)), Fields{"http://maker.example/sorvan"});
}

TEST_F(RefServiceTest, NewsListAndArticle) {
    // Page 0 must hold at least 30 six-field items. Field 4 is a unique numeric id, and field 0 is
    // a picture URL served as a 110 x 110 JPEG. Page 1 is empty, so one page holds every item.
    const auto news = records("GetNews", A(kAccess, 0, "2.0"));
    ASSERT_GE(news.size(), 30u);
    std::set<std::string> ids;
    for (const auto& f : news) {
        ASSERT_EQ(f.size(), 6u);
        EXPECT_TRUE(hasPersian(f[2]) && hasPersian(f[3])) << f[2];
        EXPECT_FALSE(f[1].empty());
        EXPECT_TRUE(isNumber(f[4])) << f[4];
        EXPECT_TRUE(isNumber(f[5])) << f[5];
        ids.insert(f[4]);
    }
    EXPECT_EQ(ids.size(), news.size());
    EXPECT_EQ(pictureSize(news[0][0], "image/jpeg"), std::make_pair(110, 110));
    EXPECT_TRUE(records("GetNews", A(kAccess, 1, "2.0")).empty());

    // The fourth item's detail shares fields 1 and 2 with its list entry. Its field 3 is longer
    // than the list's and has several paragraphs, and its picture is 220 x 110.
    const double id = std::stod(news[3][4]);
    const Fields article = record("GetNewsDetail", A(kAccess, id, "2.0"));
    ASSERT_EQ(article.size(), 5u);
    EXPECT_EQ(article[1], news[3][1]);
    EXPECT_EQ(article[2], news[3][2]);
    EXPECT_NE(article[3].find('\n'), std::string::npos) << "an article has several paragraphs";
    EXPECT_GT(article[3].size(), news[3][3].size());
    EXPECT_EQ(pictureSize(article[0], "image/jpeg"), std::make_pair(220, 110));
    // Every reading is counted.
    const Fields again = record("GetNewsDetail", A(kAccess, id, "2.0"));
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(std::stoi(again[4]), std::stoi(article[4]) + 1);

    // An unknown id is a fault, not an empty record.
    EXPECT_TRUE(
        std::holds_alternative<soap::Fault>(call("GetNewsDetail", A(kAccess, 99999, "2.0"))));
}

TEST_F(RefServiceTest, AlbumsAndTheirPhotos) {
    // Eight albums are expected, each advertising 1 to 25 photos in field 3, and GetAlbumImages
    // must return exactly that many. Across all photos, both orientation codes and both titled and
    // untitled ('-') entries must occur. Each photo repeats its album's title in field 4.
    const auto albums = records("GetAlbums", A(kAccess, 0, "2.0"));
    ASSERT_EQ(albums.size(), 8u);
    bool landscape = false, portrait = false, titled = false, untitled = false;
    for (const auto& a : albums) {
        ASSERT_EQ(a.size(), 4u);
        ASSERT_TRUE(isNumber(a[0]) && isNumber(a[3]));
        EXPECT_TRUE(hasPersian(a[1]));
        const int count = std::stoi(a[3]);
        EXPECT_TRUE(count >= 1 && count <= 25) << count;
        const auto photos = records("GetAlbumImages", A(kAccess, std::stod(a[0]), "2.0"));
        ASSERT_EQ(static_cast<int>(photos.size()), count);
        for (const auto& p : photos) {
            ASSERT_EQ(p.size(), 5u);
            EXPECT_TRUE(p[0] == "l" || p[0] == "p") << p[0];
            (p[0] == "l" ? landscape : portrait) = true;
            (p[1] == "-" ? untitled : titled) = true;
            EXPECT_EQ(p[4], a[1]);
        }
        // Only the first album's thumbnails are fetched and measured at 110 x 110.
        if (&a == &albums.front()) {
            EXPECT_EQ(pictureSize(a[2], "image/jpeg"), std::make_pair(110, 110));
            EXPECT_EQ(pictureSize(photos[0][2], "image/jpeg"), std::make_pair(110, 110));
        }
    }
    EXPECT_TRUE(landscape && portrait && titled && untitled);

    // Large photos: landscape ones lie on their side, portrait ones stand.
    const auto photos = records("GetAlbumImages", A(kAccess, std::stod(albums[1][0]), "2.0"));
    for (const char* kind : {"l", "p"}) {
        auto it = std::find_if(photos.begin(), photos.end(), [&](auto& p) { return p[0] == kind; });
        ASSERT_NE(it, photos.end());
        const auto size = pictureSize((*it)[3], "image/jpeg");
        EXPECT_EQ(size, kind[0] == 'l' ? std::make_pair(720, 480) : std::make_pair(480, 720));
    }
    // The album with odd pictures: a missing thumbnail, a missing large
    // picture, and oversize large pictures.
    const auto odd = records("GetAlbumImages", A(kAccess, 38, "2.0"));
    ASSERT_EQ(odd.size(), 10u);
    EXPECT_EQ(http_->Get(odd[3][2].substr(base_.size()))->status, 404);
    EXPECT_EQ(pictureSize(odd[3][3], "image/jpeg"), std::make_pair(720, 480));
    EXPECT_EQ(pictureSize(odd[5][2], "image/jpeg"), std::make_pair(110, 110));
    EXPECT_EQ(http_->Get(odd[5][3].substr(base_.size()))->status, 404);
    EXPECT_EQ(pictureSize(odd[2][3], "image/jpeg"), std::make_pair(1440, 960));
    EXPECT_EQ(pictureSize(odd[6][3], "image/jpeg"), std::make_pair(960, 1440));
    // Album 37 holds a single photo, and an unknown album gives an empty list rather than a fault.
    EXPECT_EQ(records("GetAlbumImages", A(kAccess, 37, "2.0")).size(), 1u);
    EXPECT_TRUE(records("GetAlbumImages", A(kAccess, 4242, "2.0")).empty());
}

TEST_F(RefServiceTest, GroupsLiveMatchesReportsAndScoreboards) {
    // Four groups are expected, each with a 128 x 128 PNG logo and at least one match of 14
    // fields. Fields 1 and 9 are single digits from 1 to 4, and field 9 is the status.
    const auto groups = records("GetMatchGroups", A(kAccess));
    ASSERT_EQ(groups.size(), 4u);
    std::set<std::string> statuses, kinds;
    for (const auto& g : groups) {
        ASSERT_EQ(g.size(), 3u);
        EXPECT_TRUE(hasPersian(g[1]));
        EXPECT_EQ(pictureSize(g[2], "image/png"), std::make_pair(128, 128));
        const auto matches = records("GetLiveMatchesByVer", A(kAccess, std::stod(g[0]), "2.0"));
        ASSERT_FALSE(matches.empty());
        for (const auto& m : matches) {
            ASSERT_EQ(m.size(), 14u);
            EXPECT_TRUE(isNumber(m[0]));
            EXPECT_TRUE(m[1] >= "1" && m[1] <= "4" && m[1].size() == 1) << m[1];
            EXPECT_TRUE(hasPersian(m[2]) && hasPersian(m[5]) && hasPersian(m[7]));
            expectLogo(m[6], 50);
            expectLogo(m[8], 50);
            EXPECT_TRUE(m[9] >= "1" && m[9] <= "4" && m[9].size() == 1) << m[9];
            statuses.insert(m[9]);
            EXPECT_FALSE(m[10].empty() || m[11].empty());
            EXPECT_TRUE(isNumber(m[12]) && isNumber(m[13]));

            // The scoreboard repeats the match's team names, score and status from the list, with
            // 80-pixel logos in place of the 50-pixel ones.
            const Fields board = record("GetMatchDetailsByVer", A(kAccess, std::stod(m[0]), "2.0"));
            ASSERT_EQ(board.size(), 8u);
            EXPECT_EQ(board[0], m[5]);
            EXPECT_EQ(board[1], m[7]);
            expectLogo(board[2], 80);
            expectLogo(board[3], 80);
            EXPECT_EQ(board[4], m[12]);
            EXPECT_EQ(board[5], m[13]);
            EXPECT_EQ(board[6], m[9]);
            EXPECT_FALSE(board[7].empty());

            // Report lines of kind 5 are counted as goals. A line that contains the host's name
            // (field 5) counts for the host, and any other goal counts for the guest. Except in
            // status 1, which the clock test shows before kick-off, these counts must equal the
            // listed score.
            int host = 0, guest = 0;
            for (const auto& line : records("GetMatchReports", A(kAccess, std::stod(m[0])))) {
                ASSERT_EQ(line.size(), 4u);
                ASSERT_TRUE(isNumber(line[1]));
                const int kind = std::stoi(line[1]);
                EXPECT_TRUE(kind >= 1 && kind <= 9);
                kinds.insert(line[1]);
                EXPECT_FALSE(line[0].empty() || line[2].empty() || line[3].empty());
                if (kind == 5) ++(line[3].find(m[5]) != std::string::npos ? host : guest);
            }
            if (m[9] != "1") {
                EXPECT_EQ(host, std::stoi(m[12])) << "goal lines of match " << m[0];
                EXPECT_EQ(guest, std::stoi(m[13])) << "goal lines of match " << m[0];
            }
        }
        // The title bar's competition comes from the last record.
        EXPECT_EQ(matches.back()[1], std::to_string(&g - &groups.front() + 1));
    }
    // Across all groups, every status from 1 to 4 and all nine report kinds must appear. Group 77
    // is unknown: its match list is empty, while detail for match 77 is a fault.
    EXPECT_EQ(statuses, (std::set<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(kinds.size(), 9u) << "every kind of report line appears";
    EXPECT_TRUE(records("GetLiveMatchesByVer", A(kAccess, 77, "2.0")).empty());
    EXPECT_TRUE(
        std::holds_alternative<soap::Fault>(call("GetMatchDetailsByVer", A(kAccess, 77, "2.0"))));
}

TEST_F(RefServiceTest, LeagueTableIsConsistentAndOrdered) {
    // Sixteen rows of ten fields are expected. Each row must add up: played = won + drawn + lost,
    // difference = for - against, and points = 3 x won + drawn. A positive difference carries a
    // leading '+', which std::stoi accepts. previous starts at 1000, so the first row always
    // passes the order check, and points never rise going down the table.
    const auto table = records("GetLeagueTable", A(kAccess));
    ASSERT_EQ(table.size(), 16u);
    int previous = 1000;
    for (const auto& r : table) {
        ASSERT_EQ(r.size(), 10u);
        EXPECT_TRUE(hasPersian(r[0]));
        const int played = std::stoi(r[1]), won = std::stoi(r[3]), drawn = std::stoi(r[4]),
                  lost = std::stoi(r[5]), gf = std::stoi(r[6]), ga = std::stoi(r[7]),
                  diff = std::stoi(r[8]), points = std::stoi(r[9]);
        EXPECT_EQ(played, won + drawn + lost);
        EXPECT_EQ(diff, gf - ga);
        if (diff > 0) {
            EXPECT_EQ(r[8][0], '+');
        }
        EXPECT_EQ(points, 3 * won + drawn);
        EXPECT_LE(points, previous);
        previous = points;
    }
}

TEST_F(RefServiceTest, ClubsAndTheirDetails) {
    // Sixteen clubs are expected. A logo field may be numeric or not, and a club's detail logo
    // must be of the same kind as its list logo. Numeric logos must outnumber the others, and
    // there must be at least two of the others.
    const auto clubs = records("GetClubsListByVer", A(kAccess, "2.0"));
    ASSERT_EQ(clubs.size(), 16u);
    int numbered = 0, drawn = 0;
    for (const auto& c : clubs) {
        ASSERT_EQ(c.size(), 3u);
        EXPECT_TRUE(hasPersian(c[1]));
        expectLogo(c[2], 50);
        ++(isNumber(c[2]) ? numbered : drawn);
        const Fields detail = record("GetClubDetailByVer", A(kAccess, std::stod(c[0]), "2.0"));
        ASSERT_EQ(detail.size(), 3u);
        EXPECT_EQ(detail[0], c[1]);
        expectLogo(detail[1], 80);
        EXPECT_EQ(isNumber(detail[1]), isNumber(c[2]));
        EXPECT_NE(detail[2].find('\n'), std::string::npos);
    }
    EXPECT_GT(numbered, drawn);
    EXPECT_GE(drawn, 2);
    // Club id 5 must be absent, so its detail is a fault.
    EXPECT_TRUE(
        std::holds_alternative<soap::Fault>(call("GetClubDetailByVer", A(kAccess, 5, "2.0"))));
}

TEST_F(RefServiceTest, WrongOrMissingAccessTextIsAFaultForEveryOperation) {
    for (const auto& def : service::OPERATIONS) {
        // For every operation, three texts including the empty one are passed through the client's
        // own argument builder, and each must be refused. The fault string must never contain the
        // real access text.
        for (const char* access : {"wrong", "", "tk-4f9a2c7e1b8d3f6a0c5e9b2d7a"}) {
            service::Settings settings;
            settings.accessText = access;
            auto args = service::argumentsFor(def, settings, 1);
            auto outcome = call(std::string(def.name), {args.begin(), args.end()});
            ASSERT_TRUE(std::holds_alternative<soap::Fault>(outcome)) << def.name << " " << access;
            EXPECT_EQ(std::get<soap::Fault>(outcome).faultString.find(kAccess), std::string::npos);
        }
    }
    // Leaving the argument out entirely.
    expectFault(rawPost(envelope("<CurrentVersion xmlns=\"http://tempuri.org/\"/>")), "no access");
}

TEST_F(RefServiceTest, MalformedRequestsGetFaultsNotCrashes) {
    // A valid GetNews body, reused as the base of the malformed cases.
    const std::string ok = "<GetNews xmlns=\"http://tempuri.org/\"><accessText>" +
                           std::string(kAccess) +
                           "</accessText><pageIndex>0</pageIndex>"
                           "<version>2.0</version></GetNews>";
    // Each case breaks one thing: framing, XML, namespace, body, operation or an integer. The
    // integer cases show that xs:int refuses text, fractions, NaN and values beyond 32 bits, since
    // 99999999999 exceeds 2147483647. The DOCTYPE case declares an external entity, and it must
    // still end in a fault.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty body"},
        {"not xml at all", "not XML"},
        {"<a><b></a>", "broken XML"},
        {"<Envelope><Body>" + ok + "</Body></Envelope>", "no SOAP namespace"},
        {envelope(""), "empty Body"},
        {"<e:Envelope xmlns:e=\"" + std::string(kSoap11Namespace) + "\"/>", "no Body"},
        {envelope("<GetNothing xmlns=\"http://tempuri.org/\"/>"), "unknown operation"},
        {envelope("<GetNews xmlns=\"urn:other\"/>"), "wrong namespace"},
        {envelope("<GetNews xmlns=\"http://tempuri.org/\"><accessText>" + std::string(kAccess) +
                  "</accessText><pageIndex>zero</pageIndex></GetNews>"),
         "text for an xs:int"},
        {envelope("<GetNewsDetail xmlns=\"http://tempuri.org/\"><accessText>" +
                  std::string(kAccess) + "</accessText><newsId>517.5</newsId></GetNewsDetail>"),
         "fraction for an xs:int"},
        {envelope("<GetNewsDetail xmlns=\"http://tempuri.org/\"><accessText>" +
                  std::string(kAccess) + "</accessText><newsId>NaN</newsId></GetNewsDetail>"),
         "NaN for an xs:int"},
        {envelope("<GetNewsDetail xmlns=\"http://tempuri.org/\"><accessText>" +
                  std::string(kAccess) +
                  "</accessText><newsId>99999999999</newsId></GetNewsDetail>"),
         "out of range xs:int"},
        {envelope("<GetNewsDetail xmlns=\"http://tempuri.org/\"><accessText>" +
                  std::string(kAccess) + "</accessText></GetNewsDetail>"),
         "missing identifier"},
        {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + envelope(ok), "DTD"},
    };
    for (const auto& [body, why] : cases) expectFault(rawPost(body), why);
    // A SOAPAction naming a different operation from the body's element must fault.
    expectFault(rawPost(envelope(ok), "\"http://tempuri.org/GetAlbums\""), "SOAPAction mismatch");

    // The service is still there and answers a good call.
    auto res = rawPost(envelope(ok), "\"http://tempuri.org/GetNews\"");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(RefServiceTest, AcceptsAnyPrefixesPositionalArgumentsAndSoap12) {
    // The arguments sit in elements named a, b and c, so they are matched by position, not by
    // name. The id is padded with spaces that xs:int parsing trims, and an empty Header is
    // allowed.
    const std::string body =
        "<x:Envelope xmlns:x=\"" + std::string(kSoap11Namespace) +
        "\"><x:Header/><x:Body><t:GetClubDetailByVer xmlns:t=\"http://tempuri.org/\">"
        "<t:a>" +
        kAccess +
        "</t:a><t:b> 14 </t:b><t:c>2.0</t:c></t:GetClubDetailByVer>"
        "</x:Body></x:Envelope>";
    auto res = rawPost(body);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_NE(res->body.find("GetClubDetailByVerResult"), std::string::npos);

    // A request in the SOAP 1.2 namespace with the 1.2 content type and no SOAPAction is answered
    // in SOAP 1.2 with the same content type. Its fault uses the 1.2 soap:Sender code.
    auto v12 = rawPost(envelope("<GetMatchGroups xmlns=\"http://tempuri.org/\"><accessText>" +
                                    std::string(kAccess) + "</accessText></GetMatchGroups>",
                                std::string(kSoap12Namespace)),
                       "", "application/soap+xml; charset=utf-8");
    ASSERT_TRUE(v12);
    EXPECT_EQ(v12->status, 200);
    EXPECT_EQ(v12->get_header_value("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_NE(v12->body.find(std::string(kSoap12Namespace)), std::string::npos);
    auto v12fault = rawPost(
        envelope("<GetMatchGroups xmlns=\"http://tempuri.org/\"/>", std::string(kSoap12Namespace)),
        "", "application/soap+xml; charset=utf-8");
    expectFault(v12fault, "SOAP 1.2 without access");
    EXPECT_NE(v12fault->body.find("soap:Sender"), std::string::npos);
}

TEST_F(RefServiceTest, MatchesPlayOnTheServiceClock) {
    // Match 101 kicks off 20 minutes before the service starts.
    auto board = [&] { return record("GetMatchDetailsByVer", A(kAccess, 101, "2.0")); };
    auto report = [&] { return records("GetMatchReports", A(kAccess, 101)); };
    // At clock 0 the match is 20 minutes in, and the scoreboard shows status 2 and minute 21, one
    // more than the minutes elapsed.
    Fields first = board();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[6], "2");
    EXPECT_EQ(first[7], "21");
    const auto startReport = report();

    // Clock values are seconds, so advance(60) is one match minute and the shown minute moves from
    // 21 to 22.
    clock_->advance(60);
    Fields minuteLater = board();
    EXPECT_EQ(minuteLater[7], "22");
    EXPECT_NE(minuteLater, first);

    // The clock is 30 minutes plus the 20-minute lead, which is 50 minutes. The newest report line
    // comes first, so the front line is the half-time one.
    clock_->set(30 * 60);  // 50 minutes in: half time
    Fields half = board();
    EXPECT_EQ(half[6], "3");
    const auto halfReport = report();
    EXPECT_GT(halfReport.size(), startReport.size());
    EXPECT_EQ(halfReport.front()[2], "پایان نیمه اول");

    clock_->set(60 * 60);  // 80 minutes since kick-off: second half
    EXPECT_EQ(board()[6], "2");

    // 95 + 20 = 115 minutes since kick-off is past the end. Status is 4, the minute stops at 90,
    // and the newest line is of kind 8. Kinds 7, 8, 6 and 2 must all be present.
    clock_->set(95 * 60);  // past the final whistle
    Fields end = board();
    EXPECT_EQ(end[6], "4");
    EXPECT_EQ(end[7], "90");
    const auto finalReport = report();
    ASSERT_FALSE(finalReport.empty());
    EXPECT_EQ(finalReport.front()[1], "8");
    std::set<std::string> kinds;
    for (const auto& line : finalReport) kinds.insert(line[1]);
    EXPECT_TRUE(kinds.count("7") && kinds.count("8") && kinds.count("6") && kinds.count("2"));

    // Match 104 has not started; nine minutes later it has.
    clock_->set(0);
    EXPECT_EQ(record("GetMatchDetailsByVer", A(kAccess, 104, "2.0"))[6], "1");
    clock_->set(9 * 60);
    EXPECT_EQ(record("GetMatchDetailsByVer", A(kAccess, 104, "2.0"))[6], "2");

    // The same clock reading gives the same match, in another service too.
    clock_->set(95 * 60);
    const auto again = report();
    EXPECT_EQ(again, finalReport);
    auto firstClock = clock_;
    startService({});
    clock_->set(95 * 60);
    EXPECT_EQ(report(), finalReport);
}

TEST_F(RefServiceTest, FaultRateOneFaultsEveryCall) {
    ServiceOptions o;
    // A fault rate of 1.0 faults every call, whatever the operation.
    o.faultRate = 1.0;
    startService(o);
    EXPECT_TRUE(std::holds_alternative<soap::Fault>(call("GetMatchGroups", A(kAccess))));
    EXPECT_TRUE(std::holds_alternative<soap::Fault>(call("GetNews", A(kAccess, 0, "2.0"))));
}

TEST_F(RefServiceTest, AFaultOperationFaultsEveryCallOfItAndNoOther) {
    ServiceOptions o;
    o.faultOperations = {"GetNews"};
    startService(o);
    // The named operation faults on every call, checked twice, while other operations still
    // answer.
    EXPECT_TRUE(std::holds_alternative<soap::Fault>(call("GetNews", A(kAccess, 0, "2.0"))));
    EXPECT_TRUE(std::holds_alternative<soap::Fault>(call("GetNews", A(kAccess, 0, "2.0"))));
    EXPECT_FALSE(std::holds_alternative<soap::Fault>(call("GetMatchGroups", A(kAccess))));
}

TEST_F(RefServiceTest, PicturesOutsideTheRecordsAreNotFound) {
    // An unknown id, an unknown picture name, a path climbing out with .., a negative id, an
    // unknown photo and the bare folder must all answer 404.
    for (const char* path :
         {"/pictures/news/99999/list.jpg", "/pictures/news/530/huge.jpg", "/pictures/../seed.sql",
          "/pictures/clubs/-1/logo50.png", "/pictures/albums/31/999/thumb.jpg", "/pictures/"}) {
        auto res = http_->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST(RefServiceSoap, EscapedTextRoundTrips) {
    // The text holds XML special characters, a control character and a newline. After the round
    // trip the \x01 is gone, and everything else, the newline included, comes back unchanged.
    const std::string tricky = "a<b>&\"c\"@@'d'\x01\n";
    OperationContract op = *findContract("GetNews");
    const std::string xml = answerEnvelope(SoapVersion::V11, op, Answer{std::vector{tricky}});
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const auto node = doc.select_node("//*[local-name()='string']");
    ASSERT_TRUE(node);
    EXPECT_EQ(std::string(node.node().child_value()), "a<b>&\"c\"@@'d'\n");
    // parseXsInt trims outer spaces and allows one sign, but refuses inner spaces and a doubled
    // sign.
    EXPECT_EQ(parseXsInt(" +42 "), 42);
    EXPECT_FALSE(parseXsInt("4 2"));
    EXPECT_FALSE(parseXsInt("++4"));
}

TEST(RefServiceStore, StartsRefusingWithoutAccessTextAndKeepsAFileStore) {
    ServiceOptions none;
    none.listenPort = 0;
    // start() returns an error value when no access text is set, so the service refuses to start.
    RefService refused(none);
    EXPECT_TRUE(refused.start().has_value());

    // Named per process: other test runs on the machine may use the folder.
    const std::string path =
        ::testing::TempDir() + "/refservice-store-" + std::to_string(::getpid()) + ".db";
    // Removing any leftover file first means the store is created and seeded afresh.
    std::remove(path.c_str());
    std::string error;
    {
        // The inner block closes the store before it is reopened. A read with true returns a count
        // that already includes that view, and a read with false adds none, so both show the same
        // number.
        auto store = Store::open(path, error);
        ASSERT_TRUE(store) << error;
        const int before = store->newsItem(517, true)->views;
        EXPECT_EQ(store->newsItem(517, false)->views, before);
        // Up to 100 items are asked for and the seed holds 30.
        EXPECT_EQ(store->news(0, 100).size(), 30u);
    }
    // Reopening the same file must not seed it a second time, so the count stays 30.
    auto reopened = Store::open(path, error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->news(0, 100).size(), 30u) << "the seed is loaded once";
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tandemlark::refservice
