/*
 * Turns each configured feed into stored news, and later fills in the pictures those items name.
 * read() resolves an address to a Source, fetches or reads the bytes within the feed limits, and
 * parses them. It then maps the entries to ImportedNews with their picture addresses already
 * vetted, orders them oldest first and hands them to the store, writing one log line whatever the
 * outcome. fetchPictures() then works through the store's pending pictures in batches: it gets
 * each one through pictureBytes, scales it to both sizes and settles it even when that fails. The
 * two entry points are serialized by separate mutexes, and both return early once the shared stop
 * flag is set.
 */
#include "refservice/NewsFeeds.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <set>

#include "refservice/Feed.h"
#include "refservice/FeedDates.h"
#include "refservice/PictureScaling.h"

namespace tandemlark::refservice {

namespace fs = std::filesystem;

namespace {

// Wall-clock seconds since the epoch; used as the publication time of items the feed leaves
// undated.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether `path` (made canonical) lies inside `folder` (canonical).
bool inside(const fs::path& path, const fs::path& folder) {
    // The check compares path elements, not characters, so a folder "/feeds" does not contain
    // "/feeds2/x". The test p != real.end() demands at least one element beyond the folder, so the
    // folder itself is not inside itself. weakly_canonical resolves links in the part that exists,
    // so a link leading out of the folder is caught.
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error) return false;
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    return f == folder.end() && p != real.end();
}

// The list's and the article's picture sizes, in the order of the variants.
constexpr int kPictureSizes[2][2] = {{110, 110}, {220, 110}};

}  // namespace

NewsFeeds::NewsFeeds(Store& store, OnceLog& log, std::vector<std::string> addresses,
                     FeedLimits limits, const std::atomic<bool>& stop)
    : store_(store), log_(log), addresses_(std::move(addresses)), limits_(limits), stop_(stop) {}

// An http(s) address is kept as given. Anything else is taken as a file path, made absolute and
// normalized (kept as given if making it absolute fails). Its folder is the canonical parent,
// which the feed's picture references are checked against.
NewsFeeds::Source NewsFeeds::sourceOf(const std::string& address) const {
    Source s;
    if (isWebAddress(address)) {
        s.address = address;
        s.web = true;
        return s;
    }
    std::error_code error;
    fs::path path = fs::absolute(fs::path(address), error);
    s.address = (error ? fs::path(address) : path).lexically_normal().string();
    s.folder = fs::weakly_canonical(fs::path(s.address).parent_path(), error);
    return s;
}

std::string NewsFeeds::pictureAddress(const Source& source, const std::string& reference) const {
    if (reference.empty()) return {};
    if (source.web) return resolveAddress(source.address, reference).value_or("");
    if (isWebAddress(reference)) return reference;
    // A file feed may name pictures beside it, never elsewhere on the disk.
    const fs::path relative(reference);
    // Absolute references and anything with a colon are refused outright. The rest is joined to
    // the feed's folder: "img/a.jpg" beside /srv/feed.xml becomes /srv/img/a.jpg, while "../x.jpg"
    // normalizes to outside the folder and yields an empty address.
    if (relative.is_absolute() || reference.find(':') != std::string::npos) return {};
    const fs::path path = (source.folder / relative).lexically_normal();
    return inside(path, source.folder) ? path.string() : std::string();
}

std::vector<FeedRead> NewsFeeds::readAll() {
    std::vector<FeedRead> reads;
    for (const auto& address : addresses_) {
        // The stop flag is checked between feeds only; a stopped run returns just the reads done
        // so far.
        if (stop_.load()) break;
        reads.push_back(read(address));
    }
    return reads;
}

