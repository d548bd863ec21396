// Texts from feeds: plain lines, HTML bodies, dates in the Persian calendar,
// and whole RSS and Atom documents.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "refservice/Feed.h"
#include "refservice/FeedDates.h"
#include "refservice/HtmlText.h"
#include "refservice/PlainText.h"

namespace tandemlark::refservice {
namespace {

const std::string kFeeds = std::string(SORVAN_CONTENT_FIXTURES) + "/feeds/";

// Reads the file in binary so that the bytes of a declared encoding such as windows-1256 reach
// parseFeed unchanged. A file that cannot be opened gives an empty text, which parseFeed refuses
// as not well-formed XML.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits a body on '\n', the separator plain::paragraphs puts between paragraphs. getline drops
// each newline, and a trailing one adds no empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// Each case pins one rule of plain::line: runs of whitespace collapse to a single space; no-break
// and em spaces count as whitespace; runs of '@' shrink to one unless something stands between
// them; Persian and Arabic-Indic digits become ASCII; control characters vanish; a bad byte
// becomes U+FFFD; BOM and U+FFFE are dropped.
TEST(PlainText, ALineIsTidiedForARecord) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"  a \t b\n c  ", "a b c"},
        {"a\u00A0\u2003b", "a b"},
        {"x@@y", "x@y"},
        {"x@@@@y", "x@y"},
        {"x@ @y", "x@ @y"},
        {"\u06F1\u06F4\u06F0\u06F3/\u0660\u0668", "1403/08"},
        {"a\x01"
         "b\x7F"
         "c\u0085d",
         "abcd"},
        {"bad \xFF byte", "bad \uFFFD byte"},
        {"\uFEFFtext\uFFFE", "text"},
        {"می\u200Cشود", "می\u200Cشود"},  // the zero-width non-joiner of Persian stays
        {"", ""},
    };
    // The input is streamed as the failure message, so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(plain::line(c.in), c.out) << c.in;
    // Paragraphs are tidied one by one, and those left empty are dropped: the blank entry and the
    // one holding only whitespace with a newline. "a" and "b" are then joined with one '\n'.
    EXPECT_EQ(plain::paragraphs({"", " a ", " \n ", "b"}), "a\nb");
}

