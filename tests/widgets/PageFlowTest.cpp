// A list page's use of the widgets: cells from the library, their pictures
// loaded one after another (a failed one does not stop the chain), then the
// column handed to a scroller whose taps name the cell.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "platform/Picture.h"
#include "support/Loopback.h"
#include "support/WidgetFixture.h"
#include "widgets/PreloaderPhoto.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

// Cells are stacked this far apart, and a tap's idLink divided by it and floored gives the cell's
// index.
constexpr double kCellHeight = 180;

// What a list page keeps: its column, one loader at a time, its scroller.
struct ListPage {
    ListPage(platform::Context& ctx, net::HttpClient& http)
        : ctx(ctx), http(http), column(std::make_unique<platform::MovieClip>(ctx)) {}
    platform::Context& ctx;
    net::HttpClient& http;
    std::unique_ptr<platform::MovieClip> column;
    std::vector<platform::MovieClip*> holders;
    std::vector<std::string> urls;
    std::unique_ptr<PreloaderPhoto> loader;
    // Index of the cell whose picture loads now; the listeners advance it.
    std::size_t next = 0;
    std::vector<std::string> outcomes;
    // Holds every subscription for the page's life, two per started load.
    std::vector<platform::Listening> heard;

    // Both LOADED_FILE and LOAD_FAILED record the outcome and start the next cell, so one failure
    // does not stop the chain; it ends once next passes the last url.
    void loadNext() {
        if (next >= urls.size()) return;
        platform::MovieClip* holder = holders[next];
        auto* spinner = holder->child<platform::MovieClip>("preloader_mc");
        // Replacing loader from inside its own listener destroys the loader that fired, a pattern
        // PreloaderPhotoTest checks is allowed.
        loader = std::make_unique<PreloaderPhoto>(ctx, http);
        for (const auto* type : {&PreloaderPhoto::LOADED_FILE, &PreloaderPhoto::LOAD_FAILED}) {
            heard.push_back(loader->listen(*type, [this](platform::Event& e) {
                outcomes.push_back(std::string(e.name()));
                ++next;
                loadNext();
            }));
        }
        loader->startLoadFile(urls[next], *holder, *spinner);
    }
};

class PageFlowTest : public testing::WidgetTest {};

TEST_F(PageFlowTest, PictureChainGoesPastAFailureAndTheColumnScrollsAndTaps) {
    ASSERT_TRUE(library.ok()) << library.error();
    const std::string png = testing::pngBytes(110, 110, "#cc3333");
    testing::LoopbackServer server([&](httplib::Server& s) {
        s.set_keep_alive_max_count(1);
        s.Get("/ok.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
    });

    ListPage page(ctx, http);
    for (int i = 0; i < 6; ++i) {
        auto cell = library.create(assets::cls::ListNewsCell);
        ASSERT_NE(cell, nullptr);
        cell->setY(i * kCellHeight);
        auto* holder = cell->child<platform::MovieClip>("newsPhoto_mc");
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->child<platform::MovieClip>("preloader_mc"), nullptr);
        page.holders.push_back(holder);
        // Cell 2 asks for a path the server lacks, so its load fails in the middle of the chain.
        page.urls.push_back(i == 2 ? server.url("/missing.png") : server.url("/ok.png"));
        page.column->addChild(std::move(cell));
    }
    // All cells come from the same class, so holder 2's child count, read before any load, is the
    // baseline: a loaded picture adds one child, a failed one none.
    const int childrenBefore = page.holders[2]->numChildren();
    page.loadNext();
    ASSERT_TRUE(testing::pumpUntil(http, *clock, [&] { return page.outcomes.size() == 6; }));
    EXPECT_EQ(page.outcomes[2], PreloaderPhoto::LOAD_FAILED.text);
    for (int i : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(page.outcomes[i], PreloaderPhoto::LOADED_FILE.text);
        EXPECT_EQ(page.holders[i]->numChildren(), childrenBefore + 1);
        EXPECT_FALSE(page.holders[i]->child<platform::MovieClip>("preloader_mc")->visible());
    }
    EXPECT_EQ(page.holders[2]->numChildren(), childrenBefore);

    // The finished column goes into a scroller at the list box's corner.
    auto& scroller = stage->add(std::make_unique<ScrollMOTION>(library));
    scroller.setX(70);
    scroller.setY(287);
    // Ownership of the column passes to the scroller; page.column is not used after this.
    scroller.configScroll(0, 0, 500, 540, std::move(page.column));
    std::vector<int> tapped;
    platform::Listening tap = scroller.listen(ScrollMOTION::CLICK_LINK, [&](LinkEvent& e) {
        tapped.push_back(int(std::floor(e.idLink / kCellHeight)));
    });
    // Pressing 50 px into the third cell, at stage y 287 + 360 + 50 = 697, with press and release
    // on separate frames, must be reported as a tap on cell 2.
    stage->pointerDown(300, 287 + 2 * kCellHeight + 50);
    frames(1);
    stage->pointerUp(300, 287 + 2 * kCellHeight + 50);
    EXPECT_EQ(tapped, std::vector<int>{2});
}

}  // namespace
}  // namespace tandemlark
