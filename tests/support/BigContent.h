/*
 * Generates as many records as a test or benchmark asks for and installs them as a FakeService's
 * answers to each service operation. BigContent holds the sizes and switches, and
 * BigContentService keeps its own copy of them. Each list method builds one record per index
 * through generate(), and RecordFields joins each record's fields. Picture addresses are
 * registered with the fake while records are built, as answered or unanswered pictures depending
 * on the switches. serve() installs everything, and liveMatches() can be called again with another
 * goal count to build later answers.
 */
#pragma once

// A fake service with as much content as a test or a benchmark asks for:
// every list operation answers `records` generated records (news, albums,
// the photos of an album, live matches, match groups, clubs, the league
// table, the match report), each with its own picture addresses, and the
// article and the club have a text of `textBytes` bytes of Persian prose in
// paragraphs.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "service/Fields.h"
#include "service/Operations.h"
#include "support/FakeService.h"
#include "support/PersianProse.h"

namespace tandemlark::testing {

struct BigContent {
    // Since thumbnailsArriving defaults to kAll, every index i passes the test i < kAll, so every
    // thumbnail arrives.
    static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

    // Records of every list operation.
    std::size_t records = 10;
    // UTF-8 bytes of the article's and the club's text.
    std::size_t textBytes = 4096;
    // Whether the logos (live matches, clubs, scoreboard) and the group icons
    // arrive, or are asked for from a host that never answers.
    bool logosArrive = true;
    // The album's first thumbnails that arrive; the others are asked for
    // from a host that never answers. Photos and other pictures always come.
    std::size_t thumbnailsArriving = kAll;
    // The goals of every live match's host (refreshes that change the score
    // are queued with liveMatches()).
    int hostGoals = 0;
};

// Methods are public so tests can compare what the UI shows with the same generated data.
class BigContentService {
  public:
    // Only a reference to the fake is kept, so the fake must outlive this object. The content is
    // copied, so later edits to the caller's BigContent have no effect here.
    BigContentService(FakeService& fake, BigContent content) : fake_(fake), c_(content) {}

    // Answers every operation with the content.
    void serve() {
        namespace op = service::op;
        // Copies the string_view operation name into a std::string key for the fake.
        auto answer = [&](std::string_view operation, FakeService::Answer a) {
            fake_.answer(std::string(operation), std::move(a));
        };
        // All content is generated during this call, so every picture address is registered with
        // the fake before serve() returns.
        answer(op::GET_NEWS, FakeService::list(news()));
        answer(op::GET_NEWS_DETAIL, FakeService::text(article()));
        answer(op::GET_ALBUMS, FakeService::list(albums()));
        answer(op::GET_ALBUM_IMAGES, FakeService::list(albumImages()));
        answer(op::GET_LIVE_MATCHES_BY_VER, liveMatches(c_.hostGoals));
        answer(op::GET_MATCH_REPORTS, FakeService::list(reportLines()));
        answer(op::GET_MATCH_DETAILS_BY_VER, FakeService::text(scoreboard()));
        answer(op::GET_MATCH_GROUPS, FakeService::list(groups()));
        answer(op::GET_LEAGUE_TABLE, FakeService::list(table()));
        answer(op::GET_CLUBS_LIST_BY_VER, FakeService::list(clubs()));
        answer(op::GET_CLUB_DETAIL_BY_VER, FakeService::text(clubDetail()));
    }

