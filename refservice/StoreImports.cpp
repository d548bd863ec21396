// The store's writes of content from outside: news from feeds, albums from
// folders, an editor's fixtures. Each is one transaction.
#include <algorithm>

#include "refservice/Sql.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

using sql::Statement;

namespace {

// A picture address that is empty means the item has none; any other address waits as 'pending'
// until settleNewsPicture stores its variants or marks it failed.
const char* pictureStateFor(const std::string& picture) {
    return picture.empty() ? "none" : "pending";
}

// Drops every stored variant of one item's picture, so variants fetched for an old address are not
// kept beside those of a new one.
void deleteNewsPictures(sqlite3* db, int newsId) {
    Statement s(db, "DELETE FROM news_pictures WHERE news_id = ?1");
    s.bind(1, newsId).run();
}

// Chooses the text stored in matches.mode: a match without a written state goes by its mode, and
// anything neither Live nor Finished counts as scheduled.
const char* modeOf(const Match& m) {
    if (!m.written)
        return m.mode == MatchMode::Live       ? "live"
               : m.mode == MatchMode::Finished ? "finished"
                                               : "scheduled";
    // With a written state the status decides instead: 1 is scheduled, 4 is finished and any other
    // number, for example 2, is live.
    return m.written->status == 1 ? "scheduled" : m.written->status == 4 ? "finished" : "live";
}

// Only 'h' and 'g' pass through; any other side character is stored as empty text.
std::string sideText(char side) {
    return side == 'h' ? "h" : side == 'g' ? "g" : "";
}

}  // namespace

// Inserts items whose key is new and updates known ones, all in one transaction; the first failing
// statement returns false, and count is left as it was because it is assigned only after the
// commit succeeds.
bool Store::importNews(const std::vector<ImportedNews>& items, NewsImportCount& count) {
    const Lease db(*this);
    sql::Transaction tx(db);
    if (!tx.open()) return false;
    // The item key ties a feed item to the news row made for it, so importing the same feed again
    // updates rows instead of duplicating them.
    Statement find(db, "SELECT news_id, picture FROM news_sources WHERE item_key = ?1");
    Statement addNews(db,
                      "INSERT INTO news (published, title, summary, body, views, published_at) "
                      "VALUES (?1, ?2, ?3, ?4, 0, ?5)");
    Statement addSource(db,
                        "INSERT INTO news_sources (news_id, item_key, source, picture, "
                        "picture_state) VALUES (?1, ?2, ?3, ?4, ?5)");
    // Only a changed item is written; a time the feed did not give is kept.
    Statement updateNews(
        db,
        "UPDATE news SET title = ?2, summary = ?3, body = ?4, "
        "published = COALESCE(?5, published), published_at = COALESCE(?6, published_at) "
        "WHERE id = ?1 AND (title IS NOT ?2 OR summary IS NOT ?3 OR body IS NOT ?4 OR "
        "(?5 IS NOT NULL AND published IS NOT ?5) OR (?6 IS NOT NULL AND published_at IS NOT ?6))");
    Statement updatePicture(
        db, "UPDATE news_sources SET picture = ?2, picture_state = ?3 WHERE news_id = ?1");
    // All five statements are prepared once, before the loop, and are reset and rebound for each
    // item; if any failed to prepare, the import stops before anything is written.
    if (!find.ok() || !addNews.ok() || !addSource.ok() || !updateNews.ok() || !updatePicture.ok())
        return false;

    // Counted locally so the caller's count changes only on a committed import.
    NewsImportCount counted;
    for (const ImportedNews& item : items) {
        find.reset();
        find.bind(1, item.key);
        // A row means the key is known: update its news row and, if the address differs, its
        // picture, then go on to the next item.
        if (find.step()) {
            const int id = find.integer(0);
            const std::string picture = find.text(1);
            updateNews.reset();
            updateNews.bind(1, id).bind(2, item.title).bind(3, item.summary).bind(4, item.body);
            if (item.dated) {
                updateNews.bind(5, item.date).bind(6, item.publishedAt);
            } else {
                // Null binds make COALESCE keep the stored date and time, and the '?5 IS NOT NULL'
                // tests keep an undated item from counting as changed by them.
                updateNews.bindNull(5).bindNull(6);
            }
            if (!updateNews.run()) return false;
            // The update's WHERE clause matches only when some field differs, so a change count
            // above zero means the text or date really changed; an identical item with the same
            // picture counts as neither added nor updated.
            bool changed = sqlite3_changes(db) > 0;
            // A new address resets the state to none or pending and removes the variants fetched
            // for the old one, which counts as an update even when the text is unchanged.
            if (picture != item.picture) {
                updatePicture.reset();
                updatePicture.bind(1, id)
                    .bind(2, item.picture)
                    .bind(3, pictureStateFor(item.picture));
                if (!updatePicture.run()) return false;
                deleteNewsPictures(db, id);
                changed = true;
            }
            if (changed) ++counted.updated;
            continue;
        }
        addNews.reset();
        addNews.bind(1, item.date)
            .bind(2, item.title)
            .bind(3, item.summary)
            .bind(4, item.body)
            .bind(5, item.publishedAt);
        if (!addNews.run()) return false;
        // The new news row's id links the source row to it, so the two inserts must run in this
        // order with no other insert between them.
        const auto id = static_cast<long long>(sqlite3_last_insert_rowid(db));
        addSource.reset();
        addSource.bind(1, id)
            .bind(2, item.key)
            .bind(3, item.source)
            .bind(4, item.picture)
            .bind(5, pictureStateFor(item.picture));
        if (!addSource.run()) return false;
        ++counted.added;
    }
    if (!tx.commit()) return false;
    count = counted;
    return true;
}

