/*
 * Tests ArtPreparer, which turns SVG texts into pictures of given sizes on worker threads and
 * hands each result out once through take(), and its use inside Library. Each test builds jobs of
 * key, SVG text, width and height, waits with waitUntilIdle, then checks the finished count,
 * sizes, errors and that a second take is empty. A DrawingCache folder keeps drawings between
 * starts. The last test reads them back and compares them row by row with pictures made on demand.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "assets/ArtPreparer.h"
#include "assets/Library.h"
#include "platform/DataPaths.h"
#include "platform/Font.h"

namespace tandemlark::assets {
namespace {

// A 10 by 10 viewBox filled edge to edge, so a picture of any size is fully opaque.
const std::string kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#c02030"/></svg>)";

TEST(ArtPreparerTest, HandsOverWhatItMadeAndLeavesTheRestToTheCaller) {
    platform::initMedia();
    const platform::DrawingCache drawings("");
    {
        // No threads: nothing is ever started, so every known key is the caller's.
        ArtPreparer idle({{"a", kSquare, 20, 10}}, 0, drawings);
        EXPECT_FALSE(idle.take("a"));
        EXPECT_FALSE(idle.take("unknown"));
    }
    // "bad" is not SVG: it still counts as finished and comes out with no picture and an error.
    ArtPreparer busy({{"a", kSquare, 20, 10}, {"b", kSquare, 7, 9}, {"bad", "not svg", 5, 5}}, 2,
                     drawings);
    busy.waitUntilIdle();
    EXPECT_EQ(busy.finished(), 3u);
    auto a = busy.take("a");
    ASSERT_TRUE(a && a->picture);
    EXPECT_EQ(a->picture->width(), 20);
    EXPECT_EQ(a->picture->height(), 10);
    EXPECT_TRUE(a->picture->opaque());
    auto b = busy.take("b");
    ASSERT_TRUE(b && b->picture);
    EXPECT_EQ(b->picture->width(), 7);
    auto bad = busy.take("bad");
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->picture);
    EXPECT_FALSE(bad->error.empty());
    EXPECT_FALSE(busy.take("a")) << "handed over once";
}

// A folder of the test's own for kept drawings, removed at the end.
struct KeptDrawings {
    // The process id and test name make the folder unique to this run and test.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("sorvan-kept-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Also removed at construction, clearing leftovers of an earlier run with the same name.
    KeptDrawings() { std::filesystem::remove_all(folder); }
    ~KeptDrawings() { std::filesystem::remove_all(folder); }
};

TEST(ArtPreparerTest, DrawingsAreKeptForTheNextStart) {
    platform::initMedia();
    KeptDrawings kept;
    const platform::DrawingCache drawings(kept.folder.string());
    ArtPreparer preparer({{"a", kSquare, 20, 10}, {"b", kSquare, 7, 9}}, 2, drawings);
    preparer.waitUntilIdle();
    EXPECT_EQ(preparer.finished(), 2u);
    for (auto [w, h] : {std::pair{20, 10}, {7, 9}})
        EXPECT_TRUE(std::filesystem::exists(drawings.pathFor(kSquare, w, h))) << w << "x" << h;
    auto a = preparer.take("a");
    ASSERT_TRUE(a && a->picture);
    EXPECT_EQ(a->picture->width(), 20);
}

TEST(ArtPreparerTest, LibraryPicturesPreparedInTheBackgroundEqualThoseMadeOnDemand) {
    platform::Context ctx;
    KeptDrawings kept;
    Library direct(ctx, platform::assetsDir());
    // The first start rasterizes and keeps the art, the second reads it.
    Library first(ctx, platform::assetsDir());
    first.keepDrawingsIn(kept.folder.string());
    first.prepareInBackground(2);
    first.preparer()->waitUntilIdle();
    EXPECT_GT(first.preparer()->finished(), 20u);
    Library prepared(ctx, platform::assetsDir());
    ASSERT_TRUE(direct.ok() && prepared.ok());
    prepared.keepDrawingsIn(kept.folder.string());
    prepared.prepareInBackground(2);
    prepared.preparer()->waitUntilIdle();
    EXPECT_GT(prepared.preparer()->finished(), 20u);
    int compared = 0;
    for (const auto& name : direct.catalogue().names()) {
        for (const auto& e : direct.catalogue().find(name)->elements) {
            // Counts art elements only and stops comparing after 12.
            if (e.kind != ElementKind::Art || compared >= 12) continue;
            // Rounded sizes never go below 1: a w of 0.4 rounds to 0 and becomes 1.
            const int w = std::max(1, int(std::lround(e.w))),
                      h = std::max(1, int(std::lround(e.h)));
            auto p1 = direct.picture(e.src, w, h), p2 = prepared.picture(e.src, w, h);
            ASSERT_EQ(bool(p1), bool(p2)) << e.src;
            if (!p1) continue;
            ASSERT_EQ(p1->width(), p2->width());
            ASSERT_EQ(p1->height(), p2->height());
            // Rows are compared one by one at each surface's own pitch, so any padding after width
            // * 4 bytes is ignored.
            for (int y = 0; y < p1->height(); ++y)
                ASSERT_EQ(std::memcmp(
                              static_cast<char*>(p1->surface()->pixels) + y * p1->surface()->pitch,
                              static_cast<char*>(p2->surface()->pixels) + y * p2->surface()->pitch,
                              std::size_t(p1->width()) * 4),
                          0)
                    << e.src << " row " << y;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 12);
}

}  // namespace
}  // namespace tandemlark::assets
