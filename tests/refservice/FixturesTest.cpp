// An editor's fixtures file: read whole and checked, refused with the line
// and the field of its mistake, and served again as it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "refservice/Fixtures.h"
#include "refservice/LivePlay.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {
namespace {

namespace fs = std::filesystem;

// Reads the example league.json fixture and feeds it, and single-edit variants of it, to
// readFixtures and FixturesFile. The example must parse whole into the counts and values asserted,
// and it must equal the json block of the service README. Each edit in the mistake table must come
// back as a FixtureMistake with the expected line, field path and message start. The
// FixturesFileTest fixture copies the file and its logos into a temporary folder with its own
// store. It checks that refresh serves edits, keeps the last good content on a mistake, logs each
// mistake once and notices same-size rewrites, and that LivePlay reports the written state.
const fs::path kFixtures = fs::path(SORVAN_CONTENT_FIXTURES) / "fixtures";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& league() {
    // The file is read on the first call only, and every test shares that text. Edits are always
    // made to copies returned by replaced.
    static const std::string text = fileText(kFixtures / "league.json");
    return text;
}

// The 1-based line of the first occurrence of `marker` in `text`.
int lineOf(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    if (at == std::string::npos) return -1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. A from text that is not found fails the current test
    // but still returns the text unchanged, so the loop can go on to report the remaining cases.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const StoredEvent* eventAt(const FixtureSet& f, int match, std::size_t index) {
    std::size_t seen = 0;
    // Counts only the given match's events and compares before incrementing, so index 0 is that
    // match's first event in f.events order. Returns nullptr when the match has fewer events than
    // index + 1.
    for (const auto& [id, e] : f.events) {
        if (id == match && seen++ == index) return &e;
    }
    return nullptr;
}

TEST(Fixtures, TheExampleFileIsReadWhole) {
    auto read = readFixtures(league(), kFixtures);
    ASSERT_TRUE(std::holds_alternative<FixtureSet>(read))
        << std::get<FixtureMistake>(read).text("league.json");
    const FixtureSet& f = std::get<FixtureSet>(read);
    ASSERT_EQ(f.clubs.size(), 8u);
    ASSERT_EQ(f.groups.size(), 2u);
    ASSERT_EQ(f.matches.size(), 5u);
    EXPECT_EQ(f.events.size(), 21u);
    EXPECT_EQ(f.table.size(), 6u);

    EXPECT_EQ(f.clubs[0].name, "آرمان البرز");
    EXPECT_EQ(f.clubs[0].logoNumber, 1);
    EXPECT_EQ(f.clubs[0].description,
              "آرمان البرز در سال 1352 در کرج پایه‌گذاری شد.\nخانه "
              "این "
              "تیم "
              "ورزشگاه "
              "28 "
              "هزار "
              "نفری "
              "سپیدار است.");
    // Logo files come back as canonical absolute paths under the folder passed to readFixtures,
    // and a club with a logo file has no logo number.
    EXPECT_EQ(f.clubs[3].logoFile, fs::canonical(kFixtures / "logos/shahin.png").string());
    EXPECT_FALSE(f.clubs[3].logoNumber);
    EXPECT_EQ(f.clubs[5].primaryColour, "#00897b");
    EXPECT_FALSE(f.clubs[6].listed);
    EXPECT_EQ(f.groups[0].competition, 1);
    EXPECT_EQ(f.groups[1].competition, 4);
    EXPECT_EQ(f.groups[0].iconFile, fs::canonical(kFixtures / "logos/league.png").string());

    const Match& playing = f.matches[0];
    EXPECT_EQ(playing.id, 1001);
    ASSERT_TRUE(playing.written);
    // Status 2 is the playing match at minute 67. The not-started match 3 below carries status 1.
    EXPECT_EQ(playing.written->status, 2);
    EXPECT_EQ(playing.written->minute, "67");
    EXPECT_EQ(playing.written->hostGoals, 2);
    EXPECT_EQ(playing.written->guestGoals, 1);
    EXPECT_EQ(f.matches[2].venue, "ورزشگاه دژ (اراک)");
    EXPECT_EQ(f.matches[3].written->status, 1);

    // Goals carry the running score the report shows.
    EXPECT_EQ(eventAt(f, 1001, 1)->description, "ضربه سر پس از کرنر (1 بر 0)");
    // A goal is kind 5, and its description gains the running score in parentheses.
    EXPECT_EQ(eventAt(f, 1001, 1)->kind, 5);
    EXPECT_EQ(eventAt(f, 1001, 5)->description, "شوت زمینی از پشت محوطه (1 بر 1)");
    EXPECT_EQ(eventAt(f, 1001, 6)->description, "پنالتی را به گوشه دروازه زد (2 بر 1)");
    EXPECT_EQ(eventAt(f, 1003, 12)->description, "گل در موقعیت تک به تک (1 بر 3)");
    // Match 1003 is expected to use each kind from 1 to 9. That is as many kinds as the mistake
    // table names, and goal is fifth in that list, matching kind 5 above.
    std::set<int> kinds;
    for (const auto& [id, e] : f.events) {
        if (id == 1003) kinds.insert(e.kind);
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Fixtures, TheReadmesExampleIsAFileTheServiceTakes) {
    const std::string readme = fileText(kFixtures / "../../../../refservice/README.md");
    const auto section = readme.find("### The fixtures file");
    ASSERT_NE(section, std::string::npos);
    const auto from = readme.find("```json\n", section);
    ASSERT_NE(from, std::string::npos);
    const auto to = readme.find("\n```", from + 8);
    // from + 8 skips the eight characters of the opening fence line. The length runs up to the
    // newline before the closing fence and includes it, so the example ends with a newline and can
    // be compared byte for byte with the file below.
    const std::string example = readme.substr(from + 8, to - from - 8 + 1);
    auto read = readFixtures(example, kFixtures);
    ASSERT_TRUE(std::holds_alternative<FixtureSet>(read))
        << std::get<FixtureMistake>(read).text("README.md");
    EXPECT_EQ(example, league()) << "the example is the tests' file";
}

TEST(Fixtures, AMistakeIsNamedByItsLineAndField) {
    const std::string tooLong =
        "ضربه سر پس از کرنر و پس از آن شادی طولانی بازیکنان در برابر سکوی هواداران میزبان";
    // Each case makes one text edit to the example. The two syntax-error cases have an empty
    // field, because the parser's message names no field.
    const struct {
        std::string from, to;
        std::string marker;  // the mistake's line holds this
        std::string field;
        std::string message;
    } cases[] = {
        {"\"status\": \"half-time\"", "\"status\": \"halftime\"", "\"halftime\"",
         "groups[0].matches[1].status",
         "\"halftime\" is not one of not-started, playing, half-time, finished"},
        {"\"score\": [2, 1]", "\"scroe\": [2, 1]", "\"scroe\"", "groups[0].matches[0].scroe",
         "is not a field here (the fields are id, host, guest, date, time, round, venue, status, "
         "minute, score, events)"},
        {"\"guest\": 2,", "\"guest\": 99,", "\"guest\": 99", "groups[0].matches[0].guest",
         "names no club of the file (99)"},
        {"\"date\": \"1403/08/29\"", "\"date\": \"1403/13/29\"", "1403/13/29",
         "groups[0].matches[2].date", "is not a date written YYYY/MM/DD (1403/08/24)"},
        {"\"time\": \"15:30\"", "\"time\": \"25:30\"", "25:30", "groups[0].matches[1].time",
         "is not a time written HH:MM (18:30)"},
        {"\"minute\": \"67\",", "", "\"id\": 1001", "groups[0].matches[0].minute",
         "is missing (the match is playing)"},
        {"\"text\": \"ضربه سر پس از کرنر\"", "\"text\": \"" + tooLong + "\"", tooLong,
         "groups[0].matches[0].events[1].text",
         "with the running score does not fit the report's two lines of 35 characters: \"" +
             tooLong + " (1 بر 0)\""},
        {"\"name\": \"ستاره خلیج\"", "\"name\": \"ستاره@@خلیج\"", "ستاره@@خلیج", "clubs[1].name",
         "holds \"@@\", which separates the fields of a record"},
        {"\"id\": 2,\n      \"name\"", "\"id\": 1,\n      \"name\"",
         "\"id\": 1,\n      \"name\": \"ستاره", "clubs[1].id",
         "is the identifier of another club too"},
        {"\"logo\": \"logos/shahin.png\"", "\"logo\": \"../feeds/atom.xml\"", "atom.xml",
         "clubs[3].logo", "leads out of the fixtures file's folder"},
        {"\"logo\": \"logos/shahin.png\"", "\"logo\": \"league.json\"", "\"league.json\"",
         "clubs[3].logo", "not a JPEG, PNG or WebP picture"},
        {"\"logo\": 14", "\"logo\": 21", "\"logo\": 21", "clubs[6].logo",
         "is not a whole number from 1 to 20"},
        {"\"kind\": \"info\"", "\"kind\": \"whistle\"", "whistle",
         "groups[0].matches[2].events[11].kind",
         "\"whistle\" is not one of note, yellow-card, red-card, second-yellow, goal, "
         "substitution, start, end, info"},
        {"\"status\": \"not-started\"\n        }",
         "\"status\": \"not-started\",\n \"score\": [1, 0]\n }", "\"score\": [1, 0]",
         "groups[0].matches[3].score", "is given before the match started"},
        {"{ \"club\": 6, \"won\": 10", "{ \"club\": 6, \"won\": -1", "\"won\": -1", "table[0].won",
         "is not a whole number from 0 to 9999"},
        {"\"competition\": \"league\",", "\"competition\": \"league\"", "\"icon\"", "",
         "Missing ',' or '}' in object declaration (column 7)"},
        {"\"city\": \"کرج\",", "\"city\": \"کرج\", \"city\": \"کرج\",",
         "\"city\": \"کرج\", \"city\"", "", "Duplicate key: 'city'"},
    };
    for (const auto& c : cases) {
        const std::string text = replaced(league(), c.from, c.to);
        auto read = readFixtures(text, kFixtures);
        ASSERT_TRUE(std::holds_alternative<FixtureMistake>(read)) << c.field;
        const FixtureMistake& m = std::get<FixtureMistake>(read);
        // When the edit deletes text, no line holds the mistake, so the expected line is the one
        // just above the marker's line.
        const int line = c.to.empty() ? lineOf(text, c.marker) - 1 : lineOf(text, c.marker);
        EXPECT_EQ(m.line, line) << c.field << ": " << m.message;
        EXPECT_EQ(m.field, c.field);
        // rfind from position 0 can only match at the start, so the message must begin with the
        // expected text and may carry more after it.
        EXPECT_EQ(m.message.rfind(c.message, 0), 0u) << c.field << ": " << m.message;
    }
    // A hand-built mistake checks the rendering alone: file, line, field and message, joined by
    // colons and spaces.
    EXPECT_EQ((FixtureMistake{12, "clubs[1].name", "is empty"}.text("/x/league.json")),
              "/x/league.json:12: clubs[1].name: is empty");
}

// A store and a fixtures file in a folder of the test's own.
class FixturesFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The logos are copied next to the copied file, so its relative logo paths still resolve
        // and still pass the picture check.
        fs::copy(kFixtures / "logos", folder_.path() / "logos");
        file_ = folder_.write("league.json", league());
        std::string error;
        store_ = Store::open("", error);
        ASSERT_TRUE(store_) << error;
    }

