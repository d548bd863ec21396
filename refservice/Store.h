#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
};

struct Group {
    int id = 0;
    std::string title;
    int competition = 1;  // the code "1".."4" the live matches carry
    int iconStyle = 0;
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
    bool listed = true;  // national teams and foreign guests are not listed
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

    // Connections opened so far (the most calls that ran at once).
    std::size_t connections() const;

    // Where rows that cannot be served are reported; set before the first
    // call (the log must outlive the store).
    void setLog(OnceLog* log) { log_ = log; }

  private:
    class Lease;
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
