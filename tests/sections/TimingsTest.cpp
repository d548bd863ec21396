// The client's timings, each from both sides: a refresh, a wait or a fade
// must not come before its time and must have come (and, for a fade, ended)
// right after it. Stage time moves on only while no transfer is in flight, so
// no answer on its way ever times out here.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "assets/ClassNames.h"
#include "clubs/FCInfo.h"
#include "news/NewsKernel.h"
#include "sections/SectionsFixture.h"
#include "shell/LineMenu.h"
#include "support/CaseName.h"
#include "support/FadeCheck.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::SectionsTest;

constexpr double kFrameMs = 1000.0 / 60;
// Far enough from a time to tell before from after, with frames of 1/60 s.
constexpr double kMargin = 50;

// ---------------------------------------------------------------------------
// Refreshes: a live page (or the scoreboard on its own) asks again a minute
// after it last asked.

struct Refresh {
    const char* what;
    double page, data;  // 0: the scoreboard on its own, made by the test
    const char* operation;
    double periodMs;
};

void PrintTo(const Refresh& c, std::ostream* os) {
    *os << c.what;
}

class RefreshTest : public SectionsTest, public ::testing::WithParamInterface<Refresh> {
  protected:
    std::size_t askedAt(double ms) {
        elapse(start + ms - now());
        quiet();
        return fake.calls(GetParam().operation).size();
    }
    double start = 0;
};

