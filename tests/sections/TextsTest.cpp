// The client's fixed texts, each compared with what a page shows: the
// connection message on every page and at log-in, the match statuses, the
// competitions, the news and album titles, the photo counter, the version
// the client sends and compares, its label and the version check's debug
// line. The texts themselves are written out once, in support/SystemTexts.h.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "sections/SectionsFixture.h"
#include "support/CaseName.h"
#include "support/SystemTexts.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::SectionsTest;

// A page whose request fails, and how it converts its texts.
struct FailingPage {
    const char* what;
    double page, data;
    pages::FarsiStyle style;
};

void PrintTo(const FailingPage& c, std::ostream* os) {
    *os << c.what;
}

class ConnectionMessageTest : public SectionsTest,
                              public ::testing::WithParamInterface<FailingPage> {};

TEST_P(ConnectionMessageTest, AFaultShowsTheOneMessageConvertedByThePage) {
    const FailingPage& c = GetParam();
    // Every section operation fails (the test service faults what it has no
    // answer for); the log-in and the version check succeed.
    startClientOn(fake.hostPort());
    openPage(c.page, c.data);
    waitFor([&] { return !testing::textAt(page(), "error_txt").empty(); });
    EXPECT_EQ(testing::textAt(page(), "error_txt"), shown(testing::kConnectionMessage, c.style));
    EXPECT_NE(page()->getChildByName("preloader_mc"), nullptr) << "the page goes on loading";
    quiet();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ConnectionMessageTest,
    ::testing::Values(FailingPage{"match groups", 3, 0, testing::kGroupsStyle},
                      FailingPage{"club list", 4, 0, testing::kClubListStyle},
                      FailingPage{"league table", 5, 0, testing::kTableStyle},
                      FailingPage{"news list", 6, 0, testing::kNewsListStyle},
                      FailingPage{"photo albums", 7, 0, testing::kAlbumsStyle},
                      FailingPage{"live matches", 9, 4, testing::kLiveMatchesStyle},
                      FailingPage{"club details", 10, 14, testing::kClubStyle},
                      FailingPage{"news article", 12, 517, testing::kArticleStyle},
                      FailingPage{"album thumbnails", 13, 31, testing::kAlbumPageStyle},
                      FailingPage{"match details", 15, 71, testing::kReportStyle}),
    testing::NameByWhat());

class TextsTest : public SectionsTest {};

TEST_F(TextsTest, AFailedLogInShowsTheConnectionMessageAndAFailedVersionCheckWritesItsLine) {
    fake.answer("LoginUserByVer", FakeService::fault());
    fake.answer("CurrentVersion", FakeService::fault());
    ::testing::internal::CaptureStderr();
    startClientOn(fake.hostPort());
    waitFor([&] { return !shell().error_txt->text().empty(); });
    quiet();
    session->advance(100);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell().error_txt->text(), shown(testing::kConnectionMessage, testing::kShellStyle));
    EXPECT_FALSE(shell().preloader_mc->visible()) << "nothing is on its way";
    // Every line on standard error starts with the program's name.
    const std::string versionLine = std::string("sorvan: ") + testing::kVersionFaultLine;
    bool debugLine = false;
    for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
        debugLine = debugLine || err.compare(at, versionLine.size(), versionLine) == 0;
        if (err.find('\n', at) == std::string::npos) break;
    }
    EXPECT_TRUE(debugLine) << "a line that starts with the version check's own words: " << err;
}

TEST_F(TextsTest, TheClientSendsItsVersionAndTakesTheSameOneForNoUpdate) {
    fake.answer("CurrentVersion", FakeService::text(testing::kClientVersion));
    startClientOn(fake.hostPort());
    reachMainMenu();
    quiet();
    session->advance(100);
    const auto logins = fake.calls("LoginUserByVer");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find(std::string(">") + testing::kClientVersion + "<"), std::string::npos)
        << logins[0];
    EXPECT_TRUE(fake.calls("GetUpdateLink").empty()) << "the same version asks for no link";
    EXPECT_DOUBLE_EQ(shell().updateWin_mc->x(), 1500);
    // The bottom bar's label.
    auto* bar = dynamic_cast<platform::DisplayObjectContainer*>(shell().adver_mc);
    ASSERT_NE(bar, nullptr);
    bool labelled = false;
    for (int i = 0; i < bar->numChildren(); ++i)
        if (auto* t = dynamic_cast<platform::TextField*>(bar->getChildAt(i)))
            labelled = labelled || t->text() == testing::kVersionLabel;
    EXPECT_TRUE(labelled);
}

