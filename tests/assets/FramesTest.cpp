// Multi-frame symbols: the icon sets, the page dot and the looping spinner.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <set>

#include "assets/Library.h"
#include "platform/Bitmap.h"
#include "support/LibraryFixture.h"

namespace tandemlark::assets {
namespace {

using platform::Bitmap;
using platform::MovieClip;

class FramesTest : public testing::LibraryTest {
  protected:
    // Stops each test if the library did not load; lib() is only a shorthand for it.
    void SetUp() override { ASSERT_TRUE(lib().ok()) << lib().error(); }
    Library& lib() { return library; }
};

// The pictures a clip shows on its current frame.
std::vector<const platform::Picture*> shown(const MovieClip& clip) {
    // Looks at direct children only, skipping bitmaps the timeline hides and those with no
    // picture.
    std::vector<const platform::Picture*> out;
    for (int i = 0; i < clip.numChildren(); ++i) {
        auto* b = dynamic_cast<Bitmap*>(clip.getChildAt(i));
        if (b && !b->timelineHidden() && b->picture()) out.push_back(b->picture().get());
    }
    return out;
}

std::uint32_t pixel(const platform::Picture& p, int x, int y) {
    auto* s = p.surface();
    // pitch is in bytes, so dividing by 4 indexes 32-bit pixels: with pitch 320, y 2 and x 3, it
    // reads element 2 * 80 + 3 = 163.
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST_F(FramesTest, ClubLogoSetsStopOnThePlaceholderAndShowLogoNOnFrameNPlusOne) {
    for (const char* set : {cls::ListIcon48, cls::ListIcon80}) {
        SCOPED_TRACE(set);
        auto icons = lib().create(set);
        ASSERT_TRUE(icons);
        EXPECT_EQ(icons->totalFrames(), 21);
        EXPECT_EQ(icons->currentFrame(), 1);
        EXPECT_FALSE(icons->isPlaying());
        const auto placeholder = shown(*icons);
        ASSERT_EQ(placeholder.size(), 1u);
        // A stopped set stays on frame 1 however many frames pass.
        frames(5);
        EXPECT_EQ(icons->currentFrame(), 1);

        std::set<const platform::Picture*> logos;
        // Logo n sits on frame n + 1. Frame 20 (n = 19) is empty, which leaves 19 distinct
        // pictures.
        for (int n = 1; n <= 20; ++n) {
            ASSERT_TRUE(icons->gotoAndStop(double(n + 1)));
            const auto pics = shown(*icons);
            if (n == 19) {
                EXPECT_TRUE(pics.empty()) << "frame 20 is empty";
                continue;
            }
            ASSERT_EQ(pics.size(), 1u) << "logo " << n;
            EXPECT_NE(pics[0], placeholder[0]);
            logos.insert(pics[0]);
        }
        EXPECT_EQ(logos.size(), 19u) << "every frame its own picture";
        // A logo reference that is not a number names no frame.
        EXPECT_FALSE(icons->gotoAndStop(std::string("http://host/logo.png")));
    }
}

TEST_F(FramesTest, LargeLogoSetHasAPlainWhiteSquareOnFrameTen) {
    auto icons = lib().create(cls::ListIcon80);
    ASSERT_TRUE(icons->gotoAndStop(10.0));
    const auto pics = shown(*icons);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0]->width(), 80);
    for (int y : {2, 40, 77})
        for (int x : {2, 40, 77}) EXPECT_EQ(pixel(*pics[0], x, y), 0xffffffffu);
    // The small set has a club logo there.
    auto small = lib().create(cls::ListIcon48);
    ASSERT_TRUE(small->gotoAndStop(10.0));
    ASSERT_EQ(shown(*small).size(), 1u);
    EXPECT_NE(pixel(*shown(*small)[0], 24, 24), 0xffffffffu);
}

TEST_F(FramesTest, EventIconsShowNothingFirstThenOnePictureEach) {
    auto icons = lib().create(cls::CellIcon);
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->totalFrames(), 9);
    EXPECT_EQ(icons->currentFrame(), 1);
    EXPECT_FALSE(icons->isPlaying());
    EXPECT_TRUE(shown(*icons).empty());
    std::set<const platform::Picture*> pics;
    // Frames 2 to 9 give 8 pictures, all 35 by 34 and all different.
    for (int f = 2; f <= 9; ++f) {
        ASSERT_TRUE(icons->gotoAndStop(double(f)));
        ASSERT_EQ(shown(*icons).size(), 1u) << f;
        EXPECT_EQ(shown(*icons)[0]->width(), 35);
        EXPECT_EQ(shown(*icons)[0]->height(), 34);
        pics.insert(shown(*icons)[0]);
    }
    EXPECT_EQ(pics.size(), 8u);
}

