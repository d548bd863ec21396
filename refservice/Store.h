#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refservice/OnceLog.h"

struct sqlite3;

namespace tandemlark::refservice {

// The built-in seed (refservice/seed.sql), compiled in.
std::string_view seedSql();

struct NewsItem {
    int id = 0;
    std::string date;
    std::string title;
    std::string summary;
    std::string body;  // paragraphs separated by line feeds
    int views = 0;
};

struct Album {
    int id = 0;
    std::string title;
    int photoCount = 0;
    int coverPosition = 0;  // the photo whose thumbnail stands for the album
};

struct Photo {
    int albumId = 0;
    int position = 0;
    std::string title;  // "-" when the photo has none
    bool landscape = true;
    int scene = 0;  // which kind of picture is drawn for it
    // How its pictures are served: "ok", "no-thumb" or "no-large" (that
    // picture is not found), "oversize" (the large picture at twice the size).
    std::string picture = "ok";
    // The picture file it is made from (an album from a folder); empty for a
    // drawn photo.
    std::string file;
};

struct Group {
    int id = 0;
    std::string title;
    int competition = 1;  // the code "1".."4" the live matches carry
    int iconStyle = 0;
    std::string iconFile;  // a picture file for the icon; empty: a drawn icon
};

struct Club {
    int id = 0;
    std::string name;
    std::string city;
    std::string stadium;
    std::string description;
    std::optional<int> logoNumber;  // a built-in logo of the client, or a drawn picture
    std::string primaryColour;      // "#rrggbb"
    std::string secondaryColour;
    int crestShape = 0;
    bool listed = true;    // national teams and foreign guests are not listed
    std::string logoFile;  // a picture file for the logo; empty: the number or a drawn crest
};

struct Standing {
    int clubId = 0;
    std::string name;
    int won = 0, drawn = 0, lost = 0, goalsFor = 0, goalsAgainst = 0;
    // Wide enough for any counts an int holds: these sums cannot overflow.
    long long played() const { return static_cast<long long>(won) + drawn + lost; }
    long long points() const { return 3LL * won + drawn; }
    long long difference() const { return static_cast<long long>(goalsFor) - goalsAgainst; }
};

enum class MatchMode { Scheduled, Finished, Live };

// A match as an editor keeps it: status, score and minute as written, not
// played on the service clock.
struct WrittenState {
    int status = 1;  // 1 not started, 2 in play, 3 half time, 4 full time
    int hostGoals = 0;
    int guestGoals = 0;
    std::string minute;  // while in play: "67", "45+2"
};

struct Match {
    int id = 0;
    int groupId = 0;
    int competition = 1;
    std::string round;    // "هفته 12", "یک‌هشتم نهایی", ...
    std::string date;     // as the desk writes it
    std::string kickoff;  // "18:30"
    int hostId = 0;
    int guestId = 0;
    MatchMode mode = MatchMode::Scheduled;
    double kickoffOffsetMinutes = 0;  // live matches: kick-off on the service clock
    std::optional<WrittenState> written;
    std::string venue;  // empty: the host's stadium and city
};

// A report line written by the desk (rather than drawn by the live play).
struct StoredEvent {
    double at = 0;     // minutes after kick-off, for ordering and the score
    std::string time;  // as shown: "23", "45+2"
    int kind = 1;      // 1..9, the picture of the report line
    char side = ' ';   // 'h' host, 'g' guest, ' ' neither
    std::string name;
    std::string description;
};

// A news item read from a feed, ready for the store.
struct ImportedNews {
    std::string key;         // the item's id or guid (or link): what makes it the same item
    std::string source;      // the feed it came from
    std::string date;        // as the records show it: "1403/08/24"
    double publishedAt = 0;  // seconds since 1970
    bool dated = false;      // whether the feed gave the time (else it is the time of reading)
    std::string title;
    std::string summary;
    std::string body;     // paragraphs separated by line feeds
    std::string picture;  // where its picture is (an address or a file); empty for none
};

struct NewsImportCount {
    int added = 0;
    int updated = 0;
};

// A news item whose picture waits to be fetched.
struct PendingPicture {
    int newsId = 0;
    std::string address;
    std::string source;  // the feed that named it
};

// A picture made at import time, served as it is.
struct StoredPicture {
    std::string contentType;
    std::string bytes;
};

// An album read from a folder of pictures.
struct FolderAlbum {
    std::string folder;  // the folder's path: what keeps the album's identifier
    std::string title;
    struct Entry {
        std::string file;
        std::string title;  // "-" when it has none
        bool landscape = true;
    };
    std::vector<Entry> photos;
};

// Everything an editor's fixtures file holds.
struct FixtureSet {
    std::vector<Club> clubs;
    std::vector<Group> groups;
    std::vector<Match> matches;
    std::vector<std::pair<int, StoredEvent>> events;  // match id, line; in order of play
    std::vector<Standing> table;
};

// The service's SQLite store. All statements are prepared with bound
// parameters. A row holding a number the service cannot serve (a count
// beyond int, a kick-off that is not a finite time) is left out of every
// answer, and the log (setLog) says so once per row. Each call runs on a connection of its own,
// taken from a pool that grows to the number of calls running at once, so that workers read in
// parallel (an in-memory store is one database shared by those connections).
class Store {
  public:
    // Opens (or creates) the database at `path`, or a fresh in-memory one
    // when it is empty, and loads the seed into it when it holds no tables.
    static std::unique_ptr<Store> open(const std::string& path, std::string& error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::vector<NewsItem> news(int offset, int limit);
    std::optional<NewsItem> newsItem(int id, bool countView);
    std::vector<Album> albums(int offset, int limit);
    std::optional<Album> album(int id);
    std::vector<Photo> photos(int albumId);
    std::optional<Photo> photo(int albumId, int position);
    std::vector<Group> groups();
    std::optional<Group> group(int id);
    std::vector<Club> clubs(bool listedOnly);
    std::optional<Club> club(int id);
    std::vector<Standing> standings();  // ordered by points, difference, goals
    std::vector<Match> matches(int groupId);
    std::vector<Match> allMatches();
    std::optional<Match> match(int id);
    std::vector<StoredEvent> storedEvents(int matchId);
    // Player names of a club's squad, in shirt order.
    std::vector<std::string> squad(int clubId);

    // --- Content from outside (feeds, folders, an editor's file). Each
    // write is one transaction: readers see all of it or none. ---

    // Adds the items not seen before (by key) and updates the text of those
    // seen; an updated item keeps its identifier, its views and, when the
    // feed gives no time, its date. False when the store refused the write.
    bool importNews(const std::vector<ImportedNews>& items, NewsImportCount& count);
    // Removes the news that came from no feed (the built-in ones).
    void dropBuiltInNews();
    // Whether a news item came from a feed.
    bool newsFromFeed(int id);
    // Up to `limit` news items whose picture waits to be fetched, newest
    // first.
    std::vector<PendingPicture> pendingNewsPictures(int limit);
    // Settles a news item's picture: its sizes by variant (0 the list's, 1
    // the article's), or none when it could not be made. Ignored when the
    // item has since named another picture.
    void settleNewsPicture(const PendingPicture& pending,
                           const std::vector<StoredPicture>& variants);
    // A news item's picture made at import, by variant.
    std::optional<StoredPicture> newsPicture(int newsId, int variant);

    // The albums from folders replace every album; an album keeps its
    // identifier for as long as its folder keeps its path.
    bool replaceAlbums(const std::vector<FolderAlbum>& albums);
    // The fixtures replace the clubs, groups, matches, their reports and the
    // table.
    bool replaceFixtures(const FixtureSet& fixtures);

    // Connections opened so far (the most calls that ran at once).
    std::size_t connections() const;

    // Where rows that cannot be served are reported; set before the first
    // call (the log must outlive the store).
    void setLog(OnceLog* log) { log_ = log; }

  private:
    class Lease;
    friend class Lease;
    Store(std::string target, sqlite3* first);
    sqlite3* acquire();
    void release(sqlite3* db);

    std::string target_;
    mutable std::mutex mutex_;
    std::vector<sqlite3*> idle_;
    std::condition_variable idleChanged_;
    std::size_t opened_ = 0;
    OnceLog* log_ = nullptr;
};

}  // namespace tandemlark::refservice
