#pragma once

// A stage on a manual clock with the session's asset library and HTTP client,
// for widget tests.

#include "net/HttpClient.h"
#include "support/LibraryFixture.h"

namespace tandemlark::testing {

class WidgetTest : public LibraryTest {
  protected:
    net::HttpClient http{ctx.runtime()};
};

}  // namespace tandemlark::testing
