#pragma once

// Checks tweens frame by frame against the tween engine's rule: a value goes
// from where it was to its end over the tween's length, along its ease (by
// default 1 - (1 - t)^2 at time fraction t). A fade or slide that starts
// late, ends early or late, jumps or takes another curve fails on the first
// frame it differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tandemlark::testing {

// The eases the client uses: the engine's default (quadratic) and the
// quartic one of the swipe pager, both easing out.
inline double easeOutQuad(double t) {
    return 1 - (1 - t) * (1 - t);
}
inline double easeOutQuart(double t) {
    return 1 - (1 - t) * (1 - t) * (1 - t) * (1 - t);
}

// One value that a tween moves, from where to where; in `seconds` when its
// tween is shorter than the others checked with it.
struct Track {
    std::function<double()> value;
    double from, to;
    double seconds = 0;
};

// Runs `frame` until two frames after the tweens' end, expecting every track
// to follow a tween that began at `startMs` (on the clock `now`) and lasts
// `seconds`.
inline void expectTweens(const std::function<void()>& frame, const std::function<double()>& now,
                         const std::vector<Track>& tracks, double startMs, double seconds,
                         double (*ease)(double) = easeOutQuad) {
    const auto lengthOf = [&](const Track& track) {
        return (track.seconds > 0 ? track.seconds : seconds) * 1000;
    };
    double endMs = startMs;
    for (const Track& track : tracks) endMs = std::max(endMs, startMs + lengthOf(track));
    const double frameMs = 1000.0 / 60;
    int checked = 0;
    while (now() < endMs + 2 * frameMs) {
        frame();
        for (std::size_t k = 0; k < tracks.size(); ++k) {
            const Track& track = tracks[k];
            const double t = std::clamp((now() - startMs) / lengthOf(track), 0.0, 1.0);
            const double expected = track.from + (track.to - track.from) * ease(t);
            EXPECT_NEAR(track.value(), expected, 1e-6)
                << "track " << k << ", " << (now() - startMs) << " ms in";
        }
        if (++checked > 1000) break;  // a tween of many seconds is not one of the client's
    }
    for (const Track& track : tracks) EXPECT_DOUBLE_EQ(track.value(), track.to) << "at its end";
}

}  // namespace tandemlark::testing