void Store::dropBuiltInNews() {
    const Lease db(*this);
    // Removes news rows that no news_sources row points to, that is, rows not created by
    // importNews.
    sql::exec(db, "DELETE FROM news WHERE id NOT IN (SELECT news_id FROM news_sources)");
}

// True when the news row came from a feed, judged by a news_sources row naming it.
bool Store::newsFromFeed(int id) {
    const Lease db(*this);
    Statement s(db, "SELECT 1 FROM news_sources WHERE news_id = ?1");
    s.bind(1, id);
    return s.step();
}

// Lists up to limit pictures still waiting to be fetched, newest news first, with the address and
// the source each came from.
std::vector<PendingPicture> Store::pendingNewsPictures(int limit) {
    const Lease db(*this);
    Statement s(db,
                "SELECT news_id, picture, source FROM news_sources "
                "WHERE picture_state = 'pending' ORDER BY news_id DESC LIMIT ?1");
    s.bind(1, limit);
    std::vector<PendingPicture> out;
    while (s.step()) out.push_back({s.integer(0), s.text(1), s.text(2)});
    return out;
}

// Stores the fetched variants of a pending picture and marks it done, or failed when there are
// none; the transaction is committed only when every step before it succeeded.
void Store::settleNewsPicture(const PendingPicture& pending,
                              const std::vector<StoredPicture>& variants) {
    const Lease db(*this);
    sql::Transaction tx(db);
    if (!tx.open()) return;
    Statement still(db,
                    "SELECT 1 FROM news_sources WHERE news_id = ?1 AND picture = ?2 AND "
                    "picture_state = 'pending'");
    still.bind(1, pending.newsId).bind(2, pending.address);
    // If the address changed or the picture was settled since it was listed, the fetched variants
    // are stale and nothing is written.
    if (!still.step()) return;
    deleteNewsPictures(db, pending.newsId);
    Statement add(db,
                  "INSERT INTO news_pictures (news_id, variant, content_type, bytes) "
                  "VALUES (?1, ?2, ?3, ?4)");
    // Variant numbers are vector positions: three variants are stored as 0, 1 and 2, the numbers
    // newsPicture is asked for.
    for (std::size_t v = 0; v < variants.size(); ++v) {
        add.reset();
        add.bind(1, pending.newsId)
            .bind(2, static_cast<int>(v))
            .bind(3, variants[v].contentType)
            .bindBlob(4, variants[v].bytes);
        if (!add.run()) return;
    }
    Statement mark(db, "UPDATE news_sources SET picture_state = ?2 WHERE news_id = ?1");
    mark.bind(1, pending.newsId).bind(2, variants.empty() ? "failed" : "done");
    if (!mark.run()) return;
    tx.commit();
}

