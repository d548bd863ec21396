// The client against the reference service filled from outside: the news
// list and an article of a Persian feed, an album of a photo folder, and a
// score an editor changes while the client watches, with no restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "assets/ClassNames.h"
#include "news/NewsKernel.h"
#include "pages/ListPage.h"
#include "photos/SmallPhotoList.h"
#include "platform/TextField.h"
#include "platform/Tracked.h"
#include "refservice/Content.h"
#include "service/Fields.h"
#include "support/LiveFixture.h"

namespace tandemlark {
namespace {

namespace fs = std::filesystem;
using testing::LiveFixture;

// Root of the content fixtures, taken from the SORVAN_CONTENT_FIXTURES macro; every feed, photo
// folder and league file below is a path joined to it.
const fs::path kContent = fs::path(SORVAN_CONTENT_FIXTURES);

// How the pages set their texts: the news list, the article and the album
// list wrap at 35, 50 and 43 characters, the live cards at 95, justified.
constexpr pages::FarsiStyle kListStyle{35, false, false};
// The expected texts are built with the same widths as the pages, since testing::farsi is given
// the style and its whole result is compared with what the page shows; a wrong width makes every
// comparison on that page fail.
constexpr pages::FarsiStyle kArticleStyle{50, false, false};
constexpr pages::FarsiStyle kAlbumsStyle{43, false, false};
constexpr pages::FarsiStyle kScoreStyle{95, true, true};

// Reads the whole file in binary mode, so line endings stay as they are and the later search on
// the league text finds the exact characters; a file that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ContentClientTest : public LiveFixture {
  protected:
    // dynamic_cast on a reference throws std::bad_cast when the current page is not a ListPage, so
    // this is only called while a list page is open, not after a tap has opened an article or an
    // album.
    ListPage& listPage() { return dynamic_cast<ListPage&>(*shell().currentPage()); }
    // Rows and loaded pictures are waited for first, then the session clock is moved on by 1100
    // ms, and only then is ready() asserted. The ASSERT inside this void helper returns only from
    // the helper, so the caller goes on after a failure here.
    void waitUntilListReady() {
        waitFor([&] {
            const auto& list = listPage().list();
            return list.rows() > 0 && list.picturesDone();
        });
        session->advance(1100);
        ASSERT_TRUE(listPage().list().ready());
    }
    // The cell and the named child are dereferenced without a check, so the name must exist in
    // that cell.
    std::u16string textOf(const platform::MovieClip* cell, const char* name) {
        return cell->child<platform::TextField>(name)->text();
    }
    // The cells of the list's rows that exist, in order.
    std::vector<platform::MovieClip*> rows() { return testing::rowCells(listPage().list()); }
    const platform::MovieClip* row(std::size_t i) { return listPage().list().cell(i); }
};

TEST_F(ContentClientTest, TheNewsListShowsTheFeedsTitlesAndAnArticleItsText) {
    refservice::ServiceOptions options;
    options.newsFeeds = {(kContent / "feeds/persian-rss.xml").string()};
    startClient(options);
    // Waits for the service's picture fetch before the page opens, so that every list picture can
    // load and picturesDone() in waitUntilListReady becomes true.
    service->content()->feeds()->fetchPictures();
    openPage(service::page::NEWS_LIST);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::NewsList);
    waitUntilListReady();

    const std::vector<std::string> titles{
        "فیروزه با گل دقیقه آخر صدرنشین ماند",
        "بازگشت کاپیتان نیلوفر به تمرین گروهی",
        "اعلام برنامه هفته پانزدهم لیگ برتر",
        "سرمربی آهن‌دژ: از داوری گله‌ای نداریم",
        "سه جوان شاهین زاگرس به تیم امید دعوت شدند",
        "ورزشگاه ساحل برای دربی جنوب آماده می‌شود",
        "سه خرید زمستانی کاروان زنجان",
        "قرعه یک‌چهارم نهایی جام حذفی فردا برگزار می‌شود",
    };
    // All eight feed items are rows, but only the cells near the window exist, so the loop below
    // runs over the existing cells and not over the eight titles.
    ASSERT_EQ(listPage().list().rows(), 8u);
    // The rows near the window exist: the first ones, in the feed's order.
    const auto cells = rows();
    ASSERT_GE(cells.size(), 3u);
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(textOf(cells[i], "title_txt"), testing::farsi(titles[i], kListStyle)) << i;
    EXPECT_EQ(textOf(row(0), "date_txt"), testing::farsi("1403/08/28", kListStyle));
    EXPECT_EQ(textOf(row(0), "text_txt"),
              testing::farsi("فیروزه نیشابور در هفته چهاردهم با گل دقیقه 90 برابر مهر تبریز به "
                             "پیروزی رسید و صدر جدول را حفظ کرد.",
                             kListStyle));
    screenshot("content-news-list.png");

