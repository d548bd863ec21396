// The pieces list pages are built from: the list box with its picture chain,
// the logo rule, pictures all at once, and the request piece.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/ListBox.h"
#include "pages/Logo.h"
#include "pages/RowPictures.h"
#include "pages/ServiceRequest.h"
#include "support/Loopback.h"
#include "support/SessionFixture.h"

namespace tandemlark {
namespace {

// Pictures on a loopback server; /held-KEY.png answer only once KEY (or
// everything) is released.
class PictureServer {
  public:
    PictureServer()
        : png_(testing::pngBytes(50, 50, "#3366cc")), server_([this](httplib::Server& s) {
              s.Get(R"(/ok\d*\.png)", [this](const httplib::Request&, httplib::Response& res) {
                  res.set_content(png_, "image/png");
              });
              s.Get(R"(/held-(\w+)\.png)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        const std::string key = req.matches[1];
                        std::unique_lock lock(mutex_);
                        cv_.wait_for(lock, std::chrono::seconds(20),
                                     [&] { return all_ || released_.count(key) > 0; });
                        res.set_content(png_, "image/png");
                    });
          }) {}
    ~PictureServer() { release(); }
    void release(const std::string& key = {}) {
        {
            std::lock_guard lock(mutex_);
            if (key.empty()) all_ = true;
            released_.insert(key);
        }
        cv_.notify_all();
    }
    std::string url(const std::string& path) const { return server_.url(path); }

