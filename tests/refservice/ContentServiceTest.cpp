// The reference service filled from outside, as a SOAP client sees it: news
// from feed files and a web server, albums from a folder of pictures, the
// competitions from an editor's file that changes while the service runs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <sqlite3.h>
#include "FeedServer.h"
#include "ServiceFixture.h"
#include "TempFolder.h"

#include "refservice/Content.h"
#include "service/Fields.h"

namespace tandemlark::refservice {
namespace {

namespace fs = std::filesystem;
namespace f = service::field;

// Same fixture root as in the client test; most tests below give the Persian RSS feed to the
// service as a path.
const fs::path kContent = fs::path(SORVAN_CONTENT_FIXTURES);
const std::string kPersianFeed = (kContent / "feeds/persian-rss.xml").string();

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first occurrence only. A missing `from` records a non-fatal failure naming it and
// returns the text unchanged, so the test goes on and fails later at the value that did not
// change.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Builds on ServiceFixture, which supplies records, record, A, kAccess, base_, http_, pictureSize
// and service_; this fixture adds a mutex-guarded copy of the service's log and a temporary folder
// for each test.
class ContentServiceTest : public ServiceFixture {
  protected:
    // The sources are read again every `refresh` (never by default: the
    // tests read them when they need to).
    void start(ServiceOptions options,
               std::chrono::milliseconds refresh = std::chrono::milliseconds(0)) {
        // With a zero interval there are no timer reads; the tests call read() or fetchPictures()
        // themselves, or rely on what start() read.
        options.refreshInterval = refresh;
        // The log callback can run on the service's own thread, so each line is appended under
        // logMutex_ and the waiters are woken after the lock is released.
        startService(std::move(options), [this](const std::string& line) {
            {
                std::lock_guard lock(logMutex_);
                log_.push_back(line);
            }
            logged_.notify_all();
        });
    }
    // Waits (in real time: the service's own thread reads on its own
    // timer) until a log line holds `text`; false after `limit`.
    bool waitForLine(const std::string& text, std::chrono::seconds limit) {
        std::unique_lock lock(logMutex_);
        // With a predicate, wait_for checks the whole log at once and again after each wake, so a
        // line logged before the wait began also counts; on timeout it returns the predicate's
        // last value.
        return logged_.wait_for(lock, limit, [&] {
            return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) {
                return l.find(text) != std::string::npos;
            });
        });
    }
    // Log lines written so far that hold `text`.
    std::vector<std::string> logged(const std::string& text) {
        // Returns copies, so the caller can use them while the service keeps logging.
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    Content& content() { return *service_->content(); }
    // Every news item, page by page.
    std::vector<Fields> allNews() {
        std::vector<Fields> out;
        // Asks GetNews for pages 0, 1, 2 and so on, and stops at the first empty page, so the
        // result is every stored item in the service's order.
        for (int page = 0;; ++page) {
            auto records = this->records("GetNews", A(kAccess, double(page), "2.0"));
            if (records.empty()) return out;
            out.insert(out.end(), records.begin(), records.end());
        }
    }
    std::string picture(const std::string& url) {
        // The URLs the service hands out begin with base_; the prefix is cut off so that the
        // fixture's HTTP client asks for the path alone. A failed request is a non-fatal failure
        // and gives an empty body, so the picture comparisons still run.
        auto res = http_->Get(url.substr(base_.size()));
        EXPECT_TRUE(res && res->status == 200) << url;
        return res ? res->body : std::string();
    }

    // A fresh folder for each test, holding the feeds and league files that tests rewrite while
    // the service runs.
    TempFolder folder_;

  private:
    std::mutex logMutex_;
    std::condition_variable logged_;
    std::vector<std::string> log_;
};

TEST_F(ContentServiceTest, APersianFeedReplacesTheBuiltInNews) {
    ServiceOptions options;
    options.newsFeeds = {kPersianFeed};
    start(options);
    // Page 0 holds all eight items of the feed, so this test needs no allNews().
    const auto news = records("GetNews", A(kAccess, 0, "2.0"));
    ASSERT_EQ(news.size(), 8u);
    std::vector<std::string> titles, dates;
    for (const auto& n : news) {
        ASSERT_EQ(n.size(), f::news::COUNT_OF_FIELDS);
        titles.push_back(n[f::news::TITLE]);
        dates.push_back(n[f::news::DATE]);
        EXPECT_EQ(n[f::news::COUNT], "0");
        // Each list picture URL is built from base_ and the item's ID, so picture() can fetch it.
        EXPECT_EQ(n[f::news::PHOTO], base_ + "/pictures/news/" + n[f::news::ID] + "/list.jpg");
    }
    EXPECT_EQ(titles[0], "فیروزه با گل دقیقه آخر صدرنشین ماند");
    EXPECT_EQ(titles[7],
              "قرعه یک‌چهارم نهایی جام حذفی فردا برگزار "
              "می‌شود");
    // Newest first, on their days in Iran's time and the Persian calendar.
    EXPECT_EQ(dates,
              (std::vector<std::string>{"1403/08/28", "1403/08/28", "1403/08/27", "1403/08/27",
                                        "1403/08/26", "1403/08/26", "1403/08/25", "1403/08/25"}));
    EXPECT_EQ(
        news[2][f::news::SUMMARY],
        "سازمان لیگ زمان و محل بازی‌های هفته پانزدهم را "
        "اعلام "
        "کرد؛ "
        "دربی "
        "جنوب "
        "پنجشنبه "
        "برگزار می‌شود.");

    const Fields article =
        record("GetNewsDetail", A(kAccess, std::stod(news[0][f::news::ID]), "2.0"));
    ASSERT_EQ(article.size(), f::article::COUNT_OF_FIELDS);
    EXPECT_EQ(article[f::article::TITLE], titles[0]);
    EXPECT_EQ(article[f::article::DATE], "1403/08/28");
    // The article record reports 1 in COUNT, where the list reports 0 for every item.
    EXPECT_EQ(article[f::article::COUNT], "1");
    const std::string& text = article[f::article::TEXT];
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "three paragraphs";
    EXPECT_TRUE(
        text.starts_with("فیروزه نیشابور در ورزشگاه مهر تبریز و مقابل بیش از سی هزار "
                         "تماشاگر، با تک گل دقیقه 90 به پیروزی رسید."))
        << text;
}

TEST_F(ContentServiceTest, NewsPicturesAreServedInTheSizesTheClientAsksFor) {
    ServiceOptions options;
    options.newsFeeds = {kPersianFeed};
    start(options);
    // Fetched on the service's own thread since start; this waits for it.
    content().feeds()->fetchPictures();
    const auto news = records("GetNews", A(kAccess, 0, "2.0"));
    ASSERT_EQ(news.size(), 8u);
    const auto article = [&](std::size_t i) {
        return base_ + "/pictures/news/" + news[i][f::news::ID] + "/article.jpg";
    };
    // The same item comes in two sizes: 110 by 110 for the list and 220 by 110 for the article.
    EXPECT_EQ(pictureSize(news[0][f::news::PHOTO], "image/jpeg"), std::make_pair(110, 110));
    EXPECT_EQ(pictureSize(article(0), "image/jpeg"), std::make_pair(220, 110));
    // Items without a picture share one neutral picture; the others show
    // their own.
    EXPECT_EQ(picture(news[2][f::news::PHOTO]), picture(news[6][f::news::PHOTO]));
    EXPECT_NE(picture(news[0][f::news::PHOTO]), picture(news[2][f::news::PHOTO]));
    EXPECT_NE(picture(news[0][f::news::PHOTO]), picture(news[7][f::news::PHOTO]));
    // The neutral picture is also served in the article size.
    EXPECT_EQ(pictureSize(article(2), "image/jpeg"), std::make_pair(220, 110));
}

TEST_F(ContentServiceTest, AFeedReadAgainAddsNothingTwiceAndAFailingOneKeepsItsNews) {
    // The feed's pictures are copied beside the copied feed, so the references it makes into its
    // own folder resolve.
    fs::copy(kContent / "feeds/pictures", folder_.path() / "pictures");
    const std::string feed = folder_.write("feed.xml", fileText(kPersianFeed));
    ServiceOptions options;
    options.newsFeeds = {feed};
    start(options);
    const auto before = allNews();
    ASSERT_EQ(before.size(), 8u);

    // read() runs at once on this thread and reports what it did: the same file a second time adds
    // and updates nothing, and the stored news compare equal field by field.
    const FeedRead again = content().feeds()->read(feed);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.count.added, 0);
    EXPECT_EQ(again.count.updated, 0);
    EXPECT_EQ(allNews(), before);

