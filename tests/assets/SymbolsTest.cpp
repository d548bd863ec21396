// Every symbol the screens use, with the named children the code reaches:
// type, place, size and text style, from a table written here (not read from
// the catalogue, so that a wrong catalogue fails).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "assets/Library.h"
#include "platform/TextField.h"
#include "support/LibraryFixture.h"

namespace tandemlark::assets {
namespace {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextAlign;
using platform::TextField;

// NaN marks a value the table does not give; the checks skip it through std::isnan.
constexpr double NA = std::numeric_limits<double>::quiet_NaN();

// Each test stops if the fixture's library did not load; lib() is only a shorthand for it.
class AssetsTest : public testing::LibraryTest {
  protected:
    void SetUp() override { ASSERT_TRUE(lib().ok()) << lib().error(); }
    Library& lib() { return library; }
};

// "a.b.c": named children, one level after another.
DisplayObject* find(DisplayObjectContainer& root, const std::string& path) {
    DisplayObject* cur = &root;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(cur);
        if (!c) return nullptr;
        cur = c->getChildByName(part);
        if (!cur) return nullptr;
    }
    return cur;
}

enum class Kind { Clip, Text };

// One expected child: the symbol to create, its dotted path, its kind, and x, y, w and h in the
// parent's space. Rows that stop after y leave w and h as NA, and NA in any slot skips that check.
struct Child {
    const char* symbol;
    const char* path;
    Kind kind;
    double x, y;
    double w = NA, h = NA;  // size in the parent's space, where given
};

// Rows list each symbol's children as the screens reach them. Where a size is written as a
// product, it is the child's own size times the scale placed on it. For example, logo_mc is
// logo1_mc's 130 by 232 at 0.9, each lit tab is 89.45 wide at its own scale, and icons_mc is 35 by
// 34 at 1.429.
const Child kChildren[] = {
    // The stage layout of the document class.
    {cls::Container, "error_txt", Kind::Text, 102.2, 503.1, 435.7, 40.9},
    {cls::Container, "preloader_mc", Kind::Clip, 320.0, 460.2},
    {cls::Container, "pages_mc", Kind::Clip, 0, 0, 640, 960},
    {cls::Container, "logo_mc", Kind::Clip, 261.5, -2.0, 0.9 * 130, 0.9 * 232},
    {cls::Container, "logo_mc.logo1_mc", Kind::Clip, 0, 0, 130, 232},
    {cls::Container, "logo_mc.logo2_mc", Kind::Clip, 9.5, 10.2, 111, 113},
    {cls::Container, "lineMenu_mc", Kind::Clip, -71.4, 115.0},
    {cls::Container, "adver_mc", Kind::Clip, -43.8, 858.8, 450, 121},
    {cls::Container, "back_mc", Kind::Clip, 15.0, 865.0, 69.5, 75.5},
    {cls::Container, "updateLock_mc", Kind::Clip, -45.6, -22.9, 591.5 * 1.232, 1001},
    {cls::Container, "updateWin_mc", Kind::Clip, 65.3, 344.4, 509.4, 271.3},
    // The window's art lies 26 to the right of its origin (centred where the
    // shell shows it), the button with it.
    {cls::Container, "updateWin_mc.update_btn", Kind::Clip, 157.4, 192.4, 246.7, 64.8},
    {cls::Container, "photoPlayer_mc", Kind::Clip, -35.0, 0.1},

    // Pages: the skeleton and what each adds.
    {cls::ListPage, "preloader_mc", Kind::Clip, 321.1, 461.4},
    {cls::ListPage, "error_txt", Kind::Text, 102.2, 503.4, 435.7, 40.9},
    {cls::ListPage, "extraNote_mc", Kind::Clip, 70, 221, 500, 65},
    {cls::ListPage, "extraNote_mc.groupName_txt", Kind::Text, 7.8, 12.1, 482.4, 40.9},
    {cls::ListPage, "preloaderBar_mc", Kind::Clip, 98.0, 253.5},
    {cls::NewsList, "preloader_mc", Kind::Clip, 321.1, 461.4},
    {cls::NewsList, "error_txt", Kind::Text, 102.2, 503.4, 435.7, 40.9},
    {cls::NewsList, "extraNote_mc", Kind::Clip, 70, 221, 500, 65},
    {cls::NewsList, "extraNote_mc.groupName_txt", Kind::Text, 7.8, 12.1, 482.4, 40.9},
    {cls::NewsList, "preloaderBar_mc", Kind::Clip, 98.0, 253.5},
    {cls::PhotoList, "extraNote_mc", Kind::Clip, 70, 221, 500, 65},
    {cls::PhotoList, "preloaderBar_mc", Kind::Clip, 91.0, 253.5},
    {cls::PhotoList, "error_txt", Kind::Text, 102.2, 503.4, 435.7, 40.9},
    {cls::ScoreLive, "extraNote_mc.groupName_txt", Kind::Text, 7.8, 12.1, 482.4, 40.9},
    {cls::ScoreLive, "preloaderBar_mc", Kind::Clip, 90.7, 253.5},
    {cls::ScoreLive, "preloader_mc", Kind::Clip, 321.1, 461.4},
    {cls::SmallPhotoList, "extraNote_mc", Kind::Clip, 70, 220, 500, 65},
    {cls::SmallPhotoList, "error_txt", Kind::Text, 102.2, 503.4, 435.7, 40.9},
    {cls::NewsKernel, "error_txt", Kind::Text, 102.2, 503.1, 435.7, 40.9},
    {cls::NewsKernel, "listLoader_mc", Kind::Clip, 70, 232.3, 500, 604.1},
    // The article's and the club's texts end 12 px inside their 500-wide box,
    // the report lines 6 px before the icon column (at 430.4): room between a
    // text and an edge or divider.
    {cls::NewsKernel, "listLoader_mc.title_txt", Kind::Text, 2.1, 112.5, 485.9, 40.9},
    {cls::NewsKernel, "listLoader_mc.text_txt", Kind::Text, 4.8, 159.1, 483.4, 388},
    {cls::NewsKernel, "listLoader_mc.date_txt", Kind::Text, 4.8, 563.8, 114.7, 30.4},
    {cls::NewsKernel, "listLoader_mc.count_txt", Kind::Text, 184.7, 563.8, 204.6, 30.4},
    {cls::NewsKernel, "listLoader_mc.photo_mc", Kind::Clip, 277, 0, 220, 110},
    {cls::NewsKernel, "listLoader_mc.photo_mc.preloader_mc", Kind::Clip, 110, 55},
    {cls::MatchGroups, "listLoader_mc", Kind::Clip, 70, 253.8, 500, 479.95},
    {cls::MatchGroups, "error_txt", Kind::Text, 102.2, 503.4, 435.7, 40.9},
    {cls::FCList, "listLoader_mc", Kind::Clip, 70, 234.2, 500, 600},
    {cls::FCInfo, "error_txt", Kind::Text, 102.2, 498.2, 435.7, 40.9},
    {cls::FCInfo, "listLoader_mc", Kind::Clip, 70, 231.3, 500, 600},
    {cls::FCInfo, "listLoader_mc.name_txt", Kind::Text, 12.1, 25.1, 395.4, 51.5},
    {cls::FCInfo, "listLoader_mc.info_txt", Kind::Text, 2.2, 92.8, 487.8, 504.3},
    {cls::FCInfo, "listLoader_mc.photo_mc", Kind::Clip, 417.8, 0, 80, 80},
    {cls::FCInfo, "listLoader_mc.photo_mc.embed_mc", Kind::Clip, 0, 0},
    {cls::FCInfo, "listLoader_mc.photo_mc.preloader_mc", Kind::Clip, 40, 40},
    {cls::Chart, "listLoader_mc", Kind::Clip, 70, 329.1},
    {cls::ScoreLiveInfo, "machInfoBox_mc", Kind::Clip, 70, 225, 500, 180},
    {cls::ScoreLiveInfo, "machInfoBox_mc.photoHost_mc.embed_mc", Kind::Clip, 0, 0},

    // Menus.
    {cls::MainMenu, "page3", Kind::Clip, 347.7, 235.2, 221, 173},
    {cls::MainMenu, "page4", Kind::Clip, 71.3, 235.2, 221, 173},
    {cls::MainMenu, "page5", Kind::Clip, 347.7, 430.4, 221, 173},
    {cls::MainMenu, "page6", Kind::Clip, 71.3, 430.4, 221, 173},
    {cls::MainMenu, "page7", Kind::Clip, 347.7, 654.2, 221, 173},
    {cls::MainMenu, "page8", Kind::Clip, 71.3, 654.2, 221, 173},
    {cls::LineMenu, "lit3", Kind::Clip, 599.6, 17.6, 89.45 * 1.224, 48.5},
    {cls::LineMenu, "lit4", Kind::Clip, 461.4, 17.6, 89.45 * 1.267, 48.5},
    {cls::LineMenu, "lit5", Kind::Clip, 354.2, 17.6, 89.45 * 0.727, 48.5},
    {cls::LineMenu, "lit6", Kind::Clip, 261.3, 17.6, 89.45 * 0.877, 48.5},
    {cls::LineMenu, "lit7", Kind::Clip, 164.4, 17.6, 89.45 * 0.670, 48.5},
    {cls::LineMenu, "lit8", Kind::Clip, 70.8, 17.6, 89.45 * 0.671, 48.5},
    {cls::LineMenu, "page3", Kind::Clip, 603.2, 18.4},
    {cls::LineMenu, "page4", Kind::Clip, 465.6, 18.4},
    {cls::LineMenu, "page5", Kind::Clip, 358.1, 18.4},
    {cls::LineMenu, "page6", Kind::Clip, 268.8, 18.4},
    {cls::LineMenu, "page7", Kind::Clip, 169.2, 18.4},
    {cls::LineMenu, "page8", Kind::Clip, 77.7, 18.4},
    {cls::LineMenu, "louk", Kind::Clip, 726.6, 3.8, 105.1, 69.9},

    // Photo viewer and swipe pager.
    {cls::PhotoPlayer, "kernel_mc", Kind::Clip, 89.2, 77.7, 550, 800},
    {cls::PhotoPlayer, "close_mc", Kind::Clip, 598.2, 907.4},
    {cls::PhotoPlayer, "next_btn", Kind::Clip, 344.9, 12.7},
    {cls::PhotoPlayer, "pre_btn", Kind::Clip, 375.1, 942.6},
    {cls::PhotoPlayer, "count_mc", Kind::Clip, 619.9, 413.2, 121.1, 175.9},
    {cls::PhotoPlayer, "count_mc.count_txt", Kind::Text, NA, NA, 40.9, 175.9},
    {cls::PhotoPlayer, "bar_mc", Kind::Clip, 13.3, -23.0, 90.1, 1000.5},
    {cls::PhotoPlayer, "bar_mc.bar_txt", Kind::Text, NA, NA, 40.9, 990},
    {cls::PhotoPlayer, "loading_mc", Kind::Clip, 360, 480},
    {cls::PhotoPlayer, "failed_mc", Kind::Clip, 441, 278},
    {cls::PhotoLargeLoader, "preloader_mc", Kind::Clip, 275, 400},
    {cls::ScrollSWIPE, "mask_mc", Kind::Clip, 0, 0, 480, 660},
    {cls::ScrollSWIPE, "kernel_mc", Kind::Clip, 0, 0, 480, 660},
    {cls::ScrollSWIPE, "hit_mc", Kind::Clip, 0, 0, 500, 660},

    // Cells.
    {cls::ListNewsCell, "newsPhoto_mc", Kind::Clip, 381.1, 35.0, 110, 110},
    {cls::ListNewsCell, "newsPhoto_mc.preloader_mc", Kind::Clip, 55, 55},
    {cls::ListNewsCell, "title_txt", Kind::Text, 1.5, 12.3, 373.9, 30.4},
    {cls::ListNewsCell, "text_txt", Kind::Text, 1.7, 46.4, 373.7, 93.2},
    {cls::ListNewsCell, "date_txt", Kind::Text, 1.2, 150.8, 109.9, 25.1},
    {cls::ListNewsCell, "count_txt", Kind::Text, 183.0, 150.8, 107, 25.1},
    {cls::ListPhotoCell, "photo_mc", Kind::Clip, 382.1, 5.0, 110, 110},
    {cls::ListPhotoCell, "title_txt", Kind::Text, 1.7, 32.8, 373.8, 35.6},
    {cls::ListPhotoCell, "count_txt", Kind::Text, 92.6, 83.7, 104.2, 25.1},
    {cls::LiveScoreCell, "photoGuest_mc", Kind::Clip, 58.4, 70.8, 50, 50},
    {cls::LiveScoreCell, "photoHost_mc", Kind::Clip, 387.9, 70.8, 50, 50},
    {cls::LiveScoreCell, "photoHost_mc.embed_mc", Kind::Clip, 0.8, 1.2},
    {cls::LiveScoreCell, "photoHost_mc.preloader_mc", Kind::Clip, 25, 25},
    {cls::LiveScoreCell, "guest_txt", Kind::Text, 4.4, 137.3, 198, 35.6},
    {cls::LiveScoreCell, "host_txt", Kind::Text, 296.2, 137.3, 198.8, 35.6},
    {cls::LiveScoreCell, "guestRe_txt", Kind::Text, 198.4, 30.4, 45.3, 35.6},
    {cls::LiveScoreCell, "hostRe_txt", Kind::Text, 253.7, 30.6, 45.5, 35.6},
    // As wide as the date under it, on the same centre, so every status shows whole.
    {cls::LiveScoreCell, "status_txt", Kind::Text, 120.8, 63.6, 258.5, 35.6},
    {cls::LiveScoreCell, "date_txt", Kind::Text, 120.8, 98.7, 258.5, 35.6},
    {cls::LiveScoreCell, "time_txt", Kind::Text, 206.1, 139.9, 87.7, 30.4},
    {cls::LiveScoreCell, "extraNote_txt", Kind::Text, 6.5, -0.3, 487, 35.6},
    {cls::LiveScoreInfoCell, "name_txt", Kind::Text, 3.3, 1.5, 421, 30.4},
    {cls::LiveScoreInfoCell, "info_txt", Kind::Text, 4.3, 28.9, 420.1, 69.2},
    {cls::LiveScoreInfoCell, "time_txt", Kind::Text, 430.4, 55.3, 61.1, 40.9},
    {cls::LiveScoreInfoCell, "icons_mc", Kind::Clip, 435.9, 5.3, 35 * 1.429, 34 * 1.429},
    {cls::MatchGroupsCell, "title_txt", Kind::Text, 145.1, 61.8, 341.3, 51.5},
    {cls::MatchGroupsCell, "iconLoader_mc", Kind::Clip, 5.8, 23.5, 128, 128},
    {cls::MatchGroupsCell, "iconLoader_mc.preloader_mc", Kind::Clip, 64, 64},
    {cls::FCCell, "name_txt", Kind::Text, 39.3, 19.6, 383.8, 40.9},
    {cls::FCCell, "photo_mc", Kind::Clip, 438.4, 15.0, 50, 50},
    {cls::FCCell, "photo_mc.embed_mc", Kind::Clip, 0.8, 1.2},
    {cls::CellChart, "rank_txt", Kind::Text, 448.1, 29.6, 51.4, 40.9},
    {cls::CellChart, "name_txt", Kind::Text, 101.4, 0, 315.2, 46.1},
    {cls::CellChart, "sum_txt", Kind::Text, 1.5, 29.6, 62.6, 40.9},
    {cls::CellChart, "game_txt", Kind::Text, 401.3, 52.6, 42.4},
    {cls::CellChart, "up_txt", Kind::Text, 358.1, 52.6, 37.4},
    {cls::CellChart, "eg_txt", Kind::Text, 296.5, 52.6, 55.8},
    {cls::CellChart, "down_txt", Kind::Text, 241.7, 52.6, 49.0},
    {cls::CellChart, "zade_txt", Kind::Text, 198.4, 52.6, 37.4},
    {cls::CellChart, "khorde_txt", Kind::Text, 136.6, 52.6, 56.0},
    {cls::CellChart, "tafazol_txt", Kind::Text, 67.7, 52.6, 63.0},
    {cls::MatchTimeBar, "photoGuest_mc", Kind::Clip, 53.7, 55.0, 80, 80},
    {cls::MatchTimeBar, "photoHost_mc", Kind::Clip, 362.7, 55.0, 80, 80},
    {cls::MatchTimeBar, "photoHost_mc.preloader_mc", Kind::Clip, 40, 40},
    {cls::MatchTimeBar, "guest_txt", Kind::Text, 2.7, 139.4, 187.9, 35.6},
    {cls::MatchTimeBar, "host_txt", Kind::Text, 309.8, 137.9, 185.8, 35.6},
    {cls::MatchTimeBar, "status_txt", Kind::Text, 136.6, 88.2, 226.9, 35.6},
    {cls::MatchTimeBar, "time_txt", Kind::Text, 196.6, 145.2, 106.8, 25.1},
    {cls::MatchTimeBar, "guestRe_txt", Kind::Text, 184.7, 27.2, 60.3, 35.6},
    {cls::MatchTimeBar, "hostRe_txt", Kind::Text, 255.0, 27.2, 58.3, 35.6},
    {cls::BoxSmallPhoto, "newsPhoto_mc", Kind::Clip, 0, 0, 110, 110},
    {cls::BoxSmallPhoto, "newsPhoto_mc.preloader_mc", Kind::Clip, 55, 55},
};

// Creates a fresh instance of the row's symbol and finds the path. It then checks the kind by
// dynamic_cast, the place within 0.01 and the size within 0.6.
TEST_F(AssetsTest, NamedChildrenHaveTheirTypePlaceAndSize) {
    for (const auto& c : kChildren) {
        // Each failure is labelled with its symbol and path.
        SCOPED_TRACE(std::string(c.symbol) + " " + c.path);
        std::string err;
        // err carries the library's reason into the failure message.
        auto sym = lib().create(c.symbol, &err);
        ASSERT_TRUE(sym) << err;
        DisplayObject* obj = find(*sym, c.path);
        ASSERT_TRUE(obj);
        if (c.kind == Kind::Clip)
            EXPECT_TRUE(dynamic_cast<MovieClip*>(obj));
        else
            EXPECT_TRUE(dynamic_cast<TextField*>(obj));
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(obj->x(), c.x, 0.01);
        }
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(obj->y(), c.y, 0.01);
        }
        if (!std::isnan(c.w)) {
            // The table's size is in the parent's space, so scale on the child counts: logo_mc's
            // 130-wide art at 0.9 reads 117.
            EXPECT_NEAR(obj->width(), c.w, 0.6);
        }
        if (!std::isnan(c.h)) {
            EXPECT_NEAR(obj->height(), c.h, 0.6);
        }
    }
}

