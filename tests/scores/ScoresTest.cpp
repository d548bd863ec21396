/*
 * Tests the live matches list and the match details page against a fake service that answers named
 * operations with records the test builds. Each test scripts the answers (one for every call, one
 * for the next call only, or one held back until released), starts the client on the fake's port
 * and opens a page through the main menu. It then moves stage time with advance and elapse and
 * waits for network work with waitFor. The helpers build records field by field and read texts,
 * logo frames, downloaded pictures and spinners out of a card's display tree. The checks cover
 * what the cells show, which calls reached the service with which values, and that every refresh
 * stops once its page has gone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "assets/ClassNames.h"
#include "net/HttpClient.h"
#include "pages/FarsiText.h"
#include "pages/Requester.h"
#include "platform/TextField.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLive.h"
#include "scores/ScoreLiveInfo.h"
#include "service/Fields.h"
#include "support/FakeService.h"
#include "support/LiveFixture.h"
#include "support/StageServiceClock.h"
#include "widgets/PreloaderPhoto.h"

// The resolver's compatibility header (reached through the loopback server)
// defines STATUS as a macro; the record field of that name is meant here.
#undef STATUS

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::LiveFixture;
namespace live = service::field::liveMatch;

// The operation names the fake answers and records calls under: the live list, a match's report
// lines and a match's scoreboard.
const char* const kOp = "GetLiveMatchesByVer";
const char* const kReports = "GetMatchReports";
const char* const kBoard = "GetMatchDetailsByVer";

// One match of a live list as the service writes it.
struct Match {
    // Every field has a plain default, so a test sets only what it checks; a logo given as a small
    // number picks a built-in frame instead of starting a download.
    std::string id = "1";
    std::string competition = "1";
    std::string status = "2";
    std::string hostLogo = "1";
    std::string guestLogo = "2";
    std::string hostGoals = "0";
    std::string guestGoals = "0";
    std::string host = "سپیدرود";
    std::string guest = "آرمان";

    // Fills the live-match record by field index and joins it. The note and the date are the same
    // for every match, and the time is "16:" plus the id, so id "31" shows "16:31", which lets the
    // first test tell its cards apart.
    std::string record() const {
        service::RecordFields<live::COUNT_OF_FIELDS> r;
        r[live::ID] = id;
        r[live::COMPETITION] = competition;
        r[live::NOTE] = "هفته 13 - ورزشگاه آزادی";
        r[live::HOST_ID] = "11";
        r[live::GUEST_ID] = "12";
        r[live::HOST_NAME] = host;
        r[live::HOST_LOGO] = hostLogo;
        r[live::GUEST_NAME] = guest;
        r[live::GUEST_LOGO] = guestLogo;
        r[live::STATUS] = status;
        r[live::DATE] = "1403/08/24";
        r[live::TIME] = "16:" + id;
        r[live::HOST_GOALS] = hostGoals;
        r[live::GUEST_GOALS] = guestGoals;
        return r.join();
    }
};

// The records go into one list answer in the order given, which is the order of the cards.
FakeService::Answer matches(const std::vector<Match>& list) {
    std::vector<std::string> records;
    for (const auto& m : list) records.push_back(m.record());
    return FakeService::list(records);
}

// Only four report fields are set; a test that needs fewer fields passes raw strings to
// FakeService::list instead.
std::string reportLine(const std::string& time, const std::string& kind, const std::string& name,
                       const std::string& info) {
    namespace f = service::field::report;
    service::RecordFields<f::COUNT_OF_FIELDS> r;
    r[f::TIME] = time;
    r[f::KIND] = kind;
    r[f::NAME] = name;
    r[f::INFO] = info;
    return r.join();
}

// An expected text is the page's shaped form of the plain text, so comparisons run against what
// the text field really holds; titles and report lines each use their own style.
std::u16string farsi(const std::string& text, const pages::FarsiStyle& style) {
    return testing::farsi(text, style);
}
std::u16string title(const std::string& text) {
    return farsi(text, pages::kTitleStyle);
}
std::u16string reportText(const std::string& text) {
    return farsi(text, {35, false, false});
}

// A missing field returns a fixed marker instead of dereferencing null, so the test fails on a
// readable value rather than crashing.
const std::u16string& textOf(const platform::DisplayObjectContainer& parent, const char* name) {
    static const std::u16string none = u"<missing>";
    const auto* t = parent.child<platform::TextField>(name);
    return t ? t->text() : none;
}

// Reads the frame of the built-in logo set inside a holder; -1 marks a missing holder or set,
// which keeps it apart from frame 1, the blank frame.
int frameOf(const platform::DisplayObjectContainer& parent, const char* holder) {
    const auto* h = parent.child<platform::DisplayObjectContainer>(holder);
    const auto* set = h ? h->child<platform::MovieClip>("embed_mc") : nullptr;
    return set ? set->currentFrame() : -1;
}

// The downloaded picture a holder shows, if any.
const Loader* pictureIn(const platform::DisplayObjectContainer& parent, const char* holder) {
    const auto* h = parent.child<platform::DisplayObjectContainer>(holder);
    if (!h) return nullptr;
    // Only the holder's direct children are searched, and the first Loader found is returned.
    for (int i = 0; i < h->numChildren(); ++i)
        if (const auto* l = dynamic_cast<const Loader*>(h->getChildAt(i))) return l;
    return nullptr;
}

// A count rather than a pointer, so a test can tell a replaced picture (one) from one stacked
// beside the old one (two).
int picturesIn(const platform::DisplayObjectContainer& parent, const char* holder) {
    const auto* h = parent.child<platform::DisplayObjectContainer>(holder);
    int n = 0;
    for (int i = 0; h && i < h->numChildren(); ++i)
        n += dynamic_cast<const Loader*>(h->getChildAt(i)) ? 1 : 0;
    return n;
}

// A removed preloader and a hidden one both read as false.
bool spinnerVisible(const platform::DisplayObjectContainer& parent, const char* holder) {
    const auto* h = parent.child<platform::DisplayObjectContainer>(holder);
    const auto* s = h ? h->getChildByName("preloader_mc") : nullptr;
    return s && s->visible();
}

// Whether a call's body carries the values in this order.
bool carriesInOrder(const std::string& call, const std::vector<std::string>& values) {
    // Each value has to fill a whole element, ">v<", and each search starts where the previous
    // match was found. Values {"1", "5"} therefore fail on a body that carries 5 only before 1.
    std::size_t at = 0;
    for (const auto& v : values) {
        at = call.find(">" + v + "<", at);
        if (at == std::string::npos) return false;
    }
    return true;
}

class ScoresTest : public LiveFixture {
  protected:
    // Both openers go through the main menu first, so each test's back list starts from the same
    // place; the assertion fails the test if the request led to another page.
    void openLive(double group) {
        reachMainMenu();
        requestPage(service::page::LIVE_MATCHES, group);
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive);
    }
    void openDetails(double match) {
        reachMainMenu();
        requestPage(service::page::MATCH_DETAILS, match);
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo);
    }
    ScoreLive& liveOn() { return dynamic_cast<ScoreLive&>(*shell().currentPage()); }
    ScoreLiveInfo& details() { return dynamic_cast<ScoreLiveInfo&>(*shell().currentPage()); }
    const pages::ListBox& list() { return liveOn().list(); }
    // Cells are MovieClips here; a cell of any other type makes the reference dynamic_cast throw
    // std::bad_cast.
    const platform::MovieClip& cell(std::size_t i) {
        return dynamic_cast<const platform::MovieClip&>(*list().cell(i));
    }
    // The cells must exist as well, so a count of zero is not taken as met before the first answer
    // has arrived.
    void waitForRows(std::size_t n) {
        waitFor([&] { return list().cells() && list().rows() == n; });
    }
    // Until the list is ready: the logo chain over the network, then the
    // 500 ms wait on stage time.
    void waitUntilReady(const pages::ListBox& box) {
        waitFor([&] { return box.picturesDone(); });
        // 520 ms instead of 500 leaves a small margin past the wait that makes the list ready.
        session->advance(520);
        ASSERT_TRUE(box.ready());
    }
    // The list boxes on a page (only the shown one should be there).
    int boxesOn(const platform::DisplayObjectContainer& page, const char* symbol) {
        // Counts direct children by name, which shows that an old list box was removed and not
        // left lying under the new one.
        int n = 0;
        for (int i = 0; i < page.numChildren(); ++i)
            n += page.getChildAt(i)->name() == symbol ? 1 : 0;
        return n;
    }
    // Lets a minute of stage time pass and waits for the refresh's answer
    // to be shown in a new list.
    void nextMinute(const pages::ListBox& box) {
        // The old cells dying marks the new list; a row count cannot do that, because an answer of
        // the same length keeps it unchanged.
        const platform::Liveness before(*box.cells());
        elapse(60000);
        waitFor([&] { return !before.alive() && box.picturesDone(); });
        ASSERT_TRUE(box.ready());
    }
    // The details page's two requests have reached the service (a test that
    // ends on a page change lets them finish rather than cut them off).
    void waitForDetailsCalls() {
        // answered counts answers the fake has sent out, while calls counts requests it has
        // received; a held answer shows in calls but not in answered.
        waitFor([&] { return fake.answered(kReports) >= 1 && fake.answered(kBoard) >= 1; });
    }
    FakeService fake;
};

// Competition codes 1, 2 and 3 across the records: the bar's title has to follow the last of them.
// Status 7 takes over the status shown on the card before it.
TEST_F(ScoresTest, ThreeMatchesBecomeScoreCardsUnderTheCompetitionOfTheLastRecord) {
    fake.answer(
        kOp,
        matches({{.id = "31",
                  .competition = "1",
                  .status = "2",
                  .hostGoals = "2",
                  .guestGoals = "1",
                  .host = "سپیدرود",
                  .guest = "آرمان"},
                 {.id = "32", .competition = "2", .status = "7", .host = "پارس", .guest = "ستاره"},
                 {.id = "33",
                  .competition = "3",
                  .status = "4",
                  .hostGoals = "0",
                  .guestGoals = "3",
                  .host = "نیلوفر",
                  .guest = "خلیج"}}));
    startClientOn(fake.hostPort());
    openLive(5);
    // The bar stays hidden until an answer has given it a title.
    EXPECT_FALSE(liveOn().getChildByName("extraNote_mc")->visible());
    waitForRows(3);

    const std::vector<std::array<std::string, 6>> expected = {
        // host, guest, status, host goals, guest goals, time
        {"سپیدرود", "آرمان", "در حال بازی", "2", "1", "16:31"},
        {"پارس", "ستاره", "در حال بازی", "0", "0", "16:32"},  // 7 carries the status over
        {"نیلوفر", "خلیج", "پایان بازی", "0", "3", "16:33"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cell(i);
        // Each card sits at row height times its index; with a row height of 180 the third card is
        // at 360.
        EXPECT_DOUBLE_EQ(c.y(), list().rowHeight() * double(i));
        EXPECT_EQ(textOf(c, "host_txt"), title(expected[i][0]));
        EXPECT_EQ(textOf(c, "guest_txt"), title(expected[i][1]));
        EXPECT_EQ(textOf(c, "status_txt"), title(expected[i][2]));
        EXPECT_EQ(textOf(c, "hostRe_txt"), title(expected[i][3]));
        EXPECT_EQ(textOf(c, "guestRe_txt"), title(expected[i][4]));
        EXPECT_EQ(textOf(c, "time_txt"), title(expected[i][5]));
        EXPECT_EQ(textOf(c, "date_txt"), title("1403/08/24"));
        EXPECT_EQ(textOf(c, "extraNote_txt"), title("هفته 13 - ورزشگاه آزادی"));
    }
    EXPECT_NEAR(list().rowHeight(), 180, 1);
    const auto* bar = liveOn().child<platform::DisplayObjectContainer>("extraNote_mc");
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(textOf(*bar, "groupName_txt"), title("لیگ قهرمانان آسیا"));
    EXPECT_EQ(liveOn().getChildByName("preloader_mc"), nullptr);
    // Half opacity while the list is not ready yet; after the fade it reaches full opacity.
    EXPECT_DOUBLE_EQ(list().box()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(list().box()->y(), 287);

    const auto calls = fake.calls(kOp);
    ASSERT_EQ(calls.size(), 1u);
    // The one request carries the access text, group 5 and version 2.0, in that order.
    EXPECT_TRUE(carriesInOrder(calls[0], {testing::kAccessText, "5", "2.0"})) << calls[0];
    session->advance(1100);  // the page has slid in and the list is ready
    screenshot("scores-live-odd-statuses.png");
}

TEST_F(ScoresTest, NumberLogosSettleAtOnceAndTheListIsReadyHalfASecondLater) {
    // Logo "5" shows frame 6; "0", empty and "40", which lies beyond the set, all show the blank
    // frame 1.
    fake.answer(kOp, matches({{.id = "1", .hostLogo = "5", .guestLogo = "0"},
                              {.id = "2", .hostLogo = "40", .guestLogo = ""}}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(2);
    waitFor([&] { return list().picturesDone(); });
    // The 500 ms until ready are counted from the moment the pictures have settled.
    const double answered = now();
    // (host frame, guest frame) per cell: n shows frame n + 1; 0, empty and
    // a number beyond the set show the blank first frame.
    const std::vector<std::pair<int, int>> frames = {{6, 1}, {1, 1}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameOf(cell(i), "photoHost_mc"), frames[i].first);
        EXPECT_EQ(frameOf(cell(i), "photoGuest_mc"), frames[i].second);
        EXPECT_FALSE(spinnerVisible(cell(i), "photoHost_mc"));
        EXPECT_FALSE(spinnerVisible(cell(i), "photoGuest_mc"));
        EXPECT_EQ(pictureIn(cell(i), "photoHost_mc"), nullptr) << "nothing downloaded";
    }
    // At 480 ms the list is not ready and the loading bar still shows; another 40 ms takes it past
    // 500, and the 540 bound keeps the step tight.
    session->advance(480);
    EXPECT_FALSE(list().ready());
    EXPECT_TRUE(liveOn().getChildByName("preloaderBar_mc")->visible());
    session->advance(40);
    ASSERT_TRUE(list().ready()) << "scrollable 500 ms after the answer";
    EXPECT_LT(now() - answered, 540);
    EXPECT_FALSE(liveOn().getChildByName("preloaderBar_mc")->visible());
    session->advance(520);
    EXPECT_DOUBLE_EQ(list().box()->alpha(), 1);
}

TEST_F(ScoresTest, AddressLogosDownloadOneAtATimeAndAFailedOneMovesTheChainOn) {
    // The chain goes host then guest, card by card: it blocks on the first host logo, a missing
    // picture fails, and the second card's built-in logo 3 shows frame 4 only once the chain gets
    // there.
    fake.answer(kOp, matches({{.id = "1",
                               .hostLogo = fake.picture("held1.png"),
                               .guestLogo = fake.picture("missing.png")},
                              {.id = "2", .hostLogo = "3", .guestLogo = fake.picture("ok2.png")}}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(2);
    session->advance(1000);
    // The first host logo is held by the service: the chain waits there.
    EXPECT_EQ(list().picturesSettled(), 0u);
    EXPECT_EQ(frameOf(cell(1), "photoHost_mc"), 1) << "the chain has not reached cell 1";
    EXPECT_FALSE(list().ready());
    // Once the held logo is released the chain moves on, and the missing picture's failure does
    // not stop it.
    fake.releaseHeldPictures();
    waitUntilReady(list());
    EXPECT_NE(pictureIn(cell(0), "photoHost_mc"), nullptr);
    EXPECT_EQ(pictureIn(cell(0), "photoGuest_mc"), nullptr) << "the missing logo shows nothing";
    EXPECT_EQ(frameOf(cell(1), "photoHost_mc"), 4);
    EXPECT_NE(pictureIn(cell(1), "photoGuest_mc"), nullptr);
}

TEST_F(ScoresTest, ATapOpensTheTappedMatchAndATapOnNoMatchDoesNothing) {
    // "abc" is no number, so its card cannot open a match; the fake answers the two details calls
    // too, for the page the third tap opens.
    fake.answer(kOp, matches({{.id = "71"}, {.id = "abc"}, {.id = "517"}}));
    fake.answer(kReports, FakeService::list({}));
    fake.answer(kBoard, FakeService::text("A@@B@@1@@2@@0@@0@@1@@16:00"));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(3);
    waitUntilReady(list());
    // The list box starts at 287 and rows are 180 high, so 287 + 180 + 90 is the middle of the
    // second card.
    tap(320, 287 + 180 + 90);  // the second match has no number
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive);
    // 400 falls between 360 and 540, the span of the third card.
    tap(320, 287 + 400);  // 400 in the column: the third cell
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo);
    // The navigation path gets the details page, and its data is the tapped match's id.
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 9, 15}));
    EXPECT_EQ(shell().backListData().back(), 517);
    EXPECT_EQ(details()._idData, 517);
    waitFor([&] { return !fake.calls(kReports).empty() && !fake.calls(kBoard).empty(); });
    EXPECT_TRUE(carriesInOrder(fake.calls(kReports)[0], {testing::kAccessText, "517"}));
    // The reports request carries no version, unlike the scoreboard request checked next.
    EXPECT_EQ(fake.calls(kReports)[0].find(">2.0<"), std::string::npos) << "no version";
    EXPECT_TRUE(carriesInOrder(fake.calls(kBoard)[0], {testing::kAccessText, "517", "2.0"}));
}

TEST_F(ScoresTest, ATapBelowTheLastMatchDoesNothing) {
    fake.answer(kOp, matches({{.id = "8"}, {.id = "9"}}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(2);
    waitUntilReady(list());
    // Two rows end at 360, so a tap 400 down the column lands below the last card.
    tap(320, 287 + 400);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive);
    EXPECT_TRUE(liveOn().updateTimer().running()) << "the page still refreshes";
}

TEST_F(ScoresTest, TheListAsksEveryMinuteAndNothingOnceThePageHasGone) {
    fake.answer(kOp, matches({{.id = "1"}}));
    startClientOn(fake.hostPort());
    openLive(4);
    waitForRows(1);
    const double opened = now();
    // Runs up to 59 s after the list opened, one second before the first refresh: only the opening
    // call has been made.
    elapse(59000 - (now() - opened));
    EXPECT_EQ(fake.calls(kOp).size(), 1u);
    // The extra 1.5 s crosses the minute, so the second call goes out, again with the same group
    // and version.
    session->advance(1500);
    waitFor([&] { return fake.calls(kOp).size() == 2; });
    EXPECT_TRUE(carriesInOrder(fake.calls(kOp)[1], {testing::kAccessText, "4", "2.0"}));
    elapse(60000);
    waitFor([&] { return fake.calls(kOp).size() == 3; });

    // Back to the main menu: the page goes, and with it every refresh.
    const platform::Liveness page(liveOn());
    tapCentre(shell().back_mc);
    session->advance(1000);
    EXPECT_FALSE(page.alive());
    elapse(180000);
    session->settle(2000);
    EXPECT_EQ(fake.calls(kOp).size(), 3u);
}

TEST_F(ScoresTest, ARefreshReplacesTheListAndKeepsThePlaceOfAListOfTheSameLength) {
    std::vector<Match> six;
    for (int i = 0; i < 6; ++i) six.push_back({.id = std::to_string(10 + i)});
    fake.answer(kOp, matches(six));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(6);
    waitUntilReady(list());
    // Drag the list up by about a cell and a half and let it come to rest.
    session->stage().pointerDown(320, 700);
    for (int y = 690; y >= 430; y -= 10) {
        session->stage().pointerMove(320, y);
        session->frame();
    }
    session->advance(200);
    session->stage().pointerUp(320, 430);
    session->advance(3000);
    const double place = list().scroller()->scrollPosition();
    ASSERT_GT(place, 100);

    // The next answer has the same six matches, one with a new score.
    six[4].hostGoals = "1";
    fake.answer(kOp, matches(six));
    const platform::Liveness oldBox(*list().box());
    nextMinute(list());
    EXPECT_FALSE(oldBox.alive()) << "the old box goes with its cells and scroller";
    EXPECT_EQ(boxesOn(liveOn(), assets::cls::ScoreLoaderBox), 1);
    EXPECT_EQ(list().rows(), 6u);
    EXPECT_EQ(textOf(cell(4), "hostRe_txt"), title("1"));
    EXPECT_DOUBLE_EQ(list().scroller()->scrollPosition(), place) << "the reader keeps the place";

    // A list of another length starts at its top.
    six.pop_back();
    fake.answer(kOp, matches(six));
    nextMinute(list());
    EXPECT_EQ(boxesOn(liveOn(), assets::cls::ScoreLoaderBox), 1);
    EXPECT_EQ(list().rows(), 5u);
    EXPECT_DOUBLE_EQ(list().scroller()->scrollPosition(), 0);
}

TEST_F(ScoresTest, ARefreshShowsItsScoresAtOnceAndTakesTapsWhileItsLogosStillCome) {
    std::vector<Match> first, second;
    for (int i = 0; i < 30; ++i) {
        // The first list's number logos settle at once; the second list's goals run 1 to 7, so
        // cards 0, 1 and 2 show 1, 2 and 3.
        first.push_back({.id = std::to_string(100 + i), .hostLogo = "1", .hostGoals = "0"});
        // The refresh's logos are held by the service: they never come.
        second.push_back({.id = std::to_string(200 + i),
                          .hostLogo = fake.picture("held" + std::to_string(i) + ".png"),
                          .hostGoals = std::to_string(i % 7 + 1)});
    }
    fake.answer(kOp, matches(first));
    fake.answer(kReports, FakeService::list({}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(30);
    waitUntilReady(list());
    const platform::Liveness shown(*list().box());
    fake.answer(kOp, matches(second));
    // A minute on, the refresh is answered (stage time stands still while it
    // travels).
    runUntil([&] { return fake.answered(kOp) == 2; }, 61000);
    // On the frame of its answer: the new scores show, ready, at full
    // opacity, in the one list box there is.
    const double answered = now();
    waitFor([&] { return !shown.alive(); });
    // The swap happens with no stage time passing after the answer.
    EXPECT_EQ(now(), answered);
    ASSERT_TRUE(list().ready());
    EXPECT_EQ(boxesOn(liveOn(), assets::cls::ScoreLoaderBox), 1);
    EXPECT_TRUE(list().box()->visible());
    EXPECT_DOUBLE_EQ(list().box()->alpha(), 1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(textOf(cell(i), "hostRe_txt"), title(std::to_string(i % 7 + 1))) << i;
    // A frame later the first logo's transfer is under way; every card shows
    // its spinner.
    session->frame();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(spinnerVisible(cell(i), "photoHost_mc")) << "its logo is still coming";
    EXPECT_FALSE(list().picturesDone());
    // Taps name the new list's matches.
    tap(320, 287 + 200);  // the second card
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo);
    EXPECT_EQ(shell().backListData().back(), 201);
    // Lets the details page's calls finish before the test ends on the page change.
    waitForDetailsCalls();
}

TEST_F(ScoresTest, AnOlderAnswerArrivingAfterANewerOneIsDropped) {
    // The first request's answer, with 0 goals, is held; the next request, a minute later, gets 2
    // goals and is shown first.
    fake.answerNext(kOp, FakeService::held(matches({{.id = "1", .hostGoals = "0"}})));
    fake.answerNext(kOp, matches({{.id = "1", .hostGoals = "2"}}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitFor([&] { return fake.calls(kOp).size() == 1; });
    session->advance(60000);
    waitForRows(1);
    waitUntilReady(list());
    EXPECT_EQ(textOf(cell(0), "hostRe_txt"), title("2"));
    // Now the first request's answer leaves the service.
    fake.releaseHeldAnswers();
    waitFor([&] { return fake.answered(kOp) == 2; });
    session->settle(2000);
    // No request is left in flight, so the late answer has been handled by now.
    waitFor([&] { return context().http().inFlight() == 0; });
    // 600 ms is more than the 500 a replacement list would need to be shown.
    session->advance(600);  // a list would be in place by now
    EXPECT_EQ(textOf(cell(0), "hostRe_txt"), title("2")) << "the screen never goes back in time";
}

TEST_F(ScoresTest, AFaultShowsTheMessageAndALaterAnswerShowsTheListUnderIt) {
    // The first call fails and every later one answers two matches.
    fake.answerNext(kOp, FakeService::fault());
    fake.answer(kOp, matches({{.id = "1"}, {.id = "2"}}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitFor([&] { return !textOf(liveOn(), "error_txt").empty(); });
    const std::u16string message = title(pages::CONNECTION_ERROR);
    EXPECT_EQ(textOf(liveOn(), "error_txt"), message);
    // The preloader stays and there are no cells, so the failure leaves the page loading instead
    // of showing an empty list.
    EXPECT_NE(liveOn().getChildByName("preloader_mc"), nullptr) << "still loading";
    EXPECT_EQ(list().cells(), nullptr);
    elapse(60000);
    waitForRows(2);
    waitUntilReady(list());
    EXPECT_EQ(textOf(liveOn(), "error_txt"), message) << "the message stays";
    EXPECT_EQ(liveOn().getChildByName("preloader_mc"), nullptr);
}

TEST_F(ScoresTest, OddRecordsShowWhatTheyHaveAndNothingBreaks) {
    // One full record first, so that carried-over texts are known.
    const std::string full = Match{.id = "5", .competition = "2", .status = "3"}.record();
    // Records: a full one, a single field, three fields, an empty one, a full one with extra
    // fields, and one with empty fields and the unknown status code "q"; "@@" separates the
    // fields.
    fake.answer(kOp, FakeService::list({full, "x", "x@@abc@@یادداشت", "", full + "@@extra@@more",
                                        "y@@zz@@n@@@@@@میزبان@@@@میهمان@@@@q"}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(6);
    waitUntilReady(list());
    const auto& short1 = cell(1);
    EXPECT_EQ(textOf(short1, "host_txt"), u"") << "a missing field shows empty";
    EXPECT_EQ(textOf(short1, "status_txt"), title("پایان نیمه اول")) << "carried over";
    EXPECT_EQ(frameOf(short1, "photoHost_mc"), 1);
    EXPECT_EQ(textOf(cell(2), "extraNote_txt"), title("یادداشت"));
    EXPECT_EQ(textOf(cell(3), "host_txt"), u"");
    EXPECT_EQ(textOf(cell(4), "host_txt"), title("سپیدرود")) << "extra fields are ignored";
    EXPECT_EQ(textOf(cell(5), "host_txt"), title("میزبان"));
    EXPECT_EQ(textOf(cell(5), "status_txt"), title("پایان نیمه اول")) << "code q is unknown";
    // The last record's competition code "zz" names nothing: the title stays
    // empty, as no known code has come yet.
    const auto* bar = liveOn().child<platform::DisplayObjectContainer>("extraNote_mc");
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(textOf(*bar, "groupName_txt"), u"");
    // Rows whose identifier is no number open nothing; the full one does.
    for (double y : {180.0 + 90, 360.0 + 90}) {
        tap(320, 287 + y);
        EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive) << y;
    }
    tap(320, 287 + 90);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo);
    EXPECT_EQ(shell().backListData().back(), 5);
    waitForDetailsCalls();
}

TEST_F(ScoresTest, AnEmptyAnswerShowsAnEmptyReadyListAndKeepsTheTitle) {
    // The first answer sets the bar's title from competition 4; the empty answer after it must
    // keep that title.
    fake.answerNext(kOp, matches({{.id = "1", .competition = "4"}}));
    fake.answer(kOp, FakeService::list({}));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(1);
    waitUntilReady(list());
    nextMinute(list());
    EXPECT_EQ(list().rows(), 0u);
    const auto* bar = liveOn().child<platform::DisplayObjectContainer>("extraNote_mc");
    EXPECT_EQ(textOf(*bar, "groupName_txt"), title("مسابقات تیم ملی"));
    // 400 is 113 below the box's top at 287, where the first card would be; with no rows nothing
    // opens.
    tap(320, 400);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive);
}

// The match details: the report list and the scoreboard.

TEST_F(ScoresTest, FiveReportLinesWithTheirPicturesReadyAtOnce) {
    // Kinds 5 and 2 have their own pictures; kind 1, the out-of-range 10 and the non-number "x"
    // all show frame 1.
    fake.answer(kReports,
                FakeService::list({reportLine("67", "5", "امید شکیبا", "گل برای ستاره خلیج!"),
                                   reportLine("58", "2", "حامد فرهمند", "کارت زرد"),
                                   reportLine("40", "1", "سینا آذرمهر", "موقعیت از دست رفته"),
                                   reportLine("30", "10", "بازبینی", "یک رویداد ناشناخته"),
                                   reportLine("20", "x", "وقت", "نوع رویداد عدد نیست")}));
    fake.answer(kBoard, FakeService::text("A@@B@@1@@2@@0@@0@@1@@16:00"));
    startClientOn(fake.hostPort());
    openDetails(109);
    const auto& box = details().list();
    waitFor([&] { return box.ready(); });
    ASSERT_EQ(box.rows(), 5u);
    EXPECT_DOUBLE_EQ(box.box()->y(), 405);
    EXPECT_DOUBLE_EQ(box.box()->alpha(), 0.5);
    EXPECT_EQ(details().getChildByName("preloader_mc"), nullptr);
    // The event picture of each line: ball, yellow card, none, none, none.
    const std::vector<int> pictures = {5, 2, 1, 1, 1};
    const std::vector<std::string> times = {"67", "58", "40", "30", "20"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& line = dynamic_cast<const platform::MovieClip&>(*box.cell(i));
        // Report lines are 100 apart, so the fifth sits at 400.
        EXPECT_DOUBLE_EQ(line.y(), 100.0 * double(i));
        EXPECT_EQ(line.child<platform::MovieClip>("icons_mc")->currentFrame(), pictures[i]);
        EXPECT_EQ(textOf(line, "time_txt"), reportText(times[i]));
    }
    const auto& first = dynamic_cast<const platform::MovieClip&>(*box.cell(0));
    EXPECT_EQ(textOf(first, "name_txt"), reportText("امید شکیبا"));
    EXPECT_EQ(textOf(first, "info_txt"), reportText("گل برای ستاره خلیج!"));
    session->advance(520);
    EXPECT_DOUBLE_EQ(box.box()->alpha(), 1);
    EXPECT_DOUBLE_EQ(box.scroller()->window().height, 430);
    // 405 + 150 is inside the second line; report lines open nothing.
    tap(320, 405 + 150);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo) << "a tap does nothing";
}

TEST_F(ScoresTest, ShortReportRecordsShowWhatTheyHave) {
    // "12" has only its time; the empty record shows empty; "45@@6" adds kind 6; none of them
    // reach the info field, so info shows empty on every line.
    fake.answer(kReports, FakeService::list({"12", "", "45@@6", "90@@8@@پایان بازی"}));
    fake.answer(kBoard, FakeService::fault());
    startClientOn(fake.hostPort());
    openDetails(3);
    const auto& box = details().list();
    waitFor([&] { return box.ready(); });
    ASSERT_EQ(box.rows(), 4u);
    const std::vector<std::pair<std::string, int>> expected = {
        {"12", 1}, {"", 1}, {"45", 6}, {"90", 8}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& line = dynamic_cast<const platform::MovieClip&>(*box.cell(i));
        EXPECT_EQ(textOf(line, "time_txt"), reportText(expected[i].first));
        EXPECT_EQ(line.child<platform::MovieClip>("icons_mc")->currentFrame(), expected[i].second);
        EXPECT_EQ(textOf(line, "info_txt"), u"");
    }
    EXPECT_TRUE(textOf(details(), "error_txt").empty()) << "a scoreboard fault shows nothing";
}

TEST_F(ScoresTest, TheScoreboardShowsItsMatchAndKeepsAKnownStatus) {
    fake.answer(kReports, FakeService::list({}));
    // Fields: host, guest, host logo, guest logo, host goals, guest goals, status, time. Logos 3
    // and 7 show frames 4 and 8, goals 2 and 1, status 2, time 60.
    fake.answer(kBoard, FakeService::text("A@@B@@3@@7@@2@@1@@2@@60"));
    startClientOn(fake.hostPort());
    openDetails(42);
    MatchTimeBar& board = *details().scoreboard();
    EXPECT_DOUBLE_EQ(board.x(), 70);
    EXPECT_DOUBLE_EQ(board.y(), 225);
    waitFor([&] { return !board.time_txt->text().empty(); });
    EXPECT_EQ(board.host_txt->text(), title("A"));
    EXPECT_EQ(board.guest_txt->text(), title("B"));
    EXPECT_EQ(frameOf(board, "photoHost_mc"), 4);
    EXPECT_EQ(frameOf(board, "photoGuest_mc"), 8);
    EXPECT_FALSE(spinnerVisible(board, "photoHost_mc"));
    EXPECT_FALSE(spinnerVisible(board, "photoGuest_mc"));
    EXPECT_EQ(board.hostRe_txt->text(), title("2"));
    EXPECT_EQ(board.guestRe_txt->text(), title("1"));
    EXPECT_EQ(board.status_txt->text(), title("در حال بازی"));
    EXPECT_EQ(board.time_txt->text(), title("60"));
    EXPECT_EQ(board.hostDownload(), nullptr);
    EXPECT_EQ(board.guestDownload(), nullptr);
    EXPECT_EQ(board.host_txt->x() > board.guest_txt->x(), true) << "the host is on the right";

    // Each step: the service's answer, then what the box shows a minute later.
    struct Step {
        FakeService::Answer answer;
        std::u16string host, status, time;
    };
    // Status 3 shows its own text, unknown status 9 keeps it, a list answer changes nothing, and
    // "C@@D@@5" sets the host and logo 5 (frame 6), leaving the guest logo blank and the time
    // empty.
    const std::vector<Step> steps = {
        {FakeService::text("A@@B@@3@@7@@2@@1@@3@@45"), title("A"), title("پایان نیمه اول"),
         title("45")},
        {FakeService::text("A@@B@@3@@7@@2@@1@@9@@46"), title("A"), title("پایان نیمه اول"),
         title("46")},
        // Not one string: the box stays as it was.
        {FakeService::list({"C@@D@@1@@1@@0@@0@@4@@90"}), title("A"), title("پایان نیمه اول"),
         title("46")},
        // Fewer fields: what is there shows, the rest is empty.
        {FakeService::text("C@@D@@5"), title("C"), title("پایان نیمه اول"), u""},
    };
    for (const auto& step : steps) {
        fake.answer(kBoard, step.answer);
        // Taken before the minute passes, so the wait ends on this step's answer and not on an
        // earlier one.
        const std::size_t asked = fake.answered(kBoard);
        elapse(60000);
        waitFor([&] { return fake.answered(kBoard) > asked; });
        session->settle(1000);
        waitFor([&] { return !context().runtime().busy(); });
        EXPECT_EQ(board.host_txt->text(), step.host);
        EXPECT_EQ(board.status_txt->text(), step.status);
        EXPECT_EQ(board.time_txt->text(), step.time);
    }
    EXPECT_EQ(frameOf(board, "photoHost_mc"), 6);
    EXPECT_EQ(frameOf(board, "photoGuest_mc"), 1) << "a missing logo shows the blank frame";
}

TEST_F(ScoresTest, AnOlderScoreboardAnswerArrivingAfterANewerOneIsDropped) {
    fake.answer(kReports, FakeService::list({}));
    fake.answerNext(kBoard, FakeService::held(FakeService::text("OLD@@B@@1@@2@@0@@0@@2@@10")));
    fake.answer(kBoard, FakeService::text("NEW@@B@@1@@2@@1@@0@@2@@11"));
    startClientOn(fake.hostPort());
    openDetails(42);
    MatchTimeBar& board = *details().scoreboard();
    // The first request waits at the service; the page's next request asks
    // the scoreboard again, as it does every minute.
    waitFor([&] { return fake.calls(kBoard).size() == 1; });
    // A direct init sends a second scoreboard request while the first is still held, as the
    // minute's refresh would.
    board.init();
    waitFor([&] { return board.host_txt->text() == title("NEW"); });
    // The held older answer now arrives after the newer one and must not overwrite it.
    fake.releaseHeldAnswers();
    waitFor([&] { return fake.answered(kBoard) == 2; });
    // Whatever is still on its way arrives before this holds.
    waitFor([&] { return context().http().inFlight() == 0; });
    session->settle(1000);
    EXPECT_EQ(board.host_txt->text(), title("NEW"));
    EXPECT_EQ(board.hostRe_txt->text(), title("1"));
}

TEST_F(ScoresTest, AScoreboardLogoAddressIsDownloadedAgainAndReplacesThePictureBefore) {
    fake.answer(kReports, FakeService::list({}));
    // The host logo is a picture address; guest logo 2 shows frame 3.
    fake.answer(kBoard, FakeService::text("A@@B@@" + fake.picture("ok1.png") + "@@2@@0@@0@@2@@10"));
    startClientOn(fake.hostPort());
    openDetails(42);
    MatchTimeBar& board = *details().scoreboard();
    waitFor([&] { return pictureIn(board, "photoHost_mc") != nullptr; });
    EXPECT_EQ(frameOf(board, "photoGuest_mc"), 3);
    for (int minute = 0; minute < 3; ++minute) {
        const std::size_t asked = fake.answered(kBoard);
        // Each minute the address is downloaded again; a count of one shows the new picture
        // replaced the previous one.
        elapse(60000);
        waitFor([&] { return fake.answered(kBoard) > asked; });
        session->settle(1000);
        waitFor([&] { return !context().runtime().busy(); });
        EXPECT_EQ(picturesIn(board, "photoHost_mc"), 1) << "one picture, downloaded again";
    }
    // A number after an address shows the built-in logo, not the old picture.
    fake.answer(kBoard, FakeService::text("A@@B@@4@@2@@0@@0@@2@@14"));
    elapse(60000);
    waitFor([&] { return board.time_txt->text() == title("14"); });
    EXPECT_EQ(picturesIn(board, "photoHost_mc"), 0);
    EXPECT_EQ(frameOf(board, "photoHost_mc"), 5);
}

TEST_F(ScoresTest, TheDetailsAskEveryMinuteAndNothingOnceThePageHasGone) {
    fake.answer(kOp, matches({{.id = "1"}}));
    fake.answer(kReports, FakeService::list({reportLine("1", "7", "سوت آغاز", "بازی آغاز شد.")}));
    fake.answer(kBoard, FakeService::text("A@@B@@1@@2@@0@@0@@2@@1"));
    startClientOn(fake.hostPort());
    openLive(1);
    waitForRows(1);
    waitUntilReady(list());
    // 287 + 90 is the middle of the only card.
    tap(320, 287 + 90);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLiveInfo);
    waitFor([&] { return fake.calls(kReports).size() == 1 && fake.calls(kBoard).size() == 1; });
    elapse(61000);
    // The scoreboard may have been asked more than twice, so only the report count is pinned.
    waitFor([&] { return fake.calls(kReports).size() == 2 && fake.calls(kBoard).size() >= 2; });

    const platform::Liveness page(details());
    tapCentre(shell().back_mc);
    session->advance(1000);
    EXPECT_FALSE(page.alive());
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::ScoreLive) << "back to the list";
    // What was sent before the page went has reached the service by now.
    quiet();
    const std::size_t reports = fake.calls(kReports).size(), boards = fake.calls(kBoard).size();
    elapse(180000);
    session->settle(2000);
    EXPECT_EQ(fake.calls(kReports).size(), reports);
    EXPECT_EQ(fake.calls(kBoard).size(), boards);
}

}  // namespace
}  // namespace tandemlark
