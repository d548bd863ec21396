/*
 * Turns a match into a MatchState that lists its status, score, minute label and report lines with
 * the newest first. An editor-written match is copied as written. A scheduled match gets one
 * pre-match line. A finished match reads its stored events, and a live match reads events up to
 * the current match-clock time. A live match replays in cycles driven by the service clock. When
 * no stored events exist, generate() builds a timeline from the seed, the match id and the cycle.
 * That makes it the same on every call and platform, and timeline() caches it per (id, cycle).
 */
#include "refservice/LivePlay.h"

#include <algorithm>
#include <cmath>

namespace tandemlark::refservice {

namespace {

// SplitMix64: small, fast and the same on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n <= 0 gives 0. Otherwise the remainder lands in 0..n-1, so below(90) yields 0..89.
    int below(int n) {
        return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
    }
    // The top 53 bits scaled by 2^-53 give a double in [0, 1), so chance(0.2) is true for about a
    // fifth of draws.
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }

  private:
    std::uint64_t state_;
};

// Match-clock position of a regular minute (1..90).
double atMinute(int minute, double fraction) {
    // First-half minutes map straight across: minute 45 with fraction 0.5 is 44.5. Minute 46
    // onward counts from kSecondHalfStart, so 46 with 0.3 is kSecondHalfStart + 0.3.
    if (minute <= 45) return minute - 1 + fraction;
    return LivePlay::kSecondHalfStart + (minute - 46) + fraction;
}

std::string scoreText(int host, int guest) {
    return std::to_string(host) + " بر " + std::to_string(guest);
}

// How a goal came; the report line adds the side and the running score, and
// the whole fits the report's two lines of 35 characters.
const std::vector<std::string> kGoalLines = {
    "ضربه سر پس از ارسال از راست",  "شوت زمینی از پشت محوطه جریمه",
    "پنالتی را به گوشه دروازه زد",  "ضربه ایستگاهی از 25 متری",
    "ضربه آرام در موقعیت تک به تک", "توپ برگشتی از تیر را به تور زد",
    "ضدحمله سریع و ضربه با پای چپ",
};

const std::vector<std::string> kYellowLines = {
    "به خاطر خطای تاکتیکی در میانه میدان کارت زرد گرفت.",
    "پس از اعتراض به داور اخطار گرفت.",
    "به دلیل تکل از پشت کارت زرد دید.",
    "برای وقت‌کشی اخطار گرفت.",
};

const std::vector<std::string> kChanceLines = {
    "ضربه‌اش از کنار تیر دروازه به بیرون رفت.",
    "شوتش با واکنش دیدنی دروازه‌بان به کرنر رفت.",
    "ضربه سرش از بالای دروازه به بیرون رفت.",
    "در موقعیت تک به تک توپ را به دروازه‌بان زد.",
};

}  // namespace

std::string minuteLabel(double t) {
    if (t < 0) return "0";
    // A time of 44.5 reads "45". Time between 45 and kHalfTimeStart reads as stoppage, so 45.2
    // reads "45+1".
    if (t < 45) return std::to_string(static_cast<int>(t) + 1);
    if (t < LivePlay::kHalfTimeStart) return "45+" + std::to_string(static_cast<int>(t - 45) + 1);
    // The break between kHalfTimeStart and kSecondHalfStart keeps showing "45".
    if (t < LivePlay::kSecondHalfStart) return "45";
    const double second = t - LivePlay::kSecondHalfStart;
    if (second < 45) return std::to_string(46 + static_cast<int>(second));
    if (t < LivePlay::kFullTime) return "90+" + std::to_string(static_cast<int>(second - 45) + 1);
    return "90";
}

LivePlay::LivePlay(Store& store, const ServiceClock& clock, std::uint64_t seed)
    : store_(store), clock_(clock), seed_(seed) {}

std::pair<double, long> LivePlay::matchMinutes(const Match& match) const {
    // Shifting by kPreMatch starts each cycle kPreMatch minutes before kickoff. The returned time
    // then runs from -kPreMatch to kCycle - kPreMatch. With kPreMatch below kCycle, a clock
    // exactly kCycle minutes after kickoff gives cycle 1 and time 0, so the match replays from its
    // kickoff.
    const double sinceKickoff = clock_.seconds() / 60.0 - match.kickoffOffsetMinutes;
    const double shifted = sinceKickoff + kPreMatch;
    // Before its first cycle a match simply has not started yet.
    if (shifted < 0) return {sinceKickoff, 0};
    const long cycle = static_cast<long>(std::floor(shifted / kCycle));
    return {shifted - static_cast<double>(cycle) * kCycle - kPreMatch, cycle};
}

