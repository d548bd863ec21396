/*
 * Turns an editor's fixtures JSON into a FixtureSet and keeps the store fed from that file.
 * readFixtures parses with jsoncpp in strict mode, then hands the tree to Reader, which walks
 * clubs, then groups with their matches and events, then the optional table, filling one
 * FixtureSet. The first problem throws Stop, which readFixtures turns into a FixtureMistake
 * carrying a line, a field path and a message. Clubs must be read first, because clubIds_ is what
 * clubRef checks references against. FixturesFile::refresh, under its mutex, uses the file's stamp
 * and a content hash to decide whether to read again, and it hands the store only a set that
 * passed every check.
 */
#include "refservice/Fixtures.h"

#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "refservice/Fetch.h"
#include "refservice/PictureScaling.h"
#include "refservice/PlainText.h"
#include "text/Utf.h"

namespace tandemlark::refservice {

namespace fs = std::filesystem;

namespace {

// Caps on picture files read from disk (16 MiB) and on text lengths, counted in UTF-16 code units
// by units(); kMaxCount bounds the table's figures and kMaxGoals each side's score.
constexpr std::size_t kMaxPictureFileBytes = 16u << 20;
constexpr std::size_t kMaxNameUnits = 40;
constexpr std::size_t kMaxTitleUnits = 60;
constexpr std::size_t kMaxAboutUnits = 5000;
constexpr int kMaxCount = 9999;
constexpr int kMaxGoals = 99;

// Thrown inside the reader only: the first mistake ends the reading.
struct Stop {
    FixtureMistake mistake;
};

struct Competition {
    const char* name;
    int code;
};
// Name-to-code table for a group's competition; named() returns the code, which starts at 1, and
// readGroups derives iconStyle as the code minus 1, so league gives 0.
constexpr Competition kCompetitions[] = {
    {"league", 1}, {"cup", 2}, {"asian-champions-league", 3}, {"national-team", 4}};

struct Status {
    const char* name;
    int code;
};
// readMatch relies on these codes: 1 allows neither score nor minute, 2 requires a minute, 4 maps
// to Finished, and the others map to Live.
constexpr Status kStatuses[] = {
    {"not-started", 1}, {"playing", 2}, {"half-time", 3}, {"finished", 4}};

// The report's event pictures, frames 1 to 9.
constexpr const char* kEventKinds[] = {"note",          "yellow-card", "red-card",
                                       "second-yellow", "goal",        "substitution",
                                       "start",         "end",         "info"};
// The code of "goal": it is fifth in kEventKinds, and readEvent numbers each kind as its index
// plus 1.
constexpr int kGoal = 5;

// Length as the client counts it: UTF-16 code units after a lossy conversion, so a character
// outside the BMP counts 2 and a Latin letter counts 1.
std::size_t units(const std::string& text) {
    return text::utf8ToUtf16Lossy(text).size();
}

// The lines of a text as the client pre-wraps it, each within the width.
bool fitsLines(const std::string& text, int lineChars, int lines) {
    if (plain::linesAt(text, lineChars) > lines) return false;
    // A word longer than a line is not broken by the client: it overflows.
    std::size_t word = 0;
    // word counts the units since the last space; with lineChars 35, a 36-unit run with no space
    // fails even when linesAt found the line count fitted.
    for (char16_t c : text::utf8ToUtf16Lossy(text)) {
        word = c == u' ' ? 0 : word + 1;
        if (word > static_cast<std::size_t>(lineChars)) return false;
    }
    return true;
}

// Single-use walker over one parsed document. read() moves out_ away, so it is called once. json_
// is only a view of the caller's text, which must outlive the Reader, and it is used to turn a
// value's offset into a line number.
class Reader {
  public:
    Reader(std::string_view json, fs::path folder) : json_(json), folder_(std::move(folder)) {}

    FixtureSet read(const Json::Value& root) {
        Object top(*this, root, "", {"clubs", "groups", "table"});
        readClubs(top.required("clubs"));
        readGroups(top.required("groups"));
        if (const Json::Value* table = top.optional("table")) readTable(*table);
        return std::move(out_);
    }

