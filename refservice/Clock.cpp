/*
 * Measures steady-clock time since construction, scaled by speed: at speed 2, three real seconds
 * read as 6.
 */
#include "refservice/Clock.h"

namespace tandemlark::refservice {

RealServiceClock::RealServiceClock(double speed)
    : start_(std::chrono::steady_clock::now()), speed_(speed) {}

double RealServiceClock::seconds() const {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    return elapsed.count() * speed_;
}

}  // namespace tandemlark::refservice