MatchState LivePlay::state(const Match& match) {
    MatchState s;
    if (match.written) return writtenState(match);
    if (match.mode == MatchMode::Scheduled) {
        s.status = NotStarted;
        s.time = match.kickoff;
        if (auto host = store_.club(match.hostId)) {
            s.report.push_back({match.kickoff, 9, "پیش از بازی",
                                "این دیدار ساعت " + match.kickoff + " در " + host->stadium +
                                    " برگزار می‌شود."});
        }
        return s;
    }

    // 1e9 lies past every event, so the loop below takes a finished match's whole timeline.
    double t = 1e9;  // a finished match is read at its end
    long cycle = 0;
    if (match.mode == MatchMode::Live) std::tie(t, cycle) = matchMinutes(match);

    const Timeline stored =
        match.mode == MatchMode::Finished ? store_.storedEvents(match.id) : Timeline();
    std::shared_ptr<const Timeline> events;
    // `events` owns a generated timeline for as long as `line` refers to it. Stored events win
    // whenever there are any.
    const Timeline& line = stored.empty() ? *(events = timeline(match, cycle)) : stored;

    for (const Event& e : line) {
        // Stopping at the first later event relies on the timeline being sorted by `at`.
        if (e.at > t) break;
        if (e.kind == 5) (e.side == 'h' ? s.hostGoals : s.guestGoals) += 1;
        s.report.push_back({e.time, e.kind, e.name, e.description});
    }
    std::reverse(s.report.begin(), s.report.end());

    // Ranges of t: below 0 is not started. Up to kHalfTimeStart, or from kSecondHalfStart to
    // kFullTime, is in play. The gap between them is half time, and anything later is full time.
    if (t < 0) {
        s.status = NotStarted;
        s.time = match.kickoff;
    } else if (t < kHalfTimeStart || (t >= kSecondHalfStart && t < kFullTime)) {
        s.status = InPlay;
        s.time = minuteLabel(t);
    } else if (t < kSecondHalfStart) {
        s.status = HalfTime;
        s.time = "45";
    } else {
        s.status = FullTime;
        s.time = "90";
    }
    return s;
}

// A match as its editor keeps it: status, score and minute as written, the
// report lines as written (oldest first in the file, newest first here).
MatchState LivePlay::writtenState(const Match& match) {
    const WrittenState& w = *match.written;
    MatchState s;
    s.status = w.status;
    s.hostGoals = w.hostGoals;
    s.guestGoals = w.guestGoals;
    // Only an in-play match shows the editor's minute. The other statuses get fixed labels, or the
    // kickoff time before the match starts.
    s.time = w.status == InPlay     ? w.minute
             : w.status == HalfTime ? "45"
             : w.status == FullTime ? "90"
                                    : match.kickoff;
    for (const Event& e : store_.storedEvents(match.id))
        s.report.push_back({e.time, e.kind, e.name, e.description});
    std::reverse(s.report.begin(), s.report.end());
    return s;
}

std::shared_ptr<const LivePlay::Timeline> LivePlay::timeline(const Match& match, long cycle) {
    const auto key = std::make_pair(match.id, cycle);
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    }
    // Generation runs outside the lock, so two threads may build the same key at once. emplace
    // then keeps whichever entry got in first, and both callers receive that one.
    auto made = std::make_shared<const Timeline>(generate(match, cycle));
    std::lock_guard lock(mutex_);
    // The cache is emptied whole rather than trimmed once it holds more than 512 timelines.
    if (cache_.size() > 512) cache_.clear();
    return cache_.emplace(key, made).first->second;
}