TEST_P(RefreshTest, AsksAgainEveryPeriodAndNotBefore) {
    const Refresh& c = GetParam();
    fake.answer("GetLiveMatchesByVer",
                FakeService::list({"71@@1@@-@@11@@12@@a@@1@@b@@2@@2@@-@@-@@0@@0"}));
    fake.answer("GetMatchReports", FakeService::list({}));
    fake.answer("GetMatchDetailsByVer", FakeService::text("a@@b@@1@@2@@0@@0@@2@@45"));
    startClientOn(fake.hostPort());
    reachMainMenu();
    quiet();
    std::unique_ptr<MatchTimeBar> board;
    start = now();
    if (c.page) {
        requestPage(c.page, c.data);
    } else {
        board = std::make_unique<MatchTimeBar>(context());
        board->_idData = 42;
        board->init();
    }
    EXPECT_EQ(askedAt(0), 1u);
    for (int minute = 1; minute <= 2; ++minute) {
        SCOPED_TRACE(minute);
        EXPECT_EQ(askedAt(minute * c.periodMs - kMargin), std::size_t(minute)) << "not before";
        EXPECT_EQ(askedAt(minute * c.periodMs + kMargin), std::size_t(minute) + 1) << "on time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RefreshTest,
    ::testing::Values(Refresh{"live matches", 9, 4, "GetLiveMatchesByVer", 60000},
                      Refresh{"match details", 15, 71, "GetMatchReports", 60000},
                      Refresh{"scoreboard on its own", 0, 0, "GetMatchDetailsByVer", 60000}),
    testing::NameByWhat());

// ---------------------------------------------------------------------------
// Waits and fades: once the answer (or the list's last picture) is in, a
// list becomes ready after its wait and fades to full opacity.

struct Fade {
    const char* what;
    double page, data;
    const char* operation;
    const char* record;  // one record of the answer; "PIC/" for the test service's pictures
    bool oneString;
    double waitMs;   // from the last picture (or the answer) to the start of the fade
    double from;     // the opacity the fade starts at
    double seconds;  // its length; 0 for none (the opacity stays)
};

void PrintTo(const Fade& c, std::ostream* os) {
    *os << c.what;
}

class FadeTest : public SectionsTest, public ::testing::WithParamInterface<Fade> {
  protected:
    // What fades on the page shown.
    platform::DisplayObject* faded() {
        auto* p = page();
        if (auto* list = dynamic_cast<ListPage*>(p)) return list->list().box();
        if (auto* details = dynamic_cast<ScoreLiveInfo*>(p)) return details->list().box();
        if (auto* clubs = dynamic_cast<FCList*>(p)) return clubs->list().box();
        if (auto* groups = dynamic_cast<MatchGroups*>(p)) return groups->list().box();
        if (dynamic_cast<SmallPhotoList*>(p)) return p->getChildByName(assets::cls::ScoreLoaderBox);
        return p ? p->getChildByName("listLoader_mc") : nullptr;
    }
    // Whether the page's list (if it has one) is ready.
    bool ready() {
        auto* p = page();
        if (auto* list = dynamic_cast<ListPage*>(p)) return list->list().ready();
        if (auto* details = dynamic_cast<ScoreLiveInfo*>(p)) return details->list().ready();
        if (auto* clubs = dynamic_cast<FCList*>(p)) return clubs->list().ready();
        return true;
    }
    bool picturesIn() {
        auto* p = page();
        if (auto* list = dynamic_cast<ListPage*>(p)) return list->list().picturesDone();
        if (auto* clubs = dynamic_cast<FCList*>(p)) return clubs->list().picturesDone();
        return true;
    }
};

TEST_P(FadeTest, TheWaitAndTheFadeTakeTheirTime) {
    const Fade& c = GetParam();
    const std::string record = withPictures(c.record);
    fake.answer(c.operation, c.oneString ? FakeService::text(record) : FakeService::list({record}));
    fake.answer("GetMatchDetailsByVer", FakeService::text("a@@b@@1@@2@@0@@0@@2@@45"));
    startClientOn(fake.hostPort());
    openPage(c.page, c.data);
    // The answer and the pictures arrive while stage time stands still.
    waitFor([&] { return page()->getChildByName("preloader_mc") == nullptr; });
    waitFor([&] { return picturesIn(); });
    const double in = now();
    ASSERT_NE(faded(), nullptr);
    auto alpha = [this] {
        auto* f = faded();
        return f ? f->alpha() : -1.0;
    };

    // The wait: the list stays as it is until its time.
    while (!ready()) {
        EXPECT_DOUBLE_EQ(alpha(), c.from);
        ASSERT_LT(now() - in, c.waitMs) << "ready by the end of the wait";
        session->frame();
    }
    const double start = now();
    EXPECT_GE(start - in, c.waitMs) << "not ready before the end of the wait";
    EXPECT_LT(start - in, c.waitMs + kFrameMs);

    if (c.seconds > 0) {
        testing::expectFade(*session, alpha, c.from, 1, start, c.seconds);
    } else {
        session->advance(2000);
        EXPECT_DOUBLE_EQ(alpha(), c.from) << "no fade";
    }
    quiet();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FadeTest,
    ::testing::Values(
        Fade{"news list", 6, 0, "GetNews", "PIC/ok1.png@@-@@-@@-@@1@@-", false, 500, 0.5, 0.5},
        Fade{"news article", 12, 5, "GetNewsDetail", "PIC/ok1.png@@-@@-@@-@@-", true, 0, 0, 0.5},
        Fade{"photo albums", 7, 0, "GetAlbums", "1@@-@@PIC/ok1.png@@-", false, 500, 0.5, 0.5},
        Fade{"album thumbnails", 13, 1, "GetAlbumImages", "p@@-@@PIC/ok1.png@@PIC/ok2.png@@-",
             false, 0, 0.5, 0},
        Fade{"live matches", 9, 1, "GetLiveMatchesByVer",
             "71@@1@@-@@11@@12@@a@@1@@b@@2@@2@@-@@-@@0@@0", false, 500, 0.5, 0.5},
        Fade{"match report", 15, 71, "GetMatchReports", "1@@5@@-@@-", false, 0, 0.5, 0.5},
        Fade{"match groups", 3, 0, "GetMatchGroups", "1@@-@@PIC/ok1.png", false, 0, 0, 1},
        Fade{"league table", 5, 0, "GetLeagueTable", "-@@1@@2@@3@@4@@5@@6@@7@@8@@9", false, 0, 0,
             0.5},
        Fade{"club list", 4, 0, "GetClubsListByVer", "1@@-@@5", false, 0, 0.5, 0.5},
        Fade{"club details", 10, 1, "GetClubDetailByVer", "-@@5@@-", true, 0, 0, 0.5}),
    testing::NameByWhat());

// ---------------------------------------------------------------------------
// The shell: the slides of a page change and the bottom bar's fade.

class ShellTimingsTest : public SectionsTest {};

TEST_F(ShellTimingsTest, ASectionComesInWithItsHeaderOverASecondAndThePageBeforeLeavesInHalfOne) {
    fake.answer("GetNews", FakeService::list({}));
    fake.answer("GetLeagueTable", FakeService::list({}));
    startClientOn(fake.hostPort());
    reachMainMenu();
    LineMenu& bar = *shell().lineMenu_mc;
    auto alphaOf = [](platform::DisplayObject* o) { return [o] { return o->alpha(); }; };
    // A page's own values; those of a page that has gone as where it went.
    auto ofPage = [](platform::DisplayObject* p, double (platform::DisplayObject::*get)() const,
                     double gone) {
        const platform::Liveness life(*p);
        return [p, get, gone, life] { return life.alive() ? (p->*get)() : gone; };
    };
    auto tint = [&bar](int tab) {
        return [&bar, tab] { return bar.pageTab(tab).tint().strength; };
    };
    using X = double (platform::DisplayObject::*)() const;
    const X x = &platform::DisplayObject::x, alpha = &platform::DisplayObject::alpha;

    // From the main menu to the news: the line menu, the back button and the
    // small logo come in, the large logo goes, tab 6 turns white; the new
    // page slides in from the right while the menu slides out to the left.
    platform::MovieClip* menu = page();
    double start = now();
    requestPage(6);
    platform::MovieClip* news = page();
    EXPECT_DOUBLE_EQ(bar.y(), 115);
    EXPECT_DOUBLE_EQ(shell().back_mc->y(), 865);
    testing::expectFades(*session,
                         {{alphaOf(&bar), 0, 1},
                          {alphaOf(shell().back_mc), 0, 1},
                          {alphaOf(shell().logo1_mc), 1, 0},
                          {alphaOf(shell().logo2_mc), 0, 1},
                          {tint(6), 0, 1},
                          {ofPage(news, x, 0), 640, 0},
                          {ofPage(news, alpha, 1), 0, 1},
                          {ofPage(menu, x, -640), 0, -640, 0.5},
                          {ofPage(menu, alpha, 0), 1, 0, 0.5}},
                         start, 1);
    EXPECT_EQ(bar.pageTab(6).tint().rgb, 0xffffffu);

    // Tab 5 of the line menu: it turns white and tab 6 loses its tint while
    // the table replaces the news.
    const platform::Rectangle b = bar.pageTab(5).getBounds(nullptr);
    const platform::Point centre = bar.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
    session->stage().pointerDown(centre.x, centre.y);
    session->frame();
    start = now();
    session->stage().pointerUp(centre.x, centre.y);
    platform::MovieClip* table = page();
    ASSERT_NE(table, news);
    EXPECT_DOUBLE_EQ(bar.louk->x(), 358.1) << "the cover lies over the tab";
    testing::expectFades(*session,
                         {{tint(5), 0, 1},
                          {tint(6), 1, 0},
                          {alphaOf(&bar), 1, 1},
                          {ofPage(table, x, 0), 640, 0},
                          {ofPage(news, x, -640), 0, -640, 0.5}},
                         start, 1);
    quiet();
}

TEST_F(ShellTimingsTest, TheBottomBarFadesInOverASecondWithTheMainMenu) {
    startClientOn(fake.hostPort());
    waitFor([&] { return page() != nullptr; });
    while (page()->name() != assets::cls::MainMenu) {
        EXPECT_DOUBLE_EQ(shell().adver_mc->alpha(), 0);
        session->frame();
    }
    testing::expectFade(
        *session, [&] { return shell().adver_mc->alpha(); }, 0, 1, now(), 1);
}

}  // namespace
}  // namespace tandemlark
