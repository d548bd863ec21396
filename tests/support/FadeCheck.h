#pragma once

// Checks a fade frame by frame against the tween engine's rule: a value goes
// from where it was to its end over the fade's length, with the default ease
// 1 - (1 - t)^2 at time fraction t. A fade that starts late, ends early or
// late, jumps or takes another curve fails on the first frame it differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/Session.h"

namespace tandemlark::testing {

// Runs frames from now until two frames after the fade's end, expecting
// `value` to follow a fade from `from` to `to` that began at stage time
// `startMs` and lasts `seconds`.
inline void expectFade(app::Session& session, const std::function<double()>& value, double from,
                       double to, double startMs, double seconds) {
    platform::Context& platform = session.context().platform();
    const double lengthMs = seconds * 1000;
    const double frameMs = 1000.0 / 60;
    int checked = 0;
    while (platform.now() < startMs + lengthMs + 2 * frameMs) {
        session.frame();
        const double t = std::clamp((platform.now() - startMs) / lengthMs, 0.0, 1.0);
        const double expected = from + (to - from) * (1 - (1 - t) * (1 - t));
        EXPECT_NEAR(value(), expected, 1e-6) << (platform.now() - startMs) << " ms into the fade";
        if (++checked > 1000) break;  // a fade of many seconds is not one of the client's
    }
    EXPECT_DOUBLE_EQ(value(), to) << "at its end";
}

}  // namespace tandemlark::testing
