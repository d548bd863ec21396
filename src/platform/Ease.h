#pragma once

namespace tandemlark::platform {

// Maps a time fraction in [0, 1] to a progress fraction (0 at 0, 1 at 1).
// Captureless lambdas convert to it as well.
using Ease = double (*)(double);

namespace ease {

inline double linear(double t) {
    return t;
}
// The tween engine's default: 1 - (1 - t)^2.
inline double quadOut(double t) {
    const double u = 1 - t;
    return 1 - u * u;
}
inline double quartOut(double t) {
    const double u = 1 - t;
    return 1 - u * u * u * u;
}
// Quintic: 1 - (1 - t)^5.
inline double strongOut(double t) {
    const double u = 1 - t;
    return 1 - u * u * u * u * u;
}

}  // namespace ease

}  // namespace tandemlark::platform