    // The desk corrects a title: the same item, its new title.
    folder_.write("feed.xml", replaced(fileText(kPersianFeed), "سه خرید زمستانی کاروان زنجان",
                                       "چهار خرید زمستانی کاروان زنجان"));
    const FeedRead corrected = content().feeds()->read(feed);
    EXPECT_EQ(corrected.count.added, 0);
    EXPECT_EQ(corrected.count.updated, 1);
    const auto after = allNews();
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after[6][f::news::ID], before[6][f::news::ID]);
    EXPECT_EQ(after[6][f::news::TITLE], "چهار خرید زمستانی کاروان زنجان");

    // The feed breaks: its news stay, and the log says so once.
    folder_.write("feed.xml", fileText(kContent / "feeds/malformed.xml"));
    const FeedRead broken = content().feeds()->read(feed);
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(allNews(), after);
    const auto lines = logged("could not be read");
    ASSERT_EQ(lines.size(), 1u);
    // rfind(prefix, 0) == 0 is a starts-with check, so the byte offset that follows is not
    // compared.
    EXPECT_EQ(
        lines[0].rfind("news: " + feed + " could not be read (not well-formed XML at byte", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("the news already stored stay"), std::string::npos);
}

TEST_F(ContentServiceTest, FeedsAreReadAgainOnTheServicesOwnTimer) {
    const std::string feed = folder_.write("feed.xml", fileText(kPersianFeed));
    ServiceOptions options;
    options.newsFeeds = {feed};
    // A 50 ms interval lets the service's own thread read the feed again soon after the file is
    // rewritten.
    start(options, std::chrono::milliseconds(50));
    // A new item on top of the feed, while the service runs.
    folder_.write("feed.xml",
                  replaced(fileText(kPersianFeed), "<item>",
                           "<item><title>خبر تازه</title><guid>new-1</guid><pubDate>Tue, 19 Nov "
                           "2024 10:00:00 +0330</pubDate><description>تازه</description></item>"
                           "<item>"));
    // The log line is the only sign that the timer read has happened; up to 30 s of real time is
    // allowed for it.
    ASSERT_TRUE(waitForLine("news: " + feed + ": 1 new", std::chrono::seconds(30)));
    const auto news = allNews();
    ASSERT_EQ(news.size(), 9u);
    EXPECT_EQ(news[0][f::news::TITLE], "خبر تازه");
}