// The expected text style of one field. multiline and selectable default to false, so a row that
// stops after align expects both off.
struct Style {
    const char* symbol;
    const char* path;
    const char* font;
    int size;
    unsigned color;
    TextAlign align;
    bool multiline = false;
    bool selectable = false;
};

// Shorthands that keep each row below on one line.
const auto C = TextAlign::Center;
const auto R = TextAlign::Right;

// Each row gives the font name, size, colour as 0xRRGGBB and alignment, then optionally multiline
// and selectable. A row ending C, true, true sets both; one ending C, false, true sets only
// selectable.
const Style kStyles[] = {
    {cls::Container, "error_txt", "NPINazanin", 35, 0x214484, C, true},
    {cls::NewsList, "error_txt", "NPINazanin", 35, 0xffffff, C, true},
    {cls::FCInfo, "error_txt", "NPINazanin", 35, 0xffffff, C, true},
    {cls::ScoreLive, "extraNote_mc.groupName_txt", "NPINazanin", 35, 0x333366, C, true, true},
    {cls::NewsKernel, "listLoader_mc.title_txt", "NPINazanin", 35, 0xffffff, R},
    {cls::NewsKernel, "listLoader_mc.text_txt", "NPINazanin", 25, 0x333333, R, true},
    {cls::FCInfo, "listLoader_mc.name_txt", "NPINazanin", 45, 0xffffff, R},
    {cls::FCInfo, "listLoader_mc.info_txt", "NPINazanin", 30, 0x333333, R, true},
    {cls::ListNewsCell, "title_txt", "NPINazanin", 25, 0xff3300, R},
    {cls::ListNewsCell, "text_txt", "NPINazanin", 25, 0x333333, R, true},
    {cls::ListNewsCell, "date_txt", "NPINazanin", 20, 0x333333, C},
    {cls::ListNewsCell, "count_txt", "NPINazanin", 20, 0x333333, R},
    {cls::ListPhotoCell, "title_txt", "NPINazanin", 30, 0x333333, C, true},
    {cls::LiveScoreCell, "guest_txt", "NPINazanin", 30, 0x000000, C},
    {cls::LiveScoreCell, "hostRe_txt", "NPINazanin", 30, 0xffffff, C},
    {cls::LiveScoreCell, "status_txt", "NPINazanin", 30, 0x124070, C},
    {cls::LiveScoreCell, "date_txt", "NPINazanin", 30, 0x124070, C},
    {cls::LiveScoreCell, "time_txt", "NPINazanin", 25, 0x990000, C},
    {cls::LiveScoreCell, "extraNote_txt", "NPINazanin", 30, 0x333366, C, false, true},
    {cls::LiveScoreInfoCell, "name_txt", "NPINazanin", 25, 0x666666, R},
    {cls::LiveScoreInfoCell, "info_txt", "NPINazanin", 30, 0x000000, R, true},
    {cls::LiveScoreInfoCell, "time_txt", "NPINazanin", 35, 0x000000, C},
    {cls::MatchGroupsCell, "title_txt", "NPINazanin", 45, 0x333366, C},
    {cls::FCCell, "name_txt", "NPINazanin", 35, 0x333333, R},
    {cls::CellChart, "rank_txt", "NPINazanin", 35, 0xff0000, C},
    {cls::CellChart, "name_txt", "NPINazanin", 40, 0x0e4f96, R},
    {cls::CellChart, "sum_txt", "NPINazanin", 35, 0xff3300, C},
    {cls::CellChart, "tafazol_txt", "NPINazanin", 30, 0x666666, C},
    {cls::MatchTimeBar, "status_txt", "NPINazanin", 30, 0x124070, C},
    {cls::MatchTimeBar, "time_txt", "NPINazanin", 20, 0x124070, C},
    {cls::MatchTimeBar, "guestRe_txt", "NPINazanin", 30, 0xffffff, C},
    {cls::PhotoPlayer, "count_mc.count_txt", "NPINazanin", 35, 0xffffff, C},
    {cls::PhotoPlayer, "bar_mc.bar_txt", "NPINazanin", 35, 0xffffff, C},
};