// Returns one stored variant, or nothing when that item has no variant with that number.
std::optional<StoredPicture> Store::newsPicture(int newsId, int variant) {
    const Lease db(*this);
    Statement s(
        db, "SELECT content_type, bytes FROM news_pictures WHERE news_id = ?1 AND variant = ?2");
    s.bind(1, newsId).bind(2, variant);
    if (!s.step()) return std::nullopt;
    return StoredPicture{s.text(0), s.blob(1)};
}

// Rebuilds all albums, photos and photo files from the folder list, while album_folders keeps each
// folder's album id stable across runs; returns false on any failed step.
bool Store::replaceAlbums(const std::vector<FolderAlbum>& albums) {
    const Lease db(*this);
    sql::Transaction tx(db);
    if (!tx.open()) return false;
    Statement known(db, "SELECT album_id FROM album_folders WHERE folder = ?1");
    // The next id is one above the highest used in either albums or album_folders, so a fresh id
    // collides with neither: with 3 highest in albums and 5 in album_folders, a new folder gets 6.
    Statement next(db,
                   "SELECT MAX(COALESCE((SELECT MAX(id) FROM albums), 0), "
                   "COALESCE((SELECT MAX(album_id) FROM album_folders), 0)) + 1");
    Statement remember(db, "INSERT INTO album_folders (album_id, folder) VALUES (?1, ?2)");
    std::vector<int> ids;
    for (const FolderAlbum& album : albums) {
        known.reset();
        known.bind(1, album.folder);
        // A folder seen before keeps its id; ids lines up with albums by index for the insert loop
        // below.
        if (known.step()) {
            ids.push_back(known.integer(0));
            continue;
        }
        next.reset();
        if (!next.step()) return false;
        const int id = next.integer(0);
        remember.reset();
        remember.bind(1, id).bind(2, album.folder);
        // Recording the new folder at once raises the MAX for the next unknown folder, so two new
        // folders in one call get consecutive ids.
        if (!remember.run()) return false;
        ids.push_back(id);
    }
    // Photo files and photos are deleted before the albums they belong to; album_folders is not
    // emptied, so a folder that returns later gets its old id back.
    if (!sql::exec(db, "DELETE FROM photo_files") || !sql::exec(db, "DELETE FROM photos") ||
        !sql::exec(db, "DELETE FROM albums"))
        return false;
    Statement addAlbum(db, "INSERT INTO albums (id, title, sort) VALUES (?1, ?2, ?3)");
    Statement addPhoto(db,
                       "INSERT INTO photos (album_id, position, title, orientation, scene, "
                       "picture) VALUES (?1, ?2, ?3, ?4, ?5, 'ok')");
    Statement addFile(db, "INSERT INTO photo_files (album_id, position, path) VALUES (?1, ?2, ?3)");
    for (std::size_t a = 0; a < albums.size(); ++a) {
        addAlbum.reset();
        // An album's sort is its index in the given list, so the stored order follows the caller's
        // order.
        addAlbum.bind(1, ids[a]).bind(2, albums[a].title).bind(3, static_cast<int>(a));
        if (!addAlbum.run()) return false;
        for (std::size_t p = 0; p < albums[a].photos.size(); ++p) {
            const auto& photo = albums[a].photos[p];
            // Positions start at 1 and the scene cycles through position % 6: photos 1 to 6 get 1,
            // 2, 3, 4, 5, 0 and photo 7 gets 1 again; an empty title is stored as a dash.
            const int position = static_cast<int>(p) + 1;
            addPhoto.reset();
            addPhoto.bind(1, ids[a])
                .bind(2, position)
                .bind(3, photo.title.empty() ? std::string("-") : photo.title)
                .bind(4, photo.landscape ? "l" : "p")
                .bind(5, position % 6);
            addFile.reset();
            addFile.bind(1, ids[a]).bind(2, position).bind(3, photo.file);
            if (!addPhoto.run() || !addFile.run()) return false;
        }
    }
    return tx.commit();
}

