/*
 * Drives the client through the match-groups and league-table sections, against the default
 * service or a FakeService with scripted answers. The tests check what each page lays out, shows
 * and does when it is tapped or dragged. Each test starts a client and opens a section by tapping
 * its main-menu button. It then polls with waitFor until the preloader has gone, the icons have
 * loaded or the table exists, and only then reads the display tree. groups() and chart() cast
 * whatever page is current, so they are valid only while that section is shown. session.reset()
 * ends a client so that another can start within the same test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "competitions/Chart.h"
#include "competitions/MatchGroups.h"
#include "service/Fields.h"
#include "shell/LineMenu.h"
#include "support/FakeService.h"
#include "support/LiveFixture.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::hasPicture;
using testing::LiveFixture;

// record turns a list of field strings into one answer row, and FakeService::list gathers such
// rows into the answer that a call returns.
constexpr auto record = FakeService::record;

// What a page shows for a text: the text through the titles' converter.
std::u16string shown(const std::string& text) {
    return testing::farsi(text);
}

// A field that does not exist reads as "(missing)", so the comparison fails with a readable value
// instead of dereferencing null.
std::u16string textOf(const platform::DisplayObjectContainer& cell, const char* name) {
    auto* t = cell.child<platform::TextField>(name);
    return t ? t->text() : u"(missing)";
}

class CompetitionsTest : public LiveFixture {
  protected:
    // Expects the main menu to expose each section button as a child named page3, page5 and so on;
    // tapping that child's centre opens the section.
    void openSection(const char* button) {
        reachMainMenu();
        tapCentre(shell().currentPage()->getChildByName(button));
    }
    // A reference dynamic_cast throws std::bad_cast when the current page is another class, so
    // these two accessors suit only a section that has already opened.
    MatchGroups& groups() { return dynamic_cast<MatchGroups&>(*shell().currentPage()); }
    Chart& chart() { return dynamic_cast<Chart&>(*shell().currentPage()); }
    // Done once the page no longer has a child named preloader_mc, which the tests below rely on
    // for full and empty answers alike.
    void waitForGroups() {
        waitFor([&] { return groups().getChildByName("preloader_mc") == nullptr; });
    }
    void waitForIcons() {
        waitFor([&] { return groups().iconsLoaded(); });
    }
    // The table counts as loaded once kernelCells exists; before that there are no rows to read.
    void waitForTable() {
        waitFor([&] { return chart().kernelCells() != nullptr; });
    }
    // Only the section's own tab is highlighted.
    void expectTab(int tab) {
        // Tabs 3 to 8 are checked one by one, and the streamed index names the tab whose bar is
        // wrongly lit or unlit.
        for (int i = 3; i <= 8; ++i)
            EXPECT_EQ(shell().lineMenu_mc->litBar(i).visible(), i == tab) << i;
    }
    // A finger dragging the table up by `by` pixels in steps, then let go.
    void dragUp(double fromY, double by) {
        // Ten moves of a tenth each, with a frame before each, so the page sees a gradual drag
        // rather than one jump. The final 3000 ms advance lets any fling or bounce finish before
        // the caller reads the position.
        auto& stage = session->stage();
        stage.pointerDown(320, fromY);
        for (int i = 1; i <= 10; ++i) {
            session->frame();
            stage.pointerMove(320, fromY - by * i / 10);
        }
        session->frame();
        stage.pointerUp(320, fromY - by);
        session->advance(3000);
    }
    // Scripted per call name through answer(); it only takes effect in tests that start the client
    // on fake.hostPort().
    FakeService fake;
};

TEST_F(CompetitionsTest, GroupsFadeInThenTheThirdAsksForItsLiveMatches) {
    startClient();
    openSection("page3");
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::MatchGroups);
    expectTab(3);
    waitForGroups();
    const auto cells = testing::rowCells(groups().list());
    ASSERT_EQ(cells.size(), 4u) << "the reference service has four groups";
    // Cells stack at their height plus a 20 px gap: with h about 176, cell 2 sits at 2 × 196 =
    // 392.
    const double h = cells[0]->height();
    EXPECT_NEAR(h, 176, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(cells[i]->y(), i * (h + 20));
        EXPECT_EQ(cells[i]->name(), "cel" + std::to_string(i));
    }
    EXPECT_EQ(textOf(*cells[0], "title_txt"), shown("لیگ برتر ایران"));
    // Read right after the preloader goes: the cell container starts almost transparent and
    // reaches full opacity within one second of session time.
    EXPECT_LT(groups().kernelCells()->alpha(), 0.1) << "the cells fade in";
    session->advance(1000);
    EXPECT_DOUBLE_EQ(groups().kernelCells()->alpha(), 1);

    waitForIcons();
    session->advance(100);
    for (auto* cell : cells)
        EXPECT_TRUE(hasPicture(cell->child<platform::DisplayObjectContainer>("iconLoader_mc")));
    screenshot("match-groups.png");

    // Tapping a cell pushes LIVE_MATCHES onto the shell's back list, with the group's identifier
    // as its data: 3 for the third cell here.
    tapCentre(cells[2]->child<platform::DisplayObject>("title_txt"));
    EXPECT_EQ(shell().backList().back(), service::page::LIVE_MATCHES);
    EXPECT_EQ(shell().backListData().back(), 3) << "the third group's identifier";
}

TEST_F(CompetitionsTest, IconsGoOnPastAFailureAndOnlyNumberedGroupsOpen) {
    // Rows are identifier, title and picture address. The second has a non-numeric identifier and
    // a picture the fake lacks, while the third has a picture string that is not an address plus
    // an extra field; loading must still reach the fourth.
    fake.answer("GetMatchGroups",
                FakeService::list({record({"1", "یک", fake.picture("ok1.png")}),
                                   record({"x7", "دو", fake.picture("missing.png")}),
                                   record({"5", "سه", "not an address", "extra"}),
                                   record({"8", "چهار", fake.picture("ok2.png")})}));
    startClientOn(fake.hostPort());
    openSection("page3");
    waitForGroups();
    waitForIcons();
    // 1100 ms covers the one-second fade, so the cells are fully shown before they are read.
    session->advance(1100);
    const auto cells = testing::rowCells(groups().list());
    ASSERT_EQ(cells.size(), 4u);
    const std::vector<bool> pictures{true, false, false, true};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(hasPicture(cells[i]->child<platform::DisplayObjectContainer>("iconLoader_mc")),
                  pictures[i])
            << i;

    // The middle of a cell, also where the page's message line lies.
    tapCentre(cells[1]->child<platform::DisplayObject>("title_txt"));
    // The cell with identifier x7 leaves the page and the back list unchanged, while the cell with
    // identifier 1 opens live matches with 1 as its data.
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::MatchGroups)
        << "an identifier that is not a number opens nothing";
    EXPECT_EQ(shell().backList().back(), service::page::MATCH_GROUPS);
    tapCentre(cells[0]->child<platform::DisplayObject>("title_txt"));
    EXPECT_EQ(shell().backList().back(), service::page::LIVE_MATCHES);
    EXPECT_EQ(shell().backListData().back(), 1);
}

TEST_F(CompetitionsTest, EmptyAndFailedAnswers) {
    fake.answer("GetMatchGroups", FakeService::list({}));
    fake.answer("GetLeagueTable", FakeService::list({}));
    startClientOn(fake.hostPort());
    openSection("page3");
    waitForGroups();
    waitForIcons();
    EXPECT_TRUE(testing::rowCells(groups().list()).empty());
    // An empty list is not treated as an error: there are no cells and no message.
    EXPECT_TRUE(groups().child<platform::TextField>("error_txt")->text().empty());

    // The line menu's tab 5 switches straight to the league table without passing back through the
    // main menu.
    tapCentre(&shell().lineMenu_mc->pageTab(5));
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::Chart);
    expectTab(5);
    waitForTable();
    // With zero rows the preloader still goes, the list loader still fades to full opacity, and a
    // scroll motion is still made.
    session->advance(600);
    EXPECT_EQ(chart().getChildByName("preloader_mc"), nullptr);
    EXPECT_DOUBLE_EQ(chart().listLoader()->alpha(), 1) << "the headings show over no rows";
    EXPECT_EQ(chart().kernelCells()->rowsMade(), 0u);
    ASSERT_NE(chart().scrollMotion(), nullptr);
    // Ending this client lets each pass of the loop below start a fresh one that sees the fault
    // answers.
    session.reset();

    fake.answer("GetMatchGroups", FakeService::fault());
    fake.answer("GetLeagueTable", FakeService::fault());
    // Both sections show the same connection-error text, converted in title style, when the
    // service answers with a fault.
    for (const char* button : {"page3", "page5"}) {
        startClientOn(fake.hostPort());
        openSection(button);
        auto& page = dynamic_cast<Page&>(*shell().currentPage());
        // error_txt starts empty, so any text there means the failure has been handled.
        waitFor([&] { return !page.child<platform::TextField>("error_txt")->text().empty(); });
        EXPECT_EQ(page.child<platform::TextField>("error_txt")->text(),
                  testing::farsi(pages::CONNECTION_ERROR, pages::kTitleStyle));
        session.reset();
    }
}

TEST_F(CompetitionsTest, SixteenRowsNumberedFromTheTopThenDraggedToTheEnd) {
    startClient();
    openSection("page5");
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::Chart);
    expectTab(5);
    // The list loader stays fully transparent until the table arrives, then fades in over about
    // 600 ms.
    EXPECT_DOUBLE_EQ(chart().listLoader()->alpha(), 0) << "invisible until the table is in";
    waitForTable();
    auto* rows = chart().kernelCells();
    ASSERT_EQ(rows->count(), 16u);
    EXPECT_EQ(rows->rowsMade(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        auto* row = dynamic_cast<platform::MovieClip*>(rows->row(i));
        ASSERT_NE(row, nullptr);
        // Rows are 101 px apart, so row 15 sits at 1515; the rank is the index plus one, shown
        // through the titles' converter.
        EXPECT_DOUBLE_EQ(row->y(), 101.0 * double(i));
        EXPECT_EQ(textOf(*row, "rank_txt"), shown(std::to_string(i + 1)));
        EXPECT_FALSE(textOf(*row, "name_txt").empty());
        EXPECT_FALSE(textOf(*row, "sum_txt").empty());
    }
    session->advance(600);
    EXPECT_DOUBLE_EQ(chart().listLoader()->alpha(), 1);
    session->settle(3000);
    screenshot("league-table-top.png");

    // The body starts at 329.1 on the stage. A drag that starts where the
    // page's message line lies moves the table too; then well past the end.
    dragUp(525, 150);
    EXPECT_LT(chart().scrollMotion()->movingClip()->y(), -100);
    // Three long drags overshoot the end; the table comes to rest with the last row's bottom at
    // the 500 px body bottom: 500 − 16 × 101 = −1116.
    dragUp(780, 400);
    dragUp(780, 400);
    dragUp(780, 400);
    EXPECT_DOUBLE_EQ(chart().scrollMotion()->movingClip()->y(), 500 - 16 * 101.0)
        << "the last row rests at the bottom of the body";
    session->settle(3000);
    screenshot("league-table-bottom.png");
}

TEST_F(CompetitionsTest, RowsShowFieldsZeroOneAndThreeToNineAndShortRecordsLeaveCellsEmpty) {
    // Fields count from zero: 0 is the name, 1 the games, 2 is skipped and 3 to 9 fill the other
    // columns. The second and third rows stop early, after three fields and after one.
    fake.answer("GetLeagueTable",
                FakeService::list({record({"تیم الف", "p1", "f2", "w3", "d4", "l5", "g6", "a7",
                                           "+8", "s9", "x10", "x11"}),
                                   record({"تیم ب", "p1", "f2"}), record({"تیم ج"})}));
    startClientOn(fake.hostPort());
    openSection("page5");
    waitForTable();
    auto* rows = chart().kernelCells();
    ASSERT_EQ(rows->count(), 3u);
    struct Expect {
        const char* field;
        std::vector<std::string> byRow;
    };
    // Rank comes from the row's position, not from any field; the absent fields of short rows show
    // as empty text.
    const std::vector<Expect> table{
        {"rank_txt", {"1", "2", "3"}},   {"name_txt", {"تیم الف", "تیم ب", "تیم ج"}},
        {"game_txt", {"p1", "p1", ""}},  {"up_txt", {"w3", "", ""}},
        {"eg_txt", {"d4", "", ""}},      {"down_txt", {"l5", "", ""}},
        {"zade_txt", {"g6", "", ""}},    {"khorde_txt", {"a7", "", ""}},
        {"tafazol_txt", {"+8", "", ""}}, {"sum_txt", {"s9", "", ""}},
    };
    for (const auto& e : table)
        for (std::size_t i = 0; i < 3; ++i) {
            auto* row = dynamic_cast<platform::MovieClip*>(rows->row(i));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(textOf(*row, e.field), shown(e.byRow[i])) << e.field << " row " << i;
        }
    // Field 2 and the fields after 9 appear nowhere.
    auto* first = dynamic_cast<platform::MovieClip*>(rows->row(0));
    // Every text field of the first row is scanned, so a skipped field shown under any name would
    // still be caught.
    for (int c = 0; c < first->numChildren(); ++c)
        if (auto* t = dynamic_cast<platform::TextField*>(first->getChildAt(c))) {
            for (const char* hidden : {"f2", "x10", "x11"}) EXPECT_NE(t->text(), shown(hidden));
        }
}

TEST_F(CompetitionsTest, TenThousandRowsOpenAtOnceAndKeepFewRowsWhileDragged) {
    std::vector<std::string> answer;
    for (int i = 0; i < 10000; ++i)
        answer.push_back(record({"تیم " + std::to_string(i), "30", std::to_string(i), "10", "10",
                                 "10", "40", "40", "0", "40"}));
    fake.answer("GetLeagueTable", FakeService::list(answer));
    startClientOn(fake.hostPort());
    openSection("page5");
    waitForTable();
    auto* rows = chart().kernelCells();
    ASSERT_EQ(rows->count(), 10000u);
    // Rows are made only near the visible body and dropped once scrolled away, so 40 bounds them.
    // The column is still sized for every row: 10000 × 101 = 1,010,000 px.
    const std::size_t bound = 40;
    EXPECT_LE(rows->rowsMade(), bound) << "rows exist only near the body";
    EXPECT_DOUBLE_EQ(rows->column()->height(), 10000 * 101.0);
    session->advance(600);

    // Far down the table (as many flicks would take it), then flicks to its
    // end: rows are made and dropped on the way, never more than a few.
    auto* column = chart().scrollMotion()->movingClip();
    // Setting y jumps without a drag. One frame then rebuilds rows around the new place, which
    // includes row 500000 / 101 = 4950 but not row 0.
    column->setY(-500000);
    session->frame();
    EXPECT_EQ(rows->row(0), nullptr);
    EXPECT_NE(rows->row(500000 / 101), nullptr);
    EXPECT_LE(rows->rowsMade(), bound);
    // Starts 3000 px above the resting end, at 500 − 1,010,000 + 3000 = −1,006,500. Each flick
    // drags 400 px, and the 160 frames after release let any fling run out, with the row count
    // checked every 20 frames.
    column->setY(500 - 10000 * 101.0 + 3000);
    session->frame();
    auto& stage = session->stage();
    for (int k = 0; k < 3; ++k) {
        stage.pointerDown(320, 800);
        for (int i = 1; i <= 4; ++i) {
            session->frame();
            stage.pointerMove(320, 800 - 100 * i);
            EXPECT_LE(rows->rowsMade(), bound);
        }
        stage.pointerUp(320, 400);
        for (int f = 0; f < 160; ++f) {
            session->frame();
            if (f % 20 == 0) {
                EXPECT_LE(rows->rowsMade(), bound);
            }
        }
    }
    // Flicks past the end are clamped so the last row's bottom meets the body's, just as with
    // sixteen rows.
    EXPECT_DOUBLE_EQ(chart().scrollMotion()->movingClip()->y(), 500 - 10000 * 101.0);
    auto* last = dynamic_cast<platform::MovieClip*>(rows->row(9999));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(textOf(*last, "rank_txt"), shown("10000"));
    EXPECT_EQ(textOf(*last, "name_txt"), shown("تیم 9999"));
    EXPECT_EQ(rows->row(0), nullptr);
}

}  // namespace
}  // namespace tandemlark