// Every listed field must carry exactly the designed style and start with no text.
TEST_F(AssetsTest, TextFieldsAreStyledAsDesigned) {
    for (const auto& s : kStyles) {
        SCOPED_TRACE(std::string(s.symbol) + " " + s.path);
        auto sym = lib().create(s.symbol);
        ASSERT_TRUE(sym);
        auto* tf = dynamic_cast<TextField*>(find(*sym, s.path));
        ASSERT_TRUE(tf);
        EXPECT_EQ(tf->format().font, s.font);
        EXPECT_EQ(tf->format().size, s.size);
        EXPECT_EQ(tf->format().color, s.color);
        EXPECT_EQ(tf->format().align, s.align);
        EXPECT_EQ(tf->multiline(), s.multiline);
        EXPECT_EQ(tf->selectable, s.selectable);
        EXPECT_TRUE(tf->text().empty());
    }
}

TEST_F(AssetsTest, StageLayoutIsInDepthOrder) {
    auto c = lib().create(cls::Container);
    ASSERT_TRUE(c);
    const char* order[] = {"error_txt",    "preloader_mc",  "pages_mc", "logo_mc",
                           "lineMenu_mc",  "adver_mc",      "back_mc",  "updateLock_mc",
                           "updateWin_mc", "photoPlayer_mc"};
    // Starting at -1 lets the first name sit at any index, including 0.
    int last = -1;
    // Each name in order must sit at a higher child index than the one before it.
    for (const char* name : order) {
        auto* child = c->getChildByName(name);
        ASSERT_TRUE(child) << name;
        const int at = c->getChildIndex(*child);
        EXPECT_GT(at, last) << name;
        last = at;
    }
    // The background lies under everything.
    EXPECT_LT(0, c->getChildIndex(*c->getChildByName("error_txt")));
    auto* tint = &c->getChildByName("preloader_mc")->tint();
    EXPECT_FALSE(tint->none());
}

