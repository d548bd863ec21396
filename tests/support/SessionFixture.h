#pragma once

// A session's context (display platform, HTTP client, asset library, page
// table and settings) on a manual clock, without the shell: for tests of the
// pieces pages are built from. The service host is a loopback port nobody
// listens on, so a request is refused at once.

#include <gtest/gtest.h>

#include <functional>

#include "pages/Context.h"
#include "support/Loopback.h"
#include "support/StageFixture.h"

namespace tandemlark::testing {

class SessionTest : public ::testing::Test {
  protected:
    static service::Settings unreachableService() {
        service::Settings s;
        s.host = "127.0.0.1:1";
        s.accessText = "session-test-access-text-0123";
        return s;
    }

    void frames(int n) { platform::runFrames(ctx, n); }
    void runMs(double ms) { platform::runFor(ctx, ms); }
    // Frames until done() holds, waiting for the network between them (see
    // pumpUntil).
    bool pump(const std::function<bool()>& done) { return pumpUntil(http, *clock, done); }

    pages::Context context{unreachableService()};
    platform::Context& ctx = context.platform();
    platform::Stage* stage = &ctx.stage();
    platform::ManualClock* clock = ctx.manualClock();
    assets::Library& library = context.library();
    net::HttpClient& http = context.http();
};

}  // namespace tandemlark::testing