// Replaces every club, group, match, event and table row with the fixture set in one transaction,
// returning false on the first failing statement.
bool Store::replaceFixtures(const FixtureSet& f) {
    const Lease db(*this);
    sql::Transaction tx(db);
    if (!tx.open()) return false;
    // Tables are emptied in this order, rows that name others first: events before matches, and
    // matches and table rows before groups and clubs.
    for (const char* table : {"match_events", "matches", "league_table", "match_groups", "clubs"}) {
        if (!sql::exec(db, (std::string("DELETE FROM ") + table).c_str())) return false;
    }
    Statement club(db,
                   "INSERT INTO clubs (id, name, city, stadium, description, logo_number, "
                   "primary_colour, secondary_colour, crest_shape, listed, pool, sort, logo_file) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'fa', ?11, ?12)");
    // Each club's sort is its index in f.clubs, and its pool is fixed as 'fa'.
    for (std::size_t i = 0; i < f.clubs.size(); ++i) {
        const Club& c = f.clubs[i];
        club.reset();
        club.bind(1, c.id)
            .bind(2, c.name)
            .bind(3, c.city)
            .bind(4, c.stadium)
            .bind(5, c.description)
            .bindOrNull(6, c.logoNumber)
            .bind(7, c.primaryColour)
            .bind(8, c.secondaryColour)
            .bind(9, c.crestShape)
            .bind(10, c.listed ? 1 : 0)
            .bind(11, static_cast<int>(i))
            .bindOrNull(12, c.logoFile);
        if (!club.run()) return false;
    }
    Statement group(
        db,
        "INSERT INTO match_groups (id, title, competition, icon_style, sort, icon_file) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (std::size_t i = 0; i < f.groups.size(); ++i) {
        const Group& g = f.groups[i];
        group.reset();
        group.bind(1, g.id)
            .bind(2, g.title)
            .bind(3, g.competition)
            .bind(4, g.iconStyle)
            .bind(5, static_cast<int>(i))
            .bindOrNull(6, g.iconFile);
        if (!group.run()) return false;
    }
    Statement match(db,
                    "INSERT INTO matches (id, group_id, round, match_date, kickoff, host_id, "
                    "guest_id, mode, kickoff_offset_min, sort, venue, written_status, "
                    "written_host, written_guest, written_minute) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULL, ?9, ?10, ?11, ?12, ?13, ?14)");
    for (std::size_t i = 0; i < f.matches.size(); ++i) {
        const Match& m = f.matches[i];
        // A match without a written state stores the fields of a default WrittenState, and its
        // mode comes from modeOf; kickoff_offset_min is always inserted as null.
        const WrittenState w = m.written.value_or(WrittenState{});
        match.reset();
        match.bind(1, m.id)
            .bind(2, m.groupId)
            .bind(3, m.round)
            .bind(4, m.date)
            .bind(5, m.kickoff)
            .bind(6, m.hostId)
            .bind(7, m.guestId)
            .bind(8, modeOf(m))
            .bind(9, static_cast<int>(i))
            .bind(10, m.venue)
            .bind(11, w.status)
            .bind(12, w.hostGoals)
            .bind(13, w.guestGoals)
            .bind(14, w.minute);
        if (!match.run()) return false;
    }
    Statement event(db,
                    "INSERT INTO match_events (match_id, at_minute, shown_time, kind, side, name, "
                    "description) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // Events are inserted in the order of f.events; each names its match by id, and its side goes
    // through sideText.
    for (const auto& [matchId, e] : f.events) {
        event.reset();
        event.bind(1, matchId)
            .bind(2, e.at)
            .bind(3, e.time)
            .bind(4, e.kind)
            .bind(5, sideText(e.side))
            .bind(6, e.name)
            .bind(7, e.description);
        if (!event.run()) return false;
    }
    Statement row(db,
                  "INSERT INTO league_table (club_id, won, drawn, lost, goals_for, goals_against) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const Standing& s : f.table) {
        row.reset();
        row.bind(1, s.clubId)
            .bind(2, s.won)
            .bind(3, s.drawn)
            .bind(4, s.lost)
            .bind(5, s.goalsFor)
            .bind(6, s.goalsAgainst);
        if (!row.run()) return false;
    }
    return tx.commit();
}

}  // namespace tandemlark::refservice