// Each of these pages has two children named listLoader_mc. Lookup by name must give the one at
// the higher index, the second one found.
TEST_F(AssetsTest, TwoChildrenOfOneNameMeanTheOnePlacedLast) {
    for (const char* page : {cls::FCList, cls::FCInfo, cls::Chart}) {
        SCOPED_TRACE(page);
        auto sym = lib().create(page);
        ASSERT_TRUE(sym);
        std::vector<int> at;
        for (int i = 0; i < sym->numChildren(); ++i)
            if (sym->getChildAt(i)->name() == "listLoader_mc") at.push_back(i);
        ASSERT_EQ(at.size(), 2u);
        EXPECT_EQ(sym->getChildByName("listLoader_mc"), sym->getChildAt(at[1]));
    }
    // The club page's field is the club box, not the white panel behind it.
    auto info = lib().create(cls::FCInfo);
    // Through the later listLoader_mc, the dotted lookup reaches name_txt.
    EXPECT_TRUE(find(*info, "listLoader_mc.name_txt"));
}

TEST_F(AssetsTest, SwipePagerLayersAreMaskKernelShield) {
    auto s = lib().create(cls::ScrollSWIPE);
    ASSERT_TRUE(s);
    // The index order mask < kernel < hit puts the shield in front of the other two.
    EXPECT_LT(s->getChildIndex(*s->getChildByName("mask_mc")),
              s->getChildIndex(*s->getChildByName("kernel_mc")));
    EXPECT_LT(s->getChildIndex(*s->getChildByName("kernel_mc")),
              s->getChildIndex(*s->getChildByName("hit_mc")));
    // The shield takes touches although nothing of it is seen.
    auto* hit = s->getChildByName("hit_mc");
    // x 490 lies within hit_mc's 500 width but past the 480 of mask_mc and kernel_mc, so only the
    // shield can take it. The hit may be the shield itself or one of its children.
    DisplayObject* under = s->hitTest({490, 600});
    ASSERT_TRUE(under);
    EXPECT_TRUE(under == hit || under->parent() == hit);
}