    int lineOf(const Json::Value& v) const {
        const auto at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, v.getOffsetStart()));
        const std::string_view before = json_.substr(0, std::min(at, json_.size()));
        return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    }
    // Every check ends here: the thrown Stop is caught only in readFixtures, so the first mistake
    // aborts the whole read and nothing partial is returned.
    [[noreturn]] void fail(const Json::Value& at, const std::string& field,
                           const std::string& message) const {
        throw Stop{{lineOf(at), field, message}};
    }

  private:
    // An object being read: it may hold only the fields named.
    class Object {
      public:
        // Checks that the value is an object and rejects any member not in fields, listing the
        // allowed ones; a non-object at the top level, whose path is empty, is reported as "(the
        // file)".
        Object(const Reader& r, const Json::Value& v, std::string path,
               std::initializer_list<const char*> fields)
            : r_(r), v_(v), path_(std::move(path)) {
            if (!v.isObject()) r.fail(v, path_.empty() ? "(the file)" : path_, "is not an object");
            for (const auto& name : v.getMemberNames()) {
                if (std::none_of(fields.begin(), fields.end(),
                                 [&](const char* f) { return name == f; })) {
                    std::string known;
                    for (const char* f : fields)
                        known += std::string(known.empty() ? "" : ", ") + f;
                    r.fail(v[name], field(name),
                           "is not a field here (the fields are " + known + ")");
                }
            }
        }
        // Builds the dotted path for messages: path "clubs[0]" with name "logo" gives
        // "clubs[0].logo".
        std::string field(const std::string& name) const {
            return path_.empty() ? name : path_ + "." + name;
        }
        // A JSON null counts as absent, so "city": null behaves like leaving city out.
        const Json::Value* optional(const char* name) const {
            const Json::Value* found = v_.find(name, name + std::char_traits<char>::length(name));
            return found && !found->isNull() ? found : nullptr;
        }
        // fail never returns, so this needs no trailing return.
        const Json::Value& required(const char* name) const {
            if (const Json::Value* found = optional(name)) return *found;
            r_.fail(v_, field(name), "is missing");
        }
        int integer(const char* name, int min, int max) const {
            return r_.integer(required(name), field(name), min, max);
        }
        std::optional<int> optionalInteger(const char* name, int min, int max) const {
            const Json::Value* v = optional(name);
            if (!v) return std::nullopt;
            return r_.integer(*v, field(name), min, max);
        }
        // Unlike optionalText, a text that is empty after tidying is refused; the length check in
        // Reader::text runs first.
        std::string text(const char* name, std::size_t maxUnits) const {
            const std::string t = r_.text(required(name), field(name), maxUnits);
            if (t.empty()) r_.fail(required(name), field(name), "is empty");
            return t;
        }
        // Absent or null gives an empty string, and a present but empty text is accepted too.
        std::string optionalText(const char* name, std::size_t maxUnits) const {
            const Json::Value* v = optional(name);
            return v ? r_.text(*v, field(name), maxUnits) : std::string();
        }
        const Json::Value& value() const { return v_; }

      private:
        const Reader& r_;
        const Json::Value& v_;
        std::string path_;
    };

