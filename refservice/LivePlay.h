#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "refservice/Clock.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

// Match status codes as the client reads them.
enum MatchStatus { NotStarted = 1, InPlay = 2, HalfTime = 3, FullTime = 4 };

struct ReportLine {
    std::string time;
    int kind = 1;
    std::string name;
    std::string description;
};

struct MatchState {
    int status = NotStarted;
    std::string time;  // the minute while in play ("67", "45+2"), else the kick-off or "90"
    int hostGoals = 0;
    int guestGoals = 0;
    std::vector<ReportLine> report;  // newest first
};

// Plays the matches on the service clock. A live match kicks off at its
// offset on the clock and replays on a fixed cycle, so a long demo always has
// matches in every status; what happens in a match (goals, cards,
// substitutions) is drawn from a seeded generator per match and cycle, so the
// same clock reading always gives the same answer. A match an editor keeps
// (Match::written) is served as written.
class LivePlay {
  public:
    // Minutes on the match clock: kick-off at 0, half time from 47 to 62,
    // full time from 111; a live match's cycle starts 30 minutes before
    // kick-off and lasts 150 minutes.
    static constexpr double kHalfTimeStart = 47, kSecondHalfStart = 62, kFullTime = 111;
    static constexpr double kCycle = 150, kPreMatch = 30;

    LivePlay(Store& store, const ServiceClock& clock, std::uint64_t seed);

    MatchState state(const Match& match);
    // Minutes since kick-off of a live match now, within its current cycle,
    // and which cycle that is.
    std::pair<double, long> matchMinutes(const Match& match) const;

  private:
    // Drawn events have the shape of the desk's written ones.
    using Event = StoredEvent;
    using Timeline = std::vector<Event>;

    MatchState writtenState(const Match& match);
    std::shared_ptr<const Timeline> timeline(const Match& match, long cycle);
    Timeline generate(const Match& match, long cycle);

    Store& store_;
    const ServiceClock& clock_;
    std::uint64_t seed_;
    std::mutex mutex_;
    std::map<std::pair<int, long>, std::shared_ptr<const Timeline>> cache_;
};

// The shown minute of a match-clock reading: "0" before kick-off, "1".."45",
// "45+1", "46".."90", "90+1"...
std::string minuteLabel(double matchMinutes);

}  // namespace tandemlark::refservice