    void write(const std::string& text) { folder_.write("league.json", text); }
    int hostGoals(int match) {
        const auto m = store_->match(match);
        // Gives -1 when the store lacks the match or the match has no written state, so a missing
        // match never looks like a goal count.
        return m && m->written ? m->written->hostGoals : -1;
    }
    std::vector<std::string> logged() {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    TempFolder folder_;
    std::string file_;
    std::unique_ptr<Store> store_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
    // log_ is declared after linesMutex_ and lines_, so both are built before its callback exists
    // and destroyed after it. Each line is appended under the same mutex that logged() takes.
    OnceLog log_{[this](const std::string& line) {
        std::lock_guard lock(linesMutex_);
        lines_.push_back(line);
    }};
};

TEST_F(FixturesFileTest, AnEditIsServedFromTheNextRefreshAndAMistakeKeepsWhatWasServed) {
    FixturesFile fixtures(*store_, log_, file_);
    int served = 0;
    // served counts each time content is handed to the store. The first refresh serves the file,
    // and a refresh with nothing changed serves nothing.
    fixtures.onServed([&] { ++served; });
    // refresh gives no text when it serves the file or finds nothing new, and gives the mistake's
    // text otherwise.
    EXPECT_FALSE(fixtures.refresh());
    EXPECT_EQ(hostGoals(1001), 2);
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(fixtures.refresh()) << "nothing changed";
    EXPECT_EQ(served, 1);

    // The editor writes the third goal.
    write(replaced(league(), "\"score\": [2, 1]", "\"score\": [3, 1]"));
    EXPECT_FALSE(fixtures.refresh());
    EXPECT_EQ(hostGoals(1001), 3);
    EXPECT_EQ(served, 2);

    // A slip of the keyboard: refused, the last good content stays.
    const std::string broken = replaced(league(), "\"score\": [2, 1]", "\"score\": [4, \"1\"]");
    write(broken);
    // The second score element is a string, so the mistake names score[1] and the 0 to 99 range
    // for goals.
    const auto mistake = fixtures.refresh();
    ASSERT_TRUE(mistake);
    EXPECT_EQ(*mistake, file_ + ":" + std::to_string(lineOf(broken, "[4, \"1\"]")) +
                            ": groups[0].matches[0].score[1]: is not a whole number from 0 to 99");
    // The store still holds the 3 from the previous good edit.
    EXPECT_EQ(hostGoals(1001), 3);
    // Asking again returns the same text, yet the count below expects only one log line to carry
    // it.
    EXPECT_EQ(fixtures.refresh(), mistake) << "the same mistake, asked again";
    const auto lines = logged();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(*mistake) != std::string::npos; }),
        1)
        << "one log line for one mistake";
    EXPECT_NE(lines.back().find("the fixtures read before are still served"), std::string::npos);

    // Mended: served again.
    write(replaced(league(), "\"score\": [2, 1]", "\"score\": [4, 1]"));
    EXPECT_FALSE(fixtures.refresh());
    EXPECT_EQ(hostGoals(1001), 4);
}