TEST_F(AssetsTest, PhotoViewerTextsAndBackArrowAreTurned) {
    auto p = lib().create(cls::PhotoPlayer);
    ASSERT_TRUE(p);
    // Both photo-viewer texts are turned 90 degrees, the back arrow a half turn, and next_btn not
    // at all.
    EXPECT_NEAR(find(*p, "count_mc.count_txt")->rotation(), 90, 1e-9);
    EXPECT_NEAR(find(*p, "bar_mc.bar_txt")->rotation(), 90, 1e-9);
    // A half turn may read as 180 or -180, so its absolute value is checked.
    EXPECT_NEAR(std::abs(find(*p, "pre_btn")->rotation()), 180, 1e-9);
    EXPECT_NEAR(find(*p, "next_btn")->rotation(), 0, 1e-9);
    // The backdrop, placed first: 720 wide from y -74.
    const auto b = p->getChildAt(0)->getBounds(p.get());
    EXPECT_NEAR(b.x, 0, 0.5);
    EXPECT_NEAR(b.y, -74, 0.5);
    EXPECT_NEAR(b.width, 720, 0.5);
    EXPECT_NEAR(b.height, 1112.8, 0.5);
}

// Checks each symbol's overall width and height, within 0.6.
TEST_F(AssetsTest, SymbolSizes) {
    struct Size {
        const char* symbol;
        double w, h;
    } sizes[] = {
        {cls::ListNewsCell, 500, 180},    {cls::ListPhotoCell, 500, 120.15},
        {cls::LiveScoreCell, 500, 180.3}, {cls::LiveScoreInfoCell, 500, 100},
        {cls::MatchGroupsCell, 500, 175}, {cls::FCCell, 500, 80},
        {cls::CellChart, 500, 101},       {cls::MatchTimeBar, 500, 180},
        {cls::BoxSmallPhoto, 113, 113},   {cls::PhotoLargeLoader, 550, 800},
        {cls::ScoreLoaderBox, 500, 500},  {cls::ScoreLoaderBoxInfo, 500, 500},
        {cls::PointPage, 10, 10},         {cls::PointBar, 10, 10},
        {cls::SorvanFarsiLogo, 640, 960}, {cls::SoftwareLogo, 640, 960},
        {cls::ScrollMOTION, 1, 1},        {cls::NewsList, 640, 960},
        {cls::MainMenu, 640, 960},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.symbol);
        auto sym = lib().create(s.symbol);
        ASSERT_TRUE(sym);
        EXPECT_NEAR(sym->width(), s.w, 0.6);
        if (!std::isnan(s.h)) {
            EXPECT_NEAR(sym->height(), s.h, 0.6);
        }
    }
}

