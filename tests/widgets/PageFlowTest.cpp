// A list page's use of the widgets: cells from the library, their pictures
// loaded one after another (a failed one does not stop the chain), then the
// column handed to a scroller whose taps name the cell.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetsFixture.h"
#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "net/Loopback.h"
#include "platform/Picture.h"
#include "widgets/PreloaderPhoto.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

constexpr double kCellHeight = 180;

// What a list page keeps: its column, one loader at a time, its scroller.
struct ListPage : platform::Tracked {
    std::unique_ptr<platform::MovieClip> column = std::make_unique<platform::MovieClip>();
    std::vector<platform::MovieClip*> holders;
    std::vector<std::string> urls;
    std::unique_ptr<PreloaderPhoto> loader;
    std::size_t next = 0;
    std::vector<std::string> outcomes;

    void loadNext() {
        if (next >= urls.size()) return;
        platform::MovieClip* holder = holders[next];
        auto* spinner = holder->child<platform::MovieClip>("preloader_mc");
        loader = std::make_unique<PreloaderPhoto>();
        loader->addEventListener(PreloaderPhoto::LOADED_FILE, *this, [this](platform::Event& e) {
            outcomes.push_back(e.type);
            ++next;
            loadNext();
        });
        loader->addEventListener(PreloaderPhoto::LOAD_FAILED, *this, [this](platform::Event& e) {
            outcomes.push_back(e.type);
            ++next;
            loadNext();
        });
        loader->startLoadFile(urls[next], *holder, *spinner);
    }
};

class PageFlowTest : public testing::StageTest {};

TEST_F(PageFlowTest, PictureChainGoesPastAFailureAndTheColumnScrollsAndTaps) {
    auto& library = assets::Library::shared();
    ASSERT_TRUE(library.ok()) << library.error();
    const std::string png = testing::pngBytes(110, 110, "#cc3333");
    testing::LoopbackServer server([&](httplib::Server& s) {
        s.set_keep_alive_max_count(1);
        s.Get("/ok.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
    });

    ListPage page;
    for (int i = 0; i < 6; ++i) {
        auto cell = library.create(assets::cls::ListNewsCell);
        ASSERT_NE(cell, nullptr);
        cell->setY(i * kCellHeight);
        auto* holder = cell->child<platform::MovieClip>("newsPhoto_mc");
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->child<platform::MovieClip>("preloader_mc"), nullptr);
        page.holders.push_back(holder);
        page.urls.push_back(i == 2 ? server.url("/missing.png") : server.url("/ok.png"));
        page.column->addChild(std::move(cell));
    }
    const int childrenBefore = page.holders[2]->numChildren();
    page.loadNext();
    ASSERT_TRUE(testing::pumpUntil(*clock, [&] { return page.outcomes.size() == 6; }));
    EXPECT_EQ(page.outcomes[2], PreloaderPhoto::LOAD_FAILED);
    for (int i : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(page.outcomes[i], PreloaderPhoto::LOADED_FILE);
        EXPECT_EQ(page.holders[i]->numChildren(), childrenBefore + 1);
        EXPECT_FALSE(page.holders[i]->child<platform::MovieClip>("preloader_mc")->visible());
    }
    EXPECT_EQ(page.holders[2]->numChildren(), childrenBefore);

    // The finished column goes into a scroller at the list box's corner.
    auto& scroller = stage->add(std::make_unique<ScrollMOTION>());
    scroller.setX(70);
    scroller.setY(287);
    scroller.configScroll(0, 0, 500, 540, std::move(page.column));
    std::vector<int> tapped;
    scroller.addEventListener(ScrollMOTION::CLICK_LINK, page, [&](platform::Event&) {
        tapped.push_back(int(std::floor(scroller._idLink / kCellHeight)));
    });
    stage->pointerDown(300, 287 + 2 * kCellHeight + 50);
    frames(1);
    stage->pointerUp(300, 287 + 2 * kCellHeight + 50);
    EXPECT_EQ(tapped, std::vector<int>{2});
}

}  // namespace
}  // namespace tandemlark