FeedRead NewsFeeds::read(const std::string& address) {
    // Held through the whole fetch and import, so two reads on one instance never interleave their
    // store writes.
    std::lock_guard lock(reading_);
    FeedRead outcome;
    outcome.address = address;
    const Source source = sourceOf(address);
    FetchOutcome fetched = source.web
                               ? fetchAddress(address, limits_.feed, {*hostOf(address)}, &stop_)
                               : readFileBounded(source.address, limits_.feed.maxBytes);
    FeedDates dates;
    // Fetch failures and parse failures both end up in outcome.error; in either case nothing is
    // imported and the log line below reports why.
    if (auto* why = std::get_if<std::string>(&fetched)) {
        outcome.error = *why;
    } else {
        const Fetched& got = std::get<Fetched>(fetched);
        auto parsed = parseFeed(got.bytes, dates, got.contentType);
        if (auto* why = std::get_if<std::string>(&parsed)) {
            outcome.error = *why;
        } else {
            const ParsedFeed& feed = std::get<ParsedFeed>(parsed);
            outcome.format = feed.format;
            outcome.entries = feed.entries.size();
            const double now = secondsNow();
            std::vector<ImportedNews> items;
            items.reserve(feed.entries.size());
            for (const FeedEntry& e : feed.entries) {
                ImportedNews n;
                n.key = e.key;
                n.source = source.address;
                n.dated = e.published.has_value();
                // Undated items take the read time, so they sort after every item dated in the
                // past.
                n.publishedAt = e.published.value_or(now);
                n.date = dates.persianDay(n.publishedAt);
                n.title = e.title;
                n.summary = e.summary;
                n.body = e.body;
                n.picture = pictureAddress(source, e.picture);
                items.push_back(std::move(n));
            }
            // Oldest first, so that newer items get higher identifiers; items
            // of one time keep the feed's order, newest on top.
            std::vector<std::size_t> order(items.size());
            std::iota(order.begin(), order.end(), 0);
            // Ties go to the higher feed index first. Example: entries 0, 1 and 2 all published at
            // t, and entry 3 published earlier, give the order 3, 2, 1, 0. The feed's first item
            // is therefore imported last and gets the highest identifier.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                if (items[a].publishedAt != items[b].publishedAt)
                    return items[a].publishedAt < items[b].publishedAt;
                return a > b;
            });
            std::vector<ImportedNews> sorted;
            sorted.reserve(items.size());
            for (std::size_t i : order) sorted.push_back(std::move(items[i]));
            // The store fills outcome.count with its added and updated numbers; a refusal only
            // sets the error.
            if (!store_.importNews(sorted, outcome.count))
                outcome.error = "the store refused the news";
        }
    }
    if (outcome.ok()) {
        log_.always("news: " + address + ": " + std::to_string(outcome.count.added) + " new, " +
                    std::to_string(outcome.count.updated) + " updated of " +
                    std::to_string(outcome.entries) + " items (" + outcome.format + ")");
    } else {
        log_.always("news: " + address + " could not be read (" + outcome.error +
                    "); the news already stored stay");
    }
    return outcome;
}

// Web pictures are fetched with the feed's own host passed as trusted. File pictures are resolved
// again from the feed path and checked at fetch time, since folders or links may have changed
// since the import.
FetchOutcome NewsFeeds::pictureBytes(const PendingPicture& pending) const {
    if (isWebAddress(pending.address)) {
        std::vector<std::string> trusted;
        if (auto host = hostOf(pending.source)) trusted.push_back(*host);
        return fetchAddress(pending.address, limits_.picture, trusted, &stop_);
    }
    // A file beside a feed file: checked again now, as links may have moved.
    const Source source = sourceOf(pending.source);
    if (source.web || !inside(pending.address, source.folder))
        return "refused: " + pending.address + " is not inside the feed's folder";
    return readFileBounded(pending.address, limits_.picture.maxBytes);
}

std::size_t NewsFeeds::fetchPictures() {
    std::lock_guard lock(fetching_);
    std::size_t settled = 0;
    // Each picture is tried once a call, even if the store could not take it.
    std::set<std::pair<int, std::string>> tried;
    for (;;) {
        // Batches of at most 16, asked for again after each batch is settled.
        std::vector<PendingPicture> pending = store_.pendingNewsPictures(16);
        std::erase_if(pending, [&](const PendingPicture& p) {
            return tried.count({p.newsId, p.address}) > 0;
        });
        if (pending.empty()) break;
        for (const PendingPicture& p : pending) {
            // Returns the count so far; pictures of this batch not yet reached are left unsettled.
            if (stop_.load()) return settled;
            tried.insert({p.newsId, p.address});
            std::vector<StoredPicture> variants;
            std::string why;
            FetchOutcome got = pictureBytes(p);
            if (auto* error = std::get_if<std::string>(&got)) {
                why = *error;
            } else {
                const std::string& bytes = std::get<Fetched>(got).bytes;
                // Both variants or none: if either scaling fails, the list is emptied so the store
                // never gets half a set.
                for (const auto& size : kPictureSizes) {
                    ScaledPicture made =
                        scalePicture(bytes, size[0], size[1], Fit::Cover, Encoding::Jpeg);
                    if (made.bytes.empty()) {
                        why = made.error;
                        variants.clear();
                        break;
                    }
                    variants.push_back({made.contentType(), std::move(made.bytes)});
                }
            }
            // Logged through note() keyed by address, so a broken picture met again and again
            // writes one line.
            if (!why.empty())
                log_.note("news-picture:" + p.address,
                          "news: the picture " + p.address + " could not be used (" + why + ")");
            // Settled on failure too, with no variants, so each pending picture gets an answer
            // once per call.
            store_.settleNewsPicture(p, variants);
            ++settled;
        }
    }
    return settled;
}

}  // namespace tandemlark::refservice