    // The range is inclusive: min 1 with max INT32_MAX accepts any positive int.
    int integer(const Json::Value& v, const std::string& field, int min, int max) const {
        if (!v.isInt() || v.asInt() < min || v.asInt() > max)
            fail(
                v, field,
                "is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return v.asInt();
    }
    // A text of one line, checked and tidied.
    std::string text(const Json::Value& v, const std::string& field, std::size_t maxUnits) const {
        const std::string raw = rawText(v, field);
        // The length limit applies to the line as tidied by plain::line, not to the raw text.
        const std::string t = plain::line(raw);
        if (units(t) > maxUnits)
            fail(v, field, "is longer than " + std::to_string(maxUnits) + " characters");
        return t;
    }
    // Every text passes through here, so "@@" can never reach a stored field; the check is on the
    // raw string, before any tidying.
    std::string rawText(const Json::Value& v, const std::string& field) const {
        if (!v.isString()) fail(v, field, "is not a text");
        std::string raw = v.asString();
        if (raw.find("@@") != std::string::npos)
            fail(v, field, "holds \"@@\", which separates the fields of a record");
        return raw;
    }
    // Matches the whole raw text with regex_match, not a search, so "18:30 " with a trailing space
    // fails.
    std::string matching(const Json::Value& v, const std::string& field, const std::regex& form,
                         const char* described) const {
        const std::string t = rawText(v, field);
        if (!std::regex_match(t, form)) fail(v, field, "is not " + std::string(described));
        return t;
    }
    // Linear search by exact, case-sensitive name; when nothing matches, the message lists every
    // name in table order.
    template <typename Entry, std::size_t N>
    int named(const Json::Value& v, const std::string& field, const Entry (&table)[N]) const {
        const std::string t = rawText(v, field);
        std::string known;
        for (const Entry& e : table) {
            if (t == e.name) return e.code;
            known += std::string(known.empty() ? "" : ", ") + e.name;
        }
        fail(v, field, "\"" + t + "\" is not one of " + known);
    }
    // Returns its argument, so a caller can check and bind in one step.
    const Json::Value& array(const Json::Value& v, const std::string& field) const {
        if (!v.isArray()) fail(v, field, "is not a list");
        return v;
    }

    // A picture file named relative to the fixtures file, inside its folder.
    std::string pictureFile(const Json::Value& v, const std::string& field) const {
        const std::string name = rawText(v, field);
        const fs::path relative(name);
        // An empty name would resolve to the folder itself, and an absolute one would replace
        // folder_ when joined.
        if (name.empty() || relative.is_absolute())
            fail(v, field, "is not a file name relative to the fixtures file");
        std::error_code error;
        // canonical resolves symbolic links and "..", and fails for a path that does not exist, so
        // the containment test below sees where the file really is.
        const fs::path real = fs::canonical(folder_ / relative, error);
        if (error) fail(v, field, "names no file (" + (folder_ / relative).string() + ")");
        // Compares path elements: the real path must start with every element of folder_ and have
        // at least one more. With folder /data/fx, "../x.png" becomes /data/x.png, which diverges
        // at fx and fails.
        const auto [f, p] = std::mismatch(folder_.begin(), folder_.end(), real.begin(), real.end());
        if (f != folder_.end() || p == real.end())
            fail(v, field, "leads out of the fixtures file's folder");
        // The file's bytes are read within the cap and probed with probePicture; the reason either
        // gives becomes the mistake. Only the canonical path is returned.
        FetchOutcome read = readFileBounded(real.string(), kMaxPictureFileBytes);
        if (auto* why = std::get_if<std::string>(&read)) fail(v, field, *why);
        auto shape = probePicture(std::get<Fetched>(read).bytes);
        if (auto* why = std::get_if<std::string>(&shape)) fail(v, field, *why);
        return real.string();
    }

    // Fills clubIds_, which clubRef consults later, so readClubs must run before readGroups and
    // readTable.
    void readClubs(const Json::Value& list) {
        array(list, "clubs");
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string path = "clubs[" + std::to_string(i) + "]";
            Object o(*this, list[i], path,
                     {"id", "name", "city", "stadium", "about", "logo", "colours", "listed"});
            Club c;
            c.id = o.integer("id", 1, INT32_MAX);
            // set::insert reports false for a repeated id, which catches duplicates in one step.
            if (!clubIds_.insert(c.id).second)
                fail(o.required("id"), o.field("id"), "is the identifier of another club too");
            c.name = o.text("name", kMaxNameUnits);
            c.city = o.optionalText("city", kMaxNameUnits);
            c.stadium = o.optionalText("stadium", kMaxTitleUnits);
            if (const Json::Value* about = o.optional("about")) {
                const std::string raw = rawText(*about, o.field("about"));
                std::vector<std::string> paragraphs;
                std::size_t from = 0;
                // Splits on every newline and keeps empty pieces: "a\n\nb" gives "a", "", "b", a
                // trailing newline gives a last empty piece, and an empty text gives one empty
                // piece.
                while (from <= raw.size()) {
                    const std::size_t end = std::min(raw.find('\n', from), raw.size());
                    paragraphs.push_back(raw.substr(from, end - from));
                    from = end + 1;
                }
                c.description = plain::paragraphs(paragraphs);
                // The limit applies to the joined result of plain::paragraphs, after tidying.
                if (units(c.description) > kMaxAboutUnits)
                    fail(*about, o.field("about"),
                         "is longer than " + std::to_string(kMaxAboutUnits) + " characters");
            }
            // A string names a picture file; any other value must be a whole number from 1 to 20,
            // so a club has one kind of logo or the other.
            if (const Json::Value* logo = o.optional("logo")) {
                if (logo->isString()) {
                    c.logoFile = pictureFile(*logo, o.field("logo"));
                } else {
                    // The client's built-in logos: frame n + 1 of its sets.
                    c.logoNumber = integer(*logo, o.field("logo"), 1, 20);
                }
            }
            // Defaults kept when colours is absent; a given colours list replaces both.
            c.primaryColour = "#1f4e9c";
            c.secondaryColour = "#f2f2f2";
            if (const Json::Value* colours = o.optional("colours")) {
                static const std::regex hex("#[0-9a-fA-F]{6}");
                if (!colours->isArray() || colours->size() != 2)
                    fail(*colours, o.field("colours"), "is not a list of two colours");
                c.primaryColour =
                    matching((*colours)[0], o.field("colours[0]"), hex, "a colour written #rrggbb");
                c.secondaryColour =
                    matching((*colours)[1], o.field("colours[1]"), hex, "a colour written #rrggbb");
            }
            if (const Json::Value* listed = o.optional("listed")) {
                if (!listed->isBool()) fail(*listed, o.field("listed"), "is not true or false");
                c.listed = listed->asBool();
            }
            // crestShape is derived from the id and is 0, 1 or 2: id 7 gives 1.
            c.crestShape = c.id % 3;
            out_.clubs.push_back(std::move(c));
        }
    }

