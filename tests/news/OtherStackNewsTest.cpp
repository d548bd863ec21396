// The news pages against the live service published by another SOAP stack:
// a description split over imported documents and answers that give every
// value by reference. The screens must be those the reference service gives.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "support/LiveFixture.h"
#include "support/RpcEncodedFront.h"

namespace tandemlark {
namespace {

using testing::LiveFixture;
using testing::RpcEncodedFront;

// The news list at rest and the first article at rest, as drawn.
struct Screens {
    platform::PicturePtr list;
    platform::PicturePtr article;
};

// Whether two drawings are the same, pixel for pixel; where they first
// differ when not.
::testing::AssertionResult samePixels(const platform::Picture& a, const platform::Picture& b) {
    const SDL_Surface* sa = a.surface();
    const SDL_Surface* sb = b.surface();
    if (sa->w != sb->w || sa->h != sb->h || sa->format->format != sb->format->format)
        return ::testing::AssertionFailure() << "the drawings differ in size or format";
    const int rowBytes = sa->w * sa->format->BytesPerPixel;
    for (int y = 0; y < sa->h; ++y) {
        const auto* ra = static_cast<const Uint8*>(sa->pixels) + y * sa->pitch;
        const auto* rb = static_cast<const Uint8*>(sb->pixels) + y * sb->pitch;
        if (std::memcmp(ra, rb, std::size_t(rowBytes)) != 0)
            return ::testing::AssertionFailure() << "the drawings first differ in row " << y;
    }
    return ::testing::AssertionSuccess();
}

class OtherStackNewsTest : public LiveFixture {
  protected:
    // Opens the news from the main menu, lets the list and its pictures come
    // to rest, then opens the first article and lets it come to rest.
    void visitNews(const std::string& prefix, Screens& screens) {
        reachMainMenu();
        tapCentre(shell().currentPage()->getChildByName("page6"));
        auto* news = dynamic_cast<NewsList*>(shell().currentPage());
        ASSERT_NE(news, nullptr) << "the news list opens";
        waitFor([&] {
            return news->kernelCells() != nullptr && news->scrollMotion() == nullptr &&
                   news->photosLoaded();
        });
        session->advance(1100);
        ASSERT_GT(testing::rowCells(news->list()).size(), 3u);
        screenshot(prefix + "-news-list.png");
        screens.list = session->renderer().snapshot();
        tap(320, 287 + 90);
        auto* article = dynamic_cast<NewsKernel*>(shell().currentPage());
        ASSERT_NE(article, nullptr) << "the first article opens";
        waitFor([&] { return article->getChildByName("preloader_mc") == nullptr; });
        session->settle(3000);
        session->advance(1000);
        screenshot(prefix + "-news-article.png");
        screens.article = session->renderer().snapshot();
    }

    // Ends the session and its service, so that the next starts afresh (the
    // article's view count is the store's own).
    void endSession() {
        session.reset();
        service->stop();
        service.reset();
    }
};

TEST_F(OtherStackNewsTest, NewsLooksTheSameAsOnTheReferenceService) {
    startClient();
    Screens reference;
    ASSERT_NO_FATAL_FAILURE(visitNews("reference", reference));
    endSession();

    // A fresh reference service behind the rpc/encoded front.
    refservice::ServiceOptions options;
    options.listenHost = "127.0.0.1";
    options.listenPort = 0;
    options.keepAliveSeconds = 1;
    options.accessText = testing::kAccessText;
    service = std::make_unique<refservice::RefService>(options);
    ASSERT_FALSE(service->start());
    service->serveInBackground();
    RpcEncodedFront front(service->port());
    startClientOn(front.hostPort());
    Screens other;
    ASSERT_NO_FATAL_FAILURE(visitNews("rpc-encoded", other));

    // The description came in three documents, and the answers by reference.
    for (const char* query : {"wsdl", "wsdl=wsdl0", "xsd=xsd0"})
        EXPECT_GE(front.fetches(query), 1) << query;
    EXPECT_GE(front.answersByReference(), 4) << "login, version, news list, article";

    ASSERT_TRUE(reference.list && other.list && reference.article && other.article);
    EXPECT_TRUE(samePixels(*reference.list, *other.list)) << "the news list";
    EXPECT_TRUE(samePixels(*reference.article, *other.article)) << "the article";
    session.reset();
}

}  // namespace
}  // namespace tandemlark