// Child 0, the bar, is wider than the 640 stage. Below, louk is tested at two positions against
// one point.
TEST_F(AssetsTest, LineMenuBarReachesPastTheStageAndLoukWaitsOutside) {
    auto m = lib().create(cls::LineMenu);
    ASSERT_TRUE(m);
    // The bar, placed first: 755 x 80.1 from the menu's origin.
    EXPECT_NEAR(m->getChildAt(0)->width(), 755, 0.6);
    EXPECT_NEAR(m->getChildAt(0)->height(), 80.1, 0.6);
    // "louk" lies in front of every tab.
    const int louk = m->getChildIndex(*m->getChildByName("louk"));
    // Every tab sits below louk in index order, so louk is drawn in front of all six.
    for (int i = 3; i <= 8; ++i)
        EXPECT_LT(m->getChildIndex(*m->getChildByName("page" + std::to_string(i))), louk);
    // Placed over tab 5, it covers a strip at the left end of tab 4.
    auto* loukClip = m->getChildByName("louk");
    // 358.1 is tab 5's x in the table above; at that x the point (455, 40) must land under louk.
    loukClip->setX(358.1);
    DisplayObject* hit = m->hitTest({455, 40});
    ASSERT_TRUE(hit);
    bool underLouk = false;
    // The hit may be a nested child, so the walk checks every ancestor up the parent chain.
    for (DisplayObject* o = hit; o; o = o->parent()) underLouk |= o == loukClip;
    EXPECT_TRUE(underLouk);
    // Back at 726.6, beyond the 640-wide stage, louk no longer covers the point, which now reaches
    // tab 4.
    loukClip->setX(726.6);
    hit = m->hitTest({455, 40});
    ASSERT_TRUE(hit);
    bool underTab4 = false;
    for (DisplayObject* o = hit; o; o = o->parent()) underTab4 |= o == m->getChildByName("page4");
    EXPECT_TRUE(underTab4);
}

