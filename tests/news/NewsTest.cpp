/*
 * Tests that drive the client through the news list and its article pages, with the answers to
 * GetNews and GetNewsDetail scripted on a FakeService or, in the last test, taken from the default
 * service. Each test queues its answers with fake.answer before startClientOn, then reaches the
 * list through the main menu and waits on page state, because network replies arrive on their own
 * while stage time moves only through session->advance. waitForCells and waitForChainEnd must run
 * in that order: cells first, then every photo in with no scroller made yet. Cells are checked by
 * position, by text field contents and by the loader box's alpha.
 */
#include <gtest/gtest.h>

#include "assets/ClassNames.h"
#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "support/FakeService.h"
#include "support/LiveFixture.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::LiveFixture;

// The text style list cells use; shown() renders a raw field with it so expectations match what
// the page draws.
constexpr pages::FarsiStyle kListStyle{35, false, false};
constexpr pages::FarsiStyle kArticleStyle{50, false, false};

// Builds one service record from its fields in order.
constexpr auto record = FakeService::record;

class NewsTest : public LiveFixture {
  protected:
    // Every field of an item differs from the others and from other items'.
    std::string newsItem(const std::string& photo, const std::string& id) {
        // Fields in order: photo, date, title, summary, id and view count. For id "11" the date is
        // "1403/08/11" and the count is "1211", so no two cells share a text.
        return record(
            {photo, "1403/08/" + id, "عنوان خبر " + id, "خلاصه خبر شماره " + id, id, "12" + id});
    }
    // A field as the page shows it.
    std::u16string shown(const std::string& text, pages::FarsiStyle style) {
        return testing::farsi(text, style);
    }
    void openNews() {
        reachMainMenu();
        // The main menu's "page6" child leads to the news list, which news() then casts to.
        tapCentre(shell().currentPage()->getChildByName("page6"));
    }
    // A reference dynamic_cast throws std::bad_cast if the current page is not a NewsList.
    NewsList& news() { return dynamic_cast<NewsList&>(*shell().currentPage()); }
    void waitForCells() {
        waitFor([&] { return news().kernelCells() != nullptr; });
    }
    // Network first, stage time standing still; then whole frames.
    void waitForChainEnd() {
        waitFor([&] {
            auto* cells = news().kernelCells();
            // This holds in the gap after the last photo settles and before the list makes its
            // scroller 500 ms later, so callers can time that delay from here.
            return cells && news().scrollMotion() == nullptr && chainEnded();
        });
    }
    bool chainEnded() { return news().photosLoaded(); }
    // Starts the client on the test service, opens the news and taps the
    // first cell once the list is ready: the article, answered.
    NewsKernel& openFirstArticle() {
        startClientOn(fake.hostPort());
        openNews();
        waitForCells();
        waitForChainEnd();
        // 1100 ms passes the 500 ms settle delay, so the list has its scroller and takes taps.
        session->advance(1100);
        // 287 is the list window's top and cells are 180 high, so 90 into the content is the
        // middle of the first cell.
        tap(320, 287 + 90);
        auto& article = dynamic_cast<NewsKernel&>(*shell().currentPage());
        // The article page drops its preloader once the detail answer is shown.
        waitFor([&] { return article.getChildByName("preloader_mc") == nullptr; });
        return article;
    }
    FakeService fake;
};