TEST_F(ContentServiceTest, SeveralFeedsAnAtomOneAmongThem) {
    ServiceOptions options;
    options.newsFeeds = {kPersianFeed, (kContent / "feeds/atom.xml").string(),
                         (kContent / "feeds/windows-1256.xml").string()};
    start(options);
    const auto news = allNews();
    // Twelve items in all: the eight of the Persian feed plus the items of the other two feeds.
    ASSERT_EQ(news.size(), 12u);
    std::set<std::string> titles;
    for (const auto& n : news) titles.insert(n[f::news::TITLE]);
    // Titles from the other feeds are found among the merged items, whatever their place.
    EXPECT_TRUE(titles.count("تمدید قرارداد سرمربی آرمان تا پایان فصل آینده"));
    EXPECT_TRUE(titles.count("پيروزي پرگل كيان در كرمانشاه"));
    // Items of all feeds are merged into one date order, not listed feed by feed.
    EXPECT_EQ(news[0][f::news::DATE], "1403/08/30") << "the newest of all feeds first";
}

TEST_F(ContentServiceTest, PicturesAFeedPointsInwardsOrOutOfItsFolderAreNotFetched) {
    ServiceOptions options;
    options.newsFeeds = {(kContent / "feeds/html-bodies.xml").string()};
    start(options);
    content().feeds()->fetchPictures();
    const auto news = allNews();
    ASSERT_EQ(news.size(), 5u);
    std::map<std::string, std::string> photoByTitle;
    // Maps each title to the bytes of its picture; the item named below serves as the neutral
    // picture the others are compared with.
    for (const auto& n : news) photoByTitle[n[f::news::TITLE]] = picture(n[f::news::PHOTO]);
    const std::string neutral = photoByTitle
        ["Persian digits 1403 and Arabic-Indic 25 become ASCII; the record separator @ "
         "never passes"];
    EXPECT_EQ(photoByTitle["A picture at a private address is not fetched"], neutral);
    EXPECT_EQ(photoByTitle["A picture outside the feed's folder is not read"], neutral);
    // The picture that sits beside the feed file is read, and it differs from the neutral one.
    EXPECT_NE(photoByTitle["Scripts & styles say nothing"], neutral) << "its picture beside it";
    // Exactly one log line names the refused picture.
    EXPECT_EQ(logged("http://127.0.0.1:9/secret.jpg could not be used (refused: 127.0.0.1 is not "
                     "at a public address")
                  .size(),
              1u);
}