    // The referenced id must belong to a club read earlier; clubIds_ is complete only after
    // readClubs.
    int clubRef(const Object& o, const char* name) const {
        const int id = o.integer(name, 1, INT32_MAX);
        if (!clubIds_.count(id))
            fail(o.required(name), o.field(name),
                 "names no club of the file (" + std::to_string(id) + ")");
        return id;
    }

    void readGroups(const Json::Value& list) {
        array(list, "groups");
        // Group ids need be unique only among groups, so this set is local; match ids must be
        // unique across all groups, so they live in matchIds_.
        std::set<int> groupIds;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string path = "groups[" + std::to_string(i) + "]";
            Object o(*this, list[i], path, {"id", "title", "competition", "icon", "matches"});
            Group g;
            g.id = o.integer("id", 1, INT32_MAX);
            if (!groupIds.insert(g.id).second)
                fail(o.required("id"), o.field("id"), "is the identifier of another group too");
            g.title = o.text("title", kMaxTitleUnits);
            g.competition = named(o.required("competition"), o.field("competition"), kCompetitions);
            g.iconStyle = g.competition - 1;
            if (const Json::Value* icon = o.optional("icon"))
                g.iconFile = pictureFile(*icon, o.field("icon"));
            const Json::Value& matches = array(o.required("matches"), o.field("matches"));
            for (Json::ArrayIndex m = 0; m < matches.size(); ++m)
                readMatch(matches[m], o.field("matches[" + std::to_string(m) + "]"), g);
            out_.groups.push_back(std::move(g));
        }
    }

    // A match takes its group's id and competition rather than stating its own.
    void readMatch(const Json::Value& v, const std::string& path, const Group& group) {
        // These patterns check shape and digit ranges only: month 01 to 12, day 01 to 31, hour 00
        // to 23, and a minute of 1 to 3 digits with an optional + and 1 to 2 digits of added time.
        static const std::regex date("([0-9]{4})/(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])");
        static const std::regex clock("([01][0-9]|2[0-3]):[0-5][0-9]");
        static const std::regex minute("[0-9]{1,3}(\\+[0-9]{1,2})?");
        Object o(*this, v, path,
                 {"id", "host", "guest", "date", "time", "round", "venue", "status", "minute",
                  "score", "events"});
        Match m;
        m.id = o.integer("id", 1, INT32_MAX);
        if (!matchIds_.insert(m.id).second)
            fail(o.required("id"), o.field("id"), "is the identifier of another match too");
        m.groupId = group.id;
        m.competition = group.competition;
        m.hostId = clubRef(o, "host");
        m.guestId = clubRef(o, "guest");
        if (m.hostId == m.guestId) fail(o.required("guest"), o.field("guest"), "is the host too");
        m.date = matching(o.required("date"), o.field("date"), date,
                          "a date written YYYY/MM/DD (1403/08/24)");
        m.kickoff =
            matching(o.required("time"), o.field("time"), clock, "a time written HH:MM (18:30)");
        m.round = o.optionalText("round", kMaxTitleUnits);
        m.venue = o.optionalText("venue", kMaxTitleUnits);
        WrittenState w;
        w.status = named(o.required("status"), o.field("status"), kStatuses);
        // minute belongs to status 2 (playing) alone: it is a mistake when present at any other
        // status or when absent while playing.
        if (const Json::Value* mv = o.optional("minute")) {
            if (w.status != 2)
                fail(*mv, o.field("minute"), "is only given while the match is playing");
            w.minute = matching(*mv, o.field("minute"), minute, "a minute such as 67 or 45+2");
        } else if (w.status == 2) {
            fail(v, o.field("minute"), "is missing (the match is playing)");
        }
        // score is refused at status 1 and required at every other status; each count runs from 0
        // to kMaxGoals.
        if (const Json::Value* score = o.optional("score")) {
            if (w.status == 1) fail(*score, o.field("score"), "is given before the match started");
            if (!score->isArray() || score->size() != 2)
                fail(*score, o.field("score"), "is not a list of two goal counts [host, guest]");
            w.hostGoals = integer((*score)[0], o.field("score[0]"), 0, kMaxGoals);
            w.guestGoals = integer((*score)[1], o.field("score[1]"), 0, kMaxGoals);
        } else if (w.status != 1) {
            fail(v, o.field("score"), "is missing (the match has started)");
        }
        m.written = w;
        // Status 1 maps to Scheduled and 4 to Finished; 2 and 3 (playing, half-time) are both
        // Live.
        m.mode = w.status == 1   ? MatchMode::Scheduled
                 : w.status == 4 ? MatchMode::Finished
                                 : MatchMode::Live;
        // host and guest start at 0 for each match and are passed by reference, so each goal event
        // sees the score left by the goals before it.
        if (const Json::Value* events = o.optional("events")) {
            array(*events, o.field("events"));
            int host = 0, guest = 0;
            for (Json::ArrayIndex e = 0; e < events->size(); ++e)
                readEvent((*events)[e], o.field("events[" + std::to_string(e) + "]"), m.id,
                          static_cast<int>(e), host, guest);
        }
        out_.matches.push_back(std::move(m));
    }

    void readEvent(const Json::Value& v, const std::string& path, int matchId, int index, int& host,
                   int& guest) {
        static const std::regex minute("[0-9]{1,3}(\\+[0-9]{1,2})?");
        Object o(*this, v, path, {"minute", "kind", "side", "name", "text"});
        StoredEvent e;
        e.at = index;  // the file's order is the order of play
        e.time = matching(o.required("minute"), o.field("minute"), minute,
                          "a minute such as 67 or 45+2");
        const std::string kind = rawText(o.required("kind"), o.field("kind"));
        // The kind's position in kEventKinds plus 1 becomes its code: "note" is 1, "goal" is 5 and
        // "info" is 9.
        const auto found = std::find(std::begin(kEventKinds), std::end(kEventKinds), kind);
        if (found == std::end(kEventKinds)) {
            std::string known;
            for (const char* k : kEventKinds) known += std::string(known.empty() ? "" : ", ") + k;
            fail(o.required("kind"), o.field("kind"), "\"" + kind + "\" is not one of " + known);
        }
        e.kind = static_cast<int>(found - std::begin(kEventKinds)) + 1;
        // side is optional for every kind except a goal; when given, it is stored as 'h' or 'g'.
        if (const Json::Value* side = o.optional("side")) {
            const std::string s = rawText(*side, o.field("side"));
            if (s != "host" && s != "guest") fail(*side, o.field("side"), "is not host or guest");
            e.side = s == "host" ? 'h' : 'g';
        } else if (e.kind == kGoal) {
            fail(v, o.field("side"), "is missing (a goal is the host's or the guest's)");
        }
        e.name = o.text("name", kMaxNameUnits);
        if (!fitsLines(e.name, kReportLineChars, kReportNameLines))
            fail(o.required("name"), o.field("name"), "does not fit the report's name line");
        // Up to 240 units are accepted here; the fitsLines check below is what holds the text to
        // the report's two lines.
        e.description = o.text("text", kMaxTitleUnits * 4);
        // A goal raises its side's count first, so the appended score includes this goal: a host
        // goal at 1 to 0 is written with 2 and 0, the host's count first.
        if (e.kind == kGoal) {
            (e.side == 'h' ? host : guest) += 1;
            e.description += " (" + std::to_string(host) + " بر " + std::to_string(guest) + ")";
        }
        // The fit check runs after the score is appended, so a goal's text must leave room for it;
        // the message then quotes the full text so the editor sees what overflowed.
        if (!fitsLines(e.description, kReportLineChars, kReportTextLines))
            fail(o.required("text"), o.field("text"),
                 e.kind == kGoal
                     ? "with the running score does not fit the report's two lines of 35 "
                       "characters: \"" +
                           e.description + "\""
                     : "does not fit the report's two lines of 35 characters");
        // Events are kept in one flat list, each paired with its match id, rather than inside the
        // Match.
        out_.events.emplace_back(matchId, std::move(e));
    }

    // The table is optional and need not list every club, but each club may have at most one row
    // and every club named must exist.
    void readTable(const Json::Value& list) {
        array(list, "table");
        std::set<int> seen;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string path = "table[" + std::to_string(i) + "]";
            Object o(*this, list[i], path, {"club", "won", "drawn", "lost", "for", "against"});
            Standing s;
            s.clubId = clubRef(o, "club");
            if (!seen.insert(s.clubId).second)
                fail(o.required("club"), o.field("club"), "has a row of the table already");
            s.won = o.integer("won", 0, kMaxCount);
            s.drawn = o.integer("drawn", 0, kMaxCount);
            s.lost = o.integer("lost", 0, kMaxCount);
            s.goalsFor = o.integer("for", 0, kMaxCount);
            s.goalsAgainst = o.integer("against", 0, kMaxCount);
            out_.table.push_back(s);
        }
    }

    std::string_view json_;
    fs::path folder_;
    FixtureSet out_;
    std::set<int> clubIds_;
    std::set<int> matchIds_;
};

