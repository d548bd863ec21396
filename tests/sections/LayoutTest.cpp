// The layout numbers the pages keep: where the rows of each list lie on the
// stage and the window they move in, which row a tap names (the row of the
// tap's height, never the nearest one), and the picture of every kind of
// event in a match report. (The line length of every text of every page is
// in ContractTest, which shows each field also with a long text.)

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sections/SectionsFixture.h"
#include "support/CaseName.h"
#include "support/PictureColours.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::SectionsTest;

// A list page with three records; "ID" in the record stands for 11, 22 and
// 33, "PIC/" for the test service's pictures.
struct ListOf3 {
    double page, data;
    const char* operation;
    const char* record;
};

const ListOf3 kNews{6, 0, "GetNews", "PIC/ok1.png@@-@@-@@-@@ID@@-"};
const ListOf3 kAlbums{7, 0, "GetAlbums", "ID@@-@@PIC/ok1.png@@-"};
const ListOf3 kLive{9, 1, "GetLiveMatchesByVer", "ID@@1@@-@@1@@2@@-@@1@@-@@2@@2@@-@@-@@0@@0"};
const ListOf3 kReport{15, 71, "GetMatchReports", "ID@@5@@-@@-"};
const ListOf3 kGroups{3, 0, "GetMatchGroups", "ID@@-@@PIC/ok1.png"};
const ListOf3 kTable{5, 0, "GetLeagueTable", "ID@@1@@2@@3@@4@@5@@6@@7@@8@@9"};
const ListOf3 kClubs{4, 0, "GetClubsListByVer", "ID@@-@@5"};
const ListOf3 kThumbnails{13, 1, "GetAlbumImages", "p@@-@@PIC/ok1.png@@PIC/ok2.png@@-"};

const char* const kIds[] = {"11", "22", "33", "44"};

class ListsTest : public SectionsTest {
  protected:
    void openList(const ListOf3& list, int rows = 3) {
        std::vector<std::string> records;
        for (int i = 0; i < rows; ++i) {
            std::string r = withPictures(list.record);
            if (const auto id = r.find("ID"); id != std::string::npos) r.replace(id, 2, kIds[i]);
            records.push_back(r);
        }
        fake.answer(list.operation, FakeService::list(records));
        fake.answer("GetMatchDetailsByVer", FakeService::text("a@@b@@1@@2@@0@@0@@2@@45"));
        startClientOn(fake.hostPort());
        openPage(list.page, list.data);
        waitUntilShown();
    }
    // Where a row's top-left corner lies on the stage.
    platform::Point onStage(platform::DisplayObject* o) {
        return o->parent() ? o->parent()->localToGlobal({o->x(), o->y()}) : platform::Point{};
    }
    ScrollMOTION* scroller() {
        auto* p = page();
        if (auto* list = dynamic_cast<ListPage*>(p)) return list->list().scroller();
        if (auto* details = dynamic_cast<ScoreLiveInfo*>(p)) return details->list().scroller();
        if (auto* clubs = dynamic_cast<FCList*>(p)) return clubs->list().scroller();
        if (auto* chart = dynamic_cast<Chart*>(p)) return chart->scrollMotion();
        return nullptr;
    }
};

// ---------------------------------------------------------------------------
// Rows and windows on the stage.

struct Geometry {
    const char* what;
    const ListOf3* list;
    // Rows by index and where their top-left corners lie on the stage.
    std::vector<std::tuple<std::size_t, double, double>> rows;
    double tolerance;  // for rows as high as their library cell "about" is
    // The drag window on the stage (none: width 0).
    double windowX, windowY, windowWidth, windowHeight;
};

void PrintTo(const Geometry& c, std::ostream* os) {
    *os << c.what;
}

class GeometryTest : public ListsTest, public ::testing::WithParamInterface<Geometry> {};