TEST_F(FramesTest, PageDotHasTwoStatesAndStopsOnTheFirst) {
    auto dot = lib().create(cls::PointPage);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->totalFrames(), 2);
    EXPECT_FALSE(dot->isPlaying());
    frames(3);
    EXPECT_EQ(dot->currentFrame(), 1);
    const auto first = shown(*dot);
    ASSERT_TRUE(dot->gotoAndStop(2.0));
    const auto second = shown(*dot);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    // White, and the current page's #3333CC, at the centre.
    EXPECT_EQ(pixel(*first[0], 5, 5) & 0xffffffu, 0xffffffu);
    EXPECT_EQ(pixel(*second[0], 5, 5) & 0xffffffu, 0x3333ccu);
}

TEST_F(FramesTest, SpinnerPlaysOnceItShowsAndThenCyclesFromLoopToForty) {
    auto made = lib().create(cls::Spinner);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->totalFrames(), 40);
    EXPECT_TRUE(made->isPlaying());
    // Off the stage it holds its first frame.
    frames(5);
    EXPECT_EQ(made->currentFrame(), 1);
    // Once on the stage, the clip advances one frame per step.
    auto* spinner = &stage->add(std::move(made));
    // The four bars come in on frames 1, 3, 5 and 7.
    std::vector<std::size_t> bars;
    // Counted before each step, so entry f - 1 holds frame f's count.
    for (int f = 1; f <= 8; ++f) {
        bars.push_back(shown(*spinner).size());
        frames(1);
    }
    EXPECT_EQ(bars, (std::vector<std::size_t>{1, 1, 2, 2, 3, 3, 4, 4}));

    // First pass: up to frame 39, then frame 40 sends it back to "loop".
    frames(30);
    EXPECT_EQ(spinner->currentFrame(), 39);
    int lowest = 99, highest = 0, loops = 0;
    // Over 200 steps the clip must stay within 20 to 40, reach frame 20 ten times and keep
    // playing. Either 39 or 40 is accepted as the highest frame.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        const int f = spinner->currentFrame();
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
        if (f == 20) ++loops;
    }
    EXPECT_EQ(lowest, 20);
    EXPECT_GE(highest, 39);
    EXPECT_LE(highest, 40);
    EXPECT_EQ(loops, 10);
    EXPECT_TRUE(spinner->isPlaying());
}

TEST_F(FramesTest, SpinnersInsideHoldersPlayAndIconSetsInsideThemStay) {
    auto made = lib().create(cls::LiveScoreCell);
    ASSERT_TRUE(made);
    auto* cell = &stage->add(std::move(made));
    auto* holder = cell->child<MovieClip>("photoHost_mc");
    ASSERT_TRUE(holder);
    auto* spinner = holder->child<MovieClip>("preloader_mc");
    auto* logos = holder->child<MovieClip>("embed_mc");
    ASSERT_TRUE(spinner && logos);
    frames(25);
    // On the stage the spinner advances one frame per step, 1 + 25 = 26, while the logo set in the
    // same holder stays stopped on 1.
    EXPECT_EQ(spinner->currentFrame(), 26);
    EXPECT_EQ(logos->currentFrame(), 1);
    EXPECT_NEAR(spinner->scaleX(), 0.293, 1e-9);
}

}  // namespace
}  // namespace tandemlark::assets
