/*
 * Opens the service's SQLite store, either a file given by path or a named in-memory database, and
 * serves every read the records need. On open, a store that has no news table is loaded from the
 * compiled-in seed. Then the import tables and any missing later columns are added, so a store of
 * any age ends up with the same schema. Each public read takes a Lease for a pooled connection and
 * builds its SELECT from one of the column constants below. It binds the caller's values and turns
 * rows into records through a reader function. collect and first drop any row the reader marked
 * unservable, and RowReport notes it in the log.
 */
#include "refservice/Store.h"

#include <atomic>
#include <cctype>
#include <functional>

#include "refservice/Sql.h"

namespace tandemlark::refservice {

namespace {

using sql::Statement;

// Where a row that cannot be served is reported: once per row.
struct RowReport {
    // May be null (no log set); then skipped rows are dropped silently.
    OnceLog* log;
    const char* table;

    // The note's key joins the table and the row's first column, so each skipped row gets a key of
    // its own.
    void skipped(const Statement& s) const {
        if (!log) return;
        const std::string key = s.text(0);
        log->note(std::string("store-row:") + table + ":" + key,
                  std::string("store: a row of ") + table + " (first column " + key +
                      ") holds a number out of range; it is skipped");
    }
};

// Column order follows kNewsColumns and kNewsListColumns: id, published, title, summary, body,
// views.
NewsItem readNews(const Statement& s) {
    return NewsItem{s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5)};
}

Album readAlbum(const Statement& s) {
    return Album{s.integer(0), s.text(1), s.integer(2), s.integer(3)};
}

// Only the orientation text "l" gives landscape; any other text, empty included, reads as
// portrait.
Photo readPhoto(const Statement& s) {
    return Photo{s.integer(0), s.integer(1), s.text(2), s.text(3) == "l",
                 s.integer(4), s.text(5),    s.text(6)};
}

Group readGroup(const Statement& s) {
    return Group{s.integer(0), s.text(1), s.integer(2), s.integer(3), s.text(4)};
}

// Column indices follow kClubColumns.
Club readClub(const Statement& s) {
    Club c;
    c.id = s.integer(0);
    c.name = s.text(1);
    c.city = s.text(2);
    c.stadium = s.text(3);
    c.description = s.text(4);
    // Checked before reading, because integer() on a NULL column gives 0, which would look like a
    // real logo number.
    if (!s.isNull(5)) c.logoNumber = s.integer(5);
    c.primaryColour = s.text(6);
    c.secondaryColour = s.text(7);
    c.crestShape = s.integer(8);
    c.listed = s.integer(9) != 0;
    c.logoFile = s.text(10);
    return c;
}

// Any text other than "live" or "finished", empty or unknown included, falls back to Scheduled.
MatchMode modeOf(const std::string& text) {
    if (text == "live") return MatchMode::Live;
    if (text == "finished") return MatchMode::Finished;
    return MatchMode::Scheduled;
}

// Column indices follow kMatchColumns; competition comes from the joined match group, not from the
// match row.
Match readMatch(const Statement& s) {
    Match m;
    m.id = s.integer(0);
    m.groupId = s.integer(1);
    m.competition = s.integer(2);
    m.round = s.text(3);
    m.date = s.text(4);
    m.kickoff = s.text(5);
    m.hostId = s.integer(6);
    m.guestId = s.integer(7);
    m.mode = modeOf(s.text(8));
    // Within a few decades of the service's start: the live play's cycle
    // arithmetic stays exact and in range.
    m.kickoffOffsetMinutes = s.real(9, 1e7);
    // A NULL written_status means the match has no WrittenState. The other written columns are
    // coalesced to 0 or '' in the query, so reading them never sees NULL.
    if (!s.isNull(10))
        m.written = WrittenState{s.integer(10), s.integer(11), s.integer(12), s.text(13)};
    m.venue = s.text(14);
    return m;
}

// Shared prefixes: each caller appends its own WHERE, ORDER BY or LIMIT clause, and the readers
// depend on this column order.
constexpr const char* kNewsColumns = "SELECT id, published, title, summary, body, views FROM news ";
// Newest first: by the day, then by the time a feed gave, then as added.
constexpr const char* kNewsOrder = "ORDER BY published DESC, published_at DESC, id DESC ";
// A page of the list carries no article: its bodies are not read.
constexpr const char* kNewsListColumns =
    "SELECT id, published, title, summary, '', views FROM news ";
// The photo count and the lowest photo position as the cover. For photos at positions 3, 5 and 9
// this gives count 3 and cover 3; an album with no photos gives 0 and 0.
constexpr const char* kAlbumColumns =
    "SELECT a.id, a.title, (SELECT COUNT(*) FROM photos p WHERE p.album_id = a.id), "
    "COALESCE((SELECT MIN(position) FROM photos p WHERE p.album_id = a.id), 0) FROM albums a ";
// LEFT JOIN keeps photos that have no file row; their path reads as '', which marks a drawn photo.
constexpr const char* kPhotoColumns =
    "SELECT p.album_id, p.position, p.title, p.orientation, p.scene, p.picture, "
    "COALESCE(f.path, '') FROM photos p "
    "LEFT JOIN photo_files f ON f.album_id = p.album_id AND f.position = p.position ";
constexpr const char* kGroupColumns =
    "SELECT id, title, competition, icon_style, COALESCE(icon_file, '') FROM match_groups ";
constexpr const char* kClubColumns =
    "SELECT id, name, city, stadium, description, logo_number, primary_colour, "
    "secondary_colour, crest_shape, listed, COALESCE(logo_file, '') FROM clubs ";
// Inner join: a match whose group_id has no row in match_groups is left out of every match answer.
constexpr const char* kMatchColumns =
    "SELECT m.id, m.group_id, g.competition, m.round, m.match_date, m.kickoff, m.host_id, "
    "m.guest_id, m.mode, COALESCE(m.kickoff_offset_min, 0), m.written_status, "
    "COALESCE(m.written_host, 0), COALESCE(m.written_guest, 0), COALESCE(m.written_minute, ''), "
    "COALESCE(m.venue, '') FROM matches m "
    "JOIN match_groups g ON g.id = m.group_id ";

// step() clears the unservable flag and the reader's integer()/real() calls set it again. That is
// why the check has to come after read(s) for the same row.
template <typename T, typename Reader>
std::vector<T> collect(Statement& s, Reader read, const RowReport& report) {
    std::vector<T> out;
    while (s.step()) {
        T row = read(s);
        if (s.unservable()) {
            report.skipped(s);
            continue;
        }
        out.push_back(std::move(row));
    }
    return out;
}

// The first row, when there is one and it can be served.
template <typename Reader>
auto first(Statement& s, Reader read, const RowReport& report) -> std::optional<decltype(read(s))> {
    // Only the first row is looked at; any further rows are ignored.
    if (!s.step()) return std::nullopt;
    auto row = read(s);
    if (s.unservable()) {
        report.skipped(s);
        return std::nullopt;
    }
    return row;
}

// URI lets the target be a "file:" name with options such as vfs=memdb. NOMUTEX relies on the pool
// handing each connection to one call at a time.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;

// Returns null and fills `error` on failure. sqlite3_open_v2 can hand back a handle even when it
// fails, so that handle is closed here.
sqlite3* connect(const std::string& target, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target.c_str(), &db, kOpenFlags, nullptr) != SQLITE_OK) {
        error = "cannot open the store " + target + ": " + (db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    // A connection that meets another connection's lock retries for up to 2000 ms before the
    // statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// A file name as a URI, so that no character of it is read as an option.
std::string fileUri(const std::string& path) {
    std::string out = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What the store holds beyond the seed's tables: where imported content came
// from and what was made of it. Added to a store of any age, so that a --db
// file written by an older service keeps working.
constexpr const char* kImportTables = R"sql(
CREATE TABLE IF NOT EXISTS news_sources (
  news_id INTEGER PRIMARY KEY,
  item_key TEXT NOT NULL UNIQUE,
  source TEXT NOT NULL,
  picture TEXT NOT NULL DEFAULT '',
  -- 'none': no picture named; 'pending': to be fetched; 'done'; 'failed'
  picture_state TEXT NOT NULL DEFAULT 'none');
CREATE INDEX IF NOT EXISTS news_sources_pending ON news_sources (picture_state);
CREATE TABLE IF NOT EXISTS news_pictures (
  news_id INTEGER NOT NULL,
  variant INTEGER NOT NULL,  -- 0 the list's size, 1 the article's
  content_type TEXT NOT NULL,
  bytes BLOB NOT NULL,
  PRIMARY KEY (news_id, variant));
CREATE TABLE IF NOT EXISTS album_folders (
  album_id INTEGER PRIMARY KEY,
  folder TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS photo_files (
  album_id INTEGER NOT NULL,
  position INTEGER NOT NULL,
  path TEXT NOT NULL,
  PRIMARY KEY (album_id, position));
)sql";

// A column a newer service reads, added by upgradeSchema when an existing table lacks it.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* declaration;
};
constexpr AddedColumn kAddedColumns[] = {
    {"news", "published_at", "REAL"},          // seconds since 1970, when a feed gave it
    {"clubs", "logo_file", "TEXT"},            // a logo picture file of the fixtures
    {"match_groups", "icon_file", "TEXT"},     // an icon picture file of the fixtures
    {"matches", "venue", "TEXT"},              // NULL: the host's stadium
    {"matches", "written_status", "INTEGER"},  // NULL: played on the clock or as seeded
    {"matches", "written_host", "INTEGER"},
    {"matches", "written_guest", "INTEGER"},
    {"matches", "written_minute", "TEXT"},
};

// The table name is joined into the SQL text and only comes from kAddedColumns; the column name is
// bound as a parameter.
bool hasColumn(sqlite3* db, const char* table, const char* column) {
    Statement s(
        db, std::string("SELECT COUNT(*) FROM pragma_table_info('") + table + "') WHERE name = ?1");
    s.bind(1, column);
    return s.step() && s.integer(0) > 0;
}

// Returns SQLite's message on the first failure and nothing on success. Every CREATE uses IF NOT
// EXISTS and each ALTER first checks hasColumn, so running this again on an upgraded store changes
// nothing.
std::optional<std::string> upgradeSchema(sqlite3* db) {
    char* message = nullptr;
    if (sqlite3_exec(db, kImportTables, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        return why;
    }
    for (const AddedColumn& c : kAddedColumns) {
        if (hasColumn(db, c.table, c.column)) continue;
        const std::string alter =
            std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.declaration;
        // The message is copied into the returned string while the connection is still valid.
        if (!sql::exec(db, alter.c_str())) return sqlite3_errmsg(db);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Store> Store::open(const std::string& path, std::string& error) {
    // Each in-memory store takes a new number, so two stores in one process never share a
    // database. All connections of one store reopen the same name through target_.
    static std::atomic<unsigned> stores{0};
    // An in-memory store is a named memory database that every connection
    // of this process opens alike.
    const std::string target =
        path.empty() || path == ":memory:"
            ? "file:/sorvan-store-" + std::to_string(stores.fetch_add(1)) + "?vfs=memdb"
            : fileUri(path);
    sqlite3* db = connect(target, error);
    if (!db) return nullptr;
    // The presence of a news table is taken as proof that the seed was already loaded.
    bool seeded = false;
    {
        Statement s(db,
                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'news'");
        seeded = s.step() && s.integer(0) > 0;
    }
    if (!seeded) {
        // The seed is our own file, compiled in; no outside text reaches it.
        const std::string seed(seedSql());
        char* message = nullptr;
        if (sqlite3_exec(db, seed.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = std::string("cannot load the seed: ") + (message ? message : "unknown error");
            sqlite3_free(message);
            sqlite3_close(db);
            return nullptr;
        }
    }
    // Runs after the seed on every open, for new stores and old ones alike.
    if (auto why = upgradeSchema(db)) {
        error = "cannot prepare the store for imported content: " + *why;
        sqlite3_close(db);
        return nullptr;
    }
    // The first connection becomes the pool's only idle connection, with opened_ at 1.
    return std::unique_ptr<Store>(new Store(target, db));
}

Store::Store(std::string target, sqlite3* first)
    : target_(std::move(target)), idle_{first}, opened_(1) {}

// Only idle connections are closed here, so every Lease has to end before the store does.
Store::~Store() {
    for (sqlite3* db : idle_) sqlite3_close(db);
}

// Counts connection attempts in progress as well as connections already made, because acquire
// raises the count before connecting.
std::size_t Store::connections() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

// Reuses the most recently released connection first. A new connection is opened outside the lock,
// so a slow open does not hold up other calls.
sqlite3* Store::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            sqlite3* db = idle_.back();
            idle_.pop_back();
            return db;
        }
        ++opened_;
    }
    std::string error;
    sqlite3* db = connect(target_, error);
    // Without a new connection the call waits for one in use.
    if (!db) {
        // The failed attempt is taken off the count, and the call then blocks until release()
        // returns a connection.
        std::unique_lock lock(mutex_);
        --opened_;
        idleChanged_.wait(lock, [this] { return !idle_.empty(); });
        db = idle_.back();
        idle_.pop_back();
    }
    return db;
}

void Store::release(sqlite3* db) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(db);
    }
    // Notified after the lock is dropped, so the woken waiter can take the mutex at once.
    idleChanged_.notify_one();
}

// Uses the list columns, so the body comes back empty. In SQLite a negative LIMIT means no limit.
std::vector<NewsItem> Store::news(int offset, int limit) {
    const Lease db(*this);
    Statement s(db, std::string(kNewsListColumns) + kNewsOrder + "LIMIT ?1 OFFSET ?2");
    s.bind(1, limit).bind(2, offset);
    return collect<NewsItem>(s, readNews, RowReport{log_, "news"});
}

std::optional<NewsItem> Store::newsItem(int id, bool countView) {
    const Lease db(*this);
    // The update runs before the select, so the returned views already include this view. For an
    // unknown id it changes nothing and the select returns nothing.
    if (countView) {
        Statement u(db, "UPDATE news SET views = views + 1 WHERE id = ?1");
        u.bind(1, id);
        u.step();
    }
    Statement s(db, (std::string(kNewsColumns) + "WHERE id = ?1").c_str());
    s.bind(1, id);
    return first(s, readNews, RowReport{log_, "news"});
}

// Ordered by the albums' sort column, then id.
std::vector<Album> Store::albums(int offset, int limit) {
    const Lease db(*this);
    Statement s(db,
                (std::string(kAlbumColumns) + "ORDER BY a.sort, a.id LIMIT ?1 OFFSET ?2").c_str());
    s.bind(1, limit).bind(2, offset);
    return collect<Album>(s, readAlbum, RowReport{log_, "albums"});
}

std::optional<Album> Store::album(int id) {
    const Lease db(*this);
    Statement s(db, (std::string(kAlbumColumns) + "WHERE a.id = ?1").c_str());
    s.bind(1, id);
    return first(s, readAlbum, RowReport{log_, "albums"});
}

std::vector<Photo> Store::photos(int albumId) {
    const Lease db(*this);
    Statement s(db, std::string(kPhotoColumns) + "WHERE p.album_id = ?1 ORDER BY p.position");
    s.bind(1, albumId);
    return collect<Photo>(s, readPhoto, RowReport{log_, "photos"});
}

// A photo is identified by its album and its position within that album.
std::optional<Photo> Store::photo(int albumId, int position) {
    const Lease db(*this);
    Statement s(db, std::string(kPhotoColumns) + "WHERE p.album_id = ?1 AND p.position = ?2");
    s.bind(1, albumId).bind(2, position);
    return first(s, readPhoto, RowReport{log_, "photos"});
}

std::vector<Group> Store::groups() {
    const Lease db(*this);
    Statement s(db, (std::string(kGroupColumns) + "ORDER BY sort, id").c_str());
    return collect<Group>(s, readGroup, RowReport{log_, "match_groups"});
}

std::optional<Group> Store::group(int id) {
    const Lease db(*this);
    Statement s(db, (std::string(kGroupColumns) + "WHERE id = ?1").c_str());
    s.bind(1, id);
    return first(s, readGroup, RowReport{log_, "match_groups"});
}

// Only listed clubs when `listedOnly`; in both cases ordered by sort, then id.
std::vector<Club> Store::clubs(bool listedOnly) {
    const Lease db(*this);
    Statement s(db, (std::string(kClubColumns) +
                     (listedOnly ? "WHERE listed = 1 ORDER BY sort, id" : "ORDER BY sort, id"))
                        .c_str());
    return collect<Club>(s, readClub, RowReport{log_, "clubs"});
}

std::optional<Club> Store::club(int id) {
    const Lease db(*this);
    Statement s(db, (std::string(kClubColumns) + "WHERE id = ?1").c_str());
    s.bind(1, id);
    return first(s, readClub, RowReport{log_, "clubs"});
}

// Ranked by points (3 per win, 1 per draw), then goal difference, then goals scored, then the
// club's sort column. For example, 10 wins and 2 draws give 32 points and rank above 9 wins and 4
// draws, which give 31.
std::vector<Standing> Store::standings() {
    const Lease db(*this);
    Statement s(db,
                "SELECT t.club_id, c.name, t.won, t.drawn, t.lost, t.goals_for, t.goals_against "
                "FROM league_table t JOIN clubs c ON c.id = t.club_id "
                "ORDER BY 3 * t.won + t.drawn DESC, t.goals_for - t.goals_against DESC, "
                "t.goals_for DESC, c.sort");
    return collect<Standing>(
        s,
        [](const Statement& r) {
            return Standing{r.integer(0), r.text(1),    r.integer(2), r.integer(3),
                            r.integer(4), r.integer(5), r.integer(6)};
        },
        RowReport{log_, "league_table"});
}

std::vector<Match> Store::matches(int groupId) {
    const Lease db(*this);
    Statement s(
        db, (std::string(kMatchColumns) + "WHERE m.group_id = ?1 ORDER BY m.sort, m.id").c_str());
    s.bind(1, groupId);
    return collect<Match>(s, readMatch, RowReport{log_, "matches"});
}

std::vector<Match> Store::allMatches() {
    const Lease db(*this);
    Statement s(db, (std::string(kMatchColumns) + "ORDER BY m.id").c_str());
    return collect<Match>(s, readMatch, RowReport{log_, "matches"});
}

std::optional<Match> Store::match(int id) {
    const Lease db(*this);
    Statement s(db, (std::string(kMatchColumns) + "WHERE m.id = ?1").c_str());
    s.bind(1, id);
    return first(s, readMatch, RowReport{log_, "matches"});
}

std::vector<StoredEvent> Store::storedEvents(int matchId) {
    const Lease db(*this);
    Statement s(db,
                "SELECT at_minute, shown_time, kind, side, name, description FROM match_events "
                "WHERE match_id = ?1 ORDER BY at_minute, id");
    s.bind(1, matchId);
    return collect<StoredEvent>(
        s,
        [](const Statement& r) {
            // The side is the first character of the stored text, or ' ' when the text is empty.
            // The minute is bounded like a kick-off offset.
            const std::string side = r.text(3);
            return StoredEvent{r.real(0, 1e7), r.text(1),
                               r.integer(2),   side.empty() ? ' ' : side[0],
                               r.text(4),      r.text(5)};
        },
        RowReport{log_, "match_events"});
}

// Pool rows whose part is not "given" all count as family names.
std::vector<std::string> Store::squad(int clubId) {
    const Lease db(*this);
    // Names are drawn from the pool of the club's region: given and family
    // names paired by stepping through both lists at co-prime strides, so a
    // squad never repeats a name.
    std::vector<std::string> given, family;
    {
        Statement s(db,
                    "SELECT p.part, p.name FROM name_pool p JOIN clubs c ON c.pool = p.pool "
                    "WHERE c.id = ?1 ORDER BY p.id");
        s.bind(1, clubId);
        while (s.step()) (s.text(0) == "given" ? given : family).push_back(s.text(1));
    }
    std::vector<std::string> out;
    // A region that lacks given or family names gets an empty squad.
    if (given.empty() || family.empty()) return out;
    const std::size_t g = given.size(), f = family.size();
    // Indices are taken modulo the list sizes, so they stay in range whatever the club id. For
    // club 2 with 10 given and 20 family names: shirt 0 is given[0] with family[6], and shirt 1 is
    // given[7] with family[7].
    const auto id = static_cast<std::size_t>(clubId);
    // Always 18 names when both lists are non-empty.
    for (std::size_t i = 0; i < 18; ++i) {
        out.push_back(given[(id * 5 + i * 7) % g] + " " + family[(id * 3 + i) % f]);
    }
    return out;
}

}  // namespace tandemlark::refservice