TEST_P(GeometryTest, RowsAndWindowLieWhereThePageSays) {
    const Geometry& g = GetParam();
    openList(*g.list, 4);
    for (const auto& [index, x, y] : g.rows) {
        SCOPED_TRACE(index);
        auto* r = row(index);
        ASSERT_NE(r, nullptr);
        const platform::Point p = onStage(r);
        EXPECT_NEAR(p.x, x, 1e-6);
        EXPECT_NEAR(p.y, y, g.tolerance + 1e-6);
    }
    ScrollMOTION* s = scroller();
    if (g.windowWidth == 0) {
        EXPECT_EQ(s, nullptr);
        return;
    }
    ASSERT_NE(s, nullptr);
    const platform::Rectangle w = s->window();
    const platform::Point origin = s->localToGlobal({w.x, w.y});
    EXPECT_NEAR(origin.x, g.windowX, 1e-6);
    EXPECT_NEAR(origin.y, g.windowY, 1e-6);
    EXPECT_DOUBLE_EQ(w.width, g.windowWidth);
    EXPECT_DOUBLE_EQ(w.height, g.windowHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GeometryTest,
    ::testing::Values(
        Geometry{"news", &kNews, {{0, 70, 287}, {1, 70, 467}, {2, 70, 647}}, 0, 70, 287, 500, 540},
        Geometry{"albums",
                 &kAlbums,
                 {{0, 70, 287}, {1, 70, 407.15}, {3, 70, 647.45}},
                 0,
                 70,
                 287,
                 500,
                 540},
        Geometry{"live matches", &kLive, {{0, 70, 287}, {1, 70, 467}}, 1, 70, 287, 500, 540},
        Geometry{"match report", &kReport, {{0, 70, 405}, {1, 70, 505}}, 0, 70, 405, 500, 430},
        // The groups are dragged in a window over the page's panel that ends
        // where the other lists' do, above the bottom bar.
        Geometry{
            "match groups", &kGroups, {{0, 70, 253.85}, {1, 70, 450.85}}, 2.5, 70, 253.8, 500, 573},
        Geometry{"league table", &kTable, {{0, 70, 329.1}, {1, 70, 430.1}}, 0, 70, 329.1, 500, 500},
        Geometry{"club list", &kClubs, {{0, 70, 234.2}, {3, 70, 474.2}}, 0, 70, 234.2, 500, 600},
        Geometry{"album thumbnails",
                 &kThumbnails,
                 {{0, 110, 350}, {1, 110, 490}, {2, 110, 630}, {3, 265, 350}},
                 0,
                 0,
                 0,
                 0,
                 0}),
    testing::NameByWhat());

// ---------------------------------------------------------------------------
// A tap names the row under it: the height divided by the row's, rounded
// down, even a pixel above the next row.

struct Tap {
    const char* what;
    const ListOf3* list;
    double top;       // the list window's top on the stage
    double contentY;  // the tap's height in the list
    std::size_t row;  // the row it names
    double opens;     // the page it asks for
};

void PrintTo(const Tap& c, std::ostream* os) {
    *os << c.what;
}

class TapTest : public ListsTest, public ::testing::WithParamInterface<Tap> {};

TEST_P(TapTest, ATapNamesTheRowItFallsIn) {
    const Tap& c = GetParam();
    openList(*c.list);
    tap(320, c.top + c.contentY);
    ASSERT_EQ(shell().backList().back(), c.opens);
    EXPECT_EQ(shell().backListData().back(), std::stod(kIds[c.row]));
    quiet();
}

INSTANTIATE_TEST_SUITE_P(Lists, TapTest,
                         ::testing::Values(Tap{"news 170 of 180", &kNews, 287, 170, 0, 12},
                                           Tap{"news 190 of 180", &kNews, 287, 190, 1, 12},
                                           Tap{"news 365 of 180", &kNews, 287, 365, 2, 12},
                                           Tap{"albums 115 of 120_15", &kAlbums, 287, 115, 0, 13},
                                           Tap{"albums 125 of 120_15", &kAlbums, 287, 125, 1, 13},
                                           Tap{"albums 250 of 120_15", &kAlbums, 287, 250, 2, 13},
                                           Tap{"live 175 of 180", &kLive, 287, 175, 0, 15},
                                           Tap{"live 400 of 180", &kLive, 287, 400, 2, 15},
                                           Tap{"clubs 79 of 80", &kClubs, 234.2, 79, 0, 10},
                                           Tap{"clubs 121 of 80", &kClubs, 234.2, 121, 1, 10}),
                         testing::NameByWhat());

// ---------------------------------------------------------------------------
// Event kinds of a match report and their pictures.

struct Kind {
    const char* kind;  // field 1 of a report line
    int frame;         // the frame of icons_mc it shows
    std::set<std::string> colours;
};

TEST_F(ListsTest, EveryEventKindShowsItsPicture) {
    using C = std::set<std::string>;
    const std::vector<Kind> kinds = {
        {"1", 1, {}},                   // none
        {"2", 2, C{"yellow"}},          // a yellow card
        {"3", 3, C{"red"}},             // a red card
        {"4", 4, C{"red", "yellow"}},   // a red card over a yellow one
        {"5", 5, C{"white"}},           // a ball
        {"6", 6, C{"green", "red"}},    // two arrows, red and green
        {"7", 7, C{"green", "white"}},  // a green clock
        {"8", 8, C{"red", "white"}},    // a red clock
        {"9", 9, C{"blue", "white"}},   // an information sign
        {"0", 1, {}},                   // kinds that name no picture show none
        {"10", 1, {}},
        {"-2", 1, {}},
        {"2.5", 1, {}},
        {"x", 1, {}},
        {"", 1, {}},
    };
    // Four lines an answer, so that every line lies in the report's window;
    // the page asks again every minute and shows the next four.
    constexpr std::size_t kPerAnswer = 4;
    for (std::size_t first = 0; first < kinds.size(); first += kPerAnswer) {
        std::vector<std::string> lines;
        for (std::size_t i = first; i < std::min(first + kPerAnswer, kinds.size()); ++i)
            lines.push_back(std::string("10@@") + kinds[i].kind + "@@-@@-");
        fake.answerNext("GetMatchReports", FakeService::list(lines));
    }
    fake.answer("GetMatchDetailsByVer", FakeService::text("a@@b@@1@@2@@0@@0@@2@@45"));
    startClientOn(fake.hostPort());
    openPage(15, 71);
    waitUntilShown();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(std::string("kind \"") + kinds[i].kind + "\"");
        if (i > 0 && i % kPerAnswer == 0) {
            elapse(60000);
            waitUntilShown();
        }
        auto* line = row(i % kPerAnswer);
        ASSERT_NE(line, nullptr);
        auto* icons = line->child<platform::MovieClip>("icons_mc");
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(icons->currentFrame(), kinds[i].frame);
        EXPECT_FALSE(icons->isPlaying());
        EXPECT_EQ(testing::coloursShown(*icons), kinds[i].colours);
    }
    EXPECT_EQ(fake.calls("GetMatchReports").size(), (kinds.size() + kPerAnswer - 1) / kPerAnswer);
}

}  // namespace
}  // namespace tandemlark