    // The first item opens its article: the feed's body, paragraph by
    // paragraph.
    tap(320, 287 + 90);
    // The tap must have replaced the list page; otherwise the cast below throws.
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::NewsKernel);
    auto& article = dynamic_cast<NewsKernel&>(*shell().currentPage());
    waitFor([&] { return article.getChildByName("preloader_mc") == nullptr; });
    const std::string body =
        "فیروزه نیشابور در ورزشگاه مهر تبریز و مقابل بیش از سی هزار تماشاگر، با تک گل دقیقه 90 "
        "به پیروزی رسید. گل پیروزی را مهاجم جوان فیروزه با ضربه سر پس از یک کرنر به ثمر "
        "رساند.\n"
        "مهر تبریز در نیمه دوم فرصت‌های خوبی داشت، اما دروازه‌بان فیروزه با "
        "دو "
        "مهار "
        "دیدنی "
        "مانع "
        "گلزنی میزبان شد.\n"
        "بهمن نیک‌زاد، سرمربی فیروزه، پس از بازی گفت: «بازیکنان تا دقیقه "
        "آخر "
        "جنگیدند "
        "و "
        "این "
        "پیروزی حق آن‌ها بود.»";
    // The feed body's paragraphs are joined with '\n' and set in the article's wider style.
    EXPECT_EQ(article.articleText()->text(), testing::farsi(body, kArticleStyle));
    EXPECT_EQ(article.listLoader()->child<platform::TextField>("title_txt")->text(),
              testing::farsi(titles[0], kArticleStyle));
    // The picture of the item, in the article's size.
    auto* photo = article.listLoader()->child<platform::MovieClip>("photo_mc");
    waitFor([&] { return testing::hasPicture(photo); });
    session->advance(1100);
    screenshot("content-news-article.png");
}

TEST_F(ContentClientTest, AnAlbumShowsThePhotosOfItsFolder) {
    refservice::ServiceOptions options;
    options.photosFolder = (kContent / "photos").string();
    startClient(options);
    openPage(service::page::PHOTO_ALBUMS);
    waitUntilListReady();
    // The photos folder gives exactly two albums, in the order checked below.
    ASSERT_EQ(listPage().list().rows(), 2u);
    EXPECT_EQ(textOf(row(0), "title_txt"), testing::farsi("تمرین تیم ملی", kAlbumsStyle));
    EXPECT_EQ(textOf(row(1), "title_txt"), testing::farsi("جشن قهرمانی جام حذفی", kAlbumsStyle));
    EXPECT_EQ(textOf(row(1), "count_txt"), testing::farsi("4", kAlbumsStyle));

    // The second album, by a tap on its row.
    tap(320, 287 + 120.15 + 60);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    auto& album = dynamic_cast<SmallPhotoList&>(*shell().currentPage());
    // The album page counts as ready once its scroll control exists and every thumbnail has
    // loaded; the clock is then moved on, as for the list.
    waitFor([&] { return album.scrollSwipe() != nullptr && album.list().picturesDone(); });
    session->advance(1100);
    ASSERT_EQ(testing::rowCells(album.list()).size(), 4u);
    EXPECT_EQ(album._alboumTitle.front(), "جشن قهرمانی جام حذفی");
    // One letter per photo, in the order the service returns the album's photos.
    EXPECT_EQ(*album.photos()._lanscapePortrait, (std::vector<std::string>{"l", "p", "p", "l"}));
    EXPECT_EQ((*album.photos()._imageTitle)[0], "لحظه بالا بردن جام");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(
            testing::hasPicture(album.list().cell(i)->child<platform::MovieClip>("newsPhoto_mc")))
            << "thumbnail " << i;
    screenshot("content-album.png");
}

TEST_F(ContentClientTest, AScoreTheEditorChangesShowsAfterTheNextRefreshWithNoRestart) {
    // The league file lives in a temporary folder so that the test can rewrite it, with the logos
    // copied beside it.
    refservice::TempFolder folder;
    fs::copy(kContent / "fixtures/logos", folder.path() / "logos");
    const std::string league = fileText(kContent / "fixtures/league.json");
    refservice::ServiceOptions options;
    options.fixturesFile = folder.write("league.json", league);
    startClient(options);
    openPage(service::page::LIVE_MATCHES, 1);
    waitUntilListReady();
    // One "host-guest" string per existing row, read from the two goal fields of each cell.
    const auto scores = [&] {
        std::vector<std::u16string> out;
        for (const auto* cell : rows())
            out.push_back(textOf(cell, "hostRe_txt") + u"-" + textOf(cell, "guestRe_txt"));
        return out;
    };
    const auto shown = [&](const char* goals) { return testing::farsi(goals, kScoreStyle); };
    const auto before = scores();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0], shown("2") + u"-" + shown("1"));
    EXPECT_EQ(before[2], shown("1") + u"-" + shown("3"));
    screenshot("content-live-before.png");

    // The editor writes the equaliser while the page is open.
    std::string edited = league;
    // 15 is the length of the searched text, so exactly that text is swapped; if it were missing,
    // find gives npos and replace throws std::out_of_range.
    edited.replace(edited.find("\"score\": [2, 1]"), 15, "\"score\": [2, 2]");
    folder.write("league.json", edited);
    // A refresh that rebuilds the rows gives a different cells pointer, and the wait below looks
    // for that change.
    const auto* cells = listPage().kernelCells();
    // Moves client time on by a minute, so the page's next refresh falls due.
    elapse(60000);
    waitFor([&] { return listPage().kernelCells() != cells && listPage().list().picturesDone(); });
    session->advance(1100);
    const auto after = scores();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], shown("2") + u"-" + shown("2"));
    // Only the edited match changes; the third row keeps its earlier score.
    EXPECT_EQ(after[2], before[2]);
    screenshot("content-live-after.png");
}

}  // namespace
}  // namespace tandemlark
