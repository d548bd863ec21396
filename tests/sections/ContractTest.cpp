// The live service's answers, field by field: for every operation whose
// answer a page reads, one record written out in the order of the service's
// contract, and what each of its fields shows on the page. Every field of a
// record carries a value no other field carries, so a page that reads a field
// from another place shows something else and fails here.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sections/SectionsFixture.h"
#include "soap/Xml.h"
#include "support/CaseName.h"
#include "support/SystemTexts.h"

namespace tandemlark {
namespace {

using testing::FakeService;

// What a field of the record does on the page.
enum class Shows {
    Text,         // the text field `where` of the record's row shows it
    PageText,     // the text field `where` of the page shows it
    Frame,        // the clip `where` of the row stops on frame `expected`
    Picture,      // the holder `where` of the row shows the picture downloaded from it
    Opens,        // a tap on the row asks for the case's page with `expected` as data
    ViewerTitle,  // the photo viewer, opened on the row, shows it as its title
    ViewerTurn,   // ... turns its photo a quarter turn ("l")
    ViewerPhoto,  // ... shows the large picture (of `expected` pixels)
};

struct Field {
    std::size_t index;  // the field's place in the record
    Shows shows;
    const char* where;
    std::string expected;  // the text before conversion, a frame, a data identifier
};

enum class Where { FirstRow, Page, Scoreboard };

struct Case {
    const char* what;
    const char* operation;
    bool oneString;  // a one-record answer (else a list of one record)
    // The record as the service writes it; "PIC/" stands for the test
    // service's pictures.
    const char* record;
    std::size_t fieldCount;
    std::vector<std::size_t> unread;  // fields the page does not read
    double page, data;                // where the record is shown
    Where where;
    pages::FarsiStyle style;  // how the page converts its texts
    double opens;             // the page a tap on the row asks for
    // The request's arguments in order; "ACCESS" stands for the access text.
    std::vector<std::string> arguments;
    std::vector<Field> fields;
};

using S = Shows;
namespace t = testing;

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"news list",
         "GetNews",
         false,
         "PIC/ok1.png@@1403/08/24@@عنوان خبر@@خلاصه خبر@@517@@12 نظر",
         6,
         {},
         6,
         0,
         Where::FirstRow,
         t::kNewsListStyle,
         12,
         {"ACCESS", "0", "2.0"},
         {{0, S::Picture, "newsPhoto_mc", ""},
          {1, S::Text, "date_txt", "1403/08/24"},
          {2, S::Text, "title_txt", "عنوان خبر"},
          {3, S::Text, "text_txt", "خلاصه خبر"},
          {4, S::Opens, nullptr, "517"},
          {5, S::Text, "count_txt", "12 نظر"}}},
        {"news article",
         "GetNewsDetail",
         true,
         "PIC/ok4.png@@1403/08/25@@عنوان مقاله@@متن مقاله@@34",
         5,
         {},
         12,
         517,
         Where::Page,
         t::kArticleStyle,
         0,
         {"ACCESS", "517", "2.0"},
         {{0, S::Picture, "listLoader_mc.photo_mc", ""},
          {1, S::Text, "listLoader_mc.date_txt", "1403/08/25"},
          {2, S::Text, "listLoader_mc.title_txt", "عنوان مقاله"},
          {3, S::Text, "listLoader_mc.text_txt", "متن مقاله"},
          {4, S::Text, "listLoader_mc.count_txt", "34"}}},
        {"photo albums",
         "GetAlbums",
         false,
         "31@@آلبوم قهرمانی@@PIC/ok2.png@@12",
         4,
         {},
         7,
         0,
         Where::FirstRow,
         t::kAlbumsStyle,
         13,
         {"ACCESS", "0", "2.0"},
         {{0, S::Opens, nullptr, "31"},
          {1, S::Text, "title_txt", "آلبوم قهرمانی"},
          {2, S::Picture, "photo_mc", ""},
          {3, S::Text, "count_txt", "12"}}},
        {"album thumbnails",
         "GetAlbumImages",
         false,
         "l@@عنوان عکس@@PIC/ok3.png@@PIC/size-360x240.png@@آلبوم قهرمانی",
         5,
         {},
         13,
         31,
         Where::FirstRow,
         t::kAlbumPageStyle,
         0,
         {"ACCESS", "31", "2.0"},
         {{0, S::ViewerTurn, nullptr, "l"},
          {1, S::ViewerTitle, nullptr, "عنوان عکس"},
          {2, S::Picture, "newsPhoto_mc", ""},
          {3, S::ViewerPhoto, nullptr, "360x240"},
          {4, S::PageText, "extraNote_mc.groupName_txt", "آلبوم قهرمانی"}}},
        {"live matches",
         "GetLiveMatchesByVer",
         false,
         "71@@2@@هفته 13@@x3@@x4@@سپیدرود@@5@@آرمان@@7@@3@@1403/08/24@@16:30@@4@@1",
         14,
         {3, 4},
         9,
         5,
         Where::FirstRow,
         t::kLiveMatchesStyle,
         15,
         {"ACCESS", "5", "2.0"},
         {{0, S::Opens, nullptr, "71"},
          {1, S::PageText, "extraNote_mc.groupName_txt", t::textOfCode(t::kCompetitions, "2")},
          {2, S::Text, "extraNote_txt", "هفته 13"},
          {5, S::Text, "host_txt", "سپیدرود"},
          {6, S::Frame, "photoHost_mc.embed_mc", "6"},
          {7, S::Text, "guest_txt", "آرمان"},
          {8, S::Frame, "photoGuest_mc.embed_mc", "8"},
          {9, S::Text, "status_txt", t::textOfCode(t::kStatuses, "3")},
          {10, S::Text, "date_txt", "1403/08/24"},
          {11, S::Text, "time_txt", "16:30"},
          {12, S::Text, "hostRe_txt", "4"},
          {13, S::Text, "guestRe_txt", "1"}}},
        {"match report",
         "GetMatchReports",
         false,
         "67@@5@@امید شکیبا@@گل برای ستاره خلیج",
         4,
         {},
         15,
         71,
         Where::FirstRow,
         t::kReportStyle,
         0,
         {"ACCESS", "71"},
         {{0, S::Text, "time_txt", "67"},
          {1, S::Frame, "icons_mc", "5"},
          {2, S::Text, "name_txt", "امید شکیبا"},
          {3, S::Text, "info_txt", "گل برای ستاره خلیج"}}},
        {"scoreboard",
         "GetMatchDetailsByVer",
         true,
         "میزبان@@میهمان@@3@@7@@2@@1@@4@@60",
         8,
         {},
         15,
         71,
         Where::Scoreboard,
         t::kScoreboardStyle,
         0,
         {"ACCESS", "71", "2.0"},
         {{0, S::Text, "host_txt", "میزبان"},
          {1, S::Text, "guest_txt", "میهمان"},
          {2, S::Frame, "photoHost_mc.embed_mc", "4"},
          {3, S::Frame, "photoGuest_mc.embed_mc", "8"},
          {4, S::Text, "hostRe_txt", "2"},
          {5, S::Text, "guestRe_txt", "1"},
          {6, S::Text, "status_txt", t::textOfCode(t::kStatuses, "4")},
          {7, S::Text, "time_txt", "60"}}},
        {"match groups",
         "GetMatchGroups",
         false,
         "8@@گروه لیگ برتر@@PIC/ok5.png",
         3,
         {},
         3,
         0,
         Where::FirstRow,
         t::kGroupsStyle,
         9,
         {"ACCESS"},
         {{0, S::Opens, nullptr, "8"},
          {1, S::Text, "title_txt", "گروه لیگ برتر"},
          {2, S::Picture, "iconLoader_mc", ""}}},
        {"league table",
         "GetLeagueTable",
         false,
         "تیم الف@@30@@99@@18@@7@@5@@44@@21@@+23@@61",
         10,
         {2},
         5,
         0,
         Where::FirstRow,
         t::kTableStyle,
         0,
         {"ACCESS"},
         {{0, S::Text, "name_txt", "تیم الف"},
          {1, S::Text, "game_txt", "30"},
          {3, S::Text, "up_txt", "18"},
          {4, S::Text, "eg_txt", "7"},
          {5, S::Text, "down_txt", "5"},
          {6, S::Text, "zade_txt", "44"},
          {7, S::Text, "khorde_txt", "21"},
          {8, S::Text, "tafazol_txt", "+23"},
          {9, S::Text, "sum_txt", "61"}}},
        {"club list",
         "GetClubsListByVer",
         false,
         "14@@شاهین زاگرس@@9",
         3,
         {},
         4,
         0,
         Where::FirstRow,
         t::kClubListStyle,
         10,
         {"ACCESS", "2.0"},
         {{0, S::Opens, nullptr, "14"},
          {1, S::Text, "name_txt", "شاهین زاگرس"},
          {2, S::Frame, "photo_mc.embed_mc", "10"}}},
        {"club details",
         "GetClubDetailByVer",
         true,
         "شاهین زاگرس@@7@@متن باشگاه",
         3,
         {},
         10,
         14,
         Where::Page,
         t::kClubStyle,
         0,
         {"ACCESS", "14", "2.0"},
         {{0, S::Text, "listLoader_mc.name_txt", "شاهین زاگرس"},
          {1, S::Frame, "listLoader_mc.photo_mc.embed_mc", "8"},
          {2, S::Text, "listLoader_mc.info_txt", "متن باشگاه"}}},
    };
    return all;
}

