// What a change costs on screen: objects that do not show cause no redraw,
// and a redraw of the changed parts gives the same pixels as a whole one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/BlitMask.h"
#include "platform/Font.h"
#include "platform/MovieClip.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "support/StageFixture.h"

using namespace tandemlark::platform;

namespace {

class RedrawTest : public tandemlark::testing::StageTest {
  protected:
    void SetUp() override {
        renderer = Renderer::headless();
        // Renderer::headless makes a renderer without a window; if none can be made, the fatal
        // assertion in SetUp keeps the test body from running.
        ASSERT_NE(renderer, nullptr);
    }

    // A spinner-like clip of two frames, one square per frame, playing.
    MovieClip& spinner(DisplayObjectContainer& parent) {
        auto& clip = parent.add(std::make_unique<MovieClip>(ctx, 2));
        // Each of the two frames gets one 50 x 50 square, red on frame 1 and blue on frame 2, and
        // placed on that frame only (range f to f), so every frame change alters pixels inside
        // 0..50.
        for (int f = 1; f <= 2; ++f) {
            auto square = std::make_unique<Shape>(ctx);
            square->addRect({0, 0, 50, 50}, f == 1 ? 0xff0000 : 0x0000ff);
            clip.addTimelineChild(std::move(square), f, f);
        }
        // Started here so that a shown clip changes frame, and so pixels, on every tick; the shown
        // case counts on a redraw for each frame.
        clip.play();
        return clip;
    }

    // How many of `frames` frames drew something.
    int redraws(int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            // One runtime tick before each draw, so a playing clip advances first; drawIfChanged
            // reports whether anything was drawn, e.g. 30 frames of a shown spinner give 30.
            runFrames(ctx, 1);
            n += renderer->drawIfChanged(*stage) ? 1 : 0;
        }
        return n;
    }

    // Made anew in SetUp for every test, so what counts as changed is relative to this renderer's
    // own earlier draws.
    std::unique_ptr<Renderer> renderer;
};

// Hides a playing spinner in several ways and checks that each costs no redraw and no ticker,
// holds its frame, and plays on once revealed.
TEST_F(RedrawTest, PlayingClipThatDoesNotShowCausesNoRedrawAndNoWork) {
    // Each case hides the clip, says whether it still shows, and says how to undo the hiding;
    // reveal stays empty only for the shown case.
    struct Case {
        std::string name;
        std::function<void(Sprite& holder, MovieClip& clip)> hide;
        bool shows;
        std::function<void(Sprite& holder, MovieClip& clip)> reveal = {};
    };
    // Holds the sprite the off-stage case takes off, so its reveal can put the same object back;
    // the lambdas capture it by reference.
    std::unique_ptr<DisplayObject> removed;
    const Case cases[] = {
        {"shown", [](Sprite&, MovieClip&) {}, true},
        {"itself invisible", [](Sprite&, MovieClip& c) { c.setVisible(false); }, false,
         [](Sprite&, MovieClip& c) { c.setVisible(true); }},
        {"parent invisible", [](Sprite& h, MovieClip&) { h.setVisible(false); }, false,
         [](Sprite& h, MovieClip&) { h.setVisible(true); }},
        {"parent hidden by its timeline", [](Sprite& h, MovieClip&) { h.setTimelineHidden(true); },
         false, [](Sprite& h, MovieClip&) { h.setTimelineHidden(false); }},
        {"parent transparent", [](Sprite& h, MovieClip&) { h.setAlpha(0); }, false,
         [](Sprite& h, MovieClip&) { h.setAlpha(0.5); }},
        {"parent off the stage", [&](Sprite& h, MovieClip&) { removed = stage->removeChild(h); },
         false, [&](Sprite&, MovieClip&) { stage->addChild(std::move(removed)); }},
    };
    // Baseline ticker count before any clip is added; a shown, playing clip must add exactly one
    // ticker and a hidden one none.
    const std::size_t idle = ctx.runtime().tickerCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared every round so that only this case's clip is on the stage when redraws and
        // tickers are counted.
        stage->removeAllChildren();
        auto& outer = stage->add(std::make_unique<Sprite>(ctx));
        auto& holder = outer.add(std::make_unique<Sprite>(ctx));
        MovieClip& clip = spinner(holder);
        // Note that outer, not the sprite named holder, is passed as the lambdas' holder, so the
        // hidden parent is the clip's grandparent.
        c.hide(outer, clip);
        // The change itself may draw on these two frames; only the 30 frames after them are
        // counted.
        redraws(2);  // the change itself may draw
        // Hiding does not stop play: the clip still reports playing even while it gets no frame
        // work.
        EXPECT_TRUE(clip.isPlaying());
        // Read after the settling frames, so it can show that a hidden clip holds this frame.
        const int frame = clip.currentFrame();
        // Shown, the two frames alternate, so each of the 30 frames draws; hidden, none does.
        EXPECT_EQ(redraws(30), c.shows ? 30 : 0);
        // A clip that does not show costs no frame work and holds its frame;
        // shown again it plays on from there.
        EXPECT_EQ(ctx.runtime().tickerCount(), idle + (c.shows ? 1 : 0));
        // The shown case has no reveal, and calling its empty std::function would throw, so it
        // stops here.
        if (c.shows) continue;
        EXPECT_EQ(clip.currentFrame(), frame);
        c.reveal(outer, clip);
        // With two frames, one ticked frame after the reveal moves the clip from 1 to 2 or from 2
        // to 1.
        redraws(1);
        EXPECT_NE(clip.currentFrame(), frame);
        // Revealed, the clip has its ticker back: one above the baseline, as in the shown case.
        EXPECT_EQ(ctx.runtime().tickerCount(), idle + 1);
    }
}