// "* Line 3, Column 5\n  Missing ',' ..." from jsoncpp, as a mistake.
FixtureMistake syntaxMistake(const std::string& errors) {
    static const std::regex form("\\* Line ([0-9]+), Column ([0-9]+)\\s+([^\\n]*)");
    std::smatch m;
    if (std::regex_search(errors, m, form))
        return {std::stoi(m[1].str()), "", m[3].str() + " (column " + m[2].str() + ")"};
    return {1, "", "not JSON: " + plain::line(errors)};
}

}  // namespace

// With an empty field, the middle part is left out: "fixtures.json:3: Missing ',' (column 5)".
std::string FixtureMistake::text(const std::string& file) const {
    return file + ":" + std::to_string(line) + ": " + (field.empty() ? "" : field + ": ") + message;
}

std::variant<FixtureSet, FixtureMistake> readFixtures(std::string_view json,
                                                      const fs::path& folder) {
    // Strict mode refuses comments, duplicate keys and text after the root value; stackLimit sets
    // the nesting depth allowed to 64.
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder.settings_["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors))
        return syntaxMistake(errors);
    std::error_code error;
    // The folder is made canonical so that it compares element by element with the canonical
    // picture paths; if that fails, it is used as given.
    fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error) realFolder = folder;
    try {
        // A Stop from any check becomes the returned mistake, so no partial FixtureSet escapes.
        return Reader(json, realFolder).read(root);
    } catch (const Stop& stop) {
        return stop.mistake;
    }
}