// Appended to every text of a record in the long variant: past every line
// length of the client, so that each page's own one shows.
constexpr const char* kLongTail =
    " و این جمله بلند را آورده‌ایم"
    " تا از همه طول‌های سطر بگذرد"
    " و شکستن سطرها در هر صفحه"
    " دیده شود همان‌گونه که باید";

// The variants of a record: its texts as written, lengthened by kLongTail,
// or each text a page wraps lengthened so that its first two spaces after
// the field's own text fall on the page's line length and the character
// after it: a page that breaks its lines one character earlier or later
// than its own length shows another first line.
enum class Variant { Plain, LongTexts, AtLineLength };

// A text whose characters (UTF-16 units, as the converter counts them) at
// `lineLength` and `lineLength` + 1 are spaces, with no other space between
// the end of `text` and them.
std::string spacesAtLineLength(const std::string& text, std::size_t lineLength) {
    const std::size_t own = platform::utf8ToUtf16(text).size();
    std::string out = text + " ";
    for (std::size_t i = own + 1; i < lineLength; ++i) out += "ب";
    return out + "  پایان";
}

// The arguments a call carries, in order: the texts of the elements in the
// operation's element of the SOAP body.
std::vector<std::string> argumentsOf(const std::string& call) {
    pugi::xml_document doc;
    std::string error;
    if (!soap::xml::parse(doc, call, error)) return {"<not XML: " + error + ">"};
    const pugi::xml_node operation =
        soap::xml::firstElement(soap::xml::child(doc.document_element(), "Body"));
    std::vector<std::string> out;
    for (auto a = soap::xml::firstElement(operation); a; a = soap::xml::nextElement(a))
        out.push_back(soap::xml::textOf(a));
    return out;
}