TEST_F(ContentServiceTest, AThousandItemFeedIsImportedOnceAndReadAgainWithoutDuplicates) {
    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>";
    // Builds an RSS feed of 1000 items, each with its own guid and title and an HTML description
    // inside CDATA; the day is 1 + i % 28 and the weekday alternates, so for example i = 29 gives
    // day 2 and "Mon".
    for (int i = 0; i < 1000; ++i) {
        feed += "<item><title>خبر شماره " + std::to_string(i) + "</title><guid>item-" +
                std::to_string(i) + "</guid><pubDate>" + (i % 2 ? "Mon" : "Tue") + ", " +
                std::to_string(1 + i % 28) +
                " Oct 2024 12:00:00 +0330</pubDate><description><![CDATA[<p>متن خبر " +
                std::to_string(i) + "</p>]]></description></item>";
    }
    feed += "</channel></rss>";
    const std::string file = folder_.write("thousand.xml", feed);
    ServiceOptions options;
    options.newsFeeds = {file};
    start(options);
    std::set<std::string> ids, titles;
    for (const auto& n : allNews()) {
        ids.insert(n[f::news::ID]);
        titles.insert(n[f::news::TITLE]);
    }
    // Distinct IDs and titles show that no item was stored twice or merged into another.
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_EQ(titles.size(), 1000u);
    const FeedRead again = content().feeds()->read(file);
    // The second read sees all 1000 entries and adds none of them.
    EXPECT_EQ(again.entries, 1000u);
    EXPECT_EQ(again.count.added, 0);
    EXPECT_EQ(allNews().size(), 1000u);
}

TEST_F(ContentServiceTest, AWebFeedWithItsPicturesAndFeedsThatNeverEndOrStall) {
    // A local HTTP server serves the feed and its pictures; files put under a name are served
    // below /doc/, as the request count below shows, so the feed's relative picture references
    // resolve there.
    FeedServer server;
    std::string feed = fileText(kPersianFeed);
    server.put("feed.xml", feed);
    for (const char* name : {"goal.jpg", "training.jpg", "fans.jpg", "cup.jpg"})
        server.put(std::string("pictures/") + name, fileText(kContent / "feeds/pictures" / name),
                   "image/jpeg");
    ServiceOptions options;
    // One good feed and two that the log lines below show refused, the first as too long and the
    // second as too slow.
    options.newsFeeds = {server.address("/doc/feed.xml"), server.address("/endless"),
                         server.address("/stall")};
    // Small limits, so that the refusals come quickly; room enough for the
    // good feed on a loaded machine.
    options.feedLimits.feed.maxBytes = 256 << 10;
    // The time limit appears in its log line as 1500 ms.
    options.feedLimits.feed.time = std::chrono::milliseconds(1500);
    start(options);
    // The good feed is in; the others are refused within their limits, and
    // the service answers.
    content().feeds()->fetchPictures();
    const auto news = records("GetNews", A(kAccess, 0, "2.0"));
    ASSERT_EQ(news.size(), 8u);
    EXPECT_EQ(pictureSize(news[0][f::news::PHOTO], "image/jpeg"), std::make_pair(110, 110));
    // The picture is fetched once, from the server that served the feed.
    EXPECT_EQ(server.requests("/doc/pictures/goal.jpg"), 1) << "the feed's own host";
    EXPECT_NE(picture(news[0][f::news::PHOTO]), picture(news[2][f::news::PHOTO]));
    EXPECT_EQ(logged(server.address("/endless") + " could not be read (refused: longer than "
                                                  "256 KiB)")
                  .size(),
              1u);
    EXPECT_EQ(logged(server.address("/stall") + " could not be read (no complete answer within "
                                                "1500 ms)")
                  .size(),
              1u);
}