FixturesFile::FixturesFile(Store& store, OnceLog& log, std::string path)
    : store_(store), log_(log), path_(std::move(path)) {}

std::optional<std::string> FixturesFile::refresh() {
    // mutex_ serialises refreshes, so two requests never read or apply the file at the same time;
    // the onServed hook also runs under it.
    std::lock_guard lock(mutex_);
    struct stat info {};
    // A file that cannot be stat'ed leaves the store as it was; stamp_ is untouched, so the next
    // call compares as before.
    if (::stat(path_.c_str(), &info) != 0) {
        const std::string why = path_ + " cannot be read";
        log_.note(
            "fixtures-missing:" + path_,
            "fixtures: " + why + (served_ ? "; the fixtures read before are still served" : ""));
        return why;
    }
    // The stamp is the modification time in nanoseconds, the size and the inode; a file replaced
    // by rename gets a new inode even with the same time and size.
    const Stamp stamp{
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
        static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino)};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A file changed again within its time's resolution after it was read
    // would keep its stamp: until two seconds have passed, it is read anew.
    constexpr std::int64_t kSettled = 2'000'000'000;
    // Reading is skipped only when the stamp is unchanged, the content has been read before, and
    // that read came more than two seconds after the modification time. A file modified at t and
    // read at t+0.5 s is read again on the next call.
    if (stamp == stamp_ && contentHash_ && readAtNs_ - stamp.modifiedNs > kSettled) return mistake_;

    // A failed read is returned without touching stamp_ or contentHash_, so the next call tries
    // again.
    FetchOutcome read = readFileBounded(path_, kMaxBytes);
    if (auto* why = std::get_if<std::string>(&read)) {
        log_.note("fixtures-read:" + *why, "fixtures: " + *why);
        return *why;
    }
    // The stamp and read time are recorded before parsing, so a file with a mistake is not read
    // again until it changes or its stamp is still unsettled.
    stamp_ = stamp;
    readAtNs_ = now;
    const std::string& bytes = std::get<Fetched>(read).bytes;
    const std::size_t hash = std::hash<std::string>{}(bytes);
    // The same bytes as last time, for example a file touched without change: the earlier outcome
    // stands, and nothing is parsed or stored again.
    if (contentHash_ == hash) return mistake_;
    contentHash_ = hash;

    // Picture names are resolved against the folder of the fixtures file itself.
    auto fixtures = readFixtures(bytes, fs::path(path_).parent_path());
    if (auto* wrong = std::get_if<FixtureMistake>(&fixtures)) {
        // The mistake is kept and contentHash_ already matches these bytes, so the same broken
        // content is not parsed again, and the earlier fixtures stay in the store.
        mistake_ = wrong->text(path_);
        log_.always("fixtures: " + *mistake_ +
                    (served_ ? "; the fixtures read before are still served" : ""));
        return mistake_;
    }
    const FixtureSet& set = std::get<FixtureSet>(fixtures);
    // The store may refuse a set that passed every check; the mistake is then kept and logged in
    // the same way as a mistake in the file.
    if (!store_.replaceFixtures(set)) {
        mistake_ = "the store refused the fixtures of " + path_;
        contentHash_.reset();  // tried again at the next request
        log_.always("fixtures: " + *mistake_);
        return mistake_;
    }
    // Success clears the mistake and marks that fixtures are served, which changes the wording of
    // later failure logs.
    mistake_.reset();
    served_ = true;
    log_.always("fixtures: " + path_ + ": " + std::to_string(set.clubs.size()) + " clubs, " +
                std::to_string(set.groups.size()) + " groups, " +
                std::to_string(set.matches.size()) + " matches served");
    // onServed_ runs while mutex_ is held, so the hook must not call refresh on this object.
    if (onServed_) onServed_();
    return std::nullopt;
}

}  // namespace tandemlark::refservice
