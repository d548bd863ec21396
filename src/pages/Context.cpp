#include "pages/Context.h"

#include "platform/Log.h"

namespace tandemlark::pages {

void UnreachableReport::report(const std::string& url, const std::string& why) {
    const std::string line = "the service at " + url + " cannot be reached: " + why;
    if (line == last_) return;
    last_ = line;
    platform::logLine(line);
}

Context::Context(service::Settings settings, std::shared_ptr<platform::Clock> clock,
                 const std::string& assetsFolder)
    : platform_(std::move(clock)),
      http_(platform_.runtime()),
      library_(platform_, assetsFolder),
      settings_(std::move(settings)) {}

Context::~Context() {
    // Pages and widgets on the stage end their requests and let go of the
    // library's art before the client and the library go.
    platform_.stage().removeAllChildren();
    platform_.runtime().disposeNow();
}

}  // namespace tandemlark::pages