TEST(PlainText, TextsAreCutAtAWordWithAnEllipsis) {
    // Seven words of four letters and a space: 35 characters a line hold
    // seven of them (the last without its space).
    std::string words;
    // Builds thirty copies of "word" joined by single spaces, with no leading or trailing space.
    for (int i = 0; i < 30; ++i) words += (i ? " " : "") + std::string("word");
    EXPECT_EQ(plain::linesAt("word", 35), 1);
    // 30 words give 30*4 + 29 = 149 characters. At seven words a line, that is 4 full lines and 2
    // words left over, so 5 lines.
    EXPECT_EQ(plain::linesAt(words, 35), 5);  // 149 characters
    // Cuts to at most 3 lines of 35. The assertions below check the result's line count, its
    // ending, that it is a word prefix, and that it is maximal.
    const std::string cut = plain::cutToLines(words, 35, 3);
    EXPECT_LE(plain::linesAt(cut, 35), 3);
    ASSERT_TRUE(cut.ends_with("word\u2026")) << cut;
    // Strips the three UTF-8 bytes of U+2026. rfind with position 0 matches only at the start, so
    // a result of 0 proves the rest is a prefix of the original.
    EXPECT_EQ(words.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << "a prefix at a word";
    // Adding one more word before the ellipsis must overflow three lines. So the cut kept as many
    // words as fit, not merely some that fit.
    EXPECT_GT(plain::linesAt(cut.substr(0, cut.size() - 3) + " word\u2026", 35), 3)
        << "the longest prefix that fits";
    EXPECT_EQ(plain::cutToLines("short", 35, 3), "short");

    // Length counts characters and includes the ellipsis. "one two" is 7, plus the ellipsis gives
    // exactly 8, and the cut falls at the space before "three".
    EXPECT_EQ(plain::cutToLength("one two three", 8), "one two\u2026");
    EXPECT_EQ(plain::cutToLength("one two three", 13), "one two three");
    // With no space in reach, the cut falls inside the word: four letters plus the ellipsis make
    // 5.
    EXPECT_EQ(plain::cutToLength("abcdefghij", 5), "abcd\u2026");
}

TEST(HtmlText, BodiesAreReadAsABrowserWouldShowThem) {
    const struct {
        std::string html;
        std::vector<std::string> paragraphs;
        std::string firstImage;
    } cases[] = {
        {"<p>a</p><p>b</p>", {"a", "b"}, ""},
        {"x<br>y<br/>z", {"x", "y", "z"}, ""},
        {"<script>s()</script><style>p{}</style>z<noscript>n</noscript>", {"z"}, ""},
        {"<p>x</p><script>hidden()</script><style>p{}</style><p>y</p>", {"x", "y"}, ""},
        {"&laquo;q&raquo; &amp; &lt;tag&gt;&nbsp;end", {"«q» & <tag> end"}, ""},
        {"<ul><li>one</li><li>two</li></ul>", {"one", "two"}, ""},
        {"<div><p>in</p>out</div>", {"in", "out"}, ""},
        {"<p>a<p>b", {"a", "b"}, ""},
        {"<!-- c -->v", {"v"}, ""},
        {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", {"a b", "c"}, ""},
        {"text with < stray", {"text with < stray"}, ""},
        {"<p>نیمه&zwnj;اول</p>", {"نیمه\u200Cاول"}, ""},
        {"<img src=a.gif width=1 height=1><img src='b.jpg'> after", {"after"}, "b.jpg"},
        {"<p>x</p><iframe src=f>frame</iframe><object>o</object><button>b</button>", {"x"}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        // htmlToText yields raw paragraphs and the first image that counts. The tracking-pixel
        // case shows that a 1×1 image is passed over for the next one.
        const HtmlText t = htmlToText(c.html);
        std::vector<std::string> tidied;
        // Paragraphs are tidied before comparing, so whitespace and entities left by the HTML walk
        // do not affect the expected strings.
        for (const auto& p : t.paragraphs) tidied.push_back(plain::line(p));
        EXPECT_EQ(tidied, c.paragraphs) << c.html;
        EXPECT_EQ(t.firstImage, c.firstImage) << c.html;
    }
}

// Each time is parsed and then mapped to a Persian calendar day in Tehran time (+03:30). For
// example, 21:00 GMT plus 3:30 is 00:30 on the next day, so the day becomes 1403/08/25. And 15:00
// EST is 20:00Z, which is 23:30 in Tehran, still 1403/08/24.
TEST(FeedDates, TimesFallOnTheirDayInThePersianCalendarInIranTime) {
    FeedDates dates;
    const struct {
        const char* time;
        const char* day;
    } cases[] = {
        {"Thu, 14 Nov 2024 18:30:00 +0330", "1403/08/24"},
        {"Thu, 14 Nov 2024 21:00:00 GMT", "1403/08/25"},  // half past midnight in Tehran
        {"14 Nov 2024 15:00:00 +0000", "1403/08/24"},
        {"Thu, 14 Nov 2024 15:00 EST", "1403/08/24"},
        {"2024-03-19T20:00:00Z", "1402/12/29"},       // the last day of 1402
        {"2024-03-20T00:00:00+03:30", "1403/01/01"},  // Nowruz 1403
        {"2025-03-20T12:00:00+03:30", "1403/12/30"},  // 1403 is a leap year
        {"2025-03-21T12:00:00+03:30", "1404/01/01"},
        {"2024-11-14T15:00:00.250Z", "1403/08/24"},
        {" 2024-09-22T23:59:00+03:30\n", "1403/07/01"},
    };
    for (const auto& c : cases) {
        const auto when = dates.parse(c.time);
        // ASSERT stops the test at the first unparsed time, so *when below is never read from an
        // empty result.
        ASSERT_TRUE(when) << c.time;
        EXPECT_EQ(dates.persianDay(*when), c.day) << c.time;
    }
    // parse returns seconds since the Unix epoch as a double, compared exactly here.
    EXPECT_EQ(*dates.parse("2024-11-14T15:00:00Z"), 1731596400.0);
    // Each of these is refused: empty text, words, month 13, day 32, and a valid date followed by
    // trailing text.
    for (const char* notADate :
         {"", "yesterday", "2024-13-01T00:00:00Z", "32 Nov 2024 10:00:00 GMT",
          "Thu, 14 Nov 2024 18:30:00 +0330 and more"})
        EXPECT_FALSE(dates.parse(notADate)) << notADate;
}

TEST(Feed, APersianRssFeedGivesItsItemsInOrder) {
    FeedDates dates;
    auto parsed = parseFeed(fileText(kFeeds + "persian-rss.xml"), dates);
    // The streamed message is evaluated only when the assertion fails. Only then does the variant
    // hold the error string, so std::get cannot throw here.
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(parsed)) << std::get<std::string>(parsed);
    const ParsedFeed& feed = std::get<ParsedFeed>(parsed);
    EXPECT_EQ(feed.format, "RSS 2.0");
    ASSERT_EQ(feed.entries.size(), 8u);
    const FeedEntry& first = feed.entries[0];
    EXPECT_EQ(first.key, "varzesh-sorvan-1403-08-28-001");
    EXPECT_EQ(first.title, "فیروزه با گل دقیقه آخر صدرنشین ماند");
    const auto body = lines(first.body);
    ASSERT_EQ(body.size(), 3u);
    EXPECT_TRUE(body[0].starts_with("فیروزه نیشابور در ورزشگاه مهر تبریز")) << body[0];
    EXPECT_NE(body[0].find("مهاجم جوان فیروزه با ضربه سر"), std::string::npos) << "inline markup";
    EXPECT_EQ(body[2],
              "بهمن نیک‌زاد، سرمربی فیروزه، پس از بازی گفت: «بازیکنان تا دقیقه آخر "
              "جنگیدند "
              "و "
              "این "
              "پیروزی حق آن‌ها بود.»");
    // The summary is the description (it fits the cell's three lines).
    EXPECT_EQ(first.summary,
              "فیروزه نیشابور در هفته چهاردهم با گل دقیقه 90 برابر مهر تبریز به پیروزی رسید و "
              "صدر جدول را حفظ کرد.");
    ASSERT_TRUE(first.published);
    // The +0330 feed time is stored in UTC seconds.
    EXPECT_EQ(*first.published, 1731953400.0);  // 2024-11-18T18:10:00Z

    // Pictures: an enclosure, media:content, none, media:thumbnail.
    EXPECT_EQ(feed.entries[0].picture, "pictures/goal.jpg");
    EXPECT_EQ(feed.entries[1].picture, "pictures/training.jpg");
    EXPECT_EQ(feed.entries[2].picture, "");
    EXPECT_EQ(feed.entries[3].picture, "pictures/fans.jpg");
    // A list in the body: one paragraph an item.
    const auto schedule = lines(feed.entries[2].body);
    ASSERT_EQ(schedule.size(), 5u);
    EXPECT_EQ(schedule[2], "پنجشنبه: نخل جنوب - ستاره خلیج، ساعت 17:30");
}

TEST(Feed, AnAtomFeedReadsItsTextConstructsByType) {
    FeedDates dates;
    auto parsed = parseFeed(fileText(kFeeds + "atom.xml"), dates);
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(parsed)) << std::get<std::string>(parsed);
    const ParsedFeed& feed = std::get<ParsedFeed>(parsed);
    EXPECT_EQ(feed.format, "Atom");
    ASSERT_EQ(feed.entries.size(), 3u);

    const FeedEntry& html = feed.entries[0];
    EXPECT_EQ(html.key, "urn:uuid:arman-news-0031");
    EXPECT_EQ(html.picture, "pictures/training.jpg");
    EXPECT_EQ(
        lines(html.body),
        (std::vector<std::string>{
            "هیئت‌مدیره باشگاه آرمان البرز در جلسه امروز "
            "با "
            "تمدید "
            "قرارداد کاوه رهنورد تا پایان فصل آینده موافقت کرد.",
            "رهنورد گفت: «هدف ما کسب سهمیه آسیایی است.»"}));
    EXPECT_EQ(html.summary,
              "هیئت‌مدیره آرمان البرز قرارداد کاوه رهنورد را یک فصل "
              "دیگر "
              "تمدید "
              "کرد.");
    // When an Atom entry has both published and updated, published is the one read.
    EXPECT_EQ(*html.published, 1731934800.0);  // published, not updated: 13:00Z

    const FeedEntry& xhtml = feed.entries[1];
    EXPECT_EQ(xhtml.title, "بلیت بازی با کیان فردا عرضه می‌شود");
    EXPECT_EQ(lines(xhtml.body).size(), 2u);
    EXPECT_NE(xhtml.body.find("حداکثر دو بلیت بخرد"), std::string::npos) << xhtml.body;
    EXPECT_EQ(xhtml.picture, "pictures/fans.jpg");
    // With no published element, updated is used instead.
    EXPECT_EQ(*xhtml.published, 1731834900.0);  // only updated: 2024-11-17T09:15:00Z

    const FeedEntry& text = feed.entries[2];
    EXPECT_EQ(lines(text.body).size(), 2u) << "text keeps its line breaks";
    EXPECT_EQ(text.picture, "");
    // Fractional seconds survive into the double.
    EXPECT_EQ(*text.published, 1731742200.25);
}

TEST(Feed, HtmlBodiesBecomePlainParagraphsAndTheFirstRealPicture) {
    FeedDates dates;
    auto parsed = parseFeed(fileText(kFeeds + "html-bodies.xml"), dates);
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(parsed)) << std::get<std::string>(parsed);
    const auto& entries = std::get<ParsedFeed>(parsed).entries;
    // The feed holds one item more than this count. The item with neither title nor text produces
    // no entry.
    ASSERT_EQ(entries.size(), 5u) << "an item with neither title nor text is left out";

    EXPECT_EQ(entries[0].title, "Scripts & styles say nothing");
    EXPECT_EQ(lines(entries[0].body),
              (std::vector<std::string>{"First paragraph with «quotes» & an ampersand.", "Second",
                                        "and third after a break.", "one", "two", "cell a cell b",
                                        "Caption after the picture."}));
    EXPECT_EQ(entries[0].picture, "pictures/cup.jpg") << "the tracking pixel is passed over";

    // An item with no guid takes its link as its key.
    EXPECT_EQ(entries[1].key, "https://html.sorvan.example/items/2") << "no guid: the link";
    EXPECT_EQ(lines(entries[1].body),
              (std::vector<std::string>{"Escaped bold text", "and a second & last paragraph",
                                        "unclosed third"}));
    EXPECT_EQ(entries[1].summary, "Escaped bold text and a second & last paragraph unclosed third");

    EXPECT_EQ(entries[2].title,
              "Persian digits 1403 and Arabic-Indic 25 become ASCII; the record separator @ never "
              "passes");
    // A lone '@' in the body stays as it is; only runs of '@' are collapsed by plain::line.
    EXPECT_EQ(entries[2].body, "Score 2 - 1 @ after");
    EXPECT_FALSE(entries[2].published);
    // A picture address pointing at loopback is kept unchanged. Here the parser does not filter
    // it.
    EXPECT_EQ(entries[3].picture, "http://127.0.0.1:9/secret.jpg")
        << "kept as named; the fetch decides";
}