  private:
    std::string png_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::set<std::string> released_;
    bool all_ = false;
    testing::LoopbackServer server_;
};

class PageKitTest : public testing::SessionTest {
  protected:
    std::unique_ptr<platform::MovieClip> cell(const char* symbol = assets::cls::LiveScoreCell) {
        auto c = library.create(symbol);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static platform::MovieClip* holderOf(platform::MovieClip& c, const char* name) {
        return c.child<platform::MovieClip>(name);
    }
    static int frameOf(platform::DisplayObjectContainer* holder) {
        return holder->child<platform::MovieClip>("embed_mc")->currentFrame();
    }
    static bool spinning(platform::DisplayObjectContainer* holder) {
        return holder->getChildByName("preloader_mc")->visible();
    }
};

TEST_F(PageKitTest, LogoReferencesNameABuiltInFrameOrAnAddress) {
    struct Case {
        std::string reference;
        bool builtIn;
        int frame;
    };
    // The 50-pixel holder's set has 21 frames.
    const std::vector<Case> cases{
        {"5", true, 6},     {"0", true, 1},   {"", true, 1},
        {"20", true, 21},   {"21", true, 1},  {"-1", true, 1},
        {"2.5", true, 1},   {" 7 ", true, 8}, {"http://x/a.png", false, 1},
        {"logo", false, 1},
    };
    for (const Case& c : cases) {
        auto box = cell();
        auto* holder = holderOf(*box, "photoHost_mc");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(pages::showBuiltInLogo(*holder, c.reference), c.builtIn) << c.reference;
        EXPECT_EQ(frameOf(holder), c.frame) << c.reference;
        EXPECT_EQ(spinning(holder), !c.builtIn) << c.reference;
    }
}

TEST_F(PageKitTest, ChainSettlesNumberLogosAtOnceAndDownloadsAddresses) {
    PictureServer pictures;
    std::vector<std::unique_ptr<platform::MovieClip>> cells;
    std::vector<pages::Photo> steps;
    for (const std::string& ref : {std::string("5"), pictures.url("/ok1.png"), std::string("3")}) {
        cells.push_back(cell());
        steps.push_back(pages::photoIn(holderOf(*cells.back(), "photoHost_mc"), ref, true));
    }
    pages::PhotoChain chain(context);
    int ends = 0;
    chain.start(steps, [&] { ++ends; });
    // The first logo settled inside start, the chain moved on to download
    // the second; the third waits its turn.
    EXPECT_EQ(frameOf(steps[0].holder), 6);
    EXPECT_FALSE(spinning(steps[0].holder));
    EXPECT_EQ(chain.current(), 1u);
    EXPECT_EQ(frameOf(steps[2].holder), 1);
    const int before = steps[1].holder->numChildren();
    ASSERT_TRUE(pump([&] { return ends == 1; }));
    EXPECT_EQ(steps[1].holder->numChildren(), before + 1) << "the downloaded logo is in";
    EXPECT_EQ(frameOf(steps[2].holder), 4);

    // Only built-in logos: the chain ends, but not inside start.
    pages::PhotoChain builtIn(context);
    int builtInEnds = 0;
    builtIn.start({steps[0], steps[2]}, [&] { ++builtInEnds; });
    EXPECT_EQ(builtInEnds, 0);
    frames(1);
    EXPECT_EQ(builtInEnds, 1);
}

TEST_F(PageKitTest, RebuildingTheListWhileItsChainDownloadsLeavesTheNewListAlone) {
    PictureServer pictures;
    platform::MovieClip& page = stage->add(std::make_unique<platform::MovieClip>(ctx));
    pages::ListBox list(context, page, {});
    int ready = 0;
    auto fill = [&](const std::vector<std::string>& urls) {
        list.show(
            urls.size(),
            [&](std::size_t i) {
                return pages::ListBox::Row{cell(assets::cls::ListNewsCell),
                                           std::to_string(i + 1),
                                           {{"newsPhoto_mc", urls[i]}}};
            },
            [&] { ++ready; });
    };

    fill({pictures.url("/held-a.png"), pictures.url("/ok2.png")});
    platform::Liveness firstBox(*list.box());
    frames(2);
    fill({pictures.url("/held-b.png")});
    fill({pictures.url("/held-c.png"), pictures.url("/ok5.png")});
    frames(1);
    EXPECT_FALSE(firstBox.alive()) << "the old box goes with its rows";
    EXPECT_EQ(page.numChildren(), 1);
    EXPECT_EQ(list.rows(), 2u);
    EXPECT_DOUBLE_EQ(list.box()->alpha(), 0.5);

    // The old chains' pictures come in late: the new list does not move on.
    pictures.release("a");
    pictures.release("b");
    testing::pumpUntil(
        http, *clock, [] { return false; }, 100);
    runMs(700);
    EXPECT_EQ(list.picturesSettled(), 0u);
    EXPECT_FALSE(list.picturesDone());
    EXPECT_FALSE(list.ready());
    EXPECT_EQ(ready, 0);

    // Its own picture: the list becomes ready once, 500 ms after its own last
    // picture.
    pictures.release("c");
    ASSERT_TRUE(pump([&] { return list.picturesDone(); }));
    EXPECT_EQ(list.picturesSettled(), 2u);
    EXPECT_EQ(ready, 0);
    runMs(480);
    EXPECT_FALSE(list.ready());
    runMs(40);
    ASSERT_TRUE(list.ready());
    frames(1);
    EXPECT_EQ(ready, 1);
    runMs(600);
    EXPECT_DOUBLE_EQ(list.box()->alpha(), 1);
    EXPECT_EQ(ready, 1);
}

TEST_F(PageKitTest, ARefreshReplacesTheShownListAtOnceAndKeepsItsPlace) {
    PictureServer pictures;
    platform::MovieClip& page = stage->add(std::make_unique<platform::MovieClip>(ctx));
    pages::ListBox list(context, page, {});
    std::vector<double> taps;
    list.onTap([&](std::size_t, double id) { taps.push_back(id); });
    // Rows with identifiers first, first + 1, ...; one held picture or none.
    auto fill = [&](int rows, int first, const std::string& held = {}) {
        list.refresh(std::size_t(rows), [&, first, held](std::size_t i) {
            pages::ListBox::Row row{cell(), std::to_string(first + int(i)), {}};
            if (i == 0 && !held.empty()) row.pictures.push_back({"photoHost_mc", held, true});
            return row;
        });
    };
    auto tapAt = [&](double y) {
        stage->pointerDown(300, 287 + y);
        frames(1);
        stage->pointerUp(300, 287 + y);
        frames(1);
    };

    // A first list whose picture never comes stays half-shown; the refresh
    // after it is in place at once all the same.
    fill(6, 0, pictures.url("/held-first.png"));
    runMs(520);
    ASSERT_FALSE(list.ready());
    EXPECT_LT(list.box()->alpha(), 1);
    fill(6, 10);
    ASSERT_TRUE(list.ready());
    EXPECT_DOUBLE_EQ(list.box()->alpha(), 1);
    list.scroller()->scrollTo(200);
    const platform::Liveness shown(*list.box());

    // A refresh whose picture is held: its rows are in place at once, ready,
    // at full opacity, where the reader was.
    fill(6, 20, pictures.url("/held-a.png"));
    frames(1);
    EXPECT_FALSE(shown.alive());
    EXPECT_EQ(page.numChildren(), 1);
    ASSERT_TRUE(list.ready());
    EXPECT_FALSE(list.picturesDone());
    EXPECT_TRUE(list.box()->visible());
    EXPECT_DOUBLE_EQ(list.box()->alpha(), 1) << "in place at once, no fade from half";
    EXPECT_DOUBLE_EQ(list.scroller()->scrollPosition(), 200);
    tapAt(90);  // 290 into the list, scrolled by 200: its second row
    EXPECT_EQ(taps, (std::vector<double>{21}));

    // The next one overtakes it; the held picture coming late changes nothing.
    fill(6, 30);
    pictures.release();
    testing::pumpUntil(
        http, *clock, [] { return false; }, 100);
    frames(1);
    EXPECT_EQ(page.numChildren(), 1);
    EXPECT_DOUBLE_EQ(list.scroller()->scrollPosition(), 200);
    tapAt(90);
    EXPECT_EQ(taps, (std::vector<double>{21, 31}));

    // A list of another length opens at its top.
    fill(5, 40);
    frames(1);
    EXPECT_EQ(page.numChildren(), 1);
    EXPECT_DOUBLE_EQ(list.scroller()->scrollPosition(), 0);
}

TEST_F(PageKitTest, ALongListMakesOnlyTheRowsNearItsWindowAndIsReadyWhenTheWindowIs) {
    PictureServer pictures;
    platform::MovieClip& page = stage->add(std::make_unique<platform::MovieClip>(ctx));
    pages::ListBox list(context, page, {});
    constexpr std::size_t kRows = 10000;
    std::size_t made = 0;
    // Rows 180 high in a 540 window: rows 0 to 2 show. Row 3's picture is
    // held, the others arrive.
    list.show(kRows, [&](std::size_t i) {
        ++made;
        const std::string path = i == 3 ? "/held-a.png" : "/ok" + std::to_string(i) + ".png";
        return pages::ListBox::Row{cell(assets::cls::ListNewsCell),
                                   std::to_string(i + 1),
                                   {{"newsPhoto_mc", pictures.url(path)}}};
    });
    const std::size_t near = list.rowColumn()->rowsMade();
    EXPECT_GE(near, 3u);
    EXPECT_LE(near, 3u * (1 + 2 * 3) + 2) << "the window and three windows around it";
    EXPECT_LE(made, near + 1);
    EXPECT_EQ(list.rows(), kRows);
    EXPECT_EQ(list.cell(kRows - 1), nullptr);
    // Clipped from the start, still while it fills.
    ASSERT_NE(list.scroller(), nullptr);
    EXPECT_FALSE(list.ready());

    ASSERT_TRUE(pump([&] { return list.picturesSettled() >= 3; }));
    runMs(520);
    ASSERT_TRUE(list.ready()) << "the window's pictures are in; row 3's is still held";
    EXPECT_FALSE(list.picturesDone());
    EXPECT_TRUE(spinning(holderOf(*list.cell(3), "newsPhoto_mc")));

    // Far down the list only the rows there exist, and they load their own
    // pictures; the held transfer of row 3 went with its row.
    list.scroller()->scrollTo(180.0 * 5000);
    frames(1);
    EXPECT_EQ(list.cell(3), nullptr);
    ASSERT_NE(list.cell(5000), nullptr);
    EXPECT_LE(list.rowColumn()->rowsMade(), 3u * (1 + 2 * 3) + 2);
    EXPECT_LE(list.picturesLoading(), 1u);
    ASSERT_TRUE(pump([&] { return list.picturesDone(); }));
    EXPECT_LE(made, 4 * near) << "rows are made as they come near, not all";
}

TEST_F(PageKitTest, TapsNameTheRowAndItsNumberOrNothing) {
    platform::MovieClip& page = stage->add(std::make_unique<platform::MovieClip>(ctx));
    pages::ListBox list(context, page, {.settleMs = 0});
    const char* ids[] = {"11", "x", "517"};
    std::vector<std::pair<std::size_t, double>> taps;
    list.onTap([&](std::size_t row, double id) { taps.emplace_back(row, id); });
    list.show(3, [&](std::size_t i) {
        return pages::ListBox::Row{cell(assets::cls::ListNewsCell), ids[i], {}};
    });
    frames(1);
    ASSERT_NE(list.scroller(), nullptr) << "no wait when the layout says none";
    for (double y : {90.0, 270.0, 365.0, 560.0}) {
        stage->pointerDown(300, 287 + y);
        frames(1);
        stage->pointerUp(300, 287 + y);
        frames(1);
    }
    // The second row's identifier is not a number; 560 is below the last row.
    EXPECT_EQ(taps, (std::vector<std::pair<std::size_t, double>>{{0, 11}, {2, 517}}));
}

TEST_F(PageKitTest, AllAtOnceStartsEveryPictureAndAFailureStaysInItsBox) {
    PictureServer pictures;
    std::vector<std::unique_ptr<platform::MovieClip>> boxes;
    int settledCalls = 0;
    pages::RowPictures loading(context, pages::RowPictures::Order::AllAtOnce,
                               [&] { ++settledCalls; });
    std::vector<platform::MovieClip*> holders;
    for (const char* path : {"/held-1.png", "/missing.png", "/ok3.png"}) {
        boxes.push_back(cell(assets::cls::BoxSmallPhoto));
        holders.push_back(holderOf(*boxes.back(), "newsPhoto_mc"));
        loading.add(boxes.size() - 1, {pages::photoIn(holders.back(), pictures.url(path))});
    }
    loading.show(0, 3);
    const int empty = holders[0]->numChildren();
    EXPECT_EQ(loading.loadingCount(), 3u);
    EXPECT_EQ(settledCalls, 0) << "never inside add";
    // The third arrives while the first is still held.
    ASSERT_TRUE(pump([&] { return loading.settledCount() == 2; }));
    EXPECT_EQ(holders[2]->numChildren(), empty + 1);
    EXPECT_EQ(holders[0]->numChildren(), empty);
    EXPECT_FALSE(loading.allSettled());
    pictures.release();
    ASSERT_TRUE(pump([&] { return loading.allSettled(); }));
    EXPECT_EQ(holders[0]->numChildren(), empty + 1);
    EXPECT_EQ(holders[1]->numChildren(), empty) << "the failure touched only its box";
    EXPECT_EQ(settledCalls, 3);
}

TEST_F(PageKitTest, OneAtATimeTakesTheWindowsRowsFirstAndADroppedRowStopsItsPicture) {
    PictureServer pictures;
    std::vector<std::unique_ptr<platform::MovieClip>> cells;
    pages::RowPictures loading(context, pages::RowPictures::Order::OneAtATime);
    // Five rows of two logos each; the window shows rows 3 and 4.
    for (std::size_t row = 0; row < 5; ++row) {
        cells.push_back(cell());
        loading.add(row,
                    {pages::photoIn(holderOf(*cells.back(), "photoHost_mc"),
                                    pictures.url("/held-h" + std::to_string(row) + ".png"), true),
                     pages::photoIn(holderOf(*cells.back(), "photoGuest_mc"),
                                    pictures.url("/held-g" + std::to_string(row) + ".png"), true)});
    }
    EXPECT_EQ(loading.loadingCount(), 0u) << "nothing starts before the window is named";
    // Row 2 goes before its turn: its pictures never load.
    loading.drop(2);
    loading.show(3, 5);
    EXPECT_EQ(loading.loadingCount(), 1u);
    const int empty = holderOf(*cells[2], "photoHost_mc")->numChildren();
    // Each picture only once the one before is in: the window's hosts, its
    // guests, then the others' hosts and guests.
    const std::vector<std::string> order{"h3", "h4", "g3", "g4", "h0", "h1", "g0", "g1"};
    for (std::size_t k = 0; k < order.size(); ++k) {
        pictures.release(order[k]);
        ASSERT_TRUE(pump([&] { return loading.settledCount() == k + 1; })) << order[k];
        EXPECT_EQ(loading.settled(3, 5), k >= 3) << order[k];
    }
    EXPECT_TRUE(loading.allSettled());
    EXPECT_EQ(holderOf(*cells[2], "photoHost_mc")->numChildren(), empty);
}

// A request owner that counts what reaches it.
struct Owner : platform::Tracked {
    explicit Owner(pages::Context& context) : request(context) {}
    int loads = 0, results = 0, faults = 0;
    pages::ServiceRequest request;
    void onLoad(soap::LoadEvent&) { ++loads; }
    void onResult(soap::ResultEvent&) { ++results; }
    void onFault(soap::FaultEvent&) { ++faults; }
};

TEST_F(PageKitTest, RequestsReleaseTheirEarlierConnectionAndReportAnUnreachableService) {
    // Nothing listens on the session's service port: refused at once.
    Owner owner(context);
    ::testing::internal::CaptureStderr();
    owner.request.open(&owner, &Owner::onLoad, &Owner::onFault);
    const platform::Liveness first(*owner.request.connection());
    owner.request.open(&owner, &Owner::onLoad, &Owner::onFault);
    frames(1);
    EXPECT_FALSE(first.alive()) << "one connection per request";
    ASSERT_TRUE(pump([&] { return owner.faults > 0; }));
    frames(2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(owner.faults, 1) << "the released connection says nothing";
    EXPECT_EQ(owner.loads, 0);
    EXPECT_NE(err.find(context.settings().wsdlUrl()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace tandemlark