    // The live matches with every host at `hostGoals`.
    FakeService::Answer liveMatches(int hostGoals) {
        namespace f = service::field::liveMatch;
        std::vector<std::string> out;
        out.reserve(c_.records);
        for (std::size_t i = 0; i < c_.records; ++i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(i + 1);
            r[f::COMPETITION] = "1";
            // Team ids 2i+1 and 2i+2 never repeat across matches: i=0 gives 1 and 2, i=1 gives 3
            // and 4. Logos use the same pairing with 2i and 2i+1.
            r[f::HOST_ID] = std::to_string(2 * i + 1);
            r[f::GUEST_ID] = std::to_string(2 * i + 2);
            r[f::HOST_NAME] = PersianProse::club(i);
            r[f::HOST_LOGO] = logo(2 * i);
            // The guest name uses the club index offset by 3 from the host's.
            r[f::GUEST_NAME] = PersianProse::club(i + 3);
            r[f::GUEST_LOGO] = logo(2 * i + 1);
            r[f::STATUS] = "2";
            r[f::DATE] = date(i);
            // The hour cycles through 16 to 21. For example, i=7 gives 17:30.
            r[f::TIME] = std::to_string(16 + i % 6) + ":30";
            r[f::HOST_GOALS] = std::to_string(hostGoals);
            // Guest goals cycle through 0 to 3, independent of the hostGoals argument.
            r[f::GUEST_GOALS] = std::to_string(i % 4);
            out.push_back(r.join());
        }
        return FakeService::list(std::move(out));
    }