TEST_F(ContentServiceTest, AlbumsFromAFolderOfPictures) {
    ServiceOptions options;
    options.photosFolder = (kContent / "photos").string();
    start(options);
    const auto albums = records("GetAlbums", A(kAccess, 0, "2.0"));
    ASSERT_EQ(albums.size(), 2u) << "the empty folder makes no album";
    EXPECT_EQ(albums[0][f::album::TITLE], "تمرین تیم ملی");
    EXPECT_EQ(albums[0][f::album::COUNT], "2");
    EXPECT_EQ(albums[1][f::album::TITLE], "جشن قهرمانی جام حذفی");
    EXPECT_EQ(albums[1][f::album::COUNT], "4") << "no hidden file, text or broken picture";
    EXPECT_EQ(pictureSize(albums[1][f::album::THUMB], "image/jpeg"), std::make_pair(110, 110));

    const auto photos =
        records("GetAlbumImages", A(kAccess, std::stod(albums[1][f::album::ID]), "2.0"));
    ASSERT_EQ(photos.size(), 4u);
    const std::vector<std::string> orientations{"l", "p", "p", "l"};
    const std::vector<std::string> titles{"لحظه بالا بردن جام", "کاپیتان در کنار جام قهرمانی",
                                          "عکس یادگاری بازیکنان با جام", "-"};
    // Each "l" photo is wider than tall at its large size and each "p" photo is taller than wide,
    // for example 720 by 480 against 480 by 720.
    const std::vector<std::pair<int, int>> large{{720, 480}, {480, 720}, {480, 720}, {960, 640}};
    for (std::size_t i = 0; i < photos.size(); ++i) {
        EXPECT_EQ(photos[i][f::albumImage::ORIENTATION], orientations[i]) << i;
        EXPECT_EQ(photos[i][f::albumImage::TITLE], titles[i]) << i;
        EXPECT_EQ(photos[i][f::albumImage::ALBUM_TITLE], "جشن قهرمانی جام حذفی");
        EXPECT_EQ(pictureSize(photos[i][f::albumImage::THUMB], "image/jpeg"),
                  std::make_pair(110, 110));
        EXPECT_EQ(pictureSize(photos[i][f::albumImage::LARGE], "image/jpeg"), large[i]) << i;
    }
    // The non-picture file is named once in the log when the folder is read.
    EXPECT_EQ(logged("khalii.jpg is left out (not a JPEG, PNG or WebP picture)").size(), 1u);
}

