#pragma once

// Tween checks (TweenCheck.h) on the clock of a client session.

#include "app/Session.h"
#include "support/TweenCheck.h"

namespace tandemlark::testing {

// Frames of the session until two frames after the fades end, every track
// following a fade with the default ease that began at `startMs`.
inline void expectFades(app::Session& session, const std::vector<Track>& tracks, double startMs,
                        double seconds) {
    platform::Context& platform = session.context().platform();
    expectTweens([&] { session.frame(); }, [&] { return platform.now(); }, tracks, startMs,
                 seconds);
}
inline void expectFade(app::Session& session, const std::function<double()>& value, double from,
                       double to, double startMs, double seconds) {
    expectFades(session, {{value, from, to}}, startMs, seconds);
}

}  // namespace tandemlark::testing