LivePlay::Timeline LivePlay::generate(const Match& match, long cycle) {
    Random rng(seed_ ^ (static_cast<std::uint64_t>(match.id) * 0x9E3779B97F4A7C15ULL) ^
               (static_cast<std::uint64_t>(cycle) * 0xD1B54A32D192ED03ULL));
    const auto host = store_.club(match.hostId);
    const auto guest = store_.club(match.guestId);
    const std::string hostName = host ? host->name : "میزبان";
    const std::string guestName = guest ? guest->name : "میهمان";
    std::vector<std::string> hostSquad = store_.squad(match.hostId);
    std::vector<std::string> guestSquad = store_.squad(match.guestId);
    // A squad shorter than 18 is replaced by 18 copies of the club name. The picks below reach
    // index 14 at most: outfield 1..10, substitutes coming in from 11 to 14, and players going out
    // from 10 down to 7.
    if (hostSquad.size() < 18) hostSquad.assign(18, hostName);
    if (guestSquad.size() < 18) guestSquad.assign(18, guestName);
    auto squadOf = [&](char side) -> const std::vector<std::string>& {
        return side == 'h' ? hostSquad : guestSquad;
    };
    auto teamOf = [&](char side) -> const std::string& {
        return side == 'h' ? hostName : guestName;
    };
    auto outfield = [&](char side) -> const std::string& {
        return squadOf(side)[static_cast<std::size_t>(1 + rng.below(10))];
    };

    Timeline events;
    auto add = [&](double at, int kind, char side, std::string name, std::string description) {
        events.push_back(
            {at, minuteLabel(at), kind, side, std::move(name), std::move(description)});
    };

    add(0, 7, ' ', "سوت آغاز", "بازی " + hostName + " و " + guestName + " با سوت داور آغاز شد.");
    add(45.2, 9, ' ', "وقت اضافه",
        "داور چهارم 2 دقیقه وقت تلف‌شده اعلام کرد.");
    add(kSecondHalfStart, 7, ' ', "آغاز نیمه دوم", "نیمه دوم بدون تغییر در ترکیب دو تیم آغاز شد.");
    add(kSecondHalfStart + 44.3, 9, ' ', "وقت اضافه", "4 دقیقه به وقت قانونی بازی اضافه شد.");

    // Goals: host sides score a little more often.
    const int goalWeights[2][4] = {{25, 35, 25, 15}, {35, 35, 20, 10}};
    for (char side : {'h', 'g'}) {
        // The roll walks the weights until it falls below one. For example, a host roll of 70
        // passes 25 (leaving 45), then 35 (leaving 10), and stops at 25, giving 2 goals. The
        // weights sum to 100, so a side scores at most 3.
        int roll = rng.below(100), goals = 0;
        for (int w : goalWeights[side == 'h' ? 0 : 1]) {
            if (roll < w) break;
            roll -= w;
            ++goals;
        }
        for (int i = 0; i < goals; ++i) {
            const std::string& scorer = outfield(side);
            add(atMinute(1 + rng.below(90), 0.3), 5, side, scorer, rng.pick(kGoalLines));
        }
    }
    const int yellows = 2 + rng.below(4);
    for (int i = 0; i < yellows; ++i) {
        const char side = rng.chance(0.5) ? 'h' : 'g';
        const std::string& player = outfield(side);
        const int minute = 5 + rng.below(80);
        add(atMinute(minute, 0.5), 2, side, player, rng.pick(kYellowLines));
        // Only the first kind-2 event may be followed, with one chance in five, by a kind-4 line
        // for the same player. That line comes 5 to 24 minutes later, capped at minute 89.
        if (i == 0 && rng.chance(0.2)) {
            add(atMinute(std::min(minute + 5 + rng.below(20), 89), 0.5), 4, side, player,
                "با دومین کارت زرد از زمین اخراج شد؛ " + teamOf(side) + " ده نفره شد.");
        }
    }
    if (rng.chance(0.1)) {
        const char side = rng.chance(0.5) ? 'h' : 'g';
        add(atMinute(20 + rng.below(65), 0.6), 3, side, outfield(side),
            "پس از خطای خشن مستقیم کارت قرمز گرفت.");
    }
    for (char side : {'h', 'g'}) {
        const int subs = 2 + rng.below(3);
        for (int i = 0; i < subs; ++i) {
            const auto& squad = squadOf(side);
            const std::string& in = squad[static_cast<std::size_t>(11 + i)];
            const std::string& out = squad[static_cast<std::size_t>(10 - i)];
            add(atMinute(56 + rng.below(32), 0.7), 6, side, in,
                "به جای " + out + " به میدان آمد (" + teamOf(side) + ").");
        }
    }
    const int chances = 2 + rng.below(3);
    for (int i = 0; i < chances; ++i) {
        const char side = rng.chance(0.5) ? 'h' : 'g';
        add(atMinute(1 + rng.below(90), 0.1), 1, side, outfield(side), rng.pick(kChanceLines));
    }
    if (rng.chance(0.3)) {
        add(atMinute(10 + rng.below(75), 0.8), 9, ' ', "بازبینی VAR",
            "داور پس از بازبینی ویدئویی (VAR) تصمیم خود را تغییر نداد.");
    }

    // A stable sort keeps events that share a time in the order they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });

    // Lines that quote the score are written once the order is known.
    int h = 0, g = 0;
    Timeline out;
    for (Event& e : events) {
        // The score is counted in sorted order, so each kind-5 line quotes the score as it stood
        // after that goal.
        if (e.kind == 5) {
            (e.side == 'h' ? h : g) += 1;
            e.description =
                "گل " + teamOf(e.side) + ": " + e.description + " (" + scoreText(h, g) + ")";
        }
        out.push_back(std::move(e));
        // The half-time line goes right after the last event before kHalfTimeStart and quotes the
        // score at that point. The kick-off event at 0 is always such an event, so the line is
        // added exactly once.
        if (out.back().at < kHalfTimeStart &&
            (&e == &events.back() || (&e + 1)->at >= kHalfTimeStart)) {
            out.push_back({kHalfTimeStart, "45+2", 8, ' ', "پایان نیمه اول",
                           "نیمه اول با نتیجه " + scoreText(h, g) + " به پایان رسید."});
        }
    }
    std::string verdict = h == g ? "دو تیم به تساوی رضایت دادند."
                                 : (h > g ? hostName : guestName) + " برنده این دیدار شد.";
    // The full-time line is appended last, at kFullTime, and carries the final score and the
    // result.
    out.push_back({kFullTime, "90+4", 8, ' ', "پایان بازی",
                   "بازی با نتیجه " + scoreText(h, g) + " به پایان رسید؛ " + verdict});
    return out;
}

}  // namespace tandemlark::refservice