TEST_F(ContentServiceTest, TheEditorsFileGivesGroupsMatchesReportsTableAndClubs) {
    ServiceOptions options;
    options.fixturesFile = (kContent / "fixtures/league.json").string();
    start(options);
    // GetMatchGroups takes only the access value, and each group icon is a 128 by 128 PNG.
    const auto groups = records("GetMatchGroups", A(kAccess));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0][f::group::TITLE], "لیگ برتر ایران");
    EXPECT_EQ(groups[1][f::group::TITLE], "مسابقات تیم ملی");
    EXPECT_EQ(pictureSize(groups[0][f::group::ICON], "image/png"), std::make_pair(128, 128));
    EXPECT_EQ(pictureSize(groups[1][f::group::ICON], "image/png"), std::make_pair(128, 128));

    // The argument 1 matches the COMPETITION value checked on the first row.
    const auto matches = records("GetLiveMatchesByVer", A(kAccess, 1, "2.0"));
    ASSERT_EQ(matches.size(), 4u);
    namespace lm = f::liveMatch;
    const Fields& playing = matches[0];
    EXPECT_EQ(playing[lm::ID], "1001");
    EXPECT_EQ(playing[lm::COMPETITION], "1");
    EXPECT_EQ(playing[lm::NOTE], "هفته 15 - ورزشگاه سپیدار (کرج)");
    EXPECT_EQ(playing[lm::HOST_NAME], "آرمان البرز");
    // In the first row the logo fields hold plain numbers, while the third row's logo fields are
    // picture URLs served as 50 by 50 PNGs.
    EXPECT_EQ(playing[lm::HOST_LOGO], "1");
    EXPECT_EQ(playing[lm::GUEST_LOGO], "2");
    EXPECT_EQ(playing[lm::STATUS], "2");
    EXPECT_EQ(playing[lm::DATE], "1403/08/30");
    EXPECT_EQ(playing[lm::TIME], "16:00");
    EXPECT_EQ(playing[lm::HOST_GOALS], "2");
    EXPECT_EQ(playing[lm::GUEST_GOALS], "1");
    EXPECT_EQ(matches[1][lm::STATUS], "3");
    EXPECT_EQ(matches[2][lm::NOTE], "هفته 15 - ورزشگاه دژ (اراک)");
    EXPECT_EQ(matches[2][lm::STATUS], "4");
    EXPECT_EQ(pictureSize(matches[2][lm::HOST_LOGO], "image/png"), std::make_pair(50, 50));
    EXPECT_EQ(pictureSize(matches[2][lm::GUEST_LOGO], "image/png"), std::make_pair(50, 50));
    EXPECT_EQ(matches[3][lm::STATUS], "1");

    const auto report = records("GetMatchReports", A(kAccess, 1001));
    ASSERT_EQ(report.size(), 7u);
    // The first entry begins with 64 and the last with 1, so the entries run from the largest of
    // these values down.
    EXPECT_EQ(report[0],
              (Fields{"64", "5", "سینا آذرمهر", "پنالتی را به گوشه دروازه زد (2 بر 1)"}));
    EXPECT_EQ(report[6], (Fields{"1", "7", "سوت آغاز", "بازی با سوت داور آغاز شد."}));
    EXPECT_EQ(records("GetMatchReports", A(kAccess, 1003)).size(), 14u);

    const Fields board = record("GetMatchDetailsByVer", A(kAccess, 1001, "2.0"));
    // The whole board is compared as one record, field by field in order.
    EXPECT_EQ(board, (Fields{"آرمان البرز", "ستاره خلیج", "1", "2", "2", "1", "2", "67"}));

    const auto table = records("GetLeagueTable", A(kAccess));
    ASSERT_EQ(table.size(), 6u);
    std::vector<std::string> order;
    for (const auto& row : table) order.push_back(row[f::table::NAME]);
    EXPECT_EQ(order,
              (std::vector<std::string>{"فیروزه نیشابور", "آرمان البرز", "نیلوفر اصفهان",
                                        "شاهین زاگرس", "ستاره خلیج", "آهن‌دژ اراک"}));
    EXPECT_EQ(table[0][f::table::PLAYED], "15");
    EXPECT_EQ(table[0][f::table::POINTS], "33");
    // The goal difference carries an explicit sign.
    EXPECT_EQ(table[0][f::table::DIFFERENCE], "+13");

    const auto clubs = records("GetClubsListByVer", A(kAccess, "2.0"));
    ASSERT_EQ(clubs.size(), 6u) << "national teams are not listed";
    EXPECT_EQ(clubs[3][f::club::NAME], "شاهین زاگرس");
    EXPECT_EQ(pictureSize(clubs[3][f::club::LOGO], "image/png"), std::make_pair(50, 50));
    // Club 4 is the fourth in the list (index 3); its detail logo is 80 by 80, larger than the 50
    // by 50 logo in the list.
    const Fields club = record("GetClubDetailByVer", A(kAccess, 4, "2.0"));
    EXPECT_EQ(club[f::clubDetail::NAME], "شاهین زاگرس");
    EXPECT_EQ(pictureSize(club[f::clubDetail::LOGO], "image/png"), std::make_pair(80, 80));
    EXPECT_EQ(club[f::clubDetail::TEXT],
              "شاهین زاگرس تیمی جوان از لرستان است که در سال 1398 تأسیس شد.");
}