// Every picture is loaded first, then every catalogued symbol must create, and any failure reports
// the name with its error.
TEST_F(AssetsTest, EverySymbolIsCreatedAndEveryPictureDraws) {
    std::string err;
    EXPECT_TRUE(lib().preloadPictures(&err)) << err;
    for (const auto& name : lib().catalogue().names()) {
        auto sym = lib().create(name, &err);
        EXPECT_TRUE(sym) << name << ": " << err;
    }
}

// Both create and build must name the unknown class in err, and a failed build leaves its target
// with no children.
TEST_F(AssetsTest, UnknownClassIsAnErrorTheCallerSees) {
    std::string err;
    EXPECT_EQ(lib().create("com.tandemlark.NoSuchPage", &err), nullptr);
    EXPECT_NE(err.find("com.tandemlark.NoSuchPage"), std::string::npos);
    platform::Sprite into(ctx);
    EXPECT_FALSE(lib().build("NoSuchCell", into, &err));
    EXPECT_NE(err.find("NoSuchCell"), std::string::npos);
    EXPECT_EQ(into.numChildren(), 0);
}

TEST_F(AssetsTest, StaticCaptionsAreConvertedForTheNpiFont) {
    auto button = lib().create("MenuButton6");
    ASSERT_TRUE(button);
    // The last TextField among the button's direct children is taken as the caption.
    const TextField* caption = nullptr;
    for (int i = 0; i < button->numChildren(); ++i)
        if (auto* tf = dynamic_cast<TextField*>(button->getChildAt(i))) caption = tf;
    ASSERT_TRUE(caption);
    ASSERT_FALSE(caption->text().empty());
    // NPI codes, not Unicode Arabic letters.
    for (char16_t u : caption->text()) EXPECT_FALSE(u >= 0x0600 && u <= 0x06ff) << int(u);
}

}  // namespace
}  // namespace tandemlark::assets