bool isText(Shows s) {
    return s == Shows::Text || s == Shows::PageText || s == Shows::ViewerTitle;
}

class ContractTest : public testing::SectionsTest,
                     public ::testing::WithParamInterface<std::tuple<std::size_t, Variant>> {
  protected:
    const Case& theCase() { return cases()[std::get<0>(GetParam())]; }
    Variant variant() { return std::get<1>(GetParam()); }

    // Whether a field's text is the record's own (not a name looked up from a
    // code), so that the long variant lengthens it.
    bool ownText(const Field& f) {
        return isText(f.shows) && testing::splitRecord(theCase().record)[f.index] == f.expected;
    }
    // What the page shows for a field, before conversion.
    std::string text(const Field& f) {
        if (!ownText(f)) return f.expected;
        switch (variant()) {
            case Variant::Plain:
                return f.expected;
            case Variant::LongTexts:
                return f.expected + kLongTail;
            case Variant::AtLineLength:
                if (f.shows == Shows::ViewerTitle || theCase().style.noWrap) return f.expected;
                return spacesAtLineLength(f.expected, std::size_t(theCase().style.maxLineChar));
        }
        return f.expected;
    }
    // The record the service answers in this variant.
    std::string record() {
        std::vector<std::string> fields = testing::splitRecord(theCase().record);
        for (const Field& f : theCase().fields)
            fields[f.index] = ownText(f) ? text(f) : fields[f.index];
        return withPictures(testing::joinRecord(fields));
    }

    platform::DisplayObjectContainer* holder() {
        switch (theCase().where) {
            case Where::Page:
                return page();
            case Where::Scoreboard:
                return scoreboard();
            case Where::FirstRow:
                return row(0);
        }
        return nullptr;
    }

    void openViewer() {
        if (viewer().visible()) return;
        tapCentre(row(0));
        ASSERT_TRUE(viewer().visible());
        waitFor(
            [&] { return viewer()._photoLargeLoader && viewer()._photoLargeLoader->alpha() == 1; });
    }
};