TEST(Feed, EncodingsAndDocumentsThatAreNoFeeds) {
    FeedDates dates;
    auto old = parseFeed(fileText(kFeeds + "windows-1256.xml"), dates);
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(old)) << std::get<std::string>(old);
    ASSERT_EQ(std::get<ParsedFeed>(old).entries.size(), 1u);
    EXPECT_EQ(std::get<ParsedFeed>(old).entries[0].title, "پيروزي پرگل كيان در كرمانشاه");

    // Without a declaration, the Content-Type's charset tells.
    const std::string latin = "<rss><channel><item><title>caf\xE9</title></item></channel></rss>";
    // The document has no XML declaration, so the third argument's charset decides the decoding.
    // Byte 0xE9 read as ISO-8859-1 becomes é.
    auto hinted = parseFeed(latin, dates, "text/xml; charset=ISO-8859-1");
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(hinted));
    EXPECT_EQ(std::get<ParsedFeed>(hinted).entries[0].title, "café");

    const struct {
        std::string document;
        std::string why;
    } refused[] = {
        {fileText(kFeeds + "malformed.xml"), "not well-formed XML at byte"},
        {"<html><body>no feed</body></html>",
         "not an RSS or Atom feed (its root element is <html>)"},
        {"<rss version=\"2.0\"></rss>", "an RSS document without a channel"},
        {"<?xml version=\"1.0\" encoding=\"x-no-such-charset\"?><rss/>",
         "cannot read the encoding \"x-no-such-charset\""},
        {"", "not well-formed XML"},
    };
    // Each refused document must yield the error alternative. The expected text only needs to
    // appear somewhere in the message, so a message such as "at byte N" also matches.
    for (const auto& r : refused) {
        auto parsed = parseFeed(r.document, dates);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r.why;
        EXPECT_NE(std::get<std::string>(parsed).find(r.why), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

TEST(Feed, ASummaryLongerThanTheCellIsCutAtAWord) {
    std::string description;
    // Twelve repetitions of two words, each followed by a space: too long for the three-line,
    // 35-character summary cell.
    for (int i = 0; i < 12; ++i) description += "فیروزه نیشابور ";
    FeedDates dates;
    auto parsed = parseFeed("<rss><channel><item><title>t</title><description>" + description +
                                "</description></item></channel></rss>",
                            dates);
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(parsed));
    const FeedEntry& e = std::get<ParsedFeed>(parsed).entries.at(0);
    // The summary fills exactly three lines and ends on a whole word followed by the ellipsis.
    EXPECT_EQ(plain::linesAt(e.summary, 35), 3);
    ASSERT_TRUE(e.summary.ends_with("نیشابور\u2026")) << e.summary;
    // The body is the description tidied by plain::line, which drops the trailing space, and it is
    // never cut.
    EXPECT_EQ(e.body, plain::line(description)) << "the article keeps it whole";
}

TEST(Feed, AFeedGivesAtMostItsLimitOfItems) {
    std::string doc = "<rss><channel>";
    // Ten items more than the limit, each with a distinct guid, so the position of an item shows
    // which ones were kept.
    for (std::size_t i = 0; i < kMaxFeedEntries + 10; ++i)
        doc += "<item><guid>g" + std::to_string(i) + "</guid><title>t</title></item>";
    doc += "</channel></rss>";
    FeedDates dates;
    auto parsed = parseFeed(doc, dates);
    ASSERT_TRUE(std::holds_alternative<ParsedFeed>(parsed));
    const auto& entries = std::get<ParsedFeed>(parsed).entries;
    ASSERT_EQ(entries.size(), kMaxFeedEntries);
    // The last kept key is g(kMaxFeedEntries-1), so the items kept are the first ones in document
    // order.
    EXPECT_EQ(entries.back().key, "g" + std::to_string(kMaxFeedEntries - 1)) << "the first ones";
}

}  // namespace
}  // namespace tandemlark::refservice
