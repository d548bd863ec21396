#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "refservice/OnceLog.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

// Where an editor's fixtures file is wrong: the line, the field (as a path:
// "groups[0].matches[2].status") and what is wrong with it.
struct FixtureMistake {
    int line = 0;
    std::string field;  // empty for a mistake in the JSON itself
    std::string message;
    // "FILE:LINE: FIELD: MESSAGE"
    std::string text(const std::string& file) const;
};

// Report lines: a name of one line of 35 characters, a description of two
// (the goal's running score included), as the match report shows them.
inline constexpr int kReportLineChars = 35;
inline constexpr int kReportNameLines = 1;
inline constexpr int kReportTextLines = 2;

// Reads an editor's fixtures file (strict JSON, the format in
// refservice/README.md): clubs, groups with their matches and the matches'
// report lines, and the league table. Everything is checked before anything
// is taken: types, ranges, formats of dates, times and minutes, identifiers
// that are unique and that exist where they are referred to, fields the
// format does not know (a misspelt field is a mistake, not silence), texts
// that carry the record separator "@@", report lines too long for the
// report's lines, picture files (relative to `folder`, inside it, readable
// JPEG, PNG or WebP). A goal's description gets its running score
// appended: " (2 بر 1)". Pure; thread-safe.
std::variant<FixtureSet, FixtureMistake> readFixtures(std::string_view json,
                                                      const std::filesystem::path& folder);

// An editor's fixtures file, served as it changes: refresh() (called before
// every answer) notices a change by the file's time, size and identity (and
// by its content, for a change within the file system's time resolution) and
// puts the new content in the store, so the next answer serves it. A file
// with a mistake is refused with one log line naming it, and what was
// served before stays. Thread-safe.
class FixturesFile {
  public:
    static constexpr std::size_t kMaxBytes = 8u << 20;

    FixturesFile(Store& store, OnceLog& log, std::string path);

    // Brings the store up to date with the file; the mistake that keeps the
    // file's content out of the store, if any (also when it is the one
    // found before).
    std::optional<std::string> refresh();
    // Called (under the file's lock) each time new fixtures are in the
    // store; set before the first refresh.
    void onServed(std::function<void()> hook) { onServed_ = std::move(hook); }
    const std::string& path() const { return path_; }

  private:
    struct Stamp {
        std::int64_t modifiedNs = -1;
        std::int64_t size = -1;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    Store& store_;
    OnceLog& log_;
    std::string path_;
    std::mutex mutex_;
    Stamp stamp_;
    std::int64_t readAtNs_ = 0;  // when the file was last read (wall time)
    std::optional<std::size_t> contentHash_;
    std::optional<std::string> mistake_;
    bool served_ = false;
    std::function<void()> onServed_;
};

}  // namespace tandemlark::refservice