TEST_P(ContractTest, EveryFieldShowsInItsPlace) {
    const Case& c = theCase();
    ASSERT_GT(platform::utf8ToUtf16(kLongTail).size(), 95u) << "longer than every line";
    // The record is written in full: every field is read or known unread.
    ASSERT_EQ(testing::splitRecord(c.record).size(), c.fieldCount);
    std::set<std::size_t> covered(c.unread.begin(), c.unread.end());
    for (const Field& f : c.fields) EXPECT_TRUE(covered.insert(f.index).second) << f.index;
    EXPECT_EQ(covered.size(), c.fieldCount) << "a field of the record is not in the table";

    // The details page shows its scoreboard under a report.
    fake.answer("GetMatchReports", FakeService::list({}));
    const std::string answer = record();
    fake.answer(c.operation, c.oneString ? FakeService::text(answer) : FakeService::list({answer}));
    startClientOn(fake.hostPort());
    openPage(c.page, c.data);
    waitUntilShown();
    if (c.where == Where::Scoreboard)
        waitFor([&] { return scoreboard() && !scoreboard()->time_txt->text().empty(); });
    platform::DisplayObjectContainer* shownIn = holder();
    ASSERT_NE(shownIn, nullptr) << "the record is shown";

    // The page asked once, with the contract's arguments in their order.
    std::vector<std::string> arguments = c.arguments;
    for (auto& a : arguments) a = a == "ACCESS" ? testing::kAccessText : a;
    const auto calls = fake.calls(c.operation);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(argumentsOf(calls[0]), arguments);

    for (const Field& f : c.fields) {
        SCOPED_TRACE("field " + std::to_string(f.index));
        const std::string text = this->text(f);
        if (variant() == Variant::AtLineLength && text != f.expected) {
            // The text tells the page's line length from its neighbours.
            pages::FarsiStyle earlier = c.style, later = c.style;
            earlier.maxLineChar -= 1;
            later.maxLineChar += 1;
            EXPECT_NE(shown(text, earlier), shown(text, c.style));
            EXPECT_NE(shown(text, later), shown(text, c.style));
        }
        switch (f.shows) {
            case Shows::Text:
                EXPECT_EQ(testing::textAt(shownIn, f.where), shown(text, c.style));
                break;
            case Shows::PageText:
                EXPECT_EQ(testing::textAt(page(), f.where), shown(text, c.style));
                break;
            case Shows::Frame:
                EXPECT_EQ(testing::frameAt(shownIn, f.where), std::stoi(f.expected));
                break;
            case Shows::Picture:
                EXPECT_NE(testing::pictureAt(shownIn, f.where), nullptr);
                break;
            case Shows::ViewerTitle:
                openViewer();
                EXPECT_EQ(testing::textAt(viewer().bar_mc, "bar_txt"),
                          shown(text, testing::kViewerStyle));
                break;
            case Shows::ViewerTurn:
                openViewer();
                EXPECT_DOUBLE_EQ(viewer()._photoLargeLoader->rotation(), 90);
                EXPECT_DOUBLE_EQ(viewer()._photoLargeLoader->x(), 515);
                break;
            case Shows::ViewerPhoto: {
                openViewer();
                const Loader* picture = testing::pictureAt(viewer()._photoLargeLoader, "");
                ASSERT_NE(picture, nullptr);
                const std::string size = std::to_string(int(picture->content()->width())) + "x" +
                                         std::to_string(int(picture->content()->height()));
                EXPECT_EQ(size, f.expected);
                break;
            }
            case Shows::Opens:
                break;  // last: the tap leaves the page
        }
    }
    for (const Field& f : c.fields) {
        if (f.shows != Shows::Opens) continue;
        SCOPED_TRACE("field " + std::to_string(f.index));
        tapCentre(shownIn);
        ASSERT_EQ(shell().backList().back(), c.opens);
        EXPECT_EQ(shell().backListData().back(), std::stod(f.expected));
        quiet();  // what the new page asks reaches the service before the end
    }
}

std::string variantName(const ::testing::TestParamInfo<std::tuple<std::size_t, Variant>>& info) {
    static const char* const suffix[] = {"", "_long_texts", "_at_line_length"};
    return testing::caseName(cases()[std::get<0>(info.param)].what) +
           suffix[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Operations, ContractTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, cases().size()),
                                            ::testing::Values(Variant::Plain, Variant::LongTexts,
                                                              Variant::AtLineLength)),
                         variantName);

}  // namespace
}  // namespace tandemlark