TEST_F(TextsTest, TheNewsAndTheAlbumsAreTitledInTheirBars) {
    struct Titled {
        double page;
        const char* operation;
        const char* title;
        pages::FarsiStyle style;
    };
    for (const Titled& c : {Titled{6, "GetNews", testing::kNewsTitle, testing::kNewsListStyle},
                            Titled{7, "GetAlbums", testing::kAlbumsTitle, testing::kAlbumsStyle}}) {
        SCOPED_TRACE(c.title);
        fake.answer(c.operation, FakeService::list({}));
        startClientOn(fake.hostPort());
        openPage(c.page);
        waitUntilShown();
        EXPECT_TRUE(page()->getChildByName("extraNote_mc")->visible());
        EXPECT_EQ(testing::textAt(page(), "extraNote_mc.groupName_txt"), shown(c.title, c.style));
        session.reset();
    }
}

// Each code shows its status on a live match card and on the scoreboard, and
// names its competition in the live matches' title bar.
class CodesTest : public SectionsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CodesTest, ACodeShowsItsStatusAndItsCompetition) {
    const testing::CodedText& status = testing::kStatuses[GetParam()];
    const testing::CodedText& competition = testing::kCompetitions[GetParam()];
    ASSERT_STREQ(status.code, competition.code);
    const std::string code = status.code;
    // A match whose status and competition both have this code.
    fake.answer("GetLiveMatchesByVer",
                FakeService::list({"71@@" + code + "@@یادداشت@@11@@12@@میزبان@@1@@میهمان@@2@@" +
                                   code + "@@1403/08/24@@16:30@@0@@0"}));
    fake.answer("GetMatchReports", FakeService::list({}));
    fake.answer("GetMatchDetailsByVer",
                FakeService::text("میزبان@@میهمان@@1@@2@@0@@0@@" + code + "@@45"));
    startClientOn(fake.hostPort());
    openPage(9, 1);
    waitUntilShown();
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(testing::textAt(row(0), "status_txt"),
              shown(status.text, testing::kLiveMatchesStyle));
    EXPECT_EQ(testing::textAt(page(), "extraNote_mc.groupName_txt"),
              shown(competition.text, testing::kLiveMatchesStyle));

    tapCentre(row(0));
    ASSERT_EQ(page()->name(), assets::cls::ScoreLiveInfo);
    waitUntilShown();
    waitFor([&] { return scoreboard() && !scoreboard()->time_txt->text().empty(); });
    EXPECT_EQ(scoreboard()->status_txt->text(), shown(status.text, testing::kScoreboardStyle));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodesTest, ::testing::Range<std::size_t>(0, 4),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "code_" + std::to_string(info.param + 1);
                         });

TEST_F(TextsTest, TheViewerCountsThePhotoShownOfTheAlbum) {
    std::vector<std::string> photos;
    for (int i = 0; i < 12; ++i)
        photos.push_back(withPictures("p@@-@@PIC/ok.png@@PIC/size-48x64.png@@آلبوم"));
    fake.answer("GetAlbumImages", FakeService::list(photos));
    startClientOn(fake.hostPort());
    openPage(13, 31);
    waitUntilShown();
    tapCentre(row(2));
    ASSERT_TRUE(viewer().visible());
    // The third of twelve photos, in plain digits.
    EXPECT_EQ(testing::textAt(viewer().count_mc, "count_txt"), u"3 / 12");
    EXPECT_EQ(testing::textAt(viewer().bar_mc, "bar_txt"), u"") << "a title of \"-\" is none";
    quiet();
}

}  // namespace
}  // namespace tandemlark