    std::vector<std::string> news() {
        namespace f = service::field::news;
        return generate([&](std::size_t i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::PHOTO] = fake_.picture("thumb" + std::to_string(i) + ".jpg");
            r[f::DATE] = date(i);
            r[f::TITLE] = prose_.sentence();
            r[f::SUMMARY] = prose_.sentence();
            r[f::ID] = std::to_string(i + 1);
            // Counts run from 100 to 9099.
            r[f::COUNT] = std::to_string(100 + i % 9000);
            return r.join();
        });
    }
    std::string article() {
        namespace f = service::field::article;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        // Reuses the same picture name as the first news record's photo.
        r[f::PHOTO] = fake_.picture("thumb0.jpg");
        r[f::DATE] = date(0);
        r[f::TITLE] = prose_.sentence();
        r[f::TEXT] = prose_.text(c_.textBytes);
        r[f::COUNT] = "1234";
        return r.join();
    }
    std::vector<std::string> albums() {
        namespace f = service::field::album;
        return generate([&](std::size_t i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(i + 1);
            r[f::TITLE] = std::string("آلبوم ") + PersianProse::club(i);
            r[f::THUMB] = fake_.picture("thumb" + std::to_string(i) + ".jpg");
            // Photo counts cycle through 12 to 51.
            r[f::COUNT] = std::to_string(12 + i % 40);
            return r.join();
        });
    }
    std::vector<std::string> albumImages() {
        namespace f = service::field::albumImage;
        return generate([&](std::size_t i) {
            const std::string thumb = "thumb" + std::to_string(i) + ".jpg";
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ORIENTATION] = "p";
            r[f::TITLE] = PersianProse::player(i);
            // Only indices below thumbnailsArriving get an answered thumbnail. With
            // thumbnailsArriving = 3, thumb0 to thumb2 arrive and thumb3 onward are never
            // answered, while every large photo is answered.
            r[f::THUMB] =
                i < c_.thumbnailsArriving ? fake_.picture(thumb) : fake_.unansweredPicture(thumb);
            r[f::LARGE] = fake_.picture("photo" + std::to_string(i) + ".jpg");
            r[f::ALBUM_TITLE] = "آلبوم بزرگ";
            return r.join();
        });
    }
    std::vector<std::string> reportLines() {
        namespace f = service::field::report;
        return generate([&](std::size_t i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            // Minutes cycle through 1 to 90 and kinds through 1 to 9.
            r[f::TIME] = std::to_string(1 + i % 90);
            r[f::KIND] = std::to_string(1 + i % 9);
            r[f::NAME] = PersianProse::player(i);
            r[f::INFO] = PersianProse::club(i);
            return r.join();
        });
    }
    std::string scoreboard() {
        namespace f = service::field::scoreboard;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::HOST_NAME] = PersianProse::club(0);
        r[f::GUEST_NAME] = PersianProse::club(1);
        r[f::HOST_LOGO] = logo(0);
        r[f::GUEST_LOGO] = logo(1);
        r[f::HOST_GOALS] = std::to_string(c_.hostGoals);
        r[f::GUEST_GOALS] = "1";
        r[f::STATUS] = "2";
        r[f::TIME] = "67";
        return r.join();
    }
    std::vector<std::string> groups() {
        namespace f = service::field::group;
        return generate([&](std::size_t i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(i + 1);
            r[f::TITLE] = std::string("گروه ") + std::to_string(i + 1);
            r[f::ICON] = logo(i);
            return r.join();
        });
    }
    std::vector<std::string> table() {
        namespace f = service::field::table;
        return generate([&](std::size_t i) {
            // won runs from 30 down to 1 and is never zero. For i=31: won 29, drawn 3, lost 9,
            // scored 61, conceded 14, played 41, points 90, difference 47.
            const std::size_t won = 30 - i % 30, drawn = i % 7, lost = i % 11;
            const std::size_t scored = 2 * won + drawn, conceded = lost + i % 13;
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::NAME] = PersianProse::club(i);
            r[f::PLAYED] = std::to_string(won + drawn + lost);
            r[f::CLUB_ID] = std::to_string(i + 1);
            r[f::WON] = std::to_string(won);
            r[f::DRAWN] = std::to_string(drawn);
            r[f::LOST] = std::to_string(lost);
            r[f::GOALS_FOR] = std::to_string(scored);
            r[f::GOALS_AGAINST] = std::to_string(conceded);
            // The subtraction is done in long because conceded can exceed scored. For example,
            // won=1 gives scored as low as 2, while conceded can reach 22, and size_t subtraction
            // would wrap.
            r[f::DIFFERENCE] = std::to_string(long(scored) - long(conceded));
            r[f::POINTS] = std::to_string(3 * won + drawn);
            return r.join();
        });
    }
    std::vector<std::string> clubs() {
        namespace f = service::field::club;
        return generate([&](std::size_t i) {
            service::RecordFields<f::COUNT_OF_FIELDS> r;
            r[f::ID] = std::to_string(i + 1);
            r[f::NAME] = PersianProse::club(i);
            r[f::LOGO] = logo(i);
            return r.join();
        });
    }
    std::string clubDetail() {
        namespace f = service::field::clubDetail;
        service::RecordFields<f::COUNT_OF_FIELDS> r;
        r[f::NAME] = PersianProse::club(0);
        r[f::LOGO] = logo(0);
        r[f::TEXT] = prose_.text(c_.textBytes);
        return r.join();
    }

  private:
    // Calls make once for each index from 0 to records-1, in order. With records = 0 it returns an
    // empty vector without calling make.
    template <class Make>
    std::vector<std::string> generate(Make make) {
        std::vector<std::string> out;
        out.reserve(c_.records);
        for (std::size_t i = 0; i < c_.records; ++i) out.push_back(make(i));
        return out;
    }
    // A downloaded logo or icon of its own address.
    std::string logo(std::size_t i) {
        // Names are ok<i>.png, so groups, clubs, the scoreboard and the first live-match logos
        // share the same addresses. For example, logo(0) serves the first club, the first group
        // and the scoreboard host.
        const std::string name = "ok" + std::to_string(i) + ".png";
        return c_.logosArrive ? fake_.picture(name) : fake_.unansweredPicture(name);
    }
    static std::string date(std::size_t i) {
        // The day cycles through 1 to 28 with each index, and the month advances every 28 records,
        // wrapping after 12. For example, i=30 gives 1403/2/3. The year is fixed.
        return "1403/" + std::to_string(1 + i / 28 % 12) + "/" + std::to_string(1 + i % 28);
    }

    FakeService& fake_;
    BigContent c_;
    // One prose generator is shared by news, article and clubDetail, so they draw from the same
    // instance.
    PersianProse prose_;
};

}  // namespace tandemlark::testing