TEST_F(FixturesFileTest, AChangeWithinTheFileTimesResolutionIsSeenByItsContent) {
    // A file system with a coarse clock, or an editor that writes twice
    // within its tick: size, time and identity stay, only the content tells.
    const auto now = fs::file_time_type::clock::now();
    // The modification time is pinned to one value before and after the rewrite, so time cannot
    // reveal the change.
    fs::last_write_time(file_, now);
    FixturesFile fixtures(*store_, log_, file_);
    ASSERT_FALSE(fixtures.refresh());
    // Opening with in and out does not truncate, so the same file is overwritten in place. [5, 1]
    // is as long as [2, 1], so the size stays the same as well.
    std::ofstream(file_, std::ios::binary | std::ios::in | std::ios::out)
        << replaced(league(), "\"score\": [2, 1]", "\"score\": [5, 1]");
    fs::last_write_time(file_, now);
    // Only the content differs now, and refresh must still serve the 5.
    EXPECT_FALSE(fixtures.refresh());
    EXPECT_EQ(hostGoals(1001), 5);
}

TEST_F(FixturesFileTest, TheServedMatchIsPlayedAsWritten) {
    FixturesFile fixtures(*store_, log_, file_);
    ASSERT_FALSE(fixtures.refresh());
    ManualServiceClock clock;
    LivePlay live(*store_, clock, 1404);
    const auto m = store_->match(1001);
    ASSERT_TRUE(m);
    clock.advance(3 * 3600);  // the service clock has no say
    const MatchState s = live.state(*m);
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.time, "67");
    EXPECT_EQ(s.hostGoals, 2);
    // Match 1001 has seven report entries, ordered with the minute-64 penalty first and a kind 7
    // event last.
    ASSERT_EQ(s.report.size(), 7u);
    EXPECT_EQ(s.report.front().time, "64") << "newest first";
    EXPECT_EQ(s.report.front().description, "پنالتی را به گوشه دروازه زد (2 بر 1)");
    EXPECT_EQ(s.report.back().kind, 7);

    // A half-time match reports status 3 with 45 as its time. A not-started match reports status 1
    // with its kick-off time instead of a minute.
    const MatchState half = live.state(*store_->match(1002));
    EXPECT_EQ(half.status, 3);
    EXPECT_EQ(half.time, "45");
    const MatchState later = live.state(*store_->match(1004));
    EXPECT_EQ(later.status, 1);
    EXPECT_EQ(later.time, "17:30");
}

}  // namespace
}  // namespace tandemlark::refservice
