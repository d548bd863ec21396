/*
 * Drives the client's club pages end to end. Each test starts a client, either against the live
 * service or against a FakeService that answers the club list and club detail calls, and opens the
 * clubs page from the main menu. It then waits for the list's rows and readiness, taps rows by
 * their height on the stage and checks the detail page that opens. ClubsTest holds the helpers for
 * reaching the list, finding a row's logo holder and reading the detail page's text fields;
 * ClubDetailsTest adds a one-club list whose detail answer each test chooses. A logo is judged by
 * its built-in set's frame, its spinner or a downloaded picture, and a test that starts a second
 * client resets the session first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "clubs/FCInfo.h"
#include "clubs/FCList.h"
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

constexpr double kListTop = 234.2;  // the list window's top on the stage
constexpr pages::FarsiStyle kClubStyle{35, false, false};

constexpr auto record = FakeService::record;

// Expected texts go through the same Farsi shaping as the page, so comparisons match what the
// field actually holds rather than the raw string.
std::u16string shown(const std::string& text, pages::FarsiStyle style = pages::kTitleStyle) {
    return testing::farsi(text, style);
}

// The frame of a holder's built-in logo set, and whether its spinner shows.
int logoFrame(const platform::DisplayObjectContainer& holder) {
    // Returns -1 when the holder has no built-in set, which keeps a missing set apart from the
    // blank frame 1.
    auto* set = holder.child<platform::MovieClip>("embed_mc");
    return set ? set->currentFrame() : -1;
}
bool spinnerShows(const platform::DisplayObjectContainer& holder) {
    // A spinner that is absent counts the same as one that is hidden.
    auto* s = holder.getChildByName("preloader_mc");
    return s && s->visible();
}

class ClubsTest : public LiveFixture {
  protected:
    // Taps the fourth main-menu button and insists the clubs list is the page that opened.
    void openClubs() {
        reachMainMenu();
        tapCentre(shell().currentPage()->getChildByName("page4"));
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::FCList);
    }
    // The reference dynamic_cast throws std::bad_cast if the current page is of another type, so
    // call it only while that page is showing.
    FCList& clubs() { return dynamic_cast<FCList&>(*shell().currentPage()); }
    FCInfo& club() { return dynamic_cast<FCInfo&>(*shell().currentPage()); }
    void waitForRows() {
        // The list's box exists once its rows have been built, even while logos are still
        // settling.
        waitFor([&] { return clubs().list().box() != nullptr; });
    }
    void waitForReady() {
        waitFor([&] { return clubs().list().ready(); });
    }
    // The page has slid in and the list has faded in.
    void waitForRest() {
        waitForReady();
        session->advance(1000);
    }
    platform::MovieClip& photo(std::size_t row) {
        auto* holder = clubs().list().cell(row)->child<platform::MovieClip>("photo_mc");
        EXPECT_NE(holder, nullptr);
        return *holder;
    }
    // A tap at a height inside the list's content (the list at rest on top).
    void tapRowAt(double contentY) { tap(320, kListTop + contentY); }
    void waitForClub() {
        // The club's details have arrived once the page has removed its preloader.
        waitFor([&] { return club().getChildByName("preloader_mc") == nullptr; });
    }
    platform::TextField& clubText(const char* name) {
        // Both the name and the info fields live inside the page's list loader.
        return *club().listLoader()->child<platform::TextField>(name);
    }
    // Only tests that give it answers and start on its host and port use it; the first test talks
    // to the live service.
    FakeService fake;
};

TEST_F(ClubsTest, ClubListFromTheServiceOpensTheTappedClub) {
    startClient();
    openClubs();
    for (int i = 3; i <= 8; ++i)
        EXPECT_EQ(shell().lineMenu_mc->litBar(i).visible(), i == 4) << "tab " << i;
    waitForRows();
    // The list stays half faded while its rows are pending and reaches full opacity 600 ms after
    // it is ready.
    EXPECT_DOUBLE_EQ(clubs().list().box()->alpha(), 0.5);
    waitForReady();
    const auto& list = clubs().list();
    ASSERT_EQ(list.rows(), 16u);
    // Each row sits 80 below the last, so row i is at 80 * i.
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(list.cell(std::size_t(i))->y(), 80.0 * i);
    EXPECT_EQ(logoFrame(photo(0)), 2) << "logo 1 of the built-in set";
    EXPECT_TRUE(hasPicture(&photo(3))) << "a drawn crest is downloaded";
    session->advance(600);
    EXPECT_DOUBLE_EQ(list.box()->alpha(), 1);
    session->settle(2000);
    screenshot("club-list.png");

    // Rows are 80 high: 250 is in the fourth row, 79 in the first.
    tapRowAt(250);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::FCInfo);
    EXPECT_EQ(shell().backList().back(), service::page::CLUB_DETAILS);
    // 250 / 80 = 3.1 lands in row index 3, whose club the service numbers 14; it is pushed as the
    // back entry's data.
    EXPECT_EQ(shell().backListData().back(), 14);
    waitForClub();
    waitFor(
        [&] { return hasPicture(club().listLoader()->child<platform::MovieClip>("photo_mc")); });
    session->settle(3000);
    EXPECT_EQ(clubText("name_txt").text(), shown("شاهین زاگرس", kClubStyle));
    EXPECT_FALSE(clubText("info_txt").text().empty());
    screenshot("club-details.png");

    tapCentre(shell().back_mc);
    session->advance(600);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::FCList);
    waitForReady();
    // Height 79 is still inside row 0 (0 to 80), which opens club 11.
    tapRowAt(79);
    EXPECT_EQ(shell().backListData().back(), 11);
}

TEST_F(ClubsTest, LogosSettleRowByRowAndOnlyNumberedRowsOpen) {
    fake.answer("GetClubsListByVer", FakeService::list({
                                         record({"1", "یک", "5"}),
                                         record({"2", "دو", fake.picture("held.png")}),
                                         record({"3", "سه", "7"}),
                                         record({"4", "چهار", "0"}),
                                         record({"x", "پنج", ""}),
                                         record({"6", "شش", "25"}),
                                         record({"7", "هفت", fake.picture("missing.png")}),
                                         record({"8", "هشت", "javascript:alert(1)"}),
                                         record({"9", "نه", "20"}),
                                     }));
    startClientOn(fake.hostPort());
    openClubs();
    waitForRows();
    // A number shows its built-in logo at once; the address waits for its
    // download, and so does every row after it.
    EXPECT_EQ(logoFrame(photo(0)), 6);
    EXPECT_FALSE(spinnerShows(photo(0)));
    session->advance(1000);
    // Row 2 still shows the blank frame while row 1's held download blocks it.
    EXPECT_EQ(logoFrame(photo(2)), 1) << "the next row waits for the download";
    EXPECT_FALSE(clubs().list().ready());
    EXPECT_DOUBLE_EQ(clubs().list().box()->alpha(), 0.5);
    fake.releaseHeldPictures();

    waitForReady();
    EXPECT_TRUE(hasPicture(&photo(1)));
    struct Row {
        std::size_t row;
        int frame;
    };
    // Beyond the set (above 20), 0 and the empty reference: the blank frame.
    for (const Row& r : {Row{2, 8}, Row{3, 1}, Row{4, 1}, Row{5, 1}, Row{8, 21}}) {
        EXPECT_EQ(logoFrame(photo(r.row)), r.frame) << "row " << r.row;
        EXPECT_FALSE(spinnerShows(photo(r.row))) << "row " << r.row;
    }
    // A picture that is missing and a reference that is neither a number nor a picture both end
    // with no picture.
    EXPECT_FALSE(hasPicture(&photo(6)));
    EXPECT_FALSE(hasPicture(&photo(7)));
    session->advance(600);
    EXPECT_DOUBLE_EQ(clubs().list().box()->alpha(), 1);

    // Row 4 spans 320 to 400; its identifier is not a number, so the tap opens nothing.
    tapRowAt(4 * 80 + 40);  // identifier "x"
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::FCList);
    session->advance(600);
    fake.answer("GetClubDetailByVer", FakeService::text(record({"سه", "3", "متن"})));
    tapRowAt(2 * 80 + 40);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::FCInfo);
    // The tap at 200 is in row 2, whose identifier 3 becomes the back entry's data.
    EXPECT_EQ(shell().backListData().back(), 3);
    waitForClub();
}

TEST_F(ClubsTest, TenBuiltInLogosMakeTheListScrollableAtOnce) {
    std::vector<std::string> answer;
    for (int i = 1; i <= 10; ++i)
        answer.push_back(
            record({std::to_string(i), "باشگاه " + std::to_string(i), std::to_string(i)}));
    fake.answer("GetClubsListByVer", FakeService::list(answer));
    startClientOn(fake.hostPort());
    openClubs();
    waitForRows();
    session->frame();
    // With no downloads, all ten rows settle in the same frame.
    EXPECT_EQ(clubs().list().picturesSettled(), 10u) << "all settled together";
    ASSERT_TRUE(clubs().list().ready()) << "scrollable on the frame after the rows";
    session->advance(1000);
    ASSERT_NE(clubs().list().scroller(), nullptr);
    // Ten rows of 80 overflow the 600-pixel window by 200.
    tap(320, 0);  // nothing there
    session->stage().pointerDown(320, 700);
    // Ten moves of 40 drag the content up 400, twice the overflow, so the final position shows the
    // scroller clamping at -200.
    for (int i = 1; i <= 10; ++i) {
        session->frame();
        session->stage().pointerMove(320, 700 - 40 * i);
    }
    session->frame();
    session->stage().pointerUp(320, 300);
    session->advance(3000);
    EXPECT_DOUBLE_EQ(clubs().list().scroller()->movingClip()->y(), -200);

    // A tap below the last row asks for nothing.
    fake.answer("GetClubsListByVer", FakeService::list({record({"1", "تنها", "1"})}));
    session.reset();
    startClientOn(fake.hostPort());
    openClubs();
    waitForRest();
    // The single row covers only 0 to 80, so a tap at 300 falls below it.
    tapRowAt(300);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::FCList);
}

TEST_F(ClubsTest, EmptyListIsReadyWithNoSpinner) {
    fake.answer("GetClubsListByVer", FakeService::list({}));
    startClientOn(fake.hostPort());
    openClubs();
    waitForRest();
    // With no clubs there is no preloader left on the page and no rows to hit.
    EXPECT_EQ(clubs().getChildByName("preloader_mc"), nullptr);
    EXPECT_EQ(clubs().list().rows(), 0u);
    tapRowAt(40);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::FCList);
}

class ClubDetailsTest : public ClubsTest {
  protected:
    // The details of the only club of the list, answered with `detail`.
    void openDetails(FakeService::Answer detail) {
        fake.answer("GetClubsListByVer", FakeService::list({record({"19", "کاروان", "7"})}));
        fake.answer("GetClubDetailByVer", std::move(detail));
        startClientOn(fake.hostPort());
        openClubs();
        waitForRest();
        // Height 40 is the middle of the only row, club 19.
        tapRowAt(40);
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::FCInfo);
    }
    platform::MovieClip& logo() {
        return *club().listLoader()->child<platform::MovieClip>("photo_mc");
    }
    static std::string longText() {
        std::string text;
        // Twelve numbered lines ending in newlines, then closing words with no newline, so the
        // last visible line is known.
        for (int i = 0; i < 12; ++i)
            text +=
                "باشگاه در این سال‌ها بازیکنان بسیاری به تیم "
                "ملی "
                "فرستاده "
                "است " +
                std::to_string(i) + "\n";
        return text + "پایان متن";
    }
};

TEST_F(ClubDetailsTest, LogoSevenShowsFrameEightWithNoDownload) {
    openDetails(FakeService::text(record({"کاروان زنجان", "7", "متن کوتاه"})));
    waitForClub();
    const std::string call = fake.calls("GetClubDetailByVer").front();
    // If any of the three is absent, find returns npos, the largest size_t, so one of the ordering
    // checks fails.
    const auto access = call.find(testing::kAccessText), id = call.find(">19<"),
               version = call.find(">2.0<");
    ASSERT_NE(id, std::string::npos);
    EXPECT_LT(access, id);
    EXPECT_LT(id, version);
    EXPECT_EQ(logoFrame(logo()), 8);
    EXPECT_FALSE(spinnerShows(logo()));
    // A numbered logo is shown from the built-in set, so no loader is ever created.
    EXPECT_EQ(club().logoLoader(), nullptr) << "no download";
    EXPECT_EQ(clubText("name_txt").text(), shown("کاروان زنجان", kClubStyle));
    EXPECT_EQ(clubText("info_txt").text(), shown("متن کوتاه", kClubStyle));
    EXPECT_EQ(club().textScroller(), nullptr) << "a text that fits does not move";
    session->advance(600);
    EXPECT_DOUBLE_EQ(club().listLoader()->alpha(), 1);
}

TEST_F(ClubDetailsTest, AnAddressLogoArrivesAfterTheNameAndText) {
    openDetails(FakeService::text(record({"نام", fake.picture("held.png"), "متن"})));
    waitForClub();
    EXPECT_EQ(clubText("name_txt").text(), shown("نام", kClubStyle));
    EXPECT_EQ(clubText("info_txt").text(), shown("متن", kClubStyle));
    // The name and text are shown while the held picture has not yet been released.
    EXPECT_FALSE(hasPicture(&logo()));
    fake.releaseHeldPictures();
    waitFor([&] { return hasPicture(&logo()); });
}

TEST_F(ClubDetailsTest, ALongTextIsDraggedToItsLastLine) {
    openDetails(FakeService::text(record({"نام", "3", longText()})));
    waitForClub();
    session->advance(600);
    ScrollMOTION* scroller = club().textScroller();
    ASSERT_NE(scroller, nullptr);
    platform::TextField& info = *club().clubText();
    EXPECT_EQ(info.text(), shown(longText(), kClubStyle));
    EXPECT_DOUBLE_EQ(scroller->window().height, 504.3) << "the field's own box";
    EXPECT_GT(info.textHeight(), 504.3);
    session->advance(500);  // the page has slid in
    screenshot("club-details-long-top.png");

    // The field spans 231.3 + 92.8 to 231.3 + 597.1 on the stage.
    for (int k = 0; k < 3; ++k) {
        session->stage().pointerDown(320, 800);
        for (int i = 1; i <= 10; ++i) {
            session->frame();
            session->stage().pointerMove(320, 800 - 40 * i);
        }
        session->frame();
        session->stage().pointerUp(320, 400);
        session->advance(3000);
    }
    const double top = scroller->movingClip()->y();
    EXPECT_NEAR(top + info.boxHeight(), 504.3, 1) << "the end rests at the field's bottom";
    // The line with the text's last words lies wholly inside the field.
    const auto lines = info.lines();
    int last = int(lines.size()) - 1;
    // Trailing lines holding only spaces, or nothing at all, are skipped to find the line with the
    // last words.
    while (last > 0 && lines[std::size_t(last)].find_first_not_of(u' ') == std::u16string::npos)
        --last;
    // This is an average line height, textHeight divided by the line count, used to place the last
    // line.
    const double lineHeight = info.textHeight() / double(lines.size());
    const double lineTop = top + platform::TextField::kGutter + last * lineHeight;
    EXPECT_GE(lineTop, 0);
    EXPECT_LE(lineTop + lineHeight, 504.3);
    auto trim = [](std::u16string l) {
        const auto a = l.find_first_not_of(u" \n"), b = l.find_last_not_of(u" \n");
        // Strips spaces and newlines at both ends; a line of only those becomes empty.
        return a == l.npos ? std::u16string() : l.substr(a, b - a + 1);
    };
    EXPECT_EQ(trim(lines[std::size_t(last)]), trim(shown("پایان متن", kClubStyle)));
    session->settle(2000);
    screenshot("club-details-long-end.png");
}

TEST_F(ClubDetailsTest, OddAnswersShowWhatTheyHave) {
    struct Case {
        FakeService::Answer answer;
        std::string name;
        int frame;
    };
    // A list instead of text gives no name; text with no @@ is all name; "name@@5" splits into a
    // name and logo 5, shown as frame 6; empty text gives nothing. Every case leaves the info text
    // empty and falls back to frame 1 unless a logo number came.
    const std::vector<Case> cases{
        {FakeService::list({"a", "b"}), "", 1},
        {FakeService::text("تنها نام"), "تنها نام", 1},
        {FakeService::text("نام@@5"), "نام", 6},
        {FakeService::text(""), "", 1},
    };
    for (const auto& c : cases) {
        openDetails(c.answer);
        waitForClub();
        session->advance(600);
        EXPECT_DOUBLE_EQ(club().listLoader()->alpha(), 1);
        EXPECT_EQ(clubText("name_txt").text(), shown(c.name, kClubStyle));
        EXPECT_TRUE(clubText("info_txt").text().empty());
        EXPECT_EQ(logoFrame(logo()), c.frame);
        EXPECT_FALSE(spinnerShows(logo())) << "no spinner left running";
        // Each case needs a fresh client, and the reset after the last case lets the fault answer
        // start clean too.
        session.reset();
    }

    openDetails(FakeService::fault());
    waitFor([&] { return !club().child<platform::TextField>("error_txt")->text().empty(); });
    EXPECT_EQ(club().child<platform::TextField>("error_txt")->text(),
              shown(pages::CONNECTION_ERROR, kClubStyle));
    // On a fault the details never fade in, and only the error field shows text.
    EXPECT_DOUBLE_EQ(club().listLoader()->alpha(), 0);
}

}  // namespace
}  // namespace tandemlark