TEST_F(NewsTest, ThreeRecordsListThenTheThirdOpensItsArticle) {
    // The "held" picture is withheld until releaseHeldPictures, which keeps the chain waiting on
    // the second cell.
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "11"),
                                              newsItem(fake.picture("held2.png"), "22"),
                                              newsItem(fake.picture("ok3.png"), "517")}));
    fake.answer("GetNewsDetail", FakeService::text(record({fake.picture("ok4.png"), "1403/08/24",
                                                           "عنوان", "متن خبر", "7"})));
    startClientOn(fake.hostPort());
    openNews();
    waitForCells();
    const auto cells = testing::rowCells(news().list());
    ASSERT_EQ(cells.size(), 3u);
    const std::vector<std::string> ids{"11", "22", "517"};
    for (int i = 0; i < 3; ++i) {
        auto* cell = cells[std::size_t(i)];
        // Cells stack 180 apart from the top: 0, 180 and 360.
        EXPECT_DOUBLE_EQ(cell->y(), 180.0 * i);
        const std::string& id = ids[std::size_t(i)];
        auto text = [&](const char* name) {
            return cell->child<platform::TextField>(name)->text();
        };
        EXPECT_EQ(text("date_txt"), shown("1403/08/" + id, kListStyle)) << i;
        EXPECT_EQ(text("title_txt"), shown("عنوان خبر " + id, kListStyle)) << i;
        EXPECT_EQ(text("text_txt"), shown("خلاصه خبر شماره " + id, kListStyle)) << i;
        EXPECT_EQ(text("count_txt"), shown("12" + id, kListStyle)) << i;
    }
    EXPECT_DOUBLE_EQ(news().scoreLoaderBox()->alpha(), 0.5)
        << "half transparent while photos arrive";
    session->advance(1100);  // the second photo is held back by the service
    // The chain loads in order, so the first photo settles while the second still blocks the
    // third.
    waitFor([&] { return news().list().picturesSettled() >= 1; });  // the first photo is in
    EXPECT_EQ(news().scrollMotion(), nullptr);
    EXPECT_DOUBLE_EQ(news().scoreLoaderBox()->alpha(), 0.5);
    screenshot("news-list-loading.png");
    fake.releaseHeldPictures();

    waitForChainEnd();
    // Together with the next advance this traces the delay: at 480 ms after the chain's end there
    // is no scroller yet, and at 520 ms there is one.
    session->advance(480);
    EXPECT_EQ(news().scrollMotion(), nullptr) << "taps wait for the watchdog";
    session->advance(40);
    ASSERT_NE(news().scrollMotion(), nullptr) << "scrollable 500 ms after the last photo";
    session->advance(500);
    // After a further 500 ms the box has faded from half to full opacity.
    EXPECT_DOUBLE_EQ(news().scoreLoaderBox()->alpha(), 1);

    // Content position 365 is in the third cell (the window's top is at 287).
    tap(320, 287 + 365);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::NewsKernel);
    // The tapped cell's id is recorded on the shell's back list, so returning can rebuild the
    // page.
    EXPECT_EQ(shell().backListData().back(), 517);
    waitFor([&] { return !fake.calls("GetNewsDetail").empty(); });
    const std::string call = fake.calls("GetNewsDetail").front();
    // The request must carry the access text, the id and the version "2.0" in that order; a
    // missing one fails before the order checks.
    const auto access = call.find(testing::kAccessText), id = call.find(">517<"),
               version = call.find(">2.0<");
    ASSERT_NE(access, std::string::npos);
    ASSERT_NE(id, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    EXPECT_LT(access, id);
    EXPECT_LT(id, version);

    // The article's fields, each in its own text field.
    auto& article = dynamic_cast<NewsKernel&>(*shell().currentPage());
    waitFor([&] { return article.getChildByName("preloader_mc") == nullptr; });
    auto text = [&](const char* name) {
        return article.listLoader()->child<platform::TextField>(name)->text();
    };
    EXPECT_EQ(text("date_txt"), shown("1403/08/24", kArticleStyle));
    EXPECT_EQ(text("title_txt"), shown("عنوان", kArticleStyle));
    EXPECT_EQ(text("text_txt"), shown("متن خبر", kArticleStyle));
    EXPECT_EQ(text("count_txt"), shown("7", kArticleStyle));
    // The short body fits its window, so no scroller is made.
    EXPECT_EQ(article.textScroller(), nullptr) << "a text that fits does not move";
}

TEST_F(NewsTest, ALongArticleCanBeDraggedToItsLastLine) {
    std::string body;
    for (int i = 1; i <= 60; ++i)
        body += "این جمله شماره " + std::to_string(i) + " از متن خبر است. ";
    body += "پایان";
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "5")}));
    fake.answer(
        "GetNewsDetail",
        FakeService::text(record({fake.picture("ok4.png"), "1403/08/24", "عنوان", body, "7"})));
    NewsKernel& article = openFirstArticle();
    session->advance(1100);
    ScrollMOTION* scroller = article.textScroller();
    ASSERT_NE(scroller, nullptr);
    platform::TextField* text = article.articleText();
    // The text window is 388 high and the body is more than two windows tall, so dragging has
    // somewhere to go.
    EXPECT_DOUBLE_EQ(scroller->window().height, 388);
    EXPECT_GT(text->boxHeight(), 388 * 2);
    screenshot("news-article-long-top.png");

    // Drag the text up, again and again, until it rests.
    for (int k = 0; k < 8; ++k) {
        // Each drag runs from 740 up 33 per frame for ten frames, ending at 410 where the pointer
        // lifts. Eight drags move 2640 in all, more than the text needs, so it must stop at its
        // end.
        session->stage().pointerDown(320, 740);
        session->frame();
        for (int step = 1; step <= 10; ++step) {
            session->stage().pointerMove(320, 740 - 33 * step);
            session->frame();
        }
        session->stage().pointerUp(320, 410);
        session->advance(300);
    }
    session->advance(3000);
    // The clip's top plus the text's height is where the last line ends; resting at the window's
    // height means it sits at the bottom.
    const double bottom = scroller->movingClip()->y() + text->boxHeight();
    EXPECT_NEAR(bottom, scroller->window().height, 1) << "the last line rests at the bottom";
    screenshot("news-article-long-end.png");
}

TEST_F(NewsTest, AFailingPhotoStillLeadsToAReadyList) {
    // The second and third photo addresses are expected to fail; the chain must still end and the
    // list become ready.
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "1"),
                                              newsItem(fake.picture("missing.png"), "2"),
                                              newsItem("ftp://nowhere/x.png", "3"),
                                              newsItem(fake.picture("ok2.png"), "4")}));
    startClientOn(fake.hostPort());
    openNews();
    waitForCells();
    waitForChainEnd();
    // 520 ms is past the 500 ms settle delay after the chain's end.
    session->advance(520);
    ASSERT_NE(news().scrollMotion(), nullptr);
    session->advance(500);
    EXPECT_DOUBLE_EQ(news().scoreLoaderBox()->alpha(), 1);
}

