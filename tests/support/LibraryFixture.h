#pragma once

// A stage on a manual clock with the session's asset library, for tests of the
// symbols and of what is built from them.

#include "assets/Library.h"
#include "platform/DataPaths.h"
#include "support/StageFixture.h"

namespace tandemlark::testing {

class LibraryTest : public StageTest {
  protected:
    assets::Library library{ctx, platform::assetsDir()};

  private:
    // Destroyed first: whatever the test left on the stage goes while the
    // library (and what a subclass adds) is still there.
    struct Clearer {
        platform::Context& ctx;
        ~Clearer() {
            ctx.stage().removeAllChildren();
            ctx.runtime().disposeNow();
        }
    } clearer_{ctx};
};

}  // namespace tandemlark::testing