TEST_F(ContentServiceTest, AnEditIsServedOnTheNextCallAndABrokenFileIsRefused) {
    // The logos are copied so that the league file in the temporary folder has them beside it, as
    // in the fixtures folder.
    fs::copy(kContent / "fixtures/logos", folder_.path() / "logos");
    const std::string league = fileText(kContent / "fixtures/league.json");
    const std::string file = folder_.write("league.json", league);
    ServiceOptions options;
    options.fixturesFile = file;
    start(options);
    // Fields 4 and 5 of the board hold the two goal counts, as the board compared in the previous
    // test shows; a shorter record gives an empty string instead of reading out of range.
    const auto goals = [&] {
        const Fields board = record("GetMatchDetailsByVer", A(kAccess, 1001, "2.0"));
        return board.size() > 5 ? board[4] + "-" + board[5] : std::string();
    };
    EXPECT_EQ(goals(), "2-1");
    // There is no refresh interval, so the edit shows at the very next call; the file is read
    // again when a call asks for it.
    folder_.write("league.json", replaced(league, "\"score\": [2, 1]", "\"score\": [2, 2]"));
    EXPECT_EQ(goals(), "2-2");

    // The closing "]" is dropped, which the JSON reader reports as a syntax mistake.
    const std::string broken = replaced(league, "\"score\": [2, 1]", "\"score\": [3, 2");
    folder_.write("league.json", broken);
    EXPECT_EQ(goals(), "2-2") << "what was served before stays";
    EXPECT_EQ(goals(), "2-2");
    // One line for the mistake, however often it is asked for.
    const auto lines = logged("the fixtures read before are still served");
    ASSERT_EQ(lines.size(), 1u);
    // The expected line number is the count of newlines before "[3, 2", plus one for 1-based
    // lines, plus one more because the mistake is reported on the next line; with 9 newlines
    // before it, the line reads file:11:.
    EXPECT_EQ(
        lines[0].rfind(
            "fixtures: " + file + ":" +
                std::to_string(
                    1 + std::count(broken.begin(), broken.begin() + broken.find("[3, 2"), '\n') +
                    1) +
                ": Missing ',' or ']' in array declaration",
            0),
        0u)
        << lines[0] << " (a syntax mistake is found where the next token should be)";

    // A service cannot start on a broken file: there is nothing to serve.
    options.fixturesFile = file;
    options.listenPort = 0;
    options.accessText = kAccess;
    RefService refused(options);
    refused.setLog([](const std::string&) {});
    const auto error = refused.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind(file + ":", 0), 0u) << *error;
}

TEST(ContentStore, AStoreFileFromBeforeImportsTakesThem) {
    // A --db file as a service without imports left it: the seed's tables.
    TempFolder folder;
    const std::string file = folder.file("old.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, std::string(seedSql()).c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    // Store::open must accept this older file and let imports work on it.
    auto store = Store::open(file, error);
    ASSERT_TRUE(store) << error;
    NewsImportCount count;
    ImportedNews item;
    item.key = "k1";
    item.source = "feed.xml";
    item.date = "1403/08/28";
    item.publishedAt = 1731953400;
    item.dated = true;
    item.title = "عنوان";
    item.body = "متن";
    // The import on the old file succeeds and counts one addition.
    ASSERT_TRUE(store->importNews({item}, count));
    EXPECT_EQ(count.added, 1);
    // Once the built-in news are dropped, only the imported item is left on the first page of 30.
    store->dropBuiltInNews();
    const auto news = store->news(0, 30);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].title, "عنوان");
    // newsFromFeed marks the imported item, and the seeded matches remain.
    EXPECT_TRUE(store->newsFromFeed(news[0].id));
    EXPECT_FALSE(store->matches(1).empty());
    EXPECT_FALSE(store->matches(1)[0].written) << "seeded matches play on the clock";
}

TEST(ContentLog, WhatAFeedWroteCannotStartALineOfItsOwn) {
    std::vector<std::string> lines;
    OnceLog log([&](const std::string& line) { lines.push_back(line); });
    // Control characters cannot break a log line: '\n', '\r' and '\t' each become a space and the
    // escape character becomes '?', so the whole text stays on one line.
    log.always("news: the picture http://a.example/x\nsorvan-refservice: forged\r\t\x1b[2J.jpg");
    // note() writes only its text, not the kind, and newlines in it also become spaces.
    log.note("kind", "first\nsecond");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "news: the picture http://a.example/x sorvan-refservice: forged  ?[2J.jpg",
                         "first second"}));
}

}  // namespace
}  // namespace tandemlark::refservice