TEST_F(NewsTest, EmptyAnswerShowsTheTitleAndAnEmptyReadyList) {
    fake.answer("GetNews", FakeService::list({}));
    startClientOn(fake.hostPort());
    openNews();
    waitForCells();
    // With no records the page shows its extra note.
    EXPECT_TRUE(news().getChildByName("extraNote_mc")->visible());
    waitForChainEnd();
    session->advance(520);
    ASSERT_NE(news().scrollMotion(), nullptr);
    // With no cells, 400 into the window hits nothing, so no article request is made.
    tap(320, 400);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::NewsList)
        << "a tap on no cell asks for nothing";
}

TEST_F(NewsTest, TapBelowTheLastCellIsIgnored) {
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "1")}));
    startClientOn(fake.hostPort());
    openNews();
    waitForCells();
    waitForChainEnd();
    session->advance(1100);
    // 400 into the content is below the only cell, which spans 0 to 180.
    tap(320, 287 + 400);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::NewsList);
    tap(320, 287 + 90);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::NewsKernel);
}

TEST_F(NewsTest, FaultShowsTheConnectionMessageStopsTheSpinnersAndATapAsksAgain) {
    fake.answer("GetNews", FakeService::fault());
    startClientOn(fake.hostPort());
    openNews();
    auto* message = news().child<platform::TextField>("error_txt");
    waitFor([&] { return !message->text().empty(); });
    // A fault puts the connection message in error_txt and hides the extra note.
    EXPECT_EQ(message->text(), shown(testing::kConnectionMessage, kListStyle));
    EXPECT_FALSE(news().getChildByName("extraNote_mc")->visible());
    auto* spinner = news().child<platform::MovieClip>("preloader_mc");
    auto* barSpinner = news().child<platform::MovieClip>("preloaderBar_mc");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(barSpinner, nullptr);
    for (auto* s : {spinner, barSpinner}) {
        EXPECT_FALSE(s->visible()) << s->name();
        EXPECT_FALSE(s->isPlaying()) << s->name();
    }
    // Once the page has come in, nothing is drawn again.
    session->advance(1100);
    // Once faulted and at rest, the page redraws nothing over three seconds.
    EXPECT_EQ(drawsWhileResting(3000), 0u);

    // A tap on the message asks again; the spinners turn meanwhile.
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "1")}));
    EXPECT_EQ(fake.calls("GetNews").size(), 1u);
    tapCentre(message);
    // The tap clears the message and restarts both spinners until the new answer arrives.
    EXPECT_TRUE(message->text().empty());
    EXPECT_TRUE(spinner->visible() && spinner->isPlaying());
    EXPECT_TRUE(barSpinner->visible() && barSpinner->isPlaying());
    waitForCells();
    EXPECT_EQ(fake.calls("GetNews").size(), 2u);
    EXPECT_EQ(news().child<platform::MovieClip>("preloader_mc"), nullptr) << "the answer is in";
}

TEST_F(NewsTest, OddArticleAnswersShowWhatTheyHave) {
    fake.answer("GetNews", FakeService::list({newsItem(fake.picture("ok1.png"), "5")}));
    // Three malformed detail answers: a two-item list, a text that is a single field, and an empty
    // text. Each must leave the article shown at full opacity with an empty title.
    for (const auto& answer : {FakeService::list({"a", "b"}), FakeService::text("onlyphoto@@1403"),
                               FakeService::text("")}) {
        fake.answer("GetNewsDetail", answer);
        NewsKernel& article = openFirstArticle();
        session->advance(600);
        EXPECT_DOUBLE_EQ(article.listLoader()->alpha(), 1);
        EXPECT_TRUE(article.listLoader()->child<platform::TextField>("title_txt")->text().empty());
        // Ending the session lets the next round's openFirstArticle start a fresh client.
        session.reset();
    }
}

TEST_F(NewsTest, BackFromTheArticleCreatesTheListAgain) {
    // No fake here: the client uses its default service, and later checks expect more than three
    // rows from it.
    startClient();
    openNews();
    waitForCells();
    waitForChainEnd();
    session->advance(1100);
    screenshot("news-list-ready.png");
    // Liveness reports whether the first list page is later destroyed.
    const platform::Liveness first(news());
    tap(320, 287 + 90);
    waitFor([&] { return shell().currentPage()->getChildByName("preloader_mc") == nullptr; });
    session->settle(3000);
    session->advance(1000);
    auto& article = dynamic_cast<NewsKernel&>(*shell().currentPage());
    ASSERT_NE(article.articleText(), nullptr);
    EXPECT_FALSE(article.articleText()->text().empty());
    screenshot("news-article.png");

    tapCentre(shell().back_mc);
    session->advance(600);
    // Going back builds a new list page, resets the back list to {0, 0} and fetches the list
    // again.
    EXPECT_FALSE(first.alive());
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::NewsList);
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0}));
    waitForCells();
    EXPECT_GT(testing::rowCells(news().list()).size(), 3u);
}

}  // namespace
}  // namespace tandemlark