TEST_F(RedrawTest, ChangesInsideABlitMaskTargetRedrawTheMask) {
    auto& list = stage->add(std::make_unique<Sprite>(ctx));
    auto& cell = list.add(std::make_unique<Shape>(ctx));
    cell.addRect({0, 0, 200, 400}, 0x336699);
    // The 200 x 200 window shows the top half of the 200 x 400 cell.
    BlitMask::attach(list, {0, 0, 200, 200});
    redraws(2);
    // Attaching leaves the target itself not visible, yet onDisplay still counts it as showing.
    ASSERT_FALSE(list.visible());
    EXPECT_TRUE(list.onDisplay()) << "the target shows through its mask";
    list.setY(-50);
    // Moving the target 50 up must draw again through the mask.
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    // Old place rows 0..400 and new place rows -50..350 together span 200 x 450; the bound allows
    // 10 pixels each way.
    EXPECT_LE(renderer->lastDrawnArea(), 210.0 * 460);
}

// Pixels of the whole stage.
std::vector<Uint32> pixelsOf(Renderer& r) {
    auto shot = r.snapshot();
    const SDL_Surface* s = shot->surface();
    // One Uint32 per stage pixel, rows packed with no padding.
    std::vector<Uint32> out(std::size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[std::size_t(y) * s->w],
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
    return out;
}

TEST_F(RedrawTest, ABlankFrameIsWhiteAndTheFrameAfterItIsDrawnWhole) {
    auto& back = stage->add(std::make_unique<Shape>(ctx));
    back.addRect({0, 0, 640, 960}, 0x102030);
    renderer->draw(*stage);
    // showBlank replaces the drawn stage with white, so the check below sees no trace of the dark
    // rectangle.
    renderer->showBlank();
    const auto blank = pixelsOf(*renderer);
    ASSERT_EQ(blank.size(), 640u * 960);
    // Each pixel must read 0xffffffff, opaque white; the index is printed on the first one that
    // does not.
    for (std::size_t i = 0; i < blank.size(); ++i) ASSERT_EQ(blank[i], 0xffffffffu) << i;
    // Nothing changed on the stage: it is drawn whole all the same, once.
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    // 640 * 960 is the whole stage, so nothing was left from the blank frame.
    EXPECT_EQ(renderer->lastDrawnArea(), 640.0 * 960);
    const auto drawn = pixelsOf(*renderer);
    EXPECT_EQ(drawn[0], 0xff102030u);
    EXPECT_EQ(drawn[640 * 960 - 1], 0xff102030u);
    // A second call with no change between draws nothing.
    EXPECT_FALSE(renderer->drawIfChanged(*stage));
    auto& square = stage->add(std::make_unique<Shape>(ctx));
    square.addRect({0, 0, 10, 10}, 0x336699);
    EXPECT_TRUE(renderer->drawIfChanged(*stage));
    // A 10 x 10 square at the origin; the 20 x 20 bound leaves room for rounding at its edges.
    EXPECT_LE(renderer->lastDrawnArea(), 20.0 * 20);
}

TEST_F(RedrawTest, RedrawingWhatChangedGivesTheWholeRedrawsPixels) {
    auto& back = stage->add(std::make_unique<Shape>(ctx));
    back.addRect({0, 0, 640, 960}, 0x203040);
    auto& page = stage->add(std::make_unique<Sprite>(ctx));
    auto& panel = page.add(std::make_unique<Shape>(ctx));
    panel.addRoundRect({20, 20, 300, 200}, 16, 0xeeaa22);
    auto& ball = page.add(std::make_unique<Shape>(ctx));
    ball.addEllipse({0, 0, 80, 80}, 0x22cc44);
    ball.setX(400);
    ball.setY(300);
    auto& label = page.add(std::make_unique<TextField>(ctx, 260, 50));
    label.setFormat({Font::ARIAL, 28, 0xffffff, TextAlign::Left});
    label.setText(std::string("Sorvan 2.0"));
    label.setX(40);
    label.setY(600);
    MovieClip& clip = spinner(page);
    clip.setX(560);
    clip.setY(880);
    // Set by the "shape added" case and used by "shape removed", so the order of the cases
    // matters.
    Shape* extra = nullptr;

    struct Case {
        std::string name;
        std::function<void()> change;
        double maxArea;  // stage pixels the redraw may touch
    };
    // All cases run in order on one stage, each change building on the last. For example, the
    // ball, 80 x 80, moved from (400, 300) to (420, 330) covers 100 x 110 old and new together,
    // within 160 x 160.
    const Case cases[] = {
        {"spinner turns", [] {}, 60 * 60},
        {"ball moves", [&] { ball.setX(420), ball.setY(330); }, 160 * 160},
        {"ball rotates and fades", [&] { ball.setRotation(30), ball.setAlpha(0.5); }, 160 * 160},
        {"panel hidden", [&] { panel.setVisible(false); }, 310 * 210},
        {"panel shown tinted",
         [&] {
             // Both changes in one step through the comma operator, so one redraw must cover the
             // shown panel and its tint.
             panel.setVisible(true), panel.setTint({0xff0000, 0.5});
         },
         310 * 210},
        {"text changes", [&] { label.setText(std::string("Sorvan")); }, 280 * 70},
        {"shape added",
         [&] {
             auto s = std::make_unique<Shape>(ctx);
             // Black 40 x 40 at (100, 700) in page coordinates; the bound allows its area, with a
             // margin, once when added and once when removed.
             s->addRect({100, 700, 40, 40}, 0x000000);
             extra = &page.add(std::move(s));
         },
         60 * 60 * 2},
        {"shape removed", [&] { page.disposeChild(*extra); }, 60 * 60 * 2},
        {"label on top", [&] { page.setChildIndex(label, 0); }, 270 * 60 * 2},
        {"page slides", [&] { page.setX(-30); }, 640 * 960},
    };
    // One whole draw first, so that the first partial draw has a complete frame to build on.
    renderer->draw(*stage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Ticks once, so the spinner turns in every case and its small area is always part of the
        // redraw.
        runFrames(ctx, 1);
        // Every case changes something, so drawing nothing would be a failure rather than a skip.
        ASSERT_TRUE(renderer->drawIfChanged(*stage));
        EXPECT_LE(renderer->lastDrawnArea(), c.maxArea);
        const auto partial = pixelsOf(*renderer);
        // The whole redraw both gives the reference pixels and becomes the base for the next
        // case's partial draw.
        renderer->draw(*stage);
        const auto whole = pixelsOf(*renderer);
        std::size_t differ = 0;
        // Counts pixels where the partial draw and the whole redraw disagree; any count above zero
        // means part of a change was left undrawn.
        for (std::size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
        EXPECT_EQ(differ, 0u);
    }
}

// Draws what changed since the last frame, then the whole stage: the area the
// first drew, and how many pixels differ (a part left out of the first keeps
// its old pixels).
struct Redraw {
    // Stays 0 when drawIfChanged drew nothing, so a case that expects no redraw can bound it by 0.
    double area = 0;
    // Count of stage pixels where the partial draw and the whole redraw differ.
    std::size_t missed = 0;
};
Redraw redrawWhatChanged(Context& ctx, Renderer& renderer, Stage& stage) {
    runFrames(ctx, 1);
    Redraw r;
    // Area is read only after a draw that happened; otherwise lastDrawnArea would report an
    // earlier draw.
    if (renderer.drawIfChanged(stage)) r.area = renderer.lastDrawnArea();
    const auto partial = pixelsOf(renderer);
    renderer.draw(stage);
    const auto whole = pixelsOf(renderer);
    for (std::size_t i = 0; i < whole.size(); ++i) r.missed += partial[i] != whole[i];
    return r;
}

PicturePtr solidPicture(int width, int height, Uint32 argb) {
    // A 32-bit ARGB surface of the given size, filled wholly with the given colour, alpha
    // included.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return std::make_shared<Picture>(s);
}

void expectNear(const Rectangle& got, const Rectangle& want) {
    // The bounds are sums of whole offsets and sizes, so only floating-point error is allowed.
    constexpr double eps = 1e-9;
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.width, want.width, eps);
    EXPECT_NEAR(got.height, want.height, eps);
}

TEST_F(RedrawTest, KeptBoundsFollowEveryChangeDeepInside) {
    // page (at the origin) > group at (100, 100) >
    //   box 50 x 50 at (0, 0)        stage 100..150 x 100..150 (left, top)
    //   inner at (100, 0) > dot 20 x 20   stage 200..220 x 100..120
    //   label 80 x 30 at (20, 100)   stage 120..200 x 200..230 (bottom)
    //   pic 40 x 40 at (200, 0)      stage 300..340 x 100..140 (right)
    struct Tree {
        Sprite* page;
        Sprite* group;
        Shape* box;
        Sprite* inner;
        Shape* dot;
        TextField* label;
        Bitmap* pic;
        // Set only by a case's prepare; every other case leaves it null.
        BlitMask* mask = nullptr;
    };
    // Holds the picture removed by "child removed"; each later assignment releases the one before.
    std::unique_ptr<DisplayObject> keep;
    struct Case {
        std::string name;
        std::function<void(Tree&)> change;
        Rectangle pageBounds;
        // Runs before the first draw and the first measurement, so its setup is part of the
        // starting state rather than the change.
        std::function<void(Tree&)> prepare = {};
    };
    // Expected page bounds on the stage as x, y, width, height. E.g. "leaf moved sideways": the
    // dot at 400 in inner (x 100) in group (x 100) spans stage 600..620, so the page spans
    // 100..620, width 520, rows 100..230 unchanged.
    const Case cases[] = {
        {"nothing", [](Tree&) {}, {100, 100, 240, 130}},
        {"leaf moved sideways", [](Tree& t) { t.dot->setX(400); }, {100, 100, 520, 130}},
        {"container inside moved", [](Tree& t) { t.inner->setY(-80); }, {100, 20, 240, 210}},
        {"leaf scaled", [](Tree& t) { t.dot->setScaleX(10); }, {100, 100, 300, 130}},
        {"leaf turned", [](Tree& t) { t.dot->setRotation(180); }, {100, 80, 240, 150}},
        {"leaf given a width", [](Tree& t) { t.pic->setWidth(140); }, {100, 100, 340, 130}},
        {"fill added",
         [](Tree& t) {
             // A 50 x 400 fill makes the box reach group row 400, stage row 500, so the height
             // becomes 500 - 100 = 400.
             t.box->addRect({0, 0, 50, 400}, 0x00aa00);
         },
         {100, 100, 240, 400}},
        {"fills cleared", [](Tree& t) { t.box->clear(); }, {120, 100, 220, 130}},
        {"text box resized", [](Tree& t) { t.label->setBoxSize(80, 300); }, {100, 100, 240, 400}},
        {"picture replaced",
         [](Tree& t) { t.pic->setPicture(solidPicture(100, 40, 0xff884400)); },
         {100, 100, 300, 130}},
        {"picture made on demand",
         [](Tree& t) {
             // The declared size 10 x 10 replaces the 40 x 40 picture's, so the right edge is 300
             // + 10 = 310 and the width 210.
             t.pic->setPictureSource(
                 [](double scale) {
                     // The picture is made at the scale asked, 10 * scale pixels a side.
                     return solidPicture(int(10 * scale), int(10 * scale), 0xff0088ff);
                 },
                 10, 10);
         },
         {100, 100, 210, 130}},
        {"child added deep",
         [&](Tree& t) {
             auto s = std::make_unique<Shape>(ctx);
             s->addRect({0, 0, 10, 10}, 0xaa00aa);
             // At row 600 in inner, the new 10 x 10 shape spans stage rows 700..710, so the page's
             // height becomes 610.
             s->setY(600);
             t.inner->addChild(std::move(s));
         },
         {100, 100, 240, 610}},
        {"child removed",
         [&](Tree& t) { keep = t.group->removeChild(*t.pic); },
         {100, 100, 120, 130}},
        {"child disposed", [](Tree& t) { t.group->disposeChild(*t.label); }, {100, 100, 240, 50}},
        {"child hidden by a timeline",
         [](Tree& t) { t.pic->setTimelineHidden(true); },
         {100, 100, 120, 130}},
        {"child made invisible (still measured)",
         [](Tree& t) { t.pic->setVisible(false); },
         {100, 100, 240, 130}},
        {"child moved to another parent",
         [](Tree& t) { t.inner->addChild(t.group->removeChild(*t.pic)); },
         {100, 100, 340, 130}},
        {"child put below the others",
         [](Tree& t) { t.group->setChildIndex(*t.pic, 0); },
         {100, 100, 240, 130}},
        {"mask window widened",
         [](Tree& t) { t.mask->setWindowSize(300, 20); },
         {100, 100, 400, 130},
         [](Tree& t) {
             t.mask = BlitMask::attach(*t.inner, {100, 0, 20, 20});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage->removeAllChildren();
        auto& back = stage->add(std::make_unique<Shape>(ctx));
        back.addRect({0, 0, 640, 960}, 0x203040);
        // Value-initialised, so every pointer, mask included, starts null.
        Tree t{};
        t.page = &stage->add(std::make_unique<Sprite>(ctx));
        t.group = &t.page->add(std::make_unique<Sprite>(ctx));
        t.group->setX(100), t.group->setY(100);
        t.box = &t.group->add(std::make_unique<Shape>(ctx));
        t.box->addRect({0, 0, 50, 50}, 0xeeaa22);
        t.inner = &t.group->add(std::make_unique<Sprite>(ctx));
        t.inner->setX(100);
        t.dot = &t.inner->add(std::make_unique<Shape>(ctx));
        t.dot->addRect({0, 0, 20, 20}, 0x22cc44);
        t.label = &t.group->add(std::make_unique<TextField>(ctx, 80, 30));
        t.label->setFormat({Font::ARIAL, 20, 0xffffff, TextAlign::Left});
        t.label->setText(std::string("Sorvan"));
        t.label->setX(20), t.label->setY(100);
        // An opaque 40 x 40 picture; it is the right edge, stage 300..340, that several cases move
        // or remove.
        t.pic = &t.group->add(std::make_unique<Bitmap>(ctx, solidPicture(40, 40, 0xffcc2222)));
        t.pic->setX(200);
        if (c.prepare) c.prepare(t);
        // A whole draw before the change, so the partial redraw after it starts from a complete
        // frame.
        renderer->draw(*stage);
        // Measured once before the change: kept from then on.
        t.page->localBounds();

        c.change(t);
        // No pixel differs when the partial draw covered everything the change touched, old places
        // included.
        EXPECT_EQ(redrawWhatChanged(ctx, *renderer, *stage).missed, 0u) << "the change itself";
        expectNear(t.page->localBounds(), c.pageBounds);
        // The page sits at the origin, so its bounds on the stage match its local ones.
        expectNear(t.page->getBounds(stage), c.pageBounds);
        // Moving the page draws again what it covered and covers: all of it.
        t.page->setX(30), t.page->setY(-20);
        EXPECT_EQ(redrawWhatChanged(ctx, *renderer, *stage).missed, 0u) << "the page moved";
        // The same box shifted by the page's (30, -20).
        expectNear(t.page->getBounds(stage), {c.pageBounds.x + 30, c.pageBounds.y - 20,
                                              c.pageBounds.width, c.pageBounds.height});
    }
}

TEST_F(RedrawTest, AColumnBehindAMaskIsDrawnAgainOnlyInsideTheWindow) {
    auto& back = stage->add(std::make_unique<Shape>(ctx));
    back.addRect({0, 0, 640, 960}, 0x203040);
    // The top 200 rows differ in colour from the rest, so the background is not uniform and stale
    // pixels there would differ.
    back.addRect({0, 0, 640, 200}, 0x802020);
    auto& holder = stage->add(std::make_unique<Sprite>(ctx));
    // 40 cells of 500 x 100 from y 287, seen through a 500 x 540 window.
    auto& column = holder.add(tandemlark::testing::column(ctx, 40, 100, 500));
    column.setX(70), column.setY(287);
    // The window is given in stage coordinates and first matches the column's own place, (70,
    // 287).
    BlitMask* mask = BlitMask::attach(column, {70, 287, 500, 540});
    ASSERT_NE(mask, nullptr);
    renderer->draw(*stage);
    // The window with a pixel around it for rounding; a cell likewise.
    constexpr double kWindow = 502.0 * 542, kCell = 502.0 * 102;
    struct Case {
        std::string name;
        std::function<void()> change;
        double maxArea;
    };
    const Case cases[] = {
        {"column moves", [&] { column.setY(157), mask->update(); }, kWindow},
        // From here the column starts at y 227: cell i covers 227 + 100 i
        // onward, cells 1 to 5 show, cell 7 lies below the window.
        {"column moves back", [&] { column.setY(227), mask->update(); }, kWindow},
        {"a shown cell changes colour",
         [&] {
             // Cells of the column are taken to be Shapes; cell 5 spans stage rows 727..827,
             // inside the window 287..827.
             auto& cell = *static_cast<Shape*>(column.getChildAt(5));
             cell.clear(), cell.addRect({0, 0, 500, 100}, 0x00ff00);
         },
         kCell},
        {"a cell on the stage below the window moves", [&] { column.getChildAt(7)->setX(20); }, 0},
        {"a shown cell leaves the column", [&] { column.disposeChild(*column.getChildAt(4)); },
         kCell},
        {"a cell is added in the window",
         [&] {
             auto cell = std::make_unique<Shape>(ctx);
             cell->addRect({0, 0, 500, 100}, 0xffffff);
             // Row 400 of the column is stage row 627, so the new cell's 100 rows fall inside the
             // window.
             cell->setY(400);
             column.addChild(std::move(cell));
         },
         kCell},
        // The holder's bounds take in the hidden column whole: it is drawn
        // again wherever the column lies, not only in the window.
        {"the holder moves", [&] { holder.setY(15); }, 640.0 * 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Each case is drawn in part, then whole, and compared; the whole draw is the base for the
        // next case.
        const Redraw r = redrawWhatChanged(ctx, *renderer, *stage);
        EXPECT_EQ(r.missed, 0u);
        // A bound of 0 means nothing may be drawn, since Redraw's area stays 0 when drawIfChanged
        // draws nothing.
        EXPECT_LE(r.area, c.maxArea);
    }
}

TEST_F(RedrawTest, TextKeepsItsColourWholeFadedAndTinted) {
    struct Case {
        double alpha;
        Tint tint;
        Uint32 expected;  // a fully inked pixel over white
    };
    // Expected colours over white: blue at half alpha is 0x8080ff, a full red tint gives red, and
    // faded red gives 0xff8080.
    const Case cases[] = {
        {1, {}, 0x0000ff},
        {0.5, {}, 0x8080ff},
        {1, {0xff0000, 1}, 0xff0000},
        {0.5, {0xff0000, 1}, 0xff8080},
    };
    auto& field = stage->add(std::make_unique<TextField>(ctx, 300, 80));
    field.setFormat({Font::ARIAL, 60, 0x0000ff, TextAlign::Left});
    field.setText(std::string("IIII"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " tint " << c.tint.strength);
        field.setAlpha(c.alpha);
        field.setTint(c.tint);
        renderer->draw(*stage);
        const auto px = pixelsOf(*renderer);
        // The pixel farthest from white is a fully covered one.
        Uint32 inked = 0xffffff;
        // Starts at -1, so the first pixel scanned is always taken, even pure white with a
        // distance of 0.
        int far = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 300; ++x) {
                // Rows of the stage snapshot are 640 pixels long; only the field's 300 x 80 box at
                // the origin is scanned.
                const Uint32 v = px[std::size_t(y) * 640 + x] & 0xffffff;
                const int d =
                    (255 - int(v >> 16)) + (255 - int((v >> 8) & 0xff)) + (255 - int(v & 0xff));
                if (d > far) far = d, inked = v;
            }
        // Each channel within 3 of the expected value, which allows for rounding in the blend.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((inked >> shift) & 0xff), int((c.expected >> shift) & 0xff), 3)
                << std::hex << inked;
    }
}

TEST_F(RedrawTest, FadedPicturesMatchTheSoftwareRenderersOwnBlend) {
    // A picture with every alpha and colour mix, faded over a coloured ground
    // (its rows of an odd length).
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 67, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(art->pixels);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 67; ++x)
            px[y * art->pitch / 4 + x] = Uint32((y * 67 + x) * 2654435761u);
    // An opaque full-stage ground drawn as a bitmap under the three faded pictures.
    SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(ground, nullptr, 0xff336699);
    stage->add(std::make_unique<Bitmap>(ctx, std::make_shared<Picture>(ground)));
    auto pic =
        std::make_shared<Picture>(SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0));
    const double alphas[] = {0.2, 0.6, 0.95};
    for (int i = 0; i < 3; ++i) {
        auto& b = stage->add(std::make_unique<Bitmap>(ctx, pic));
        // 100 apart and 67 wide, the three pictures do not overlap, so each blends with the ground
        // only.
        b.setX(30 + 100 * i);
        b.setY(40);
        b.setAlpha(alphas[i]);
    }
    renderer->draw(*stage);
    const auto ours = pixelsOf(*renderer);

    // The same with SDL's software renderer alone.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    // The same colour as the ground's fill 0xff336699.
    SDL_SetRenderDrawColor(sdl, 0x33, 0x66, 0x99, 0xff);
    SDL_RenderClear(sdl);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, art);
    // Blend mode lets both each pixel's own alpha and the alpha mod take effect.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < 3; ++i) {
        // The stage's alpha rounded to 0..255: 0.2 gives 51, 0.6 gives 153 and 0.95 gives 242.
        SDL_SetTextureAlphaMod(tex, Uint8(std::lround(alphas[i] * 255)));
        // The same rectangles as the bitmaps, at their own 67 x 48 size.
        const SDL_Rect d{30 + 100 * i, 40, 67, 48};
        SDL_RenderCopy(sdl, tex, nullptr, &d);
    }
    SDL_RenderPresent(sdl);
    std::size_t differ = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x)
            differ += (ours[std::size_t(y) * 640 + x] & 0xffffff) !=
                      (static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x] & 0xffffff);
    EXPECT_EQ(differ, 0u);
    // The texture goes before its renderer, and the renderer before the surface it draws on.
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    SDL_FreeSurface(art);
}

}  // namespace
