// Script lines that ask for absurd amounts are refused at once with code 2,
// before any stage time passes.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Session.h"
#include "platform/Runtime.h"

using namespace tandemlark;

namespace {

// Each line runs as a one-line script: a refused number returns 2, while large but accepted values
// return 0, such as a ten-minute wait or a tap at -5, 99999.
TEST(ScriptBoundsTest, NumbersOutsideSaneBoundsStopTheScript) {
    app::Options options;
    // The manual clock lets the test compare now() before and after a refused line and see that no
    // time has passed.
    options.manualClock = true;
    options.headless = true;
    options.settings.host = "127.0.0.1:9";  // nothing is asked of it here
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"wait 1e12", 2},          {"wait -1", 2},
        {"wait nan", 2},           {"idle 1e300", 2},
        {"idle soon", 2},          {"drag 0 0 1 1 444444444", 2},
        {"drag 0 0 inf 1 10", 2},  {"tap 1e308 5", 2},
        {"down 1 nan", 2},         {"wait 600000", 0},
        {"drag 0 0 10 10 100", 0}, {"tap -5 99999", 0},
    };
    // One session serves every case, so start is read anew each time: accepted lines such as wait
    // 600000 move the clock forward.
    app::Session session(options);
    ASSERT_TRUE(session.ok());
    for (const auto& c : cases) {
        const double start = session.context().platform().now();
        std::istringstream script(std::string(c.line) + "\n");
        std::ostringstream out, err;
        EXPECT_EQ(session.runScript(script, out, err), c.code) << c.line << ": " << err.str();
        if (c.code == 2) {
            EXPECT_NE(err.str().find("script line 1"), std::string::npos) << c.line;
            EXPECT_EQ(session.context().platform().now(), start) << c.line;
        }
    }
}

}  // namespace
